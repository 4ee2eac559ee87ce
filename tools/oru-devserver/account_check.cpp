// Checks a posted account request.
#include "account_check.h"

#include <QJsonDocument>
#include <QSet>
#include <QStringList>

#include "account/account_catalogue.h"
#include "account/account_params.h"
#include "common/hashing.h"

namespace oru::devserver {

namespace {

using account::AccountRequestInfo;
using account::EntryPresence;
using account::EntryRule;

struct NameRules {
    QStringList required;
    QSet<QString> optional;
};

void collect(std::span<const EntryRule> rules, NameRules* out) {
    for (const EntryRule& rule : rules) {
        const QString name = QString::fromLatin1(rule.name);
        if (rule.presence == EntryPresence::WhenNotEmpty || rule.source == account::EntrySource::ThirdLoginType)
            out->optional.insert(name);
        else
            out->required << name;
    }
}

// What differs between the names sent and the names a request carries; empty when they agree.
QString compareNames(const QStringList& sent, const NameRules& rules, const QString& where) {
    QStringList missing, extra;
    for (const QString& name : rules.required) {
        if (!sent.contains(name))
            missing << name;
    }
    for (const QString& name : sent) {
        if (!rules.required.contains(name) && !rules.optional.contains(name))
            extra << name;
    }
    QStringList parts;
    if (!missing.isEmpty())
        parts << QStringLiteral("%1缺少参数: %2").arg(where, missing.join(u','));
    if (!extra.isEmpty())
        parts << QStringLiteral("%1多余参数: %2").arg(where, extra.join(u','));
    return parts.join(QStringLiteral("; "));
}

const AccountRequestInfo* findRequest(const QString& path, const QJsonObject& ext) {
    const AccountRequestInfo* found = nullptr;
    for (const AccountRequestInfo& info : account::AccountRequests()) {
        if (path != QLatin1String(info.path))
            continue;
        // The registrations differ in their literal "type" extension entry.
        for (const EntryRule& rule : info.extension) {
            if (rule.source == account::EntrySource::Literal && QLatin1String(rule.name) == QLatin1String("type") &&
                ext.value(QStringLiteral("type")).toString() == QLatin1String(rule.text))
                return &info;
        }
        if (!found)
            found = &info;
    }
    return found;
}

}  // namespace

QByteArray AccountReplyBody(const QString& msg, const QJsonValue& data) {
    QJsonObject root{{QStringLiteral("code"), msg.contains(QStringLiteral("成功")) ? 0 : 1},
                     {QStringLiteral("msg"), msg}};
    root.insert(QStringLiteral("data"), data);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QString AccountCheck::value(const QString& name) const {
    for (const auto& entry : entries) {
        if (entry.first == name)
            return entry.second;
    }
    return {};
}

QList<QPair<QString, QString>> DecodeFormBody(const QByteArray& body) {
    QList<QPair<QString, QString>> out;
    for (const QByteArray& field : body.split('&')) {
        if (field.isEmpty())
            continue;
        const qsizetype eq = field.indexOf('=');
        auto decode = [](QByteArray part) {
            return QString::fromUtf8(QByteArray::fromPercentEncoding(part.replace('+', ' ')));
        };
        out.append({decode(field.left(eq < 0 ? field.size() : eq)), eq < 0 ? QString() : decode(field.mid(eq + 1))});
    }
    return out;
}

AccountCheck CheckAccountRequest(const QString& path, const QByteArray& body, const QString& signKey) {
    AccountCheck check;
    check.endpoint = path.startsWith(QLatin1String("/v1/")) ? path.mid(4) : QStringLiteral("unknown");
    check.entries = DecodeFormBody(body);

    QStringList names, texts;
    for (const auto& [name, value] : check.entries) {
        names << name;
        texts << name + u'=' + value;
    }
    if (names.isEmpty() || names.last() != QLatin1String("sign")) {
        check.problem = QStringLiteral("签名错误: sign 不是最后一个参数");
        return check;
    }
    const QString sign = check.entries.last().second;
    texts.removeLast();
    names.removeLast();
    check.signOk = common::MD5Hex(account::AccountSignText(texts, signKey)) == sign;

    const QByteArray extJson = QByteArray::fromBase64(check.value(QStringLiteral("ext")).toLatin1());
    check.ext = QJsonDocument::fromJson(extJson).object();
    const AccountRequestInfo* info = findRequest(path, check.ext);
    if (!info) {
        check.endpoint = QStringLiteral("unknown");
        check.problem = QStringLiteral("未知接口: ") + path;
        return check;
    }

    QStringList problems;
    if (!check.signOk)
        problems << QStringLiteral("签名错误");
    QStringList sorted = texts;
    account::SortAccountEntries(&sorted);
    if (sorted != texts)
        problems << QStringLiteral("参数未排序");

    NameRules outer;
    collect(info->outer, &outer);
    outer.required << QStringLiteral("ext");
    if (const QString p = compareNames(names, outer, QString()); !p.isEmpty())
        problems << p;

    NameRules extension;
    collect(info->extension, &extension);
    collect(account::CommonExtensionTail(), &extension);
    collect(info->afterTail, &extension);
    if (check.ext.isEmpty() && !extension.required.isEmpty())
        problems << QStringLiteral("ext 无法解析");
    else if (const QString p = compareNames(check.ext.keys(), extension, QStringLiteral("ext ")); !p.isEmpty())
        problems << p;

    check.problem = problems.join(QStringLiteral("; "));
    return check;
}

}  // namespace oru::devserver
