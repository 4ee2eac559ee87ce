// Checks a posted account request against the launcher's request catalogue and the site's sign key.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

namespace oru::devserver {

struct AccountCheck {
    QString endpoint;  // the path's last segment ("login", "sec_login", …), "unknown" for other paths
    bool signOk = false;
    QString problem;                         // empty when the request is well formed and signed right
    QList<QPair<QString, QString>> entries;  // the decoded body, in order
    QJsonObject ext;                         // the decoded "ext" entry

    QString value(const QString& name) const;
};

// A reply of the account service: {"code": 0 on success else 1, "msg": msg, "data": data}.
QByteArray AccountReplyBody(const QString& msg, const QJsonValue& data);

// Decodes an application/x-www-form-urlencoded body ('+' is a space, %XX bytes are UTF-8).
QList<QPair<QString, QString>> DecodeFormBody(const QByteArray& body);

// Finds the request by path (both registrations share "/v1/reg": the ext "type" tells them apart), then checks that
// the entries are the catalogue's (conditional ones may be missing), sorted, closed by "ext" and "sign", and that the
// sign matches.
AccountCheck CheckAccountRequest(const QString& path, const QByteArray& body, const QString& signKey);

}  // namespace oru::devserver
