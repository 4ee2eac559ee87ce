// The accounts registered with oru-devserver's account side during one run: registration by name or phone, password
// change and real-name binding, and the password a registered account signs in with.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace oru::devserver {

struct AccountCheck;

class AccountRegistry {
public:
    // Registration by name ("type" 1) or by phone ("type" 2): succeeds for a new name, reports "存在" for a taken one.
    QByteArray registerAccount(const AccountCheck& check);
    // Succeeds when the old password ("code") is the account's and the new one is given twice alike.
    QByteArray changePassword(const AccountCheck& check);
    // Succeeds for a non-empty name and an 18-character id card number.
    QByteArray bindName(const AccountCheck& check) const;

    // A registered account signs in with its own password, any other name with a password equal to the name.
    bool passwordMatches(const QString& account, const QString& password) const;

private:
    QByteArray registerByName(const AccountCheck& check);
    QByteArray registerByPhone(const AccountCheck& check);
    QByteArray added(const QString& name, const QString& password, const QString& smallId);

    QHash<QString, QString> m_passwords;  // account -> password
};

}  // namespace oru::devserver
