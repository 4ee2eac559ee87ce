// Shapes and styles of the framework's bevel as frame shapes and shadows.
#include "ui/controls/framework_bevel.h"

namespace oru::ui {

// Draws a bevel with QFrame's own painting by turning each shape and style into a frame shape and
// a shadow. QFrame keeps the two apart, so the setters can be called in either order.
FrameworkBevel::FrameworkBevel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FrameworkBevel::setBevelShape(BevelShape shape) {
    m_shape = shape;
    switch (shape) {
        case BevelShape::Box:
        case BevelShape::Frame:
            setFrameShape(QFrame::Box);
            break;
        case BevelShape::TopLine:
        case BevelShape::BottomLine:
            setFrameShape(QFrame::HLine);
            break;
        case BevelShape::LeftLine:
        case BevelShape::RightLine:
            setFrameShape(QFrame::VLine);
            break;
        case BevelShape::Spacer:
            // NoFrame draws nothing, but the widget keeps its place and size, which is what a
            // spacer needs.
            setFrameShape(QFrame::NoFrame);
            break;
    }
}

void FrameworkBevel::setBevelStyle(BevelStyle style) {
    m_style = style;
    setFrameShadow(style == BevelStyle::Raised ? QFrame::Raised : QFrame::Sunken);
}

}  // namespace oru::ui
