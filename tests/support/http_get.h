// One bounded GET on 127.0.0.1, as a player's browser would open a page the launcher handed it.
#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace oru::testing {

// The body, or nothing when the page did not arrive within `timeoutMs`.
inline QByteArray httpGet(const QString& url, int timeoutMs = 5000) {
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(url))));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return reply->isFinished() ? reply->readAll() : QByteArray();
}

}  // namespace oru::testing
