// The status line and the login buttons of the main window: every status label shows each text in the colour of its
// type, and the login buttons follow the gate.
#pragma once

#include <QColor>
#include <QString>

#include "common/message_type.h"
#include "core/bound_controls.h"

namespace oru::core {

class StatusPanel {
public:
    explicit StatusPanel(const BoundControls& controls) : m_controls(controls) {}

    // The scan-login switches: while one is off (the default), its button stays disabled.
    void setScanLoginSwitches(bool qqLogin, bool weiXinLogin) {
        m_qqLoginSwitch = qqLogin;
        m_weiXinLoginSwitch = weiXinLogin;
    }

    // Logs the text under oru.core; the labels show it once the main window is bound.
    void Print(TMessageType type, const QString& message) const;
    void EnableLoginButtons(bool enabled) const;
    // The bound status label alone (the installer's display): its text with the colour kept, or its colour alone.
    void ShowLabelText(const QString& text) const;
    void ColourLabel(TMessageType type) const;

    static QColor colourOf(TMessageType type);

private:
    const BoundControls& m_controls;
    bool m_qqLoginSwitch = false;
    bool m_weiXinLoginSwitch = false;
};

}  // namespace oru::core
