// The accounts registered with oru-devserver's account side.
#include "account_registry.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include "account_check.h"

namespace oru::devserver {

namespace {

// Enough for any session of tests or demos; the memory stays bounded.
constexpr qsizetype kMaxAccounts = 10000;
// Counted in QString code units and tested for names; a phone key is held to its length by the
// pattern in registerByPhone().
constexpr qsizetype kMaxName = 64;
constexpr char kPhoneCode[] = "123456";
constexpr int kFirstUserId = 50000;

}  // namespace

QByteArray AccountRegistry::registerAccount(const AccountCheck& check) {
    // The type is compared as a JSON string, so a numeric 2 reads as an empty string and goes to
    // registration by name, as an absent type does.
    if (check.ext.value(QStringLiteral("type")).toString() == QLatin1String("2"))
        return registerByPhone(check);
    return registerByName(check);
}

// Last step of both registrations. insert() would overwrite an existing password silently, so
// callers rule out a taken name and a full table first.
QByteArray AccountRegistry::added(const QString& name, const QString& password, const QString& smallId) {
    m_passwords.insert(name, password);
    // The count is read after the insert, so the first account gets 50001. Entries are not
    // removed, so ids do not repeat.
    const QString userId = QString::number(kFirstUserId + m_passwords.size());
    QJsonObject ext{{QStringLiteral("uid"), QStringLiteral("u-") + name}, {QStringLiteral("username"), name}};
    if (!smallId.isEmpty())
        ext.insert(QStringLiteral("small_id"), smallId);
    return AccountReplyBody(QStringLiteral("注册成功"),
                            QJsonObject{{QStringLiteral("user_id"), userId},
                                        {QStringLiteral("token"), QStringLiteral("reg-token-") + name},
                                        {QStringLiteral("ext"), ext}});
}

QByteArray AccountRegistry::registerByName(const AccountCheck& check) {
    const QString name = check.value(QStringLiteral("username"));
    const QString password = check.value(QStringLiteral("password"));
    // Trimming serves the test alone: the name is stored as sent, with any outer spaces.
    if (name.trimmed().isEmpty() || name.size() > kMaxName || password.isEmpty())
        return AccountReplyBody(QStringLiteral("账号和密码不能为空"), QJsonValue::Null);
    // Tested before the limit, so a taken name is reported as taken even when the table is full.
    if (m_passwords.contains(name))
        return AccountReplyBody(QStringLiteral("账号已存在"), QJsonValue::Null);
    if (m_passwords.size() >= kMaxAccounts)
        return AccountReplyBody(QStringLiteral("注册已满"), QJsonValue::Null);
    return added(name, password, QString());
}

QByteArray AccountRegistry::registerByPhone(const AccountCheck& check) {
    static const QRegularExpression mobile(QStringLiteral("^1[0-9]{10}$"));
    const QString phone = check.value(QStringLiteral("phone"));
    if (!mobile.match(phone).hasMatch())
        return AccountReplyBody(QStringLiteral("手机号格式错误"), QJsonValue::Null);
    // The SMS code travels as "password", the chosen password as "reg_pwd".
    if (check.value(QStringLiteral("password")) != QLatin1String(kPhoneCode))
        return AccountReplyBody(QStringLiteral("验证码错误"), QJsonValue::Null);
    if (m_passwords.contains(phone))
        return AccountReplyBody(QStringLiteral("手机号已存在"), QJsonValue::Null);
    if (m_passwords.size() >= kMaxAccounts)
        return AccountReplyBody(QStringLiteral("注册已满"), QJsonValue::Null);
    const QString chosen = check.value(QStringLiteral("reg_pwd"));
    // The small id is worked out before added() inserts, hence the + 1: an empty table gives
    // 40001. Four digits are a minimum width, so entry 10000 gives 410000. With no chosen
    // password, the phone number becomes the password.
    return added(phone, chosen.isEmpty() ? phone : chosen,
                 QStringLiteral("4%1").arg(m_passwords.size() + 1, 4, 10, QLatin1Char('0')));
}

QByteArray AccountRegistry::changePassword(const AccountCheck& check) {
    const QString name = check.value(QStringLiteral("username"));
    const QString oldPassword = check.ext.value(QStringLiteral("code")).toString();
    const QString password = check.ext.value(QStringLiteral("password")).toString();
    if (password.isEmpty())
        return AccountReplyBody(QStringLiteral("新密码不能为空"), QJsonValue::Null);
    if (password != check.ext.value(QStringLiteral("repassword")).toString())
        return AccountReplyBody(QStringLiteral("两次密码不一致"), QJsonValue::Null);
    // A name without an entry passes when the old password equals it, so unregistered accounts can
    // change theirs too. The empty name is refused first because an empty old password would match
    // it.
    if (name.isEmpty() || !passwordMatches(name, oldPassword))
        return AccountReplyBody(QStringLiteral("原密码错误"), QJsonValue::Null);
    // An unregistered name gains an entry here and so falls under the limit; a stored account can
    // change its password even when the table is full.
    if (!m_passwords.contains(name) && m_passwords.size() >= kMaxAccounts)
        return AccountReplyBody(QStringLiteral("修改已满"), QJsonValue::Null);
    m_passwords.insert(name, password);
    return AccountReplyBody(QStringLiteral("修改成功"), QJsonObject{});
}

// Validates and answers without storing anything, so binding twice succeeds twice.
QByteArray AccountRegistry::bindName(const AccountCheck& check) const {
    static const QRegularExpression idCard(QStringLiteral("^[0-9]{17}[0-9Xx]$"));
    // The name is form-encoded once inside its entry.
    const QString name = QUrl::fromPercentEncoding(check.value(QStringLiteral("truename")).toUtf8().replace('+', ' '));
    if (name.trimmed().isEmpty())
        return AccountReplyBody(QStringLiteral("请输入真实姓名"), QJsonValue::Null);
    if (!idCard.match(check.value(QStringLiteral("id_card"))).hasMatch())
        return AccountReplyBody(QStringLiteral("身份证号码格式错误"), QJsonValue::Null);
    return AccountReplyBody(QStringLiteral("认证成功"), QJsonObject{});
}

bool AccountRegistry::passwordMatches(const QString& account, const QString& password) const {
    const auto it = m_passwords.constFind(account);
    // Once an account has an entry, the name no longer works as its password unless that is what
    // was stored.
    return it != m_passwords.constEnd() ? *it == password : password == account;
}

}  // namespace oru::devserver
