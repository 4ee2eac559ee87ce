// The account values of the running launcher: what the requests read and the replies fill.
#pragma once

#include <QString>

namespace oru::account {

// Owned by the controller and touched only on the window thread; field names follow the account service's.
struct AccountSession {
    QString entered_account;
    QString password;
    QString user_name;
    QString user_id;  // empty: nobody is signed in
    QString original_user_id;
    QString token;
    QString user_token;
    QString ext_uid;
    QString ext_token;
    QString uid;
    QString login_credential;
    QString credential_account;
    QString small_id;
    QString small_user_name;
    QString extra_param;  // starts as the site's SDK service address ([account] extra_param)
    QString user_birthday;
    QString user_certification = QStringLiteral("0");
    QString sms_token;
    QString sessionid;
    QString code_type;
    QString query_key;
    // Attribution values: nothing in the launcher sets them, so they travel empty.
    QString yx_extend;
    QString domain;
    QString alliance;
    QString promotion_id;
    QString promotion_type;
    bool login_by_password = true;  // false: phone number and SMS code

    static AccountSession initial(const QString& extraParam) {
        AccountSession session;
        session.extra_param = extraParam;
        return session;
    }
    bool signedIn() const { return !user_id.isEmpty(); }
    bool hasCredentialPair() const { return !login_credential.isEmpty() || !credential_account.isEmpty(); }
};

}  // namespace oru::account
