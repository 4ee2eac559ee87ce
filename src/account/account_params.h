// The signed envelope every account request shares: the packed "ext" entry, the sorted outer list and its sign.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "account/account_catalogue.h"
#include "config/site_settings.h"

namespace oru::account {

// Ascending byte order of the lower-case entry names (the text before the first "="); ties keep their order.
void SortAccountEntries(QStringList* entries);

// One JSON string member per entry (name before the first "=", the whole rest as value), in entry order,
// written compactly and encoded as UTF-8.
QByteArray PackExtensionJson(const QStringList& extension);

// What the sign digests: the entries joined by "&" with the key appended directly.
QString AccountSignText(const QStringList& sortedEntries, const QString& signKey);

// outer + "ext=<base64 of the packed extension>", sorted, then "sign=<MD5Hex of the sign text>" last.
QStringList BuildAccountParams(const QStringList& outer, const QStringList& extension, const QString& signKey);

// A request ready to post: full URL, signed entries and the form body that carries them.
struct AccountPost {
    AccountRequest kind = AccountRequest::LoginParam;
    QString url;
    QString caption;
    QStringList entries;
    QByteArray body;
};

// baseUrl is the site's [account] base_url (the path is appended directly), signKey its [account] sign_key.
AccountPost PrepareAccountPost(AccountRequest kind,
                               const QStringList& arguments,
                               const AccountEnvironment& env,
                               const AccountSession& session,
                               const QString& baseUrl,
                               const QString& signKey);
// The same with the site's [account] base_url and sign_key.
AccountPost PrepareAccountPost(AccountRequest kind,
                               const QStringList& arguments,
                               const AccountEnvironment& env,
                               const AccountSession& session,
                               const config::SiteSettings& settings);

}  // namespace oru::account
