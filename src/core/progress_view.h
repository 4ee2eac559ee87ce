// The progress display: the current-file and overall bars of the skin, moved by the signals of long jobs. A bar the
// skin lacks is skipped.
#pragma once

#include <QObject>

#include "core/bound_controls.h"

namespace oru::core {

class LongJob;

class ProgressView : public QObject {
    Q_OBJECT
public:
    explicit ProgressView(const BoundControls& controls, QObject* parent = nullptr);

    // Connects the job's progress signals to the handlers below, for as long as both exist.
    void follow(const LongJob& job);

    void OnProgress(qint64 maximum, qint64 position);
    void OnFileBegin();
    void OnFileEnd();
    void OnUpdateItemBegin(qint64 size);
    void OnUpdateItemEnd();
    // Every overall bar of the main window, not only the bound one.
    void OnPassBegin(qint64 items);
    // The installer's display: the overall bar's range and position, and both bars shown full (an empty range
    // becomes 0..1 first).
    void OnOverallProgress(qint64 maximum, qint64 position);
    void OnFilled();

private:
    const BoundControls& m_controls;
};

}  // namespace oru::core
