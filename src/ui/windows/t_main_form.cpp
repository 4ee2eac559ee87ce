// Loading, binding and mouse handling of the skinned main window.
#include "ui/windows/t_main_form.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "ui/controls/control_registry.h"
#include "ui/controls/login_buttons.h"
#include "ui/controls/skin_binding.h"
#include "ui/controls/skin_class.h"
#include "ui/controls/skin_colors.h"
#include "ui/controls/t_login_exchange.h"
#include "ui/controls/tu_all_progress_bar.h"
#include "ui/controls/tu_cur_progress_bar.h"
#include "ui/controls/tu_id_edit.h"
#include "ui/controls/tu_image.h"
#include "ui/controls/tu_inf_lable.h"
#include "ui/controls/tu_phone_btn.h"
#include "ui/controls/tu_pw_edit.h"
#include "ui/controls/tu_resolution_combobox.h"
#include "ui/controls/tu_server_combobox.h"
#include "ui/controls/tu_tree_view.h"
#include "ui/controls/tu_web_browser.h"
#include "ui/controls/window_dragger.h"
#include "ui/skin/form_stream.h"
#include "ui/skin/skin_block.h"
#include "ui/windows/skin_builder.h"
#include "ui/windows/t_splash_form_login_rar_u2.h"

namespace oru::ui {

TMainForm::TMainForm(const MainFormSetup& setup, TSplashForm_Login_RarU2* splash)
    : TuForm(splash), m_splash(splash), m_target(setup.target), m_app(setup.app) {
    setSkinClassName(this, QStringLiteral("TMainForm"));
    setObjectName(QStringLiteral("MainForm"));
    // Design: no border, 867 x 461, colour and colour key both the button face, colour-key transparency on.
    const QColor face = systemColor(SystemColor::BtnFace);
    setColor(face);
    setTransparentColorValue(face);
    setTransparentColor(true);
    resize(kDesignWidth, kDesignHeight);
    // Presses on the surface only move the windows where the surface is see-through (see mousePressEvent).
    dragger()->setPressEnabled(false);

    if (!setup.launcherPath.isEmpty())
        m_homeFolder = QFileInfo(setup.launcherPath).absolutePath() + QLatin1Char('/');
    if (m_splash)
        m_splash->setMainForm(this);
    LoadFromSkinData(setup);
    if (m_target) {
        m_target->setMainWindow(this);
        m_target->Open();
    }
}

bool TMainForm::displayIs32Bit() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int depth = screen ? screen->depth() : 32;
    return depth == 32 || depth == 24;
}

QList<QWidget*> TMainForm::components() const {
    return skinComponents(this);
}

void TMainForm::LoadFromSkinData(const MainFormSetup& setup) {
    m_display32 = setup.display32.value_or(displayIs32Bit());
    if (m_splash)
        m_splash->setDisplay32(m_display32);

    std::optional<QByteArray> block = setup.skinBlock;
    if (!block && !setup.formStream && !setup.launcherPath.isEmpty())
        block = readSkinBlockFromLauncher(setup.launcherPath, setup.codec, &m_loadError);

    setUpdatesEnabled(false);
    if (block || setup.formStream) {
        const ControlRegistry& registry = ControlRegistry::standard();
        const SkinClassFilter registered = [&registry](const QByteArray& name) {
            return registry.isRegistered(QString::fromLatin1(name));
        };
        SkinReadReport report;
        if (setup.formStream) {
            m_tree = readFormStream(*setup.formStream, registered, &report);
        } else {
            m_tree = loadSkinBlock(*block, setup.codec.skinPassword, registered, &report);
        }
        if (!report.complete)
            m_loadError = report.error;
        // The root is this window whatever class the skin names; a damaged skin keeps what was read.
        SkinBuilder builder(registry, m_app);
        builder.build(m_tree, this);
    }
    // The window stays borderless and at its origin inside the splash window, which the desktop centres.
    move(0, 0);

    bindComponents();

    if (m_splash) {
        m_splash->takeBounds(geometry().size());
        m_splash->UpdateForm();
    }
    setUpdatesEnabled(true);
    m_skinLoaded = true;
    show();
    repaint();
}

