// Painting of the check picture button.
#include "ui/controls/t_check_image_button.h"

#include <QPainter>

namespace oru::ui {

// Paints one half of a two-state picture, chosen by the check flag, stretched over the button with
// the caption centred on top. A click emits skinClicked first and then runs the virtual Click; the
// flag changes only through setCheck, so a subclass that wants to toggle calls it from Click.
TCheckImageButton::TCheckImageButton(QWidget* parent) : QAbstractButton(parent) {
    setGeometry(0, 0, 150, 35);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        emit skinClicked();
        Click();
    });
}

void TCheckImageButton::setPicture(const ControlPicture& picture) {
    m_picture = picture;
    update();
}

void TCheckImageButton::setPictureDisabled(const ControlPicture& picture) {
    m_pictureDisabled = picture;
    update();
}

void TCheckImageButton::setCheck(bool check) {
    m_check = check;
    update();
}

QImage TCheckImageButton::stateImage() const {
    const ControlPicture& picture = (!isEnabled() && !m_pictureDisabled.isNull()) ? m_pictureDisabled : m_picture;
    if (picture.isNull())
        return {};
    const QImage& image = picture.image();
    // A picture twice as wide (or tall) as the button carries the unchecked half first, then the checked half.
    if (image.width() >= 2 * width() && width() > 0) {
        // With a 150 pixel wide button and a 300 pixel wide picture, the checked state copies
        // columns 150 to 299.
        const int half = image.width() / 2;
        return image.copy(m_check ? half : 0, 0, half, image.height());
    }
    // Width is tested first, so a picture at least double in both directions is split side by
    // side. One that is double in neither is shown whole for both states.
    if (image.height() >= 2 * height() && height() > 0) {
        const int half = image.height() / 2;
        return image.copy(0, m_check ? half : 0, image.width(), half);
    }
    return image;
}

void TCheckImageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage image = stateImage();
    if (!image.isNull())
        painter.drawImage(rect(), image);
    if (!text().isEmpty()) {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}

}  // namespace oru::ui
