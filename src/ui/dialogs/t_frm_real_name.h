// The real-name dialog ("实名认证"), opened when a login finds the account unverified. It is made for one showing;
// releasing it signs the player out, whatever happened, so the player logs in again after verifying.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace oru::ui {

class IAccountDialogHost;

class TFrmRealName : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRealName(IAccountDialogHost& host, QWidget* parent = nullptr);
    ~TFrmRealName() override;

    QLabel* notice = nullptr;
    QLineEdit* editCardName = nullptr;
    QLineEdit* EditCardId = nullptr;
    QPushButton* confirmButton = nullptr;  // "确认"
    QPushButton* cancelButton = nullptr;   // "取消"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void confirm();

    IAccountDialogHost& m_host;
};

}  // namespace oru::ui
