// The register dialogs' send-code button: after a code was requested it is disabled and counts the 60 seconds down
// on its caption, one tick a second, then comes back with its own caption.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>

class QPushButton;

namespace oru::ui {

class IAccountDialogHost;

class PhoneRegCountdown : public QObject {
    Q_OBJECT
public:
    static constexpr uint32_t kWaitMs = 60000;

    PhoneRegCountdown(IAccountDialogHost& host, QPushButton* button, QObject* parent = nullptr);

    // A code was sent: the button is disabled, shows "60" and the timer runs.
    void start();
    // One timer tick (public so tests drive it with the host's tick count).
    void OnTimer();

    QTimer& timer() { return m_timer; }
    uint32_t FPhoneRegTickCount = 0;

private:
    IAccountDialogHost& m_host;
    QPushButton* m_button;
    QString m_hint;  // the caption the button comes back with
    QTimer m_timer;
};

}  // namespace oru::ui
