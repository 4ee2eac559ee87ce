// The signed envelope every account request shares: the packed "ext" entry, the sorted outer list and its sign.
#include "account/account_params.h"

#include <algorithm>

#include "account/form_encoding.h"
#include "common/base64.h"
#include "common/hashing.h"

namespace oru::account {
namespace {

// An entry without "=" counts as all name, and entryValue then gives an empty value for it.
QString entryName(const QString& entry) {
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    return eq < 0 ? entry : entry.left(eq);
}

// Splits at the first "=" only, so "token=a=b" gives "a=b" and base64 padding inside a value
// survives.
QString entryValue(const QString& entry) {
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : entry.mid(eq + 1);
}

// Works on UTF-16 units and escapes only quotes, backslashes and control characters. Everything
// else, including "/" and non-ASCII text, is copied unchanged and becomes UTF-8 in
// PackExtensionJson.
void appendJsonString(const QString& text, QString* out) {
    static constexpr char kHex[] = "0123456789abcdef";
    out->append(QLatin1Char('"'));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
            case u'"':
                out->append(QLatin1String("\\\""));
                break;
            case u'\\':
                out->append(QLatin1String("\\\\"));
                break;
            case u'\b':
                out->append(QLatin1String("\\b"));
                break;
            case u'\f':
                out->append(QLatin1String("\\f"));
                break;
            case u'\n':
                out->append(QLatin1String("\\n"));
                break;
            case u'\r':
                out->append(QLatin1String("\\r"));
                break;
            case u'\t':
                out->append(QLatin1String("\\t"));
                break;
            default:
                if (u < 0x20) {
                    out->append(QLatin1String("\\u00"));
                    out->append(QLatin1Char(kHex[u >> 4]));
                    out->append(QLatin1Char(kHex[u & 0x0F]));
                } else {
                    out->append(c);
                }
        }
    }
    out->append(QLatin1Char('"'));
}

}  // namespace

// Stability matters for names that differ only in case or repeat: they compare equal and must keep
// their order, because the sign depends on the exact sequence.
void SortAccountEntries(QStringList* entries) {
    std::stable_sort(entries->begin(), entries->end(), [](const QString& a, const QString& b) {
        return entryName(a).toLower() < entryName(b).toLower();
    });
}

QByteArray PackExtensionJson(const QStringList& extension) {
    // Written by hand: QJsonObject would reorder the members by name.
    QString json = QStringLiteral("{");
    for (const QString& entry : extension) {
        // The length exceeds 1 once a member follows the opening brace, so the first gets no comma
        // and an empty list packs to "{}".
        if (json.size() > 1)
            json.append(QLatin1Char(','));
        appendJsonString(entryName(entry), &json);
        json.append(QLatin1Char(':'));
        appendJsonString(entryValue(entry), &json);
    }
    json.append(QLatin1Char('}'));
    return json.toUtf8();
}

// Entries "a=1" and "b=2" with key "k" give "a=1&b=2k". Values go in without form encoding, and
// the caller must have sorted the list already.
QString AccountSignText(const QStringList& sortedEntries, const QString& signKey) {
    return sortedEntries.join(QLatin1Char('&')) + signKey;
}

// The order of steps is fixed: "ext" joins before sorting so that the sign covers it, and "sign"
// is appended afterwards so that it stays last and does not cover itself. Outer entries subject
// and cpgameid come out as cpgameid, ext, subject, sign.
QStringList BuildAccountParams(const QStringList& outer, const QStringList& extension, const QString& signKey) {
    QStringList entries = outer;
    entries.append(QStringLiteral("ext=") + common::Base64Encode(PackExtensionJson(extension)));
    SortAccountEntries(&entries);
    entries.append(QStringLiteral("sign=") + common::MD5Hex(AccountSignText(entries, signKey)));
    return entries;
}

AccountPost PrepareAccountPost(AccountRequest kind,
                               const QStringList& arguments,
                               const AccountEnvironment& env,
                               const AccountSession& session,
                               const QString& baseUrl,
                               const QString& signKey) {
    const AccountRequestInfo& info = AccountRequestInfoOf(kind);
    const AccountEntryLists lists = AccountRequestEntries(kind, arguments, env, session);
    AccountPost post;
    post.kind = kind;
    // Plain concatenation: the catalogue paths start with "/", so a base URL ending in one would
    // produce "//v1/login".
    post.url = baseUrl + QString::fromLatin1(info.path);
    // Captions hold Chinese text and need UTF-8 decoding, while the path is ASCII.
    post.caption = QString::fromUtf8(info.caption);
    post.entries = BuildAccountParams(lists.outer, lists.extension, signKey);
    // Encoding for the wire comes after signing, so the sign is computed over the entries as they
    // stand before form encoding.
    post.body = FormBody(post.entries);
    return post;
}

AccountPost PrepareAccountPost(AccountRequest kind,
                               const QStringList& arguments,
                               const AccountEnvironment& env,
                               const AccountSession& session,
                               const config::SiteSettings& settings) {
    return PrepareAccountPost(kind, arguments, env, session, settings.accountBaseUrl, settings.accountSignKey);
}

}  // namespace oru::account
