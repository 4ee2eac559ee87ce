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

// Builds the main window from a skin in one pass during construction: it picks a skin source,
// reads it into a component tree, lets the builder create the controls, then walks them to reset
// their contents and hand them to the controller. The splash window and the controller are
// optional, and each use of them is guarded. The controller is opened last, when the controls it
// was given are already in place. Afterwards the window itself handles just mouse presses on its
// bare surface.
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

    // A launcher at /games/a/run gives "/games/a/"; without a launcher path the folder stays
    // empty.
    if (!setup.launcherPath.isEmpty())
        m_homeFolder = QFileInfo(setup.launcherPath).absolutePath() + QLatin1Char('/');
    // The splash gets this form before loading starts, because loading already passes it the
    // display depth and bounds and asks it to update.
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
    // Without a primary screen the depth counts as 32, so the result is true.
    const int depth = screen ? screen->depth() : 32;
    return depth == 32 || depth == 24;
}

QList<QWidget*> TMainForm::components() const {
    return skinComponents(this);
}

void TMainForm::LoadFromSkinData(const MainFormSetup& setup) {
    // Settled before the controls are bound, since bindComponents decides by it which images to
    // hide.
    m_display32 = setup.display32.value_or(displayIs32Bit());
    if (m_splash)
        m_splash->setDisplay32(m_display32);

    std::optional<QByteArray> block = setup.skinBlock;
    // The launcher file is read only when the setup supplies neither a block nor a form stream. If
    // that read gives no block, the build is skipped and the error it stored remains.
    if (!block && !setup.formStream && !setup.launcherPath.isEmpty())
        block = readSkinBlockFromLauncher(setup.launcherPath, setup.codec, &m_loadError);

    // Painting stays off while controls are created, cleared and bound, so half-built states are
    // not drawn; it must be turned on again before the repaint at the end.
    setUpdatesEnabled(false);
    if (block || setup.formStream) {
        const ControlRegistry& registry = ControlRegistry::standard();
        const SkinClassFilter registered = [&registry](const QByteArray& name) {
            return registry.isRegistered(QString::fromLatin1(name));
        };
        SkinReadReport report;
        // A form stream wins even when a block is also set, and it needs no password.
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

    // Signals are connected only after the build, so values the builder sets do not reach the
    // controller as if the user had changed them.
    bindComponents();

    if (m_splash) {
        // The size is read after the build so that one set by the skin counts.
        m_splash->takeBounds(geometry().size());
        m_splash->UpdateForm();
    }
    setUpdatesEnabled(true);
    // Set even when there was no skin to build, so it tells that loading has run; loadError()
    // holds the reading error.
    m_skinLoaded = true;
    show();
    repaint();
}

namespace {

// The control when it is exactly of class T (a subclass is another skin class with its own role).
template <class T>
T* exactly(QWidget* widget) {
    // qobject_cast would also accept subclasses, and the if-chain in bindComponents would then
    // treat them as their base class.
    return widget->metaObject() == &T::staticMetaObject ? static_cast<T*>(widget) : nullptr;
}

void resetProgressBar(QProgressBar* bar) {
    // The range goes first because QProgressBar ignores values outside it: with a skin minimum of
    // 10, an earlier setValue(0) would have no effect.
    bar->setRange(0, 0);
    bar->setValue(0);
}

}  // namespace

// Gives each control to the first branch that matches its class; other classes are left as built.
// Branches reset design-time content even without a controller, and do so before connecting
// signals, so the clearing itself is not reported as a change.
void TMainForm::bindComponents() {
    for (QWidget* widget : components()) {
        if (auto* browser = exactly<TuWebBrowser>(widget)) {
            browser->makeSilent();
            if (m_target)
                m_target->bindWebBrowser(browser);
        } else if (isLoginButton(widget)) {
            // Login buttons start disabled whatever the skin says, and nothing in this function
            // enables them again.
            widget->setEnabled(false);
        } else if (auto* bar = exactly<TuCurProgressBar>(widget)) {
            resetProgressBar(bar);
            if (m_target)
                m_target->bindCurProgressBar(bar);
        } else if (auto* allBar = exactly<TuAllProgressBar>(widget)) {
            resetProgressBar(allBar);
            if (m_target)
                m_target->bindAllProgressBar(allBar);
        } else if (auto* label = exactly<TuInfLable>(widget)) {
            label->clear();
            if (m_target)
                m_target->bindInfLable(label);
        } else if (auto* tree = exactly<TuTreeView>(widget)) {
            tree->clearNodes();
            if (m_target) {
                // The lambdas capture this local pointer rather than the form, so the controller
                // must stay alive as long as the tree can call them.
                ISkinBindingTarget* target = m_target;
                // The answer is inverted: while CheckVer() returns true, the tree is told that a
                // change is not allowed.
                tree->setChangeAllowed([target] { return !target->CheckVer(); });
                connect(tree, &TuTreeView::nodeChanged, this, [target, tree] { target->TreeChangeNode(tree); });
                connect(tree, &TuTreeView::mouseDown, this,
                        [target, tree](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) {
                            target->TreeMouseDown(tree, button, shift, pos);
                        });
                m_target->bindTreeView(tree);
            }
        } else if (auto* combo = exactly<TuServerCombobox>(widget)) {
            combo->clearItems();
            if (m_target) {
                // Unlike the other controls wired here, this one has no bind call; the controller
                // receives it as the argument of the change notification.
                ISkinBindingTarget* target = m_target;
                connect(combo, &QComboBox::currentIndexChanged, this,
                        [target, combo] { target->ServerComboboxChange(combo); });
            }
        } else if (auto* resolutions = exactly<TuResolutionCombobox>(widget)) {
            resolutions->update();
            resolutions->clear();
            if (m_target) {
                ISkinBindingTarget* target = m_target;
                connect(resolutions, &QComboBox::currentIndexChanged, this,
                        [target, resolutions] { target->ResolutionComboboxChange(resolutions); });
                m_target->bindResolutionCombobox(resolutions);
            }
        } else if (auto* idEdit = exactly<TuIDEdit>(widget)) {
            idEdit->setHelpTextHandling(true);
            if (m_target)
                m_target->bindEditID(idEdit);
        } else if (auto* pwEdit = exactly<TuPWEdit>(widget)) {
            pwEdit->setHelpTextHandling(true);
            if (m_target)
                m_target->bindEditPW(pwEdit);
        } else if (auto* image = exactly<TuImage>(widget)) {
            // isHidden() is true just for images hidden explicitly, whereas isVisible() would be
            // false for all of them while the form is not shown yet. Images the skin already hides
            // are thus skipped and do not get the tag, which marks the ones hidden here.
            if (m_display32 && TransparentColor() && !image->isHidden()) {
                image->hide();
                image->setTag(9999);
            }
        } else if (auto* phone = exactly<TuPhoneBtn>(widget)) {
            // Copies the text once; later changes to the text do not update the tool tip.
            phone->setToolTip(phone->text());
            if (m_target) {
                ISkinBindingTarget* target = m_target;
                connect(phone, &TuPhoneBtn::mouseDown, this,
                        [target, phone](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) {
                            target->PhoneLbMouseDown(phone, button, shift, pos);
                        });
                m_target->bindPhoneBtn(phone);
            }
        } else if (auto* toggle = exactly<TLoginExchange>(widget)) {
            if (m_target)
                m_target->bindLoginExchange(toggle);
        }
    }
}

void TMainForm::mousePressEvent(QMouseEvent* event) {
    // The surface itself takes no clicks; where it is see-through the press belongs to the splash window below,
    // which moves the windows.
    if (event->button() == Qt::LeftButton && surfaceTransparent()) {
        // The drag is started by hand because the constructor switched off the dragger's own press
        // handling.
        WindowDragger::startMove(this, event->globalPosition().toPoint(), dragger());
    }
    // Accepted for every button, moved or not, so that Qt does not pass the press on to the parent
    // splash window.
    event->accept();
}

}  // namespace oru::ui
