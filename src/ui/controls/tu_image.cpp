// Painting and GIF animation of the skin's picture.
#include "ui/controls/tu_image.h"

#include <QBuffer>
#include <QMovie>
#include <QPainter>

#include "ui/controls/window_dragger.h"

namespace oru::ui {

// Shows a picture as a still image until startAnimation creates a movie for a GIF, after which
// each new frame triggers a repaint. Setting a picture discards a running movie, so startAnimation
// has to be called again afterwards.
TuImage::TuImage(QWidget* parent) : QWidget(parent), m_dragger(new WindowDragger(this)) {}

TuImage::~TuImage() = default;

void TuImage::setPicture(const ControlPicture& picture) {
    // The movie reads from the buffer, so it is deleted before it.
    delete m_movie;
    m_movie = nullptr;
    delete m_movieData;
    m_movieData = nullptr;
    m_picture = picture;
    update();
}

void TuImage::startAnimation() {
    if (m_movie || !m_picture.isGif())
        return;
    m_movieData = new QBuffer(this);
    m_movieData->setData(m_picture.fileBytes());
    m_movieData->open(QIODevice::ReadOnly);
    m_movie = new QMovie(m_movieData, "gif", this);
    // A GIF with a single frame needs no movie; with m_movie null, currentImage falls back to the
    // still picture.
    if (!m_movie->isValid() || m_movie->frameCount() == 1) {
        delete m_movie;
        m_movie = nullptr;
        return;
    }
    connect(m_movie, &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
    m_movie->start();
}

QImage TuImage::currentImage() const {
    if (m_movie)
        return m_movie->currentImage();
    return m_picture.image();
}

QRect TuImage::targetRect(const QSize& imageSize) const {
    if (m_stretch) {
        if (!m_proportional)
            return rect();
        // Keeps the aspect ratio: a 200x100 image in a 100x100 widget becomes 100x50, and Center
        // then puts it at y = 25.
        QSize scaled = imageSize.scaled(size(), Qt::KeepAspectRatio);
        return QRect(m_center ? (width() - scaled.width()) / 2 : 0, m_center ? (height() - scaled.height()) / 2 : 0,
                     scaled.width(), scaled.height());
    }
    if (m_center)
        return QRect((width() - imageSize.width()) / 2, (height() - imageSize.height()) / 2, imageSize.width(),
                     imageSize.height());
    return QRect(QPoint(0, 0), imageSize);
}

void TuImage::paintEvent(QPaintEvent*) {
    const QImage image = currentImage();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(targetRect(image.size()), image);
}

}  // namespace oru::ui
