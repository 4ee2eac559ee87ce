// The click action of TuMinimizeButton: every visible launcher window goes to the taskbar.
#include "ui/controls/tu_minimize_button.h"

#include <QApplication>

namespace oru::ui {

void TuMinimizeButton::Click() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->isWindow() && !(top->windowFlags() & Qt::Popup) && top->parentWidget() == nullptr)
            top->showMinimized();
}

}  // namespace oru::ui
