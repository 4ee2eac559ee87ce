// Layer painting, timer and window handling of the splash window.
#include "ui/windows/t_splash_form_login_rar_u2.h"

#include <QApplication>
#include <QBitmap>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <optional>
#include <utility>

#include "ui/controls/splash_host.h"
#include "ui/controls/tu_image.h"
#include "ui/controls/tu_tree_view.h"
#include "ui/controls/ui_log.h"
#include "ui/controls/window_dragger.h"
#include "ui/windows/t_main_form.h"

namespace oru::ui {

namespace {

// Pixels of exactly the colour key (taken as opaque) become transparent. An opaque pixel reads the same
// premultiplied or not, so premultiplied pictures are compared as stored.
QImage withoutKeyColour(const QImage& picture, QRgb key) {
    QImage out = picture.format() == QImage::Format_ARGB32_Premultiplied ? picture.copy()
                                                                          : picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        std::replace(line, line + out.width(), key, QRgb(0));
    }
    return out;
}

}  // namespace

TSplashForm_Login_RarU2::TSplashForm_Login_RarU2(ISplashHost* host, QWidget* parent)
    : QWidget(parent, Qt::Window), m_host(host) {
    setObjectName(QStringLiteral("SplashForm_Login_RarU2"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(kDesignWidth, kDesignHeight);
    if (host)
        setWindowTitle(host->Title());
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            applicationActivated();
    });
    // Pressing the window's own surface moves it.
    new WindowDragger(this);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TSplashForm_Login_RarU2::TimerTimer);
    m_timer.start();
}

void TSplashForm_Login_RarU2::setDisplay32(bool on) {
    m_display32 = on;
    if (isVisible())
        return;
    if (on) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinimizeButtonHint);
        setAttribute(Qt::WA_TranslucentBackground, true);
        setAttribute(Qt::WA_NoSystemBackground, true);
    } else {
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint);
        setAttribute(Qt::WA_TranslucentBackground, false);
    }
}

void TSplashForm_Login_RarU2::takeBounds(const QSize& size) {
    resize(size);
    // Centred on the desktop, as the main window's design asks.
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && !isVisible()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    if (m_mainForm && m_mainForm->AlphaBlend())
        setWindowOpacity(m_mainForm->AlphaBlendValue() / 255.0);
}

void TSplashForm_Login_RarU2::AlginMainForm() {
    if (!m_mainForm || !m_mainForm->SkinLoaded())
        return;
    if (m_mainForm->size() != size())
        resize(m_mainForm->size());
    m_mainForm->move(0, 0);
    m_mainForm->raise();
}

void TSplashForm_Login_RarU2::UpdateForm() {
    if (!m_display32) {
        m_layer = QImage();
        m_firstFrame = QImage();
        update();
        return;
    }
    QImage layer;
    if (m_mainForm) {
        const QRgb key = m_mainForm->TransparentColorValue().rgb() | 0xFF000000u;
        const bool keyed = m_mainForm->TransparentColor();
        std::optional<QPainter> painter;
        for (QObject* child : m_mainForm->children()) {
            auto* image = qobject_cast<TuImage*>(child);
            if (!image || image->Tag() != 9999 || image->picture().isNull())
                continue;
            const QImage& picture = image->picture().image();
            // A first picture that covers the whole layer is the layer: drawn over transparency it would come out
            // the same, and the window's size of pixels is neither cleared nor copied once more.
            if (layer.isNull() && image->pos().isNull() && picture.size() == size() &&
                picture.format() == QImage::Format_ARGB32_Premultiplied) {
                layer = keyed ? withoutKeyColour(picture, key) : picture;
                continue;
            }
            if (layer.isNull()) {
                layer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
                layer.fill(Qt::transparent);
            }
            if (!painter)
                painter.emplace(&layer);
            painter->drawImage(image->pos(), keyed ? withoutKeyColour(picture, key) : picture);
        }
        // The hidden pictures live on in the layer; their own pixels are decoded again only if the layer is redrawn.
        for (QObject* child : m_mainForm->children())
            if (auto* image = qobject_cast<TuImage*>(child); image && image->Tag() == 9999 && !image->isAnimated())
                image->picture().releaseImage();
    }
    if (layer.isNull()) {
        layer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
    }
    m_layer = layer;
    m_firstFrame = QImage();
    // The click shape waits until the layer is on screen: nothing needs it before the player can click.
    m_inputRegionPending = true;
    update();
}

