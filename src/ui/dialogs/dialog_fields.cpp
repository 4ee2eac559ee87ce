// Pieces the account dialogs share.
#include "ui/dialogs/dialog_fields.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "ui/dialogs/account_dialog_host.h"

namespace oru::ui {

// Builds the labelled rows and the button bar of the account dialogs, reports refused fields and
// filters typed keys. The object name AddField gives an edit is the one ShowFieldProblem searches
// for, so it has to match the name carried in the problem.
QLineEdit* AddField(QFormLayout* form,
                    const char* name,
                    const QString& label,
                    int maxLength,
                    FieldEcho echo,
                    QWidget* beside) {
    auto* edit = new QLineEdit(form->parentWidget());
    edit->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    if (echo == FieldEcho::Masked)
        edit->setEchoMode(QLineEdit::Password);
    if (!beside) {
        form->addRow(label, edit);
        return edit;
    }
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(beside);
    form->addRow(label, row);
    return edit;
}

DialogButtons AddDialogButtons(QDialog* dialog, QBoxLayout* layout, const QString& confirmCaption) {
    DialogButtons buttons;
    // Only the cancel button is connected here; the caller connects the confirming one to its own
    // check.
    buttons.confirm = new QPushButton(confirmCaption, dialog);
    buttons.confirm->setDefault(true);
    buttons.cancel = new QPushButton(QStringLiteral("取消"), dialog);
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(buttons.confirm);
    row->addWidget(buttons.cancel);
    layout->addLayout(row);
    // The dialog follows its layout's size hint, so showing or hiding a row resizes it while the
    // user cannot.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return buttons;
}

void ShowFieldProblem(IAccountDialogHost& host, QWidget* dialog, const account::FieldProblem& problem) {
    if (!problem.field.isEmpty()) {
        if (auto* field = dialog->findChild<QLineEdit*>(problem.field))
            field->setFocus();
    }
    host.showMessage(dialog, problem.caption, problem.text, problem.icon);
}

bool DigitKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        const bool digit = typed.size() == 1 && typed.at(0) >= u'0' && typed.at(0) <= u'9';
        // Only printable text is dropped: "5" passes and "a" is swallowed, while Tab and Enter
        // carry control characters and go through. Returning true keeps the key from the edit.
        if (!typed.isEmpty() && !digit && key->key() != Qt::Key_Backspace && typed.at(0).isPrint())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace oru::ui
