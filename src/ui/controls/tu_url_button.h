// The button that opens an operator address through the controller.
#pragma once

#include "ui/controls/tu_image_button.h"

namespace oru::ui {

// Holds an address and a kind as Qt properties. A click passes the address to the controller's
// OpenURL through guarded, so the button is disabled while the call runs and nothing happens
// without a controller.
class TuURLButton : public TuImageButton {
    Q_OBJECT
    Q_PROPERTY(QString URL READ URL WRITE setURL)
    Q_PROPERTY(TuURLKind URLKind READ URLKind WRITE setURLKind)
public:
    // Registered with Q_ENUM below, so the URLKind property can also be set from a key name such
    // as "ukPayPage".
    enum class TuURLKind { ukCustom, ukHomePage, ukPayPage, ukContactPage };
    Q_ENUM(TuURLKind)

    using TuImageButton::TuImageButton;

    QString URL() const { return m_url; }
    void setURL(const QString& url) { m_url = url; }
    TuURLKind URLKind() const { return m_kind; }
    void setURLKind(TuURLKind kind) { m_kind = kind; }

protected:
    // Works on a copy of m_url, so a setURL call during the operation does not change the address
    // being opened.
    void Click() override;

private:
    QString m_url;
    TuURLKind m_kind = TuURLKind::ukCustom;
};

}  // namespace oru::ui
