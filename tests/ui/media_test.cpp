// Pictures that move and pages that load: the animated skin image and the page view.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>

#include "ui/controls/control_picture.h"
#include "ui/controls/tu_image.h"
#include "ui/controls/tu_web_browser.h"

using namespace oru::ui;

namespace {

// Two 6 x 6 frames, red then blue, 50 ms each, looping.
const unsigned char kTwoFrameGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x06, 0x00, 0x06, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x21, 0xf9, 0x04, 0x00, 0x05, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45, 0x54, 0x53, 0x43, 0x41, 0x50, 0x45,
    0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x06, 0x00, 0x00, 0x02,
    0x05, 0x84, 0x8f, 0xa9, 0xcb, 0x05, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x05, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00,
    0x00, 0x06, 0x00, 0x06, 0x00, 0x80, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x02, 0x05, 0x84, 0x8f, 0xa9, 0xcb, 0x05,
    0x00, 0x3b};

// A small HTTP/1.0 server on 127.0.0.1 answering fixed paths; remembers what was asked.
class PageServer : public QTcpServer {
public:
    QHash<QByteArray, QPair<QByteArray, QByteArray>> files;  // path → (content type, body)
    QList<QByteArray> requested;

    PageServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray head = socket->peek(4096);
                    if (!head.contains("\r\n\r\n"))
                        return;
                    socket->readAll();
                    const QByteArray path = head.split(' ').value(1);
                    requested << path;
                    const auto found = files.constFind(path);
                    if (found == files.constEnd()) {
                        socket->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
                    } else {
                        socket->write("HTTP/1.0 200 OK\r\nContent-Type: " + found->first + "\r\nContent-Length: " +
                                      QByteArray::number(found->second.size()) + "\r\n\r\n" + found->second);
                    }
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
};

