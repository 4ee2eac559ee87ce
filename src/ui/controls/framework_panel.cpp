// Defaults and bevels of the framework's panel.
#include "ui/controls/framework_panel.h"

namespace oru::ui {

// Sets up a label as a panel of 185 by 41 and turns bevel cuts into its one frame style. Both
// setters write that style, so order counts: outer None followed by inner Lowered ends sunken.
FrameworkPanel::FrameworkPanel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    resize(185, 41);
}

void FrameworkPanel::setBevelOuter(BevelCut cut) {
    m_outer = cut;
    if (cut == BevelCut::None)
        setFrameStyle(QFrame::NoFrame);
    else if (cut == BevelCut::Lowered)
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void FrameworkPanel::setBevelInner(BevelCut cut) {
    m_inner = cut;
    if (cut == BevelCut::Lowered)
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

}  // namespace oru::ui
