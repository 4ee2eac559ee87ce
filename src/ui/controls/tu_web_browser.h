// The operator's page view: silent, never opens new windows, loads pages and pictures through our own network access.
#pragma once

#include <QUrl>

#ifdef ORU_WEBENGINE
#include <QWebEngineView>
using TuWebBrowserBase = QWebEngineView;
#else
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTextBrowser>
using TuWebBrowserBase = QTextBrowser;
class QNetworkReply;
#endif

namespace oru::ui {

class TuWebBrowser : public TuWebBrowserBase {
    Q_OBJECT
    Q_PROPERTY(QString OpenUrl READ OpenUrl WRITE setOpenUrl)
public:
    explicit TuWebBrowser(QWidget* parent = nullptr);

    QString OpenUrl() const { return m_openUrl; }
    void setOpenUrl(const QString& url) { m_openUrl = url; }

    // Goes to `url` in this view (file, http and https addresses).
    void navigate(const QUrl& url);
    // Goes to OpenUrl; done when the server list has been loaded.
    void navigateToOpenUrl();
    QUrl currentUrl() const { return m_current; }

    // Makes the view silent and refuse new windows; the main window calls it when it binds the browser.
    void makeSilent();

    // Largest page or picture body taken from the network.
    static constexpr qint64 kMaxBody = 8 * 1024 * 1024;

signals:
    void pageLoaded(bool ok);

#ifndef ORU_WEBENGINE
protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void fetch(const QUrl& url, bool isPage);
    void finished(QNetworkReply* reply, bool isPage);
    void showPage(const QByteArray& body, const QUrl& base);

    QHash<QUrl, QImage> m_images;
    QSet<QUrl> m_pending;
    QNetworkReply* m_pageReply = nullptr;
#endif

private:
    QString m_openUrl;
    QUrl m_current;
};

}  // namespace oru::ui
