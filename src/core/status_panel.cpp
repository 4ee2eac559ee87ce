// The status line and the login buttons.
#include "core/status_panel.h"

#include "core/core_log.h"
#include "ui/controls/login_buttons.h"
#include "ui/controls/tu_qq_btton.h"
#include "ui/controls/tu_wei_xin_btton.h"

namespace oru::core {

// Turns message types into label colours and a gate state into enabled buttons. Print writes to
// the log and to all status labels, while the two label methods touch only the bound one. Nothing
// is cached: the controls are looked up at each call, so calls made before binding do no harm to
// later ones.
QColor StatusPanel::colourOf(TMessageType type) {
    switch (type) {
        case TMessageType::mtError:
            return QColor(0xFF, 0x00, 0x00);
        case TMessageType::mtWaringin:
            return QColor(0xFF, 0xFF, 0x00);
        case TMessageType::mtNormal:
            break;
    }
    return QColor(0x00, 0xFF, 0x00);
}

void StatusPanel::Print(TMessageType type, const QString& message) const {
    // The log keeps what the status line showed, for whoever reads it after the window is gone.
    if (type == TMessageType::mtError)
        qCWarning(lcCore).noquote() << "status:" << message;
    else
        qCInfo(lcCore).noquote() << "status:" << message;
    const QColor colour = colourOf(type);
    for (ui::TuInfLable* label : m_controls.all<ui::TuInfLable>())
        label->showStatus(colour, message);
}

void StatusPanel::ShowLabelText(const QString& text) const {
    if (ui::TuInfLable* label = m_controls.infLable)
        label->setText(text);
}

void StatusPanel::ColourLabel(TMessageType type) const {
    // The label's present text is handed back to it, so that only the colour changes.
    if (ui::TuInfLable* label = m_controls.infLable)
        label->showStatus(colourOf(type), label->text());
}

void StatusPanel::EnableLoginButtons(bool enabled) const {
    for (QWidget* widget : m_controls.all<QWidget>()) {
        switch (ui::loginButtonKind(widget)) {
            case ui::LoginButtonKind::Login:
                widget->setEnabled(enabled);
                break;
            case ui::LoginButtonKind::ScanLogin:
                // The class is matched exactly, so any scan button that is not a TuQQBtton itself
                // follows the WeiXin switch. A switch that is off leaves its button untouched,
                // whether the gate opens or closes.
                if (widget->metaObject() == &ui::TuQQBtton::staticMetaObject ? m_qqLoginSwitch : m_weiXinLoginSwitch)
                    widget->setEnabled(enabled);
                break;
            case ui::LoginButtonKind::None:
                break;
        }
    }
}

}  // namespace oru::core
