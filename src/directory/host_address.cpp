// Host name resolution and the IPv4 address test used when a server is selected.
#include "directory/host_address.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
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

namespace {

// 1 to 3 ASCII digits, no leading zero, at most 255.
bool isOctet(QStringView s) {
    if (s.isEmpty() || s.size() > 3 || (s.size() > 1 && s.front() == u'0'))
        return false;
    int value = 0;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value <= 255;
}

// Whether `count` octets joined by dots start at `pos`; every split of the digits is tried.
bool octetsFrom(QStringView text, qsizetype pos, int count) {
    for (qsizetype length = 1; length <= 3 && pos + length <= text.size(); ++length) {
        if (!isOctet(text.sliced(pos, length)))
            continue;
        if (count == 1)
            return true;
        const qsizetype dot = pos + length;
        if (dot < text.size() && text[dot] == u'.' && octetsFrom(text, dot + 1, count - 1))
            return true;
    }
    return false;
}

}  // namespace

// A dotted quad anywhere in the text, as a host such as "s1-10.0.0.1.example" carries one.
bool IsIPv4Address(const QString& text) {
    for (qsizetype pos = 0; pos < text.size(); ++pos)
        if (octetsFrom(text, pos, 4))
            return true;
    return false;
}

}  // namespace oru::directory
