// Feeds arbitrary notice pages to the page view (character set guess, layout, the pictures it asks for) and arbitrary
// bytes to the picture decoding its downloads go through.
#include <QApplication>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net/network.h"
#include "scratch_file.h"
#include "ui/controls/tu_web_browser.h"

namespace {

// Whatever address a page names, its requests go to a closed loopback port.
class LoopbackOnly : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery&) override {
        return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9)};
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed, as in the launcher the window thread's network access lives as long as the process.
    new QApplication(*argc, *argv);
    oru::net::Network::forThisThread().manager().setProxyFactory(new LoopbackOnly);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    // Odd selectors are a picture download, even ones a page.
    if (data[0] & 1) {
        QImage image;
        if (image.loadFromData(body) && (image.width() <= 0 || image.height() <= 0))
            std::abort();
        return 0;
    }
    const QString path = oru::fuzzing::writeScratchFile("notice.html", data + 1, size - 1);
    {
        oru::ui::TuWebBrowser view;
        view.resize(400, 300);
        view.navigate(QUrl::fromLocalFile(path));
        (void)view.document()->size();
        // Pictures the page asked for end now, as failed downloads.
        QNetworkAccessManager& manager = oru::net::Network::forThisThread().manager();
        for (QNetworkReply* reply : manager.findChildren<QNetworkReply*>())
            reply->abort();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
