// Recording stand-ins for what the gate link drives (message boxes, account dialogs, status line, login buttons).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "common/message_type.h"
#include "config/site_settings.h"
#include "gatelink/gate_account_dialogs.h"
#include "gatelink/gate_link.h"
#include "gatelink/gate_message_presenter.h"

namespace oru::gatelink::testing {

// One ordered log of message boxes and dialog effects, so tests see their order.
struct EffectLog : IGateMessagePresenter, IGateAccountDialogs {
    QStringList events;

    void showMessage(const QString& caption, const QString& text, Icon icon) override;
    void closeNewAccount() override { events << QStringLiteral("close new-account"); }
    void enableNewAccountOk() override { events << QStringLiteral("enable new-account OK"); }
    void closeChangePassword() override { events << QStringLiteral("close change-password"); }
    void enableChangePasswordSubmit() override { events << QStringLiteral("enable change-password submit"); }
    void closeGetBackPassword() override { events << QStringLiteral("close get-back-password"); }
    void enableGetBackPasswordSubmit() override { events << QStringLiteral("enable get-back-password submit"); }
};

struct Status {
    TMessageType type;
    QString text;
    bool operator==(const Status&) const = default;
};

// A gate link with the site's gate and codec sections, wired to recorders.
struct RecordedLink {
    GateLink link;
    EffectLog effects;
    QList<Status> statuses;
    QList<bool> buttons;

    explicit RecordedLink(const config::SiteSettings& site = config::SiteSettings::defaults());
};

// Spins the event loop until the condition holds or the time is up; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// "#" + header enciphered with the default gate password + body + "!".
QByteArray messagePacket(uint16_t ident, int32_t recog, const QByteArray& body = {});

}  // namespace oru::gatelink::testing
