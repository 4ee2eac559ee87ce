// The page view on QTextBrowser (no scripts), or on Qt WebEngine when the build enables it.
#include "ui/controls/tu_web_browser.h"

#ifdef ORU_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineSettings>
#else
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QTextDocument>

#include "common/bounded_read.h"
#include "net/network.h"
#include "ui/controls/page_text.h"
#endif

namespace oru::ui {

#ifdef ORU_WEBENGINE

TuWebBrowser::TuWebBrowser(QWidget* parent) : QWebEngineView(parent) {
    connect(this, &QWebEngineView::loadFinished, this, &TuWebBrowser::pageLoaded);
}

void TuWebBrowser::makeSilent() {
    QWebEngineSettings* settings = page()->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // createWindow of QWebEngineView returns no view, so requests for new windows are cancelled.
}

void TuWebBrowser::navigate(const QUrl& url) {
    m_current = url;
    load(url);
}

#else

TuWebBrowser::TuWebBrowser(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // Every link, whatever its target, stays in this view.
        navigate(m_current.resolved(link));
    });
}

void TuWebBrowser::makeSilent() {
    // This view runs no scripts and shows no dialogs; links never open another window.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void TuWebBrowser::navigate(const QUrl& url) {
    m_current = url;
    if (m_pageReply) {
        m_pageReply->abort();
        m_pageReply = nullptr;
    }
    if (url.isLocalFile()) {
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly)) {
            emit pageLoaded(false);
            return;
        }
        showPage(common::ReadBounded(file, kMaxBody), url);
        emit pageLoaded(true);
        return;
    }
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
        fetch(url, true);
        return;
    }
    emit pageLoaded(false);
}

void TuWebBrowser::fetch(const QUrl& url, bool isPage) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(30000);
    // The window thread's one manager, shared with every other request of this thread.
    QNetworkReply* reply = net::Network::forThisThread().manager().get(request);
    if (isPage)
        m_pageReply = reply;
    else
        m_pending.insert(url);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxBody)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, isPage] { finished(reply, isPage); });
}

void TuWebBrowser::finished(QNetworkReply* reply, bool isPage) {
    reply->deleteLater();
    const bool ok = reply->error() == QNetworkReply::NoError;
    if (isPage) {
        if (reply != m_pageReply)
            return;
        m_pageReply = nullptr;
        if (ok)
            showPage(common::ReadBounded(*reply, kMaxBody), reply->url());
        emit pageLoaded(ok);
        return;
    }
    const QUrl url = reply->request().url();
    m_pending.remove(url);
    QImage image;
    if (ok)
        image.loadFromData(common::ReadBounded(*reply, kMaxBody));
    m_images.insert(url, image);
    if (!image.isNull()) {
        document()->addResource(QTextDocument::ImageResource, url, image);
        // Lays the page out again now that the picture's size is known.
        document()->markContentsDirty(0, document()->characterCount());
        viewport()->update();
    }
}

void TuWebBrowser::showPage(const QByteArray& body, const QUrl& base) {
    document()->setBaseUrl(base);
    setHtml(DecodePageText(body));
}

QVariant TuWebBrowser::loadResource(int type, const QUrl& name) {
    const QUrl url = m_current.resolved(name);
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
        if (type != QTextDocument::ImageResource)
            return {};  // style sheets and scripts of remote pages are not fetched
        if (auto found = m_images.constFind(url); found != m_images.constEnd())
            return found->isNull() ? QVariant() : QVariant(*found);
        if (!m_pending.contains(url))
            fetch(url, false);
        return {};
    }
    if (url.isLocalFile() || url.scheme().isEmpty()) {
        // A page from the network never reads this machine's files, and a local page only regular files of a
        // bounded size: a device or a pipe would be read without end.
        if (!m_current.isEmpty() && !m_current.isLocalFile())
            return {};
        const QFileInfo file(url.isLocalFile() ? url.toLocalFile() : url.path());
        if (!file.isFile() || file.size() > kMaxBody)
            return {};
        return QTextBrowser::loadResource(type, url);
    }
    return {};
}

#endif

void TuWebBrowser::navigateToOpenUrl() {
    if (m_openUrl.isEmpty())
        return;
    navigate(QUrl::fromUserInput(m_openUrl));
}

}  // namespace oru::ui
