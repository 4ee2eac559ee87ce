// What the controller needs of the account service: login mode, verification codes and scan login, each working on
// the account session; the controller runs the countdown and the poll timers on their results.
#pragma once

#include <QString>

#include "core/account_session.h"
#include "core/reporter.h"

namespace oru::core {

class IAccountService : public Reporter {
public:
    using Reporter::Reporter;

    // Outcome of one scan-login poll.
    enum class ScanPoll { Pending, Ended };

    // The account / password toggle changed to `byPassword`.
    virtual void SetLoginPasswd(AccountSession& session, bool byPassword) = 0;
    // Requests an SMS code (nType 1 = registration, 5 = login); true when it was sent.
    virtual bool PhoneCodeParam(AccountSession& session, int nType, const QString& phoneNumber) = 0;
    // Opens the QQ (2) or WeChat (1) login page; true when the poll should start.
    virtual bool LoginQueryQQandWXUrl(AccountSession& session, int kind) = 0;
    // One poll of the scan-login result (the controller's 3-second timer).
    virtual ScanPoll LoginQueryQQandWXQuery(AccountSession& session) = 0;
};

// Until the account service is wired in: no request is made, so no countdown or poll starts.
class NoAccountService : public IAccountService {
public:
    void SetLoginPasswd(AccountSession&, bool) override {}
    bool PhoneCodeParam(AccountSession&, int, const QString&) override { return false; }
    bool LoginQueryQQandWXUrl(AccountSession&, int) override { return false; }
    ScanPoll LoginQueryQQandWXQuery(AccountSession&) override { return ScanPoll::Pending; }
};

}  // namespace oru::core
