// Registration of every skin class.
#include "ui/controls/control_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "ui/controls/framework_bevel.h"
#include "ui/controls/framework_label.h"
#include "ui/controls/framework_panel.h"
#include "ui/controls/framework_shape.h"
#include "ui/controls/skin_class.h"
#include "ui/controls/t_check_image_button.h"
#include "ui/controls/t_login_exchange.h"
#include "ui/controls/tu_360_btton.h"
#include "ui/controls/tu_all_progress_bar.h"
#include "ui/controls/tu_change_pass_button.h"
#include "ui/controls/tu_close_button.h"
#include "ui/controls/tu_config_button.h"
#include "ui/controls/tu_cur_progress_bar.h"
#include "ui/controls/tu_form.h"
#include "ui/controls/tu_get_back_pass_button.h"
#include "ui/controls/tu_id_edit.h"
#include "ui/controls/tu_image.h"
#include "ui/controls/tu_inf_lable.h"
#include "ui/controls/tu_lable.h"
#include "ui/controls/tu_minimize_button.h"
#include "ui/controls/tu_phone_btn.h"
#include "ui/controls/tu_phone_repair_button.h"
#include "ui/controls/tu_pw_edit.h"
#include "ui/controls/tu_qq_btton.h"
#include "ui/controls/tu_register_button.h"
#include "ui/controls/tu_repair_button.h"
#include "ui/controls/tu_resolution_button.h"
#include "ui/controls/tu_resolution_combobox.h"
#include "ui/controls/tu_server_combobox.h"
#include "ui/controls/tu_start_btton.h"
#include "ui/controls/tu_tree_view.h"
#include "ui/controls/tu_url_button.h"
#include "ui/controls/tu_web_browser.h"
#include "ui/controls/tu_wei_xin_btton.h"

