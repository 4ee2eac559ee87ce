// A job that runs for a while (an install, an update pass, a self-update): it reports progress as it goes, can be
// cancelled, and ends with a result value.
#pragma once

#include <QString>

#include "core/reporter.h"

namespace oru::core {

struct JobResult {
    enum class Outcome { Done, Failed, Cancelled };

    Outcome outcome = Outcome::Done;
    QString error;  // why it failed, for the status line or the log

    bool ok() const { return outcome == Outcome::Done; }
    static JobResult done() { return {}; }
    static JobResult failed(const QString& reason) { return {Outcome::Failed, reason}; }
    static JobResult cancelled() { return {Outcome::Cancelled, QString()}; }
};

class LongJob : public Reporter {
    Q_OBJECT
public:
    using Reporter::Reporter;

    // Asks the running job to stop at its next safe point; it then ends with a cancelled result.
    virtual void cancel() = 0;

signals:
    // The current file or item: `position` of `maximum` units.
    void progress(qint64 maximum, qint64 position);
    void fileStarted();
    void fileFinished();
    // A pass of `items` update items starts: every overall bar runs from 0 to `items`.
    void passStarted(qint64 items);
    // An update item of `size` bytes starts; its end moves the overall bar on.
    void itemStarted(qint64 size);
    void itemFinished();
};

}  // namespace oru::core
