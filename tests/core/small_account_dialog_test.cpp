// The sub-account dialog with the mouse: a click chooses a line, a double click signs in with it; a failed
// sub-account login keeps the dialog open.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>

#include "ui/dialogs/small_account_host.h"
#include "ui/dialogs/t_frm_small_account.h"

namespace {

using oru::account::SmallAccountList;

// Stands in for the application behind the dialog. Sign-ins and starts go into one list in call
// order, and loginWorks sets what the next sign-in returns, so a single dialog can be taken
// through failure and then success.
class RecordingHost : public oru::ui::ISmallAccountHost {
public:
    oru::account::AccountSession session;
    QStringList calls;
    bool loginWorks = true;

    // Returned by reference, so the line the dialog chooses shows up in session, where the tests
    // read it.
    oru::account::AccountSession& accountSession() override { return session; }
    bool SecLoginParam(const QString& id) override {
        calls << "sec_login " + id;
        return loginWorks;
    }
    void StartGame() override { calls << QStringLiteral("start"); }
    bool SendAddSmallAccount(SmallAccountList*, const QString&) override { return false; }
};

void mouse(QListWidget* list, int row, QEvent::Type type) {
    // visualItemRect gives viewport coordinates, so the event must go to the viewport and not to
    // the list itself. The row has to be an existing line.
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so expectations can follow directly without running an
    // event loop.
    QCoreApplication::sendEvent(list->viewport(), &event);
}

TEST(SmallAccountDialog, ClickChoosesAndDoubleClickSignsInWithTheLine) {
    RecordingHost host;
    oru::ui::TFrmSmallAccount dialog(host);
    dialog.show();
    dialog.SelectSmaillAccount({{"one", "u1", "s1", "k1"}, {"two", "u2", "s2", "k2"}, {"", "u3", "s3", ""}});
    // Filling the list already chooses its first line: s1 and u1 are the third and second values
    // of row 0.
    EXPECT_EQ(host.session.small_id, QStringLiteral("s1"));
    EXPECT_EQ(host.session.small_user_name, QStringLiteral("u1"));

    mouse(dialog.listBox, 2, QEvent::MouseButtonPress);
    mouse(dialog.listBox, 2, QEvent::MouseButtonRelease);
    EXPECT_EQ(host.session.small_id, QStringLiteral("s3"));
    EXPECT_TRUE(host.calls.isEmpty()) << "a click only chooses";

    host.loginWorks = false;
    mouse(dialog.listBox, 1, QEvent::MouseButtonPress);
    mouse(dialog.listBox, 1, QEvent::MouseButtonRelease);
    mouse(dialog.listBox, 1, QEvent::MouseButtonDblClick);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("sec_login s2")});
    EXPECT_TRUE(dialog.isVisible()) << "a failed sub-account login keeps the dialog open";

    host.loginWorks = true;
    mouse(dialog.listBox, 1, QEvent::MouseButtonDblClick);
    // mid(1) drops the sign-in that failed earlier; only the successful one is followed by a
    // start.
    EXPECT_EQ(host.calls.mid(1), QStringList({QStringLiteral("sec_login s2"), QStringLiteral("start")}));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(SmallAccountDialog, EnterWithoutALineDoesNothing) {
    RecordingHost host;
    oru::ui::TFrmSmallAccount dialog(host);
    dialog.show();
    dialog.SelectSmaillAccount({});
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The list is empty, so Enter finds no line to sign in with.
    QCoreApplication::sendEvent(dialog.listBox, &enter);
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
