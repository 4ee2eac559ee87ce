// oru-devserver's stand-in for the account service: the catalogue's paths on 127.0.0.1, each request checked
// against the catalogue and the sign key, answered from DIR/account/NAME.json or by built-in rules.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include "account_registry.h"
#include "fault.h"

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

    // The reply to a request that passed its checks: the script file's bytes ("{{base}}" replaced by baseUrl())
    // when there is one, else built in. Scan-login pages and results are answered here, since they keep state.
    QByteArray answer(const AccountCheck& check);

    // A fault for every request of the service ("account" in the site's faults).
    void setFault(const Fault& fault) { m_fault = fault; }

    // How often a scan-login page must be opened before its poll reports the player signed in (default 1).
    void setScanPageOpens(int opens) { m_scanPageOpens = opens; }
    // How often the page of `queryKey` was opened.
    int scanPageOpened(const QString& queryKey) const { return m_scanPages.value(queryKey); }

signals:
    // One line per request: request {"service":"account","endpoint":…,"signature":"ok|bad",…}
    void requestHandled(const QString& logLine);

private:
    void onNewConnection();
    void handle(QTcpSocket* socket, const QByteArray& head, const QByteArray& body);
    // GET /scan/KEY: the page the player "scans"; each opening counts for KEY.
    QByteArray scanPage(const QString& target, int* status);
    QByteArray scanLoginUrl(const AccountCheck& check);
    QByteArray scanLoginResult(const AccountCheck& check) const;

    QString m_folder;
    QString m_signKey;
    QTcpServer m_server;
    QHash<QString, int> m_scanPages;  // query key -> page openings
    int m_scanPageOpens = 1;
    int m_scanLogins = 0;
    AccountRegistry m_registry;
    Fault m_fault;
};

// The built-in replies: an account whose password is its own name (or a registered account with its own password)
// signs in, verified, with two sub-accounts; a phone signs in with the code 123456; registration, password change
// and real-name binding go to the registry.
QByteArray BuiltInAccountAnswer(const AccountCheck& check, AccountRegistry& registry);

}  // namespace oru::devserver
