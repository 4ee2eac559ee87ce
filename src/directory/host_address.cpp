// Host name resolution and the IPv4 address test used when a server is selected.
#include "directory/host_address.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>
#include <QTimer>

namespace oru::directory {

QString ResolveHostAddress(const QString& host, int timeoutMs) {
    if (host.isEmpty())
        return QString();
    QHostInfo answer;
    bool done = false;
    QEventLoop loop;
    const int id = QHostInfo::lookupHost(host, &loop, [&](const QHostInfo& info) {
        answer = info;
        done = true;
        loop.quit();
    });
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!done) {
        QHostInfo::abortHostLookup(id);
        return QString();
    }
    if (answer.error() != QHostInfo::NoError)
        return QString();
    QString last;
    for (const QHostAddress& address : answer.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            last = address.toString();
    }
    return last;
}

bool IsIPv4Address(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(((?:(?:25[0-5]|2[0-4]\d|((1\d{2})|([1-9]?\d)))\.){3}(?:25[0-5]|2[0-4]\d|((1\d{2})|([1-9]?\d)))))"));
    return pattern.match(text).hasMatch();
}

}  // namespace oru::directory
