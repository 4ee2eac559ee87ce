// The change-password dialog ("修改密码"): account, old password, the new one twice. Its verification-code button is
// never shown but works as the other code buttons do.
#pragma once

#include <QDialog>
#include <QTimer>

class QLineEdit;
class QPushButton;

namespace oru::ui {

class IAccountDialogHost;

class TFRMChangePWD : public QDialog {
    Q_OBJECT
public:
    explicit TFRMChangePWD(IAccountDialogHost& host, QWidget* parent = nullptr);

    void enableButtons();
    // One tick of the code button's countdown (public so tests drive it).
    void OnTimer();
    QTimer& timer() { return m_timer; }
    int FTimeCount = 0;  // seconds left

    QLineEdit* edtID = nullptr;
    QLineEdit* edtOld = nullptr;
    QLineEdit* edtNew = nullptr;
    QLineEdit* edtNew1 = nullptr;
    QPushButton* submitButton = nullptr;  // "提交"
    QPushButton* cancelButton = nullptr;
    QPushButton* PhoneCodeBtn = nullptr;

    // Closing clears the four edits and makes both buttons usable again.
    void done(int result) override;

private:
    void submit();
    void requestCode();

    IAccountDialogHost& m_host;
    QTimer m_timer;
};

}  // namespace oru::ui