QByteArray pngBytes(QColor colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

// A picture drawn once can forget its pixels and decode them again when asked; one made from an image has no bytes
// to decode, so it keeps them.
TEST(SkinPicture, ReleasedPixelsAreDecodedAgain) {
    const ControlPicture fromFile = ControlPicture::fromFileBytes(pngBytes(QColor(200, 30, 10)));
    const qint64 firstDecode = fromFile.image().cacheKey();
    fromFile.releaseImage();
    EXPECT_EQ(fromFile.image().pixel(2, 2), qRgba(200, 30, 10, 255));
    EXPECT_NE(fromFile.image().cacheKey(), firstDecode) << "decoded anew";

    QImage source(6, 4, QImage::Format_ARGB32);
    source.fill(qRgba(200, 30, 10, 255));
    const ControlPicture fromImage = ControlPicture::fromImage(source);
    fromImage.releaseImage();
    EXPECT_EQ(fromImage.image().pixel(2, 2), qRgba(200, 30, 10, 255));
    EXPECT_FALSE(fromImage.fileBytes().isEmpty());
}

// Pictures keep size and format from the header and decode their pixels once, on first use; pixel data that turn
// out broken give a null image, not a crash.
TEST(SkinPicture, DecodesOnFirstUseSharedByCopies) {
    QImage source(7, 5, QImage::Format_ARGB32);
    source.fill(qRgba(10, 200, 30, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&buffer, "PNG"));

    const ControlPicture picture = ControlPicture::fromFileBytes(png);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(7, 5));
    EXPECT_EQ(picture.format(), QByteArray("png"));
    const ControlPicture copy = picture;
    EXPECT_EQ(copy.image().pixel(3, 2), qRgba(10, 200, 30, 255));
    EXPECT_EQ(copy.image().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(picture.image().constBits(), copy.image().constBits());

    QByteArray broken = png;
    const qsizetype idat = broken.indexOf("IDAT");
    ASSERT_GT(idat, 0);
    for (qsizetype i = idat + 4; i < broken.size() - 12; ++i)
        broken[i] = char(0xA5);
    const ControlPicture bad = ControlPicture::fromFileBytes(broken);
    EXPECT_EQ(bad.size(), QSize(7, 5));
    EXPECT_TRUE(bad.image().isNull() || bad.image().size() == QSize(7, 5));
    EXPECT_TRUE(ControlPicture::fromFileBytes("not a picture").isNull());
}

TEST(SkinImage, GifPicturesAnimateOnceStartedStillPicturesDoNot) {
    TuImage image;
    image.resize(6, 6);
    image.setPicture(ControlPicture::fromFileBytes(
        QByteArray(reinterpret_cast<const char*>(kTwoFrameGif), sizeof kTwoFrameGif)));
    ASSERT_TRUE(image.picture().isGif());
    EXPECT_FALSE(image.isAnimated());
    image.startAnimation();
    ASSERT_TRUE(image.isAnimated());
    QSet<QRgb> seen;
    for (int i = 0; i < 40 && seen.size() < 2; ++i) {
        seen.insert(image.currentImage().pixel(2, 2) | 0xFF000000u);
        QTest::qWait(10);
    }
    EXPECT_TRUE(seen.contains(qRgb(255, 0, 0)));
    EXPECT_TRUE(seen.contains(qRgb(0, 0, 255)));

    TuImage still;
    still.setPicture(ControlPicture::fromFileBytes(pngBytes(Qt::green)));
    still.startAnimation();
    EXPECT_FALSE(still.isAnimated());
}

TEST(SkinPageView, GoesToItsOpenUrlAndLoadsPicturesThroughItsOwnNetworkAccess) {
    PageServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    server.files.insert("/notice.html",
                        {"text/html; charset=utf-8",
                         QByteArray("<html><body><p>开服公告</p><img src=\"/logo.png\">"
                                    "<a href=\"/second.html\" target=\"_blank\">更多</a></body></html>")});
    server.files.insert("/logo.png", {"image/png", pngBytes(Qt::red)});
    server.files.insert("/second.html", {"text/html", QByteArray("<p>second page</p>")});

    TuWebBrowser browser;
    browser.resize(300, 200);
    browser.show();
    browser.makeSilent();
    browser.navigateToOpenUrl();  // no address: stays empty and asks nothing
    EXPECT_TRUE(server.requested.isEmpty());

    browser.setOpenUrl(QString::fromLatin1(base + "/notice.html"));
    QSignalSpy loaded(&browser, &TuWebBrowser::pageLoaded);
    browser.navigateToOpenUrl();
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_TRUE(loaded.first().first().toBool());
    EXPECT_TRUE(browser.toPlainText().contains(QStringLiteral("开服公告")));
    QDeadlineTimer deadline(5000);
    while (!server.requested.contains("/logo.png") && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_TRUE(server.requested.contains("/logo.png"));

    // A link that asks for a new window opens in this view.
    emit browser.anchorClicked(QUrl(QStringLiteral("/second.html")));
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(browser.currentUrl(), QUrl(QString::fromLatin1(base + "/second.html")));
    EXPECT_TRUE(browser.toPlainText().contains(QStringLiteral("second page")));
}

#ifndef ORU_WEBENGINE
// The pictures a page names on this machine: a local page reads regular files of a bounded size, a page from the
// network none (a hostile one could name a device such as /dev/zero, which is read without end).
TEST(SkinPageView, LocalFilesLoadOnlyForLocalPagesAndOnlyWhenRegularAndBounded) {
    struct ExposedView : TuWebBrowser {
        using TuWebBrowser::loadResource;
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto writeFile = [&folder](const char* name, const QByteArray& bytes, qint64 size = -1) {
        QFile file(folder.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        if (size >= 0)
            file.resize(size);
        return QUrl::fromLocalFile(file.fileName());
    };
    const QUrl localPage = writeFile("page.html", "<p>local</p>");
    const QUrl picture = writeFile("pic.png", pngBytes(Qt::red));
    const QUrl large = writeFile("large.png", pngBytes(Qt::red), TuWebBrowser::kMaxBody + 1);
    // Port 1 of the loopback address refuses: the page never loads, but it is the page the view is on.
    const QUrl remotePage(QStringLiteral("http://127.0.0.1:1/notice.html"));

    struct Case {
        const char* name;
        QUrl page;
        QUrl resource;
        bool loads;
    };
    const Case cases[] = {
        {"picture beside a local page", localPage, picture, true},
        {"picture named relative to a local page", localPage, QUrl(QStringLiteral("pic.png")), true},
        {"a device", localPage, QUrl(QStringLiteral("file:///dev/null")), false},
        {"a file above the body bound", localPage, large, false},
        {"a local file named by a remote page", remotePage, picture, false},
    };
    for (const Case& c : cases) {
        ExposedView view;
        view.navigate(c.page);
        EXPECT_EQ(view.loadResource(QTextDocument::ImageResource, c.resource).isValid(), c.loads) << c.name;
    }
}
#endif
