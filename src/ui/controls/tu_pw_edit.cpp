// The password edit's mask character and built-in hint.
#include "ui/controls/tu_pw_edit.h"

#include <QProxyStyle>

namespace oru::ui {

namespace {

// The platform style picks its own bullet; the skin's edit always masks with "*".
class AsteriskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return '*';
        if (hint == QStyle::SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

TuPWEdit::TuPWEdit(QWidget* parent) : TuEdit(parent) {
    auto* style = new AsteriskStyle;
    style->setParent(this);
    setStyle(style);
    setEchoMode(QLineEdit::Password);
    setInitialHelpText(QStringLiteral("请输入密码"));
}

}  // namespace oru::ui
