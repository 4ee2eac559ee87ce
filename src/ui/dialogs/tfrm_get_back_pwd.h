// The recover-password dialog ("找回密码"): account, birthday, two questions with their answers and the new password.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace oru::ui {

class IAccountDialogHost;

class TfrmGetBackPwd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGetBackPwd(IAccountDialogHost& host, QWidget* parent = nullptr);

    void enableButtons();

    QLineEdit* edtID = nullptr;
    QLineEdit* edBtd = nullptr;
    QLineEdit* edQ1 = nullptr;
    QLineEdit* edA1 = nullptr;
    QLineEdit* edQ2 = nullptr;
    QLineEdit* edA2 = nullptr;
    QLineEdit* edPwd = nullptr;
    QPushButton* submitButton = nullptr;  // "提交"
    QPushButton* cancelButton = nullptr;

    // Closing clears the seven edits and makes both buttons usable again.
    void done(int result) override;

private:
    void submit();

    IAccountDialogHost& m_host;
};

}  // namespace oru::ui
