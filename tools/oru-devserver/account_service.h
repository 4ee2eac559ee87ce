// oru-devserver's stand-in for the account service: the catalogue's paths on 127.0.0.1, each request checked
// against the catalogue and the sign key, answered from DIR/account/NAME.json or by built-in rules.
#pragma once

#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace oru::devserver {

struct AccountCheck;

class AccountService : public QObject {
    Q_OBJECT

public:
    // `folder`: the site folder (its account/ subfolder scripts replies); `signKey`: the site's account sign key.
    AccountService(QString folder, QString signKey, QObject* parent = nullptr);

    bool listen(quint16 port = 0);
    QString baseUrl() const;
    QString lastError() const { return m_server.errorString(); }

    // The reply to a request that passed its checks: the script file's bytes when there is one, else built in.
    QByteArray answer(const AccountCheck& check) const;

signals:
    // One line per request: request {"service":"account","endpoint":…,"signature":"ok|bad",…}
    void requestHandled(const QString& logLine);

private:
    void onNewConnection();
    void handle(QTcpSocket* socket, const QByteArray& head, const QByteArray& body);

    QString m_folder;
    QString m_signKey;
    QTcpServer m_server;
};

// The built-in replies: an account whose password is its own name signs in, verified, with two sub-accounts; a
// phone signs in with the code 123456.
QByteArray BuiltInAccountAnswer(const AccountCheck& check);

}  // namespace oru::devserver
