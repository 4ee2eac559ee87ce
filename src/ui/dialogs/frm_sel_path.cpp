// The client folder choice.
#include "ui/dialogs/frm_sel_path.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace oru::ui {

// Settles the client folder in one of two ways: built from the default folder and the channel
// number, or picked through the chooser. Either way stores it and accepts the dialog, so the
// caller sets the folders first and reads clientFolder() after acceptance.
TFrmSelPath::TFrmSelPath(int channel, QWidget* parent) : QDialog(parent), m_channel(channel) {
    setObjectName(QStringLiteral("FrmSelPath"));
    setWindowTitle(QStringLiteral("游戏目录选择"));
    setFixedSize(300, 120);

    directButton = new QPushButton(QStringLiteral("直接启动游戏"), this);
    directButton->setGeometry(24, 40, 116, 32);
    connect(directButton, &QPushButton::clicked, this, &TFrmSelPath::chooseDefault);

    customButton = new QPushButton(QStringLiteral("自定义游戏目录"), this);
    customButton->setGeometry(160, 40, 116, 32);
    connect(customButton, &QPushButton::clicked, this, &TFrmSelPath::chooseCustom);

    m_chooser = [](QWidget* owner, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    };
}

void TFrmSelPath::chooseDefault() {
    // No separator is added, so the default folder must end with one: "D:/Games/" and channel 2
    // give "D:/Games/GameClient2".
    m_clientFolder = m_defaultFolder + QStringLiteral("GameClient") + QString::number(m_channel);
    accept();
}

void TFrmSelPath::chooseCustom() {
    const QString start = QFileInfo(m_clientFolder).isDir() ? m_clientFolder : QString();
    const QString chosen = m_chooser(this, QStringLiteral("请选择下载客户端的目录"), start);
    // A cancelled choice keeps the dialog open and the earlier folder unchanged.
    if (chosen.isEmpty())
        return;
    m_clientFolder = chosen;
    accept();
}

}  // namespace oru::ui
