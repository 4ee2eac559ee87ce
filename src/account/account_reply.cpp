// Reading the account service's replies and classifying them the way every account request's sender does.
#include "account/account_reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringDecoder>
#include <cmath>

namespace oru::account {
namespace {

// Turns a raw exchange with the account service into a verdict a caller can act on. Both readers
// rule out a transport failure and then an empty body, parse the rest into a JSON object, and
// choose the outcome by looking for Chinese words in its "msg" member. One returns the verdict
// with its message box text and the "data" value; the other hands back the whole object. Neither
// changes the session: clearing the credential pair is a separate step that has to follow the
// classification.
QString charsetOf(const QString& contentType) {
    for (const QString& part : contentType.split(QLatin1Char(';'))) {
        const QString item = part.trimmed();
        if (item.startsWith(QLatin1String("charset="), Qt::CaseInsensitive)) {
            // Eight is the length of "charset=". The part Charset="GBK" leaves "GBK" in quotes
            // here, and the next step strips them; the size check keeps a lone quote from counting
            // as both ends.
            QString name = item.mid(8).trimmed();
            if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
                name = name.mid(1, name.size() - 2);
            return name;
        }
    }
    return QString();
}

// The JSON reader wants UTF-8; a body in another named character set is re-encoded first.
QByteArray asUtf8(const QByteArray& body, const QString& contentType) {
    const QString charset = charsetOf(contentType);
    QByteArray utf8 = body;
    if (!charset.isEmpty() && charset.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0 &&
        charset.compare(QLatin1String("utf8"), Qt::CaseInsensitive) != 0) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            utf8 = QString(decoder.decode(body)).toUtf8();
    }
    // A byte order mark in front is tolerated.
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8.remove(0, 3);
    return utf8;
}

QString scalarText(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double: {
            // The 1e15 bound keeps the cast within qint64 and below 2^53, where a double holds
            // whole numbers exactly: 12345.0 becomes "12345".
            const double d = value.toDouble();
            // Whole numbers without an exponent, as the service writes its ids.
            if (std::isfinite(d) && std::fabs(d) < 1e15 && d == std::floor(d))
                return QString::number(static_cast<qint64>(d));
            // Seventeen significant digits are enough to tell any two doubles apart, so 0.1 comes
            // out as 0.10000000000000001.
            return QString::number(d, 'g', 17);
        }
        default:
            return QString();
    }
}

// QJsonDocument wraps an object or an array but no scalar, hence the three ways out. A string
// "abc" comes back as abc, without JSON quotes.
QString compactText(const QJsonValue& value) {
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return scalarText(value);
}

// The error of an exchange that brought no usable reply; empty when it did.
QString transportErrorOf(const AccountHttpOutcome& outcome) {
    if (!outcome.transportError.isEmpty())
        return outcome.transportError;
    // Redirects count as errors too: a status of 304 gives "HTTP 304".
    if (outcome.status < 200 || outcome.status > 299)
        return QStringLiteral("HTTP %1").arg(outcome.status);
    return QString();
}

AccountReply failure(AccountReplyKind kind, const QString& message, bool shows) {
    AccountReply reply;
    reply.kind = kind;
    reply.showsMessage = shows;
    reply.message = message;
    return reply;
}

}  // namespace

std::optional<QJsonObject> ParseAccountReply(const QByteArray& body, const QString& contentType) {
    // The bound applies to the raw bytes, before any re-encoding or parsing is paid for. A body of
    // exactly 1048576 bytes is still read.
    if (body.isEmpty() || body.size() > kMaxAccountReplyBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(asUtf8(body, contentType), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QString AccountReplyText(const QJsonObject& object, const QString& name) {
    return scalarText(object.value(name));
}

AccountReply ClassifyAccountReply(const AccountHttpOutcome& outcome, const QString& aError, bool credentialPairSet) {
    using K = AccountReplyKind;
    // Must come before the empty-body check: a refused connection has no body either and would
    // otherwise pass as EmptyReply, without a message.
    const QString transportError = transportErrorOf(outcome);
    if (!transportError.isEmpty())
        return failure(K::TransportFailure, QStringLiteral("%1, 原因:%2").arg(aError, transportError), true);
    if (outcome.body.isEmpty())
        return failure(K::EmptyReply, QString(), false);

    const std::optional<QJsonObject> object = ParseAccountReply(outcome.body, outcome.contentType);
    if (!object)
        return failure(K::NotJson, QString::fromUtf8(kConnectFailedText), true);

    const QString msg = AccountReplyText(*object, QStringLiteral("msg"));
    AccountReply reply;
    reply.msg = msg;
    // "存在" is tested first: a msg with both words is a failure.
    if (msg.contains(QStringLiteral("存在"))) {
        reply.kind = K::AlreadyExists;
        reply.showsMessage = true;
        reply.message = QString::fromUtf8(kAlreadyExistsPrefix) + msg;
        return reply;
    }
    if (msg.contains(QStringLiteral("成功"))) {
        // A missing member and a JSON null both lead to MissingData, while "", 0, false, [] and {}
        // count as present and give Success.
        const QJsonValue data = object->value(QStringLiteral("data"));
        if (data.isUndefined() || data.isNull()) {
            reply.kind = K::MissingData;
            reply.showsMessage = true;
            reply.message = QString::fromUtf8(kMissingDataText);
            return reply;
        }
        reply.kind = K::Success;
        reply.ResultStr = compactText(data);
        // toObject() below yields an empty object for a scalar or an array, so this flag is what
        // tells those apart from a real {}.
        reply.dataIsObject = data.isObject();
        reply.data = data.toObject();
        return reply;
    }
    // Tested before the credential pair, so a refused request without a caption leaves the pair in
    // place for a later one.
    if (aError.isEmpty()) {
        reply.kind = K::SilentRefusal;
    } else if (credentialPairSet) {
        // One failure right after a login that handed out a credential passes without a message.
        reply.kind = K::CredentialCleared;
    } else {
        reply.kind = K::Refused;
        reply.showsMessage = true;
        reply.message = msg;
    }
    return reply;
}

// Keeps the same order of checks as ClassifyAccountReply but looks at neither "data" nor the
// credential pair, so a Success here may still lack "data". An empty body leaves the default kind,
// EmptyReply.
OwnReply ReadOwnReply(const AccountHttpOutcome& outcome) {
    OwnReply reply;
    reply.error = transportErrorOf(outcome);
    if (!reply.error.isEmpty()) {
        reply.kind = OwnReplyKind::TransportFailure;
        return reply;
    }
    if (outcome.body.isEmpty())
        return reply;
    const std::optional<QJsonObject> object = ParseAccountReply(outcome.body, outcome.contentType);
    if (!object) {
        reply.kind = OwnReplyKind::NotJson;
        return reply;
    }
    reply.reply = *object;
    reply.msg = AccountReplyText(*object, QStringLiteral("msg"));
    if (reply.msg.contains(QStringLiteral("存在")))
        reply.kind = OwnReplyKind::AlreadyExists;
    else if (reply.msg.contains(QStringLiteral("成功")))
        reply.kind = OwnReplyKind::Success;
    else
        reply.kind = OwnReplyKind::Other;
    return reply;
}

// Clearing both fields ends the silent pass: the next refusal with a caption is classified as
// Refused and shown.
void ApplyAccountReply(const AccountReply& reply, AccountSession* session) {
    if (reply.kind != AccountReplyKind::CredentialCleared)
        return;
    session->login_credential.clear();
    session->credential_account.clear();
}

}  // namespace oru::account
