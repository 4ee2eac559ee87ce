// What the main window hands the controller when it binds the skin's controls, and the handlers it attaches.
#pragma once

#include <QPoint>
#include <QWidget>
#include <Qt>

namespace oru::ui {

class TuWebBrowser;
class TuCurProgressBar;
class TuAllProgressBar;
class TuInfLable;
class TuTreeView;
class TuServerCombobox;
class TuResolutionCombobox;
class TuEdit;
class TuPhoneBtn;
class TLoginExchange;

// Implemented by the controller. Each setter is called for every bound control of that class in component order,
// so the last control of a class is the one kept. Pointers are owned by the main window.
class ISkinBindingTarget {
public:
    virtual ~ISkinBindingTarget() = default;

    // Called once after the skin is loaded and bound: the main window's widget (its skin controls are its children,
    // each carrying its skin class name, see skin_class.h), then Open, which arms the start-up timer.
    virtual void setMainWindow(QWidget* mainWindow) = 0;
    virtual void Open() = 0;

    virtual void bindWebBrowser(TuWebBrowser* browser) = 0;
    virtual void bindCurProgressBar(TuCurProgressBar* bar) = 0;
    virtual void bindAllProgressBar(TuAllProgressBar* bar) = 0;
    virtual void bindInfLable(TuInfLable* label) = 0;
    virtual void bindTreeView(TuTreeView* tree) = 0;
    virtual void bindResolutionCombobox(TuResolutionCombobox* combo) = 0;
    virtual void bindEditID(TuEdit* edit) = 0;
    virtual void bindEditPW(TuEdit* edit) = 0;
    virtual void bindPhoneBtn(TuPhoneBtn* button) = 0;
    virtual void bindLoginExchange(TLoginExchange* toggle) = 0;  // the controller then applies the login mode once

    // True while the start-up check sequence runs: the tree refuses a change of selection then.
    virtual bool CheckVer() const = 0;

    // Event handlers the main window attaches.
    virtual void TreeChangeNode(TuTreeView* tree) = 0;
    virtual void TreeMouseDown(TuTreeView* tree, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) = 0;
    virtual void ServerComboboxChange(TuServerCombobox* combo) = 0;
    virtual void ResolutionComboboxChange(TuResolutionCombobox* combo) = 0;
    virtual void PhoneLbMouseDown(TuPhoneBtn* phone, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) = 0;
};

}  // namespace oru::ui
