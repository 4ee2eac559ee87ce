// The account values of the running launcher: written by the account replies, read by the requests and the game
// start. Nothing persists it; an empty user id means nobody is signed in.
#pragma once

#include <QString>

namespace oru::core {

struct AccountSession {
    QString enteredAccount;                           // entered_account
    QString password;                                 // password of the last login
    QString userName;                                 // user_name
    QString userId;                                   // user_id
    QString originalUserId;                           // original_user_id
    QString token;                                    // token
    QString userToken;                                // user_token
    QString extUid;                                   // ext_uid
    QString extToken;                                 // ext_token
    QString uid;                                      // uid
    QString loginCredential;                          // login_credential
    QString credentialAccount;                        // credential_account
    QString smallId;                                  // small_id
    QString smallUserName;                            // small_user_name
    QString extraParam;                               // extra_param
    QString userBirthday;                             // user_birthday
    QString userCertification = QStringLiteral("0");  // user_certification
    QString smsToken;                                 // sms_token
    QString sessionId;                                // sessionid
    QString codeType;                                 // code_type
    QString queryKey;                                 // query_key
    // Attribution values nothing in the launcher sets; every request sends them empty.
    QString yxExtend;             // yx_extend
    QString domain;               // domain
    QString alliance;             // alliance
    QString promotionId;          // promotion_id
    QString promotionType;        // promotion_type
    bool loginByPassword = true;  // login_by_password

    bool signedIn() const { return !userId.isEmpty(); }
};

}  // namespace oru::core
