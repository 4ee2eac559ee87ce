// The push button that requests a verification code and shows the countdown.
#pragma once

#include <QPushButton>
#include <functional>

namespace oru::ui {

class TuPhoneBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TuPhoneBtn(QWidget* parent = nullptr);

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace oru::ui
