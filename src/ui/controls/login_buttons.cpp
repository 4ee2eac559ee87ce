// Login buttons by class.
#include "ui/controls/login_buttons.h"

#include <QWidget>

#include "ui/controls/tu_change_pass_button.h"
#include "ui/controls/tu_get_back_pass_button.h"
#include "ui/controls/tu_qq_btton.h"
#include "ui/controls/tu_register_button.h"
#include "ui/controls/tu_start_btton.h"
#include "ui/controls/tu_wei_xin_btton.h"

namespace oru::ui {

// Sorts a widget into a login button kind by comparing its meta-object's address with those of six
// button classes. Null and any other class give None.
LoginButtonKind loginButtonKind(const QWidget* widget) {
    if (!widget)
        return LoginButtonKind::None;
    // metaObject() is virtual and so gives the runtime class; qobject_cast would accept subclasses
    // too.
    const QMetaObject* type = widget->metaObject();
    if (type == &TuStartBtton::staticMetaObject || type == &TuGetBackPassButton::staticMetaObject ||
        type == &TuRegisterButton::staticMetaObject || type == &TuChangePassButton::staticMetaObject)
        return LoginButtonKind::Login;
    if (type == &TuQQBtton::staticMetaObject || type == &TuWeiXinBtton::staticMetaObject)
        return LoginButtonKind::ScanLogin;
    return LoginButtonKind::None;
}

}  // namespace oru::ui
