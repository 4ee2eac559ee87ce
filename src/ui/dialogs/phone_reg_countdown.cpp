// The register dialogs' send-code countdown.
#include "ui/dialogs/phone_reg_countdown.h"

#include <QPushButton>

#include "ui/dialogs/account_dialog_host.h"

namespace oru::ui {

namespace {
// Holds the send-code button back until a deadline on the host's tick count. start() sets the
// deadline 60000 ms ahead, and each timer tick works out what is left from it, so late ticks do
// not lengthen the wait.
constexpr int kTickMs = 1000;
}

PhoneRegCountdown::PhoneRegCountdown(IAccountDialogHost& host, QPushButton* button, QObject* parent)
    : QObject(parent), m_host(host), m_button(button), m_hint(button->text()) {
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &PhoneRegCountdown::OnTimer);
}

void PhoneRegCountdown::start() {
    m_timer.start();
    m_button->setEnabled(false);
    m_button->setText(QStringLiteral("60"));
    FPhoneRegTickCount = m_host.tickCount() + kWaitMs;
}

void PhoneRegCountdown::OnTimer() {
    // Signed distance on the wrapping 32-bit tick count.
    const auto left = static_cast<int32_t>(FPhoneRegTickCount - m_host.tickCount());
    // Whole seconds, rounded down: 59400 ms left shows 59. Across the wrap, a deadline of 500 and
    // a count of 4294966796 still leave 1000 ms.
    m_button->setText(QString::number(left / 1000) + QStringLiteral("秒后"));
    if (left <= 0) {
        m_button->setEnabled(true);
        m_button->setText(m_hint);
        m_timer.stop();
    }
}

}  // namespace oru::ui
