// The account edit's built-in hint.
#include "ui/controls/tu_id_edit.h"

namespace oru::ui {

TuIDEdit::TuIDEdit(QWidget* parent) : TuEdit(parent) {
    setInitialHelpText(QStringLiteral("用户名/邮箱/手机号"));
}

}  // namespace oru::ui
