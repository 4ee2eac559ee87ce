// The game settings dialog: window mode, vertical sync, 3D acceleration and the game window size.
#pragma once

#include <QDialog>
#include <QList>

#include "common/display_settings.h"
#include "platform/displays.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace oru::ui {

class TFrmSetting : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSetting(const QList<platform::DisplayMode>& modes, QWidget* parent = nullptr);

    // "WxH" of every mode wider than 640, without repeats, sorted by width then height; "800x600", "1024x768" when
    // there is none.
    static QStringList ScreenSizeList(const QList<platform::DisplayMode>& modes);

    // Fills the controls from the values; a close with OK takes them back.
    void LoadConfig(const common::DisplaySettings& options);
    // The values after the last close with OK (the loaded ones until then).
    common::DisplaySettings options() const { return m_options; }

    QCheckBox* chkMainI = nullptr;
    QCheckBox* chkWindow = nullptr;
    QComboBox* cbbScreenSize = nullptr;
    QCheckBox* chkVBlank = nullptr;
    QCheckBox* chk3D = nullptr;
    QLabel* LabHomePath = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

public slots:
    // The close check: only a close with OK takes the values back.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    common::DisplaySettings m_options;
};

}  // namespace oru::ui
