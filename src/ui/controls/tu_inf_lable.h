// The status label: black background, text coloured by message type, moves its window when dragged.
#pragma once

#include <QLabel>

namespace oru::ui {

class WindowDragger;

class TuInfLable : public QLabel {
    Q_OBJECT
    // Its black background is filled unless the skin makes it transparent.
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
public:
    explicit TuInfLable(QWidget* parent = nullptr);
    WindowDragger* dragger() const { return m_dragger; }

    // Shows `text` in `colour` (the controller's status line).
    void showStatus(const QColor& colour, const QString& text);
    QColor fontColor() const;

    bool transparent() const { return !autoFillBackground(); }
    void setTransparent(bool on) { setAutoFillBackground(!on); }

private:
    WindowDragger* m_dragger;
};

}  // namespace oru::ui