void TSplashForm_Login_RarU2::updateInputRegion() {
    // Fully transparent pixels of the layer let clicks through to the desktop, as a layered window does. Platforms
    // without window shapes (offscreen rendering) get none.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") || m_layer.isNull() || !m_mainForm ||
        !m_mainForm->surfaceTransparent()) {
        clearMask();
        return;
    }
    QImage mask(m_layer.size(), QImage::Format_Mono);
    // Index 1 is color1 (black), the pixels the region covers; bits run from the high bit of each byte.
    mask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mask.fill(0);
    bool any = false;
    for (int y = 0; y < m_layer.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(m_layer.constScanLine(y));
        uchar* bits = mask.scanLine(y);
        for (int x = 0; x < m_layer.width(); ++x)
            if (qAlpha(line[x]) != 0) {
                bits[x >> 3] |= uchar(0x80 >> (x & 7));
                any = true;
            }
    }
    if (!any) {
        clearMask();
        return;
    }
    QRegion region(QBitmap::fromImage(mask));
    for (QWidget* control : m_mainForm->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control->isVisibleTo(m_mainForm))
            region += control->geometry();
    setMask(region);
}

void TSplashForm_Login_RarU2::addFrontWindow(QWidget* window) {
    m_frontWindows.append(window);
}

void TSplashForm_Login_RarU2::bringToFront() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TSplashForm_Login_RarU2::applicationActivated() {
    AlginMainForm();
    if (m_mainForm && m_mainForm->isVisible())
        m_mainForm->raise();
    for (const QPointer<QWidget>& window : m_frontWindows)
        if (window && window->isVisible())
            window->raise();
}

void TSplashForm_Login_RarU2::TimerTimer() {
    if (!m_host)
        return;
    QStringList& processes = m_host->runningProcesses();
    for (qsizetype i = processes.size() - 1; i >= 0; --i) {
        const QString handle = processes.at(i);
        if (m_host->processStillActive(handle))
            continue;
        m_host->closeProcessHandle(handle);
        processes.removeAt(i);
        if (processes.size() < m_host->MaxClient())
            show();
    }
    if (m_host->takeConnectPending()) {
        if (TuTreeView* tree = m_host->TreeView())
            m_host->ConnectServer(tree->selectedNode());
    }
}

QImage TSplashForm_Login_RarU2::render() {
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The window's shape only routes clicks; the picture is the whole layer with the controls.
    const QRegion shape = mask();
    clearMask();
    QWidget::render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    if (!shape.isEmpty())
        setMask(shape);
    return image;
}

void TSplashForm_Login_RarU2::paintEvent(QPaintEvent*) {
    {
        QPainter painter(this);
        if (m_display32 || !m_firstFrame.isNull()) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(rect(), Qt::transparent);
            painter.drawImage(0, 0, m_firstFrame.isNull() ? m_layer : m_firstFrame);
        } else {
            painter.fillRect(rect(), palette().color(QPalette::Window));
        }
    }
    // Work that waits for the frame: queued, so it runs once this frame has reached the screen.
    if (!m_skinFrameShown && m_firstFrame.isNull() && m_mainForm && m_mainForm->SkinLoaded()) {
        m_skinFrameShown = true;
        // The start-up benchmark times the interactive window by this line (a kept first frame looks the same), so
        // it goes first.
        QMetaObject::invokeMethod(
            this, [] { qCDebug(lcUi) << "the skin's own first frame is on screen"; }, Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(this, &TSplashForm_Login_RarU2::painted, Qt::QueuedConnection);
    if (m_inputRegionPending) {
        m_inputRegionPending = false;
        QMetaObject::invokeMethod(this, &TSplashForm_Login_RarU2::updateInputRegion, Qt::QueuedConnection);
    }
    if (m_firstFrameSink && m_firstFrame.isNull() && m_mainForm && m_mainForm->SkinLoaded()) {
        QMetaObject::invokeMethod(
            this,
            [this, sink = std::exchange(m_firstFrameSink, nullptr)] { sink(render()); },
            Qt::QueuedConnection);
    }
}

void TSplashForm_Login_RarU2::showFirstFrame(const QImage& picture) {
    if (picture.isNull() || isVisible())
        return;
    m_firstFrame = picture;
    takeBounds(picture.size());
    QEventLoop untilPainted;
    connect(this, &TSplashForm_Login_RarU2::painted, &untilPainted, &QEventLoop::quit);
    QTimer::singleShot(250, &untilPainted, &QEventLoop::quit);
    show();
    untilPainted.exec();
}

void TSplashForm_Login_RarU2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_mainForm)
        m_mainForm->show();
    AlginMainForm();
}

void TSplashForm_Login_RarU2::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    AlginMainForm();
}

}  // namespace oru::ui
