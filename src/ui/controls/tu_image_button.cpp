// Painting by state and the click protocol of the picture buttons.
#include "ui/controls/tu_image_button.h"

#include <QPainter>

#include "ui/controls/iu_application.h"
#include "ui/controls/ui_log.h"

namespace oru::ui {

// Draws a button from up to four pictures, picked by its disabled, pressed, hovered or normal
// state. A click emits skinClicked and then calls the virtual Click, where subclasses hand their
// controller call to guarded or unguarded. Both do nothing while no application is set.
TuImageButton::TuImageButton(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        emit skinClicked();
        Click();
    });
}

void TuImageButton::setPicture(const ControlPicture& picture) {
    m_picture = picture;
    update();
}
void TuImageButton::setPictureHot(const ControlPicture& picture) {
    m_pictureHot = picture;
    update();
}
void TuImageButton::setPictureDown(const ControlPicture& picture) {
    m_pictureDown = picture;
    update();
}
void TuImageButton::setPictureDisabled(const ControlPicture& picture) {
    m_pictureDisabled = picture;
    update();
}

TuImageButton::State TuImageButton::state() const {
    if (!isEnabled())
        return State::Disabled;
    // The order sets the priority: a pressed button is normally hovered as well, and has to count
    // as down.
    if (isDown())
        return State::Down;
    if (m_hot)
        return State::Hot;
    return State::Normal;
}

const ControlPicture& TuImageButton::statePicture() const {
    switch (state()) {
        case State::Disabled:
            return m_pictureDisabled.isNull() ? m_picture : m_pictureDisabled;
        case State::Down:
            // A missing down picture falls back to the hot one, then to the normal one.
            if (!m_pictureDown.isNull())
                return m_pictureDown;
            return m_pictureHot.isNull() ? m_picture : m_pictureHot;
        case State::Hot:
            return m_pictureHot.isNull() ? m_picture : m_pictureHot;
        case State::Normal:
            break;
    }
    return m_picture;
}

QSize TuImageButton::sizeHint() const {
    return m_picture.isNull() ? QSize(75, 25) : m_picture.size();
}

void TuImageButton::guarded(const std::function<void(IuApplication&)>& operation) {
    if (!m_app)
        return;
    // A disabled button ignores clicks, so the operation cannot be started again from here while
    // it is still running.
    setEnabled(false);
    unguarded(operation);  // the button comes back also when the operation fails
    setEnabled(true);
}

void TuImageButton::unguarded(const std::function<void(IuApplication&)>& operation) {
    if (!m_app)
        return;
    IuApplication& app = *m_app;
    // className() comes from the object's actual class, so the log names the subclass, such as
    // Tu360Btton.
    runLogged(metaObject()->className(), [&app, &operation] { operation(app); });
}

void TuImageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const ControlPicture& picture = statePicture();
    if (!picture.isNull()) {
        // A picture of exactly the button's size is drawn pixel for pixel; others are stretched to
        // fill it.
        if (picture.size() == size())
            painter.drawImage(0, 0, picture.image());
        else
            painter.drawImage(rect(), picture.image());
    } else {
        // Without pictures the button still has to be recognisable as one.
        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(palette().color(QPalette::Button));
        // The outline extends one pixel past the rectangle to the right and bottom, so a 75x25
        // button draws 74x24 to keep those edges visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (!text().isEmpty()) {
        painter.setFont(font());
        QColor colour = palette().color(QPalette::ButtonText);
        if (!isEnabled())
            colour.setAlpha(128);
        painter.setPen(colour);
        QRect box = rect();
        // The caption moves one pixel right and down while pressed, which shows the press even
        // without a down picture.
        if (isDown())
            box.translate(1, 1);
        painter.drawText(box, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }
}

void TuImageButton::enterEvent(QEnterEvent* event) {
    m_hot = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TuImageButton::leaveEvent(QEvent* event) {
    m_hot = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace oru::ui