void TMainForm::bindComponents() {
    for (QWidget* widget : components()) {
        const QString className = skinClassName(widget);
        if (className == QLatin1String("TuWebBrowser")) {
            auto* browser = static_cast<TuWebBrowser*>(widget);
            browser->makeSilent();
            if (m_target)
                m_target->bindWebBrowser(browser);
        } else if (isLoginButton(widget)) {
            widget->setEnabled(false);
        } else if (className == QLatin1String("TuCurProgressBar") || className == QLatin1String("TuAllProgressBar")) {
            auto* bar = static_cast<QProgressBar*>(widget);
            bar->setRange(0, 0);
            bar->setValue(0);
            if (m_target) {
                if (className == QLatin1String("TuCurProgressBar"))
                    m_target->bindCurProgressBar(static_cast<TuCurProgressBar*>(widget));
                else
                    m_target->bindAllProgressBar(static_cast<TuAllProgressBar*>(widget));
            }
        } else if (className == QLatin1String("TuInfLable")) {
            auto* label = static_cast<TuInfLable*>(widget);
            label->clear();
            if (m_target)
                m_target->bindInfLable(label);
        } else if (className == QLatin1String("TuTreeView")) {
            auto* tree = static_cast<TuTreeView*>(widget);
            tree->clearNodes();
            if (m_target) {
                ISkinBindingTarget* target = m_target;
                tree->setChangeAllowed([target] { return !target->CheckVer(); });
                connect(tree, &TuTreeView::nodeChanged, this, [target, tree] { target->TreeChangeNode(tree); });
                connect(tree, &TuTreeView::mouseDown, this,
                        [target, tree](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) {
                            target->TreeMouseDown(tree, button, shift, pos);
                        });
                m_target->bindTreeView(tree);
            }
        } else if (className == QLatin1String("TuServerCombobox")) {
            auto* combo = static_cast<TuServerCombobox*>(widget);
            combo->clearItems();
            if (m_target) {
                ISkinBindingTarget* target = m_target;
                connect(combo, &QComboBox::currentIndexChanged, this,
                        [target, combo] { target->ServerComboboxChange(combo); });
            }
        } else if (className == QLatin1String("TuResolutionCombobox")) {
            auto* combo = static_cast<TuResolutionCombobox*>(widget);
            combo->update();
            combo->clear();
            if (m_target) {
                ISkinBindingTarget* target = m_target;
                connect(combo, &QComboBox::currentIndexChanged, this,
                        [target, combo] { target->ResolutionComboboxChange(combo); });
                m_target->bindResolutionCombobox(combo);
            }
        } else if (className == QLatin1String("TuIDEdit") || className == QLatin1String("TuPWEdit")) {
            auto* edit = static_cast<TuEdit*>(widget);
            edit->setHelpTextHandling(true);
            if (m_target) {
                if (className == QLatin1String("TuIDEdit"))
                    m_target->bindEditID(edit);
                else
                    m_target->bindEditPW(edit);
            }
        } else if (className == QLatin1String("TuImage")) {
            if (m_display32 && TransparentColor() && !widget->isHidden()) {
                auto* image = static_cast<TuImage*>(widget);
                image->hide();
                image->setTag(9999);
            }
        } else if (className == QLatin1String("TuPhoneBtn")) {
            auto* phone = static_cast<TuPhoneBtn*>(widget);
            phone->setToolTip(phone->text());
            if (m_target) {
                ISkinBindingTarget* target = m_target;
                connect(phone, &TuPhoneBtn::mouseDown, this,
                        [target, phone](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) {
                            target->PhoneLbMouseDown(phone, button, shift, pos);
                        });
                m_target->bindPhoneBtn(phone);
            }
        } else if (className == QLatin1String("TLoginExchange")) {
            if (m_target)
                m_target->bindLoginExchange(static_cast<TLoginExchange*>(widget));
        }
    }
}

void TMainForm::mousePressEvent(QMouseEvent* event) {
    // The surface itself takes no clicks; where it is see-through the press belongs to the splash window below,
    // which moves the windows.
    if (event->button() == Qt::LeftButton && surfaceTransparent()) {
        WindowDragger::startMove(this, event->globalPosition().toPoint(), dragger());
    }
    event->accept();
}

}  // namespace oru::ui
