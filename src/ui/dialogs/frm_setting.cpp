// The game settings dialog.
#include "ui/dialogs/frm_setting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <algorithm>

namespace oru::ui {

namespace {

// Edits a copy of the display settings. The constructor builds the controls and fills the size
// list from the display modes, LoadConfig puts the values into the controls, and done() reads them
// back on acceptance only, so options() is unchanged after a cancel. The window box shows the
// reverse of the stored full-screen flag.
void setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

}  // namespace

TFrmSetting::TFrmSetting(const QList<platform::DisplayMode>& modes, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSetting"));
    setWindowTitle(QStringLiteral("游戏设置"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(258, 169);

    chkMainI = new QCheckBox(QStringLiteral("经典界面"), this);
    chkMainI->setObjectName(QStringLiteral("chkMainI"));
    chkMainI->setChecked(true);
    chkMainI->setEnabled(false);
    chkMainI->setGeometry(16, 12, 100, 20);

    chkWindow = new QCheckBox(QStringLiteral("窗口模式"), this);
    chkWindow->setObjectName(QStringLiteral("chkWindow"));
    chkWindow->setGeometry(136, 12, 100, 20);

    auto* sizeLabel = new QLabel(QStringLiteral("分辨率"), this);
    sizeLabel->setGeometry(16, 44, 50, 22);
    cbbScreenSize = new QComboBox(this);
    cbbScreenSize->setObjectName(QStringLiteral("cbbScreenSize"));
    cbbScreenSize->setGeometry(72, 44, 168, 22);
    cbbScreenSize->addItems(ScreenSizeList(modes));

    chkVBlank = new QCheckBox(QStringLiteral("垂直同步"), this);
    chkVBlank->setObjectName(QStringLiteral("chkVBlank"));
    chkVBlank->setGeometry(16, 76, 100, 20);

    chk3D = new QCheckBox(QStringLiteral("3D加速"), this);
    chk3D->setObjectName(QStringLiteral("chk3D"));
    chk3D->setGeometry(136, 76, 100, 20);

    LabHomePath = new QLabel(this);
    LabHomePath->setObjectName(QStringLiteral("LabHomePath"));
    QFont linkFont = LabHomePath->font();
    linkFont.setUnderline(true);
    LabHomePath->setFont(linkFont);
    LabHomePath->setGeometry(16, 104, 226, 18);
    setTextColour(LabHomePath, Qt::black);
    // The dialog watches the label's enter and leave events to turn it blue under the mouse.
    LabHomePath->installEventFilter(this);

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn1->setGeometry(56, 132, 72, 26);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(140, 132, 72, 26);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Modes of 1920x1080, 640x480, 800x600 and 1920x1080 again give "800x600", "1920x1080": the repeat
// is dropped by its text, and a width of exactly 640 is too small.
QStringList TFrmSetting::ScreenSizeList(const QList<platform::DisplayMode>& modes) {
    QList<QPair<int, int>> sizes;
    QSet<QString> seen;
    for (const platform::DisplayMode& mode : modes) {
        const QString text = QStringLiteral("%1x%2").arg(mode.width).arg(mode.height);
        if (mode.width > 640 && !seen.contains(text)) {
            seen.insert(text);
            sizes.append({mode.width, mode.height});
        }
    }
    if (sizes.isEmpty())
        return {QStringLiteral("800x600"), QStringLiteral("1024x768")};
    // Number pairs are sorted rather than the texts, because as text "1024x768" would come before
    // "800x600".
    std::sort(sizes.begin(), sizes.end());
    QStringList list;
    for (const auto& [width, height] : sizes)
        list << QStringLiteral("%1x%2").arg(width).arg(height);
    return list;
}

void TFrmSetting::LoadConfig(const common::DisplaySettings& options) {
    // The whole structure is kept, so a value without a control here comes back as it was loaded.
    m_options = options;
    chkWindow->setChecked(!options.fullScreen);
    chkVBlank->setChecked(options.waitVBlank);
    chk3D->setChecked(options.accel3D);
    // The stored size may be missing from the list. With 1600x900 stored and only 800x600 and
    // 1920x1080 listed, the search for 1024x768 fails too and the first entry, 800x600, is
    // selected.
    int index = cbbScreenSize->findText(QStringLiteral("%1x%2").arg(options.gameWidth).arg(options.gameHeight));
    if (index < 0)
        index = cbbScreenSize->findText(QStringLiteral("1024x768"));
    if (index < 0 && cbbScreenSize->count() > 0)
        index = 0;
    cbbScreenSize->setCurrentIndex(index);
}

// QDialog sends OK, cancel and the close box through done(), so this one override covers every way
// of closing.
void TFrmSetting::done(int result) {
    if (result == QDialog::Accepted) {
        m_options.classicInterface = !chkMainI->isChecked();
        m_options.fullScreen = !chkWindow->isChecked();
        m_options.waitVBlank = chkVBlank->isChecked();
        m_options.accel3D = chk3D->isChecked();
        // "1280x720" splits into "1280" and "720". Each half is stored only if it parses as a
        // number, so an empty or odd text leaves the loaded size in place.
        const QStringList parts = cbbScreenSize->currentText().split(u'x');
        bool ok = false;
        if (parts.size() >= 2) {
            const int width = parts.at(0).toInt(&ok);
            if (ok)
                m_options.gameWidth = width;
            const int height = parts.at(1).toInt(&ok);
            if (ok)
                m_options.gameHeight = height;
        }
    }
    // Called last, so the new values are already in options() when the accepted and finished
    // signals go out.
    QDialog::done(result);
}

bool TFrmSetting::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LabHomePath) {
        if (event->type() == QEvent::Enter)
            setTextColour(LabHomePath, Qt::blue);
        else if (event->type() == QEvent::Leave)
            setTextColour(LabHomePath, Qt::black);
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace oru::ui
