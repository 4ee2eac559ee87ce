// The resolution list: without the three-dimensional look it draws its own thin border and drop-down picture.
#pragma once

#include <QComboBox>

#include "ui/controls/control_picture.h"

namespace oru::ui {

class TuResolutionCombobox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(oru::ui::ControlPicture ButtonPicture READ ButtonPicture WRITE setButtonPicture)
    Q_PROPERTY(bool Ctl3D READ ctl3D WRITE setCtl3D)
public:
    explicit TuResolutionCombobox(QWidget* parent = nullptr);

    void setButtonPicture(const ControlPicture& picture);
    const ControlPicture& ButtonPicture() const { return m_buttonPicture; }
    bool ctl3D() const { return m_ctl3D; }
    void setCtl3D(bool on) { m_ctl3D = on; update(); }

    static QColor borderColor() { return {0x7F, 0x9D, 0xB9}; }
    // Where the drop-down picture goes inside a client area of `size`.
    static QRect buttonRect(const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ControlPicture m_buttonPicture;
    bool m_ctl3D = true;
};

}  // namespace oru::ui
