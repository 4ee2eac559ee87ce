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
    // The scan-login switches: off, so the QQ and WeChat buttons stay disabled.
    static constexpr bool kQQLoginSwitch = false;
    static constexpr bool kWeiXinLoginSwitch = false;

    explicit StatusPanel(const BoundControls& controls) : m_controls(controls) {}

    // Nothing happens before the main window is bound.
    void Print(TMessageType type, const QString& message) const;
    void EnableLoginButtons(bool enabled) const;

    static QColor colourOf(TMessageType type);

private:
    const BoundControls& m_controls;
};

}  // namespace oru::core
