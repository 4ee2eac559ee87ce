// Recording stand-ins for the controller's binding target and the splash window's host.
#pragma once

#include <QSet>
#include <QStringList>
#include <QWidget>

#include "ui/controls/skin_binding.h"
#include "ui/controls/splash_host.h"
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

namespace oru::ui::testing {

// Notes the calls made on it in one list, in the order they arrive, so a test can compare both
// which calls were made and their sequence. Calls about a control are stored as the method name, a
// colon and the control's object name. The last tree view and information label bound are kept as
// pointers as well, for tests that go on to use them.
class RecordingBinding : public ISkinBindingTarget {
public:
    QStringList calls;
    // The answer CheckVer() gives, set by the test. Asking for it leaves no entry in calls.
    bool checkVer = false;
    QWidget* mainWindow = nullptr;
    TuInfLable* infLable = nullptr;  // the last one bound, as the controller keeps it
    TuTreeView* tree = nullptr;

    // Recorded without an object name, unlike the bind calls; the window itself can be checked
    // through mainWindow.
    void setMainWindow(QWidget* window) override {
        mainWindow = window;
        calls << QStringLiteral("setMainWindow");
    }
    void Open() override { calls << QStringLiteral("Open"); }
    void bindWebBrowser(TuWebBrowser* b) override { record("bindWebBrowser", b); }
    void bindCurProgressBar(TuCurProgressBar* b) override { record("bindCurProgressBar", b); }
    void bindAllProgressBar(TuAllProgressBar* b) override { record("bindAllProgressBar", b); }
    void bindInfLable(TuInfLable* l) override {
        infLable = l;
        record("bindInfLable", l);
    }
    void bindTreeView(TuTreeView* t) override {
        tree = t;
        record("bindTreeView", t);
    }
    void bindResolutionCombobox(TuResolutionCombobox* c) override { record("bindResolutionCombobox", c); }
    void bindEditID(TuEdit* e) override { record("bindEditID", e); }
    void bindEditPW(TuEdit* e) override { record("bindEditPW", e); }
    void bindPhoneBtn(TuPhoneBtn* b) override { record("bindPhoneBtn", b); }
    void bindLoginExchange(TLoginExchange* t) override { record("bindLoginExchange", t); }
    bool CheckVer() const override { return checkVer; }
    void TreeChangeNode(TuTreeView* t) override { record("TreeChangeNode", t); }
    // The button, modifiers and position are dropped; only the tree's name is recorded.
    void TreeMouseDown(TuTreeView* t, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) override {
        record("TreeMouseDown", t);
    }
    void ServerComboboxChange(TuServerCombobox* c) override { record("ServerComboboxChange", c); }
    void ResolutionComboboxChange(TuResolutionCombobox* c) override { record("ResolutionComboboxChange", c); }
    void PhoneLbMouseDown(TuPhoneBtn* p, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) override {
        record("PhoneLbMouseDown", p);
    }

private:
    // The control must not be null, because its name is read here. A phone button named Phone
    // passed to bindPhoneBtn gives "bindPhoneBtn:Phone".
    void record(const char* what, QObject* control) {
        calls << QStringLiteral("%1:%2").arg(QLatin1String(what), control->objectName());
    }
};

// Plays the host with plain fields: a test sets the answers beforehand and reads closed and
// connected afterwards, both in call order.
class RecordingSplashHost : public ISplashHost {
public:
    QString title = QStringLiteral("测试区");
    int maxClient = 1;
    QStringList processes;
    QSet<QString> active;
    QStringList closed;
    bool connectPending = false;
    TuTreeView* tree = nullptr;
    QList<int> connected;

    QString Title() const override { return title; }
    int MaxClient() const override { return maxClient; }
    // Hands out the list itself, so whatever the caller adds or removes shows up in processes.
    QStringList& runningProcesses() override { return processes; }
    // A handle counts as running while the test keeps it in active. Closing a handle only notes it
    // in closed and changes neither active nor processes.
    bool processStillActive(const QString& handle) override { return active.contains(handle); }
    void closeProcessHandle(const QString& handle) override { closed << handle; }
    // Reads and clears in one step: after a test sets the flag, the first call returns true and
    // later ones false until it is set again.
    bool takeConnectPending() override { return std::exchange(connectPending, false); }
    TuTreeView* TreeView() const override { return tree; }
    void ConnectServer(directory::IServerTreeView::NodeId node) override { connected << node; }
};

}  // namespace oru::ui::testing
