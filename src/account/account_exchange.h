// One account request on the wire: a form POST through the network layer, bounded in time and size, waited for
// with the window painting and user input held back; only one exchange runs at a time.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "account/account_reply.h"

namespace oru::account {

struct AccountExchangeLimits {
    int transferTimeoutMs = 30000;                 // no data for this long ends the exchange
    qint64 maxReplyBytes = kMaxAccountReplyBytes;  // a longer reply is not read
};

class AccountExchange {
public:
    explicit AccountExchange(AccountExchangeLimits limits = {}) : m_limits(limits) {}

    bool busy() const { return m_busy; }
    // Posts `body` as application/x-www-form-urlencoded to `url` and returns what came back; nothing when another
    // exchange is still running (a timer may fire while this one waits).
    std::optional<AccountHttpOutcome> post(const QString& url, const QByteArray& body);

private:
    AccountExchangeLimits m_limits;
    bool m_busy = false;
};

}  // namespace oru::account
