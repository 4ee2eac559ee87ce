// Pieces the account dialogs share: window flags, labelled edits, the send-code button's digits-only fields and the
// way a refused field is reported.
#pragma once

#include <QObject>
#include <QString>
#include <Qt>

#include "account/account_validation.h"

class QBoxLayout;
class QDialog;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace oru::ui {

class IAccountDialogHost;

// A fixed-size dialog whose title bar carries only the close box.
inline constexpr Qt::WindowFlags kFixedDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                     Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

enum class FieldEcho { Plain, Masked };

// A labelled edit named `name` (its object name), at most `maxLength` characters when that is above 0, with
// `beside` (a note or a button) to its right when given.
QLineEdit* AddField(QFormLayout* form,
                    const char* name,
                    const QString& label,
                    int maxLength = 0,
                    FieldEcho echo = FieldEcho::Plain,
                    QWidget* beside = nullptr);

// The confirming button (the default one) and "取消", which closes the dialog, along the bottom of `layout`; the
// dialog keeps the size its contents want.
struct DialogButtons {
    QPushButton* confirm = nullptr;
    QPushButton* cancel = nullptr;
};
DialogButtons AddDialogButtons(QDialog* dialog, QBoxLayout* layout, const QString& confirmCaption);

// Focuses the refused field (a child of `dialog` by object name, when named) and shows the message over the dialog.
void ShowFieldProblem(IAccountDialogHost& host, QWidget* dialog, const account::FieldProblem& problem);

// Lets only the digits "0" to "9" and backspace through to the edits it watches; other typed characters are
// dropped (keys that type nothing, such as the arrows, pass).
class DigitKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace oru::ui
