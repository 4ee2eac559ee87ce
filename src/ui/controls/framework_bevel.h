// The framework's bevel (TBevel): a box, frame or line drawn raised or lowered; it takes no clicks.
#pragma once

#include <QFrame>

namespace oru::ui {

class FrameworkBevel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(BevelShape Shape READ bevelShape WRITE setBevelShape)
    Q_PROPERTY(BevelStyle Style READ bevelStyle WRITE setBevelStyle)
public:
    // Skins write them as bsBox, bsFrame, bsTopLine … and bsLowered, bsRaised.
    enum class BevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };
    Q_ENUM(BevelShape)
    enum class BevelStyle { Lowered, Raised };
    Q_ENUM(BevelStyle)

    explicit FrameworkBevel(QWidget* parent = nullptr);

    BevelShape bevelShape() const { return m_shape; }
    void setBevelShape(BevelShape shape);
    BevelStyle bevelStyle() const { return m_style; }
    void setBevelStyle(BevelStyle style);

private:
    BevelShape m_shape = BevelShape::Box;
    BevelStyle m_style = BevelStyle::Lowered;
};

}  // namespace oru::ui
