// Painting of the resolution list and its default drop-down picture.
#include "ui/controls/tu_resolution_combobox.h"

#include <QPainter>
#include <QPainterPath>

namespace oru::ui {

namespace {

// A small drop-down arrow on a light face, used until the skin sets its own picture.
QImage defaultDropPicture() {
    QImage image(17, 17, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xE8, 0xEE, 0xF4));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    // The triangle points down, 8 wide and 5 high, with its tip at x = 8.5, the middle of the
    // 17-pixel image.
    arrow.moveTo(4.5, 6.5);
    arrow.lineTo(12.5, 6.5);
    arrow.lineTo(8.5, 11.5);
    arrow.closeSubpath();
    painter.fillPath(arrow, QColor(0x4D, 0x61, 0x85));
    return image;
}

}  // namespace

TuResolutionCombobox::TuResolutionCombobox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    m_buttonPicture = ControlPicture::fromImage(defaultDropPicture());
}

void TuResolutionCombobox::setButtonPicture(const ControlPicture& picture) {
    // A null picture brings the default arrow back instead of leaving the button area without one.
    m_buttonPicture = picture.isNull() ? ControlPicture::fromImage(defaultDropPicture()) : picture;
    update();
}

QRect TuResolutionCombobox::buttonRect(const QSize& size) {
    // A QRect built from two points includes both corners. For a size of 100 by 21 it runs from
    // (82, 1) to (98, 19), which is 17 by 19 pixels and leaves the one-pixel border free on the
    // top, right and bottom.
    return QRect(QPoint(size.width() - 18, 1), QPoint(size.width() - 2, size.height() - 2));
}

void TuResolutionCombobox::paintEvent(QPaintEvent* event) {
    // The style paints the whole box first, text included; the flat look then only covers its
    // outer edge and drop-down button. With m_ctl3D on, the style's painting is left as it is.
    QComboBox::paintEvent(event);
    if (m_ctl3D)
        return;
    QPainter painter(this);
    painter.setPen(borderColor());
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!m_buttonPicture.isNull())
        painter.drawImage(buttonRect(size()), m_buttonPicture.image());
}

}  // namespace oru::ui
