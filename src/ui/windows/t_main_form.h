// The skinned main window: builds itself from the operator's skin and binds its controls to the controller.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "config/site_settings.h"
#include "ui/controls/tu_form.h"
#include "ui/skin/component.h"

namespace oru::ui {

class IuApplication;
class ISkinBindingTarget;
class TSplashForm_Login_RarU2;

struct MainFormSetup {
    // The launcher file whose appended data carries the skin block (found through its configuration record).
    QString launcherPath;
    // The skin block itself; used instead of the launcher file when set (tools and tests).
    std::optional<QByteArray> skinBlock;
    // A plain form stream ("TPF0"), neither enciphered nor compressed; used instead of both when set (fuzzing).
    std::optional<QByteArray> formStream;
    // The skin password deciphers the block; the record passwords read it from the launcher file.
    config::CodecPasswords codec;
    ISkinBindingTarget* target = nullptr;  // the controller; may be absent
    IuApplication* app = nullptr;  // the controller's interface for the buttons; may be absent
    // Overrides the display depth test (tests and the preview).
    std::optional<bool> display32;
};

class TMainForm : public TuForm {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 867;
    static constexpr int kDesignHeight = 461;

    // Runs the creation steps: home folder, LoadFromSkinData, then the controller's main window and Open. The form
    // lives inside `splash` (the one top-level window that also paints the skin's layer).
    TMainForm(const MainFormSetup& setup, TSplashForm_Login_RarU2* splash);

    // The launcher's own folder with a trailing separator.
    QString homeFolder() const { return m_homeFolder; }
    bool SkinLoaded() const { return m_skinLoaded; }
    bool display32() const { return m_display32; }
    TSplashForm_Login_RarU2* splash() const { return m_splash; }

    // The component tree that was read (what the skin held, less the classes that were left out).
    const SkinComponent& skinTree() const { return m_tree; }
    // Every skin control in component order.
    QList<QWidget*> components() const;
    // Why reading stopped early; empty when the whole skin was read.
    QString loadError() const { return m_loadError; }

    // True when the colour depth of the display is 32 bits per pixel (24-bit visuals count as 32).
    static bool displayIs32Bit();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void LoadFromSkinData(const MainFormSetup& setup);
    void bindComponents();

    TSplashForm_Login_RarU2* m_splash;
    ISkinBindingTarget* m_target;
    IuApplication* m_app;
    QString m_homeFolder;
    SkinComponent m_tree;
    QString m_loadError;
    bool m_display32 = true;
    bool m_skinLoaded = false;
};

}  // namespace oru::ui
