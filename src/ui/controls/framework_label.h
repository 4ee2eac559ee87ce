// The framework's static text (TLabel, TStaticText): its background shows only with a colour and Transparent off.
#pragma once

#include <QLabel>
#include <optional>

namespace oru::ui {

class FrameworkLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
public:
    explicit FrameworkLabel(QWidget* parent = nullptr);

    QColor color() const;
    void setColor(const QColor& colour);
    bool transparent() const { return m_transparent.value_or(false); }
    void setTransparent(bool on);

private:
    void updateBackground();

    bool m_colorSet = false;
    std::optional<bool> m_transparent;  // unset until the skin says
};

}  // namespace oru::ui