namespace oru::ui {

namespace {

// Maps skin class names to factories for Qt widgets and builds a control when given a name. The
// two helpers supply the factories: the template wraps a constructor that takes a parent, while
// the tree needs a step of its own. standard() fills one table on first use and hands it out as
// const; create() looks a name up, runs its factory and stamps the name on the result.
// skinComponents() later goes by that stamp, so a skin control has to come from create() rather
// than straight from its constructor.
template <typename T>
ControlRegistry::Factory make() {
    // The lambda captures nothing, so each factory is stateless and can be run any number of
    // times. A non-null parent takes ownership of the new widget; with a null parent it stays with
    // the caller.
    return [](QWidget* parent) -> QWidget* { return new T(parent); };
}

// The tree has its own factory because a plain QTreeWidget shows a header row, which make() has no
// step to hide.
QWidget* makeTree(QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    return tree;
}

}  // namespace

const ControlRegistry& ControlRegistry::standard() {
    // The lambda runs once, on the first call, and C++ makes that initialisation thread-safe.
    // Later calls return the same table.
    static const ControlRegistry registry = [] {
        ControlRegistry r;
        // Names are matched whole and case-sensitively, so correcting a spelling such as
        // TuStartBtton here would stop create() from finding that class.
        r.add(QStringLiteral("TuImageButton"), make<TuImageButton>());
        r.add(QStringLiteral("TuURLButton"), make<TuURLButton>());
        r.add(QStringLiteral("TuStartBtton"), make<TuStartBtton>());
        r.add(QStringLiteral("TuMinimizeButton"), make<TuMinimizeButton>());
        r.add(QStringLiteral("TuCloseButton"), make<TuCloseButton>());
        r.add(QStringLiteral("TuConfigButton"), make<TuConfigButton>());
        r.add(QStringLiteral("TuRegisterButton"), make<TuRegisterButton>());
        r.add(QStringLiteral("TuChangePassButton"), make<TuChangePassButton>());
        r.add(QStringLiteral("TuGetBackPassButton"), make<TuGetBackPassButton>());
        r.add(QStringLiteral("TuResolutionButton"), make<TuResolutionButton>());
        r.add(QStringLiteral("TuRepairButton"), make<TuRepairButton>());
        r.add(QStringLiteral("TuPhoneRepairButton"), make<TuPhoneRepairButton>());
        r.add(QStringLiteral("TuQQBtton"), make<TuQQBtton>());
        r.add(QStringLiteral("TuWeiXinBtton"), make<TuWeiXinBtton>());
        r.add(QStringLiteral("Tu360Btton"), make<Tu360Btton>());
        r.add(QStringLiteral("TCheckImageButton"), make<TCheckImageButton>());
        r.add(QStringLiteral("TLoginExchange"), make<TLoginExchange>());
        r.add(QStringLiteral("TuWebBrowser"), make<TuWebBrowser>());
        r.add(QStringLiteral("TuCurProgressBar"), make<TuCurProgressBar>());
        r.add(QStringLiteral("TuAllProgressBar"), make<TuAllProgressBar>());
        r.add(QStringLiteral("TuLable"), make<TuLable>());
        r.add(QStringLiteral("TuInfLable"), make<TuInfLable>());
        r.add(QStringLiteral("TuImage"), make<TuImage>());
        r.add(QStringLiteral("TuTreeView"), make<TuTreeView>());
        r.add(QStringLiteral("TuServerCombobox"), make<TuServerCombobox>());
        r.add(QStringLiteral("TuResolutionCombobox"), make<TuResolutionCombobox>());
        r.add(QStringLiteral("TuEdit"), make<TuEdit>());
        r.add(QStringLiteral("TuIDEdit"), make<TuIDEdit>());
        r.add(QStringLiteral("TuPWEdit"), make<TuPWEdit>());
        r.add(QStringLiteral("TuPhoneBtn"), make<TuPhoneBtn>());
        r.add(QStringLiteral("TuForm"), make<TuForm>());

        // The framework's own classes, as plain widgets.
        r.add(QStringLiteral("TPanel"), make<FrameworkPanel>());
        r.add(QStringLiteral("TLabel"), make<FrameworkLabel>());
        r.add(QStringLiteral("TStaticText"), make<FrameworkLabel>());
        // TImage and TuImage build the same C++ type and only the stamped name tells them apart:
        // skinComponentsOfClass() asked for TuImage leaves a TImage out.
        r.add(QStringLiteral("TImage"), make<TuImage>());
        r.add(QStringLiteral("TButton"), make<QPushButton>());
        r.add(QStringLiteral("TBitBtn"), make<QPushButton>());
        r.add(QStringLiteral("TSpeedButton"), make<QPushButton>());
        r.add(QStringLiteral("TEdit"), make<QLineEdit>());
        r.add(QStringLiteral("TMemo"), make<QPlainTextEdit>());
        r.add(QStringLiteral("TComboBox"), make<QComboBox>());
        r.add(QStringLiteral("TListBox"), make<QListWidget>());
        // makeTree already has the signature of a factory, so the function itself is passed,
        // without the call that make() needs.
        r.add(QStringLiteral("TTreeView"), makeTree);
        r.add(QStringLiteral("TProgressBar"), make<QProgressBar>());
        r.add(QStringLiteral("TShape"), make<FrameworkShape>());
        r.add(QStringLiteral("TBevel"), make<FrameworkBevel>());
        r.add(QStringLiteral("TCheckBox"), make<QCheckBox>());
        r.add(QStringLiteral("TRadioButton"), make<QRadioButton>());
        r.add(QStringLiteral("TGroupBox"), make<QGroupBox>());
        return r;
    }();
    return registry;
}

void ControlRegistry::add(const QString& className, Factory factory) {
    // insert() replaces an existing entry, so a name added twice keeps the later factory.
    m_factories.insert(className, std::move(factory));
}

QWidget* ControlRegistry::create(const QString& className, QWidget* parent) const {
    // Searching first keeps an unknown name apart from a known one; indexing would give an empty
    // std::function, and calling that throws.
    auto found = m_factories.constFind(className);
    if (found == m_factories.constEnd())
        return nullptr;
    QWidget* widget = (*found)(parent);
    // Without this name skinComponents() would skip the widget together with everything below it.
    // A factory must return a real widget, as the name is set on it directly.
    setSkinClassName(widget, className);
    return widget;
}

}  // namespace oru::ui
