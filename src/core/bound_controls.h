// The skin controls the controller drives, as the main window bound them; each reference empties itself when its
// control goes, and stays empty when the skin has no control of that class.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "ui/controls/t_login_exchange.h"
#include "ui/controls/tu_all_progress_bar.h"
#include "ui/controls/tu_cur_progress_bar.h"
#include "ui/controls/tu_edit.h"
#include "ui/controls/tu_inf_lable.h"
#include "ui/controls/tu_phone_btn.h"
#include "ui/controls/tu_resolution_combobox.h"
#include "ui/controls/tu_server_combobox.h"
#include "ui/controls/tu_tree_view.h"
#include "ui/controls/tu_web_browser.h"

namespace oru::core {

struct BoundControls {
    QPointer<QWidget> mainForm;  // FMainForm
    QPointer<ui::TuCurProgressBar> curProgressBar;
    QPointer<ui::TuAllProgressBar> allProgressBar;
    QPointer<ui::TuInfLable> infLable;
    QPointer<ui::TuTreeView> treeView;
    QPointer<ui::TuWebBrowser> webBrowser;
    QPointer<ui::TuEdit> editID;
    QPointer<ui::TuEdit> editPW;
    QPointer<ui::TuResolutionCombobox> resolutionCombobox;
    QPointer<ui::TuPhoneBtn> phoneBtn;
    QPointer<ui::TLoginExchange> loginExchange;

    // Every component of the main window (descendants included) of class T or a subclass, in component order.
    template <class T>
    QList<T*> all() const {
        return mainForm ? mainForm->findChildren<T*>() : QList<T*>();
    }
    // The same, of exactly class T.
    template <class T>
    QList<T*> exactly() const {
        QList<T*> out;
        for (T* widget : all<T>()) {
            if (widget->metaObject() == &T::staticMetaObject)
                out.append(widget);
        }
        return out;
    }
    // The last server list of the main window, or nullptr.
    ui::TuServerCombobox* serverCombobox() const {
        const QList<ui::TuServerCombobox*> combos = all<ui::TuServerCombobox>();
        return combos.isEmpty() ? nullptr : combos.last();
    }
};

}  // namespace oru::core
