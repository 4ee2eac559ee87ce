// Ends the event loop the normal way on SIGTERM and SIGINT, so everything destroyed after it (the controller saving
// the settings) still runs.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace oru::core {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one instance per process.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // The signal that arrived last, 0 while none did.
    int received() const { return m_received; }

signals:
    void terminationRequested(int signalNumber);

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
    int m_received = 0;
};

}  // namespace oru::core
