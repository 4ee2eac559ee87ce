// What the controller and the account dialogs need of the account service: login mode, login, verification codes,
// sub-accounts, scan login, registration, password change and real-name binding, each working on the controller's
// account session. The controller runs the countdown and poll timers.
#pragma once

#include <QObject>
#include <QString>

#include "account/account_session.h"
#include "account/account_validation.h"
#include "account/small_account.h"
#include "common/message_type.h"
#include "common/scan_login_kind.h"

namespace oru::account {

class IAccountEnvironmentSource;
class IAccountPrompts;

class IAccountService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Outcome of one scan-login poll.
    enum class ScanPoll { Pending, Ended };

    // Where the flows show their messages and dialogs and read the request environment; both outlive the service.
    virtual void attach(IAccountPrompts& prompts, const IAccountEnvironmentSource& environment) = 0;

    // The account / password toggle changed to `byPassword`.
    virtual void SetLoginPasswd(AccountSession& session, bool byPassword) = 0;
    // Requests an SMS code (nType 1 = registration, 5 = login); true when it was sent.
    virtual bool PhoneCodeParam(AccountSession& session, int nType, const QString& phoneNumber) = 0;
    // Signs in with account and password (or phone and code) and handles the reply: sub-account choice or
    // real-name check.
    virtual void LoginParam(AccountSession& session, const QString& account, const QString& password) = 0;
    // Signs in with the chosen sub-account; true when it is signed in.
    virtual bool SecLoginParam(AccountSession& session, const QString& secAccountId) = 0;
    // Adds a sub-account; on true `list` holds the account's sub-accounts as the reply listed them.
    virtual bool SendAddSmallAccount(AccountSession& session, SmallAccountList* list, const QString& nickName) = 0;
    // Opens the QQ (2) or WeChat (1) login page; true when the poll should start.
    virtual bool LoginQueryQQandWXUrl(AccountSession& session, ScanLoginKind kind) = 0;
    // One poll of the scan-login result (the controller's 3-second timer).
    virtual ScanPoll LoginQueryQQandWXQuery(AccountSession& session) = 0;

    // Registers an account by name and password (the register dialog's first page); true when the service took it,
    // and the dialog closes. The player is not signed in afterwards.
    virtual bool registerAccount(AccountSession& session, const NewAccountFields& fields) = 0;
    // Registers by phone number and SMS code (sCode); true when the reply carried the new account.
    virtual bool PhoneRegAccountParam(AccountSession& session,
                                      const QString& sId,
                                      const QString& sCode,
                                      const QString& sUserName,
                                      const QString& sPasswd2,
                                      const QString& truename,
                                      const QString& id_card) = 0;
    // Changes the password: sCode is the old one, sPasswd1 and sPasswd2 the new one twice.
    virtual bool ChangePasswdParam(AccountSession& session,
                                   const QString& sAccount,
                                   const QString& sPasswd1,
                                   const QString& sPasswd2,
                                   const QString& sCode) = 0;
    // Binds the real name and id card number to the signed-in account.
    virtual bool RealNameParam(AccountSession& session, const QString& CardName, const QString& CardId) = 0;
    // The recovery form's values; the account service has no request for them, so nothing is sent.
    virtual void SendGetBackPassWord(AccountSession& session,
                                     const QString& ID,
                                     const QString& NewPass,
                                     const QString& birthday,
                                     const QString& A2,
                                     const QString& Q2,
                                     const QString& A1,
                                     const QString& Q1) = 0;

signals:
    // A status text in the style of its type.
    void status(oru::TMessageType type, const QString& text);
};

// No account service: nothing is sent, so no countdown, sign-in or poll starts.
class NoAccountService : public IAccountService {
public:
    void attach(IAccountPrompts&, const IAccountEnvironmentSource&) override {}
    void SetLoginPasswd(AccountSession& session, bool byPassword) override { session.login_by_password = byPassword; }
    bool PhoneCodeParam(AccountSession&, int, const QString&) override { return false; }
    void LoginParam(AccountSession&, const QString&, const QString&) override {}
    bool SecLoginParam(AccountSession&, const QString&) override { return false; }
    bool SendAddSmallAccount(AccountSession&, SmallAccountList*, const QString&) override { return false; }
    bool LoginQueryQQandWXUrl(AccountSession&, ScanLoginKind) override { return false; }
    ScanPoll LoginQueryQQandWXQuery(AccountSession&) override { return ScanPoll::Pending; }
    bool registerAccount(AccountSession&, const NewAccountFields&) override { return false; }
    bool PhoneRegAccountParam(AccountSession&,
                              const QString&,
                              const QString&,
                              const QString&,
                              const QString&,
                              const QString&,
                              const QString&) override {
        return false;
    }
    bool ChangePasswdParam(AccountSession&, const QString&, const QString&, const QString&, const QString&) override {
        return false;
    }
    bool RealNameParam(AccountSession&, const QString&, const QString&) override { return false; }
    void SendGetBackPassWord(AccountSession&,
                             const QString&,
                             const QString&,
                             const QString&,
                             const QString&,
                             const QString&,
                             const QString&,
                             const QString&) override {}
};

}  // namespace oru::account
