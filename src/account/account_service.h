// The account service's flows: SendPost and its message boxes, the login and its reply (sub-account choice,
// real-name check), the sub-account login, verification codes, adding a sub-account, the QQ / WeChat scan login,
// and the maintenance requests (registration by name or phone, password change, real-name binding).
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "account/account_catalogue.h"
#include "account/account_exchange.h"
#include "account/account_params.h"
#include "account/i_account_service.h"
#include "common/scan_login_kind.h"

namespace oru::account {

// The site's [account] values and the limits every exchange runs under.
struct AccountServiceSettings {
    QString baseUrl;  // [account] base_url; each request's path is appended directly
    QString signKey;  // [account] sign_key
    AccountExchangeLimits limits;
};

class AccountService : public IAccountService {
    Q_OBJECT
public:
    explicit AccountService(AccountServiceSettings settings, QObject* parent = nullptr);

    void attach(IAccountPrompts& prompts, const IAccountEnvironmentSource& environment) override;

    void SetLoginPasswd(AccountSession& session, bool byPassword) override;
    bool PhoneCodeParam(AccountSession& session, int nType, const QString& phoneNumber) override;
    void LoginParam(AccountSession& session, const QString& account, const QString& password) override;
    bool SecLoginParam(AccountSession& session, const QString& secAccountId) override;
    bool SendAddSmallAccount(AccountSession& session, SmallAccountList* list, const QString& nickName) override;
    // True when the page went to the browser and the poll should start; the query key is kept in the session.
    bool LoginQueryQQandWXUrl(AccountSession& session, ScanLoginKind kind) override;
    // Pending until the player is signed in; a call while an earlier poll's reply is still handled does nothing.
    ScanPoll LoginQueryQQandWXQuery(AccountSession& session) override;

    bool registerAccount(AccountSession& session, const NewAccountFields& fields) override;
    bool PhoneRegAccountParam(AccountSession& session,
                              const QString& sId,
                              const QString& sCode,
                              const QString& sUserName,
                              const QString& sPasswd2,
                              const QString& truename,
                              const QString& id_card) override;
    bool ChangePasswdParam(AccountSession& session,
                           const QString& sAccount,
                           const QString& sPasswd1,
                           const QString& sPasswd2,
                           const QString& sCode) override;
    bool RealNameParam(AccountSession& session, const QString& CardName, const QString& CardId) override;
    void SendGetBackPassWord(AccountSession& session,
                             const QString& ID,
                             const QString& NewPass,
                             const QString& birthday,
                             const QString& A2,
                             const QString& Q2,
                             const QString& A1,
                             const QString& Q1) override;

    // Posts the signed entries and classifies the reply, showing its message boxes; true with the "data" text in
    // *ResultStr when the service reported success. False at once while another account request runs.
    bool SendPost(AccountSession& session,
                  const QString& aUrl,
                  const QString& aError,
                  const QStringList& aParamList,
                  QString* ResultStr);
    // The login reply's handling: session values, then the sub-account choice or the real-name check.
    void LoginParamReturn(AccountSession& session, const QString& account, const QString& data);

    bool busy() const { return m_exchange.busy(); }

private:
    AccountPost prepare(AccountRequest kind, const QStringList& arguments, const AccountSession& session) const;
    bool post(AccountSession& session, const AccountPost& request, QString* data);
    // The "data" text of a successful reply as an object; a message and nothing when it is not one.
    std::optional<QJsonObject> dataObject(const QString& data);
    void showError(const QString& caption, const QString& text);
    void showInformation(const QString& caption, const QString& text);
    // Requests 7 and 10 post through the same exchange as SendPost (time-out, bound, held-back input) but read
    // their replies themselves; nothing while another request runs.
    std::optional<OwnReply> postOwn(const AccountPost& request);
    // The failures both own senders report alike (transport, unreadable, "存在"), shown under `failure` ("注册失败",
    // "添加失败"); true when the reply is a success or another msg, which each sender reads itself.
    bool ownReplyLeftToRead(const OwnReply& reply, const QString& failure);
    ScanPoll scanPoll(AccountSession& session);

    AccountServiceSettings m_settings;
    AccountExchange m_exchange;
    IAccountPrompts* m_prompts = nullptr;
    const IAccountEnvironmentSource* m_environment = nullptr;
    bool m_scanReplyOpen = false;  // a poll's request, message or dialog is in progress
};

}  // namespace oru::account
