// The account maintenance dialogs driven offscreen against oru-devserver's account side: layout and captions, the
// order of their field checks (message, caption, icon, focused field), what they send, the send-code countdowns,
// and what closing each one keeps or clears.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "account/account_devserver_fixture.h"
#include "ui/dialogs/account_dialog_host.h"
#include "ui/dialogs/phone_reg_countdown.h"
#include "ui/dialogs/t_frm_change_pwd.h"
#include "ui/dialogs/t_frm_new_account.h"
#include "ui/dialogs/t_frm_phone_reg_account.h"
#include "ui/dialogs/t_frm_real_name.h"
#include "ui/dialogs/tfrm_get_back_pwd.h"

namespace {

using oru::account::PromptIcon;

// One message box a dialog showed, with the field that had the focus at that moment.
struct Shown {
    QString caption;
    QString text;
    PromptIcon icon = PromptIcon::None;
    // The focused widget's object name, empty when there is none or when the widget has no name.
    QString focused;
    // Compares all four fields, so one comparison checks caption, text, icon and focus together.
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this through the argument's namespace, so it must stay in the same one as
// Shown. Without it a failed comparison would not print the texts readably.
void PrintTo(const Shown& s, std::ostream* os) {
    *os << s.caption.toStdString() << ": " << s.text.toStdString() << " icon " << int(s.icon) << " focus "
        << s.focused.toStdString();
}

// The one message box expected.
QList<Shown> only(const QString& caption, const QString& text, PromptIcon icon, const QString& focused = {}) {
    // Comparing against a list of one also proves that no second box followed.
    return {Shown{caption, text, icon, focused}};
}

// Records message boxes instead of opening them, so a click() in a test returns at once with no
// modal box to close. It holds only references, so the session and the service must outlive it.
class TestHost : public oru::ui::IAccountDialogHost {
public:
    TestHost(oru::account::AccountSession& session, oru::account::IAccountService& service)
        : m_session(session), m_service(service) {}

    oru::account::AccountSession& accountSession() override { return m_session; }
    oru::account::IAccountService& accountService() override { return m_service; }
    // The clock is a plain number set by the test, so a minute of countdown takes no real time.
    uint32_t tickCount() override { return tick; }
    void showMessage(QWidget* over, const QString& caption, const QString& text, PromptIcon icon) override {
        // Asks the dialog for its own focus widget, not the application's. That answer does not
        // depend on the window being active, which cannot be relied on offscreen.
        const QWidget* focus = over ? over->focusWidget() : nullptr;
        shown.append({caption, text, icon, focus ? focus->objectName() : QString()});
    }
    // Notes the request type and number as "1 13900000002", then passes the call on, so the
    // request still reaches the server and its answer decides the result.
    bool PhoneCodeParam(int nType, const QString& phoneNumber) override {
        codeRequests << QStringLiteral("%1 %2").arg(nType).arg(phoneNumber);
        return m_service.PhoneCodeParam(m_session, nType, phoneNumber);
    }

    uint32_t tick = 1000;
    QList<Shown> shown;
    QStringList codeRequests;

private:
    oru::account::AccountSession& m_session;
    oru::account::IAccountService& m_service;
};

class AccountDialogsTest : public oru::account::testing::AccountDevserverTest {
protected:
    void SetUp() override {
        // The base class must run first, because the host is built from its session and service.
        AccountDevserverTest::SetUp();
        host = std::make_unique<TestHost>(session, *service);
    }

    // Lists the endpoint of each logged request in order. It takes what follows "endpoint":" up to
    // the next quote, so a line holding "endpoint":"reg" gives reg. A line without that key would
    // give an empty entry and so still show up in a comparison.
    QStringList endpoints() const {
        QStringList out;
        for (const QString& line : log)
            out << line.section(QStringLiteral("\"endpoint\":\""), 1).section(u'"', 0, 0);
        return out;
    }

    // Belongs to the derived fixture, so it is destroyed before the base class's members that it
    // refers to.
    std::unique_ptr<TestHost> host;
};

const QString kInfo = QStringLiteral("提示信息");
const QString kPlain = QStringLiteral("提示");

TEST_F(AccountDialogsTest, RegisterDialogLayout) {
    oru::ui::TFrmNewAccount dialog(*host);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("注册新帐号"));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog.PageControl->tabText(0), QStringLiteral("普通账号"));
    EXPECT_EQ(dialog.PageControl->tabText(1), QStringLiteral("手机账号"));
    // Only meaningful after show(), since showing the dialog is what hides the page.
    EXPECT_FALSE(dialog.PageControl->isTabVisible(1)) << "the phone page is hidden whenever the dialog is shown";
    EXPECT_EQ(dialog.okButton->text(), QStringLiteral("确定"));
    EXPECT_TRUE(dialog.okButton->isDefault());
    EXPECT_EQ(dialog.cancelButton->text(), QStringLiteral("取消"));
    EXPECT_EQ(dialog.SendRegPhoneBtn->text(), QStringLiteral("发送"));
    // What each field must look like. 32767 is QLineEdit's own default maximum, so it stands for a
    // field with no limit set.
    struct Field {
        QLineEdit* edit;
        int maxLength;
        bool masked;
        bool visible;
    };
    const Field fields[] = {
        {dialog.edID, 20, false, true},       {dialog.edPwd, 10, true, true},       {dialog.edPwd1, 10, true, true},
        {dialog.edName, 32767, false, false}, {dialog.EditNo, 32767, false, false}, {dialog.edQ1, 32767, false, false},
        {dialog.edA1, 32767, false, false},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.edit->objectName().toStdString());
        // Hidden fields are checked as well, so their limits cannot change unnoticed.
        EXPECT_EQ(f.edit->maxLength(), f.maxLength);
        EXPECT_EQ(f.edit->echoMode() == QLineEdit::Password, f.masked);
        EXPECT_EQ(f.edit->isVisible(), f.visible);
    }
    EXPECT_EQ(dialog.PhoneEdID->maxLength(), 20);
    EXPECT_EQ(dialog.PhoneEditCode->maxLength(), 6);
    EXPECT_EQ(dialog.EditPasswd->maxLength(), 18);
    EXPECT_EQ(dialog.edtPUserName->maxLength(), 18);
    // The note has no member to reach it by, so it is looked for by its text among all labels.
    // isVisible() is true only while the dialog itself is shown.
    bool noteBeside = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        noteBeside |= label->text() == QStringLiteral("最大长度10") && label->isVisible();
    EXPECT_TRUE(noteBeside);
}

TEST_F(AccountDialogsTest, RegisterDialogRefusesFieldsInOrderAndSendsNothing) {
    struct Case {
        const char* name;
        QString id, pwd, pwd1;
        Shown expected;
    };
    const auto info = [](const char* field, const char* text) {
        return Shown{kInfo, QString::fromUtf8(text), PromptIcon::None, QString::fromLatin1(field)};
    };
    // Each row gets past the checks that the rows before it fail. Four characters are enough:
    // "abcd" passes as an account and fails only on what follows. A password of spaces counts as
    // empty, yet " abcd" and "abcd" differ, so the comparison does not trim. The Chinese name has
    // four characters and good passwords, so only its characters are refused.
    const Case cases[] = {
        {"empty", "", "", "", info("edID", "账号必须输入！")},
        {"three characters", "abc", "abcd", "abcd", info("edID", "账号长度必须大于4位！")},
        {"no password", "abcd", "  ", "  ", info("edPwd", "密码不可为空！")},
        {"short password", "abcd", "abc", "abc", info("edPwd", "密码长度必须大于4位！")},
        {"confirmation differs by a leading space", "abcd", " abcd", "abcd", info("edPwd", "两次密码输入不一致！")},
        {"chinese name",
         QStringLiteral("玩家一号"),
         "abcd",
         "abcd",
         {kPlain, QStringLiteral("账号不支持中文."), PromptIcon::Error, "edID"}},
    };
    oru::ui::TFrmNewAccount dialog(*host);
    dialog.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host keeps recording over the whole test, so the list is emptied to hold just this
        // row's box.
        host->shown.clear();
        // Moves the focus off the fields first, so the name recorded below proves that the check
        // itself moved it.
        dialog.cancelButton->setFocus();
        dialog.edID->setText(c.id);
        dialog.edPwd->setText(c.pwd);
        dialog.edPwd1->setText(c.pwd1);
        dialog.okButton->click();
        EXPECT_EQ(host->shown, QList<Shown>{c.expected});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.edID->text(), c.id) << "fields stay as typed";
    }
    // None of the refused rows reached the server.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(AccountDialogsTest, RegisteringANewNameClosesTheDialogATakenOneKeepsItOpen) {
    oru::ui::TFrmNewAccount dialog(*host);
    dialog.show();
    dialog.edID->setFocus();
    // Typed as key events, so the input limits and filters apply as they do for a user; setText()
    // skips key handling.
    QTest::keyClicks(dialog.edID, QStringLiteral("newbie"));
    QTest::keyClicks(dialog.edPwd, QStringLiteral("secret1"));
    QTest::keyClicks(dialog.edPwd1, QStringLiteral("secret1"));
    QTest::keyClick(dialog.edPwd1, Qt::Key_Return);  // the default button
    EXPECT_FALSE(dialog.isVisible());
    // The success message comes from the service's prompts, not from the dialog through its host.
    EXPECT_EQ(prompts.informed, QStringList{QStringLiteral("提示: 注册成功。")});
    EXPECT_TRUE(dialog.edID->text().isEmpty()) << "closing clears the fields";
    // Registering remembers the name but does not sign in, so the user id stays empty.
    EXPECT_EQ(session.user_name, QStringLiteral("newbie"));
    EXPECT_TRUE(session.user_id.isEmpty());

    dialog.show();
    // The server still knows "newbie" from the first half of the test, which is what makes this
    // second request fail.
    dialog.edID->setText(QStringLiteral("newbie"));
    dialog.edPwd->setText(QStringLiteral("another"));
    dialog.edPwd1->setText(QStringLiteral("another"));
    dialog.okButton->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("提示: 注册失败，账号已存在")});
    EXPECT_EQ(dialog.edPwd->text(), QStringLiteral("another"));
    // Two requests show that a taken name is found out by the server and not by the dialog.
    EXPECT_EQ(endpoints(), QStringList({"reg", "reg"}));
    expectAllSignedRight();
}

TEST_F(AccountDialogsTest, RegisterDialogPhonePageFiltersKeysCountsDownAndRegisters) {
    oru::ui::TFrmNewAccount dialog(*host);
    dialog.show();
    // Showing the dialog hides this page, so the tab has to be made visible after show() to be
    // tested.
    dialog.PageControl->setTabVisible(1, true);
    dialog.PageControl->setCurrentIndex(1);

    dialog.okButton->click();
    EXPECT_EQ(host->shown,
              only(kInfo, QStringLiteral("手机号必须输入！"), PromptIcon::None, QStringLiteral("PhoneEdID")));

    // Only the digits get through: 1, 3, 9, 0, 0, 0.
    QTest::keyClicks(dialog.PhoneEdID, QStringLiteral("139a0-0 0x"));
    EXPECT_EQ(dialog.PhoneEdID->text(), QStringLiteral("139000"));
    // The filter must let Backspace pass. It leaves 13900, and the six digits typed next make the
    // full eleven.
    QTest::keyClick(dialog.PhoneEdID, Qt::Key_Backspace);
    QTest::keyClicks(dialog.PhoneEdID, QStringLiteral("000002"));
    EXPECT_EQ(dialog.PhoneEdID->text(), QStringLiteral("13900000002"));

    // The countdown starts from this tick, so the later values are to be read as distances from
    // 5000.
    host->tick = 5000;
    dialog.SendRegPhoneBtn->click();
    EXPECT_EQ(host->codeRequests, QStringList{QStringLiteral("1 13900000002")});
    EXPECT_FALSE(dialog.SendRegPhoneBtn->isEnabled());
    // Right after the click the caption is the bare number; the longer form comes with the first
    // timer step.
    EXPECT_EQ(dialog.SendRegPhoneBtn->text(), QStringLiteral("60"));
    EXPECT_TRUE(dialog.countdown().timer().isActive());
    // 1500 ms have gone by, leaving 58.5 seconds, shown as 58. The remaining time comes from the
    // clock and not from the number of timer steps, since a single call drops it from 60 to 58.
    host->tick = 6500;
    // Calls the timer handler directly instead of waiting for the event loop.
    dialog.countdown().OnTimer();
    EXPECT_EQ(dialog.SendRegPhoneBtn->text(), QStringLiteral("58秒后"));
    EXPECT_FALSE(dialog.SendRegPhoneBtn->isEnabled());
    // Exactly 60000 ms after the start. The end of the minute already counts as over, so the
    // button is enabled and the timer stops.
    host->tick = 65000;
    dialog.countdown().OnTimer();
    EXPECT_TRUE(dialog.SendRegPhoneBtn->isEnabled());
    EXPECT_EQ(dialog.SendRegPhoneBtn->text(), QStringLiteral("发送"));
    EXPECT_FALSE(dialog.countdown().timer().isActive());

    host->shown.clear();
    // The number is now complete, so the check moves on to the code, still before anything is
    // sent.
    dialog.okButton->click();
    EXPECT_EQ(host->shown,
              only(kInfo, QStringLiteral("验证码必须输入！"), PromptIcon::None, QStringLiteral("PhoneEditCode")));
    QTest::keyClicks(dialog.PhoneEditCode, QStringLiteral("12345678"));
    EXPECT_EQ(dialog.PhoneEditCode->text(), QStringLiteral("123456")) << "six digits at most";
    dialog.okButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(prompts.informed, QStringList{QStringLiteral("账号注册: 注册成功。")});
    EXPECT_EQ(session.user_name, QStringLiteral("13900000002"));
    // One code request and one registration: the two clicks refused for missing fields left no
    // trace in the log.
    EXPECT_EQ(endpoints(), QStringList({"phone_code", "reg"}));
    expectAllSignedRight();
}

TEST_F(AccountDialogsTest, ARefusedCodeRequestStartsNoCountdown) {
    // Makes the server answer the code request with a message of refusal, which the service turns
    // into a prompt.
    script(QStringLiteral("phone_code"), R"({"msg":"发送太频繁"})");
    oru::ui::TFrmPhoneRegAccount dialog(*host);
    dialog.show();
    dialog.edID->setText(QStringLiteral("13800000000"));
    dialog.SendRegPhoneBtn->click();
    EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("提示: 发送太频繁")});
    // The countdown depends on PhoneCodeParam() returning true, so after a refusal the user can
    // try again at once.
    EXPECT_TRUE(dialog.SendRegPhoneBtn->isEnabled());
    EXPECT_EQ(dialog.SendRegPhoneBtn->text(), QStringLiteral("发送"));
    EXPECT_FALSE(dialog.countdown().timer().isActive());
}

TEST_F(AccountDialogsTest, PhoneRegisterDialogChecksElevenDigitsAndKeepsWhatWasTyped) {
    oru::ui::TFrmPhoneRegAccount dialog(*host);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("手机账号注册"));
    EXPECT_EQ(dialog.EditPasswd->maxLength(), 32);
    EXPECT_EQ(dialog.EditPasswd->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.edPwd->echoMode(), QLineEdit::Normal) << "it holds the SMS code";
    struct Case {
        const char* name;
        QString phone, code;
        Shown expected;
    };
    // Shared by two rows: ten digits and twelve are refused alike, so the length must be exactly
    // eleven.
    const Shown length{kInfo, QStringLiteral("手机号长度必须大于11位！"), PromptIcon::None, "edID"};
    // The number " " counts as empty. The last row has eleven characters and a code, so it passes
    // the length check and fails only for its letter, with another caption and an error icon.
    const Case cases[] = {
        {"empty", " ", "1", {kInfo, QStringLiteral("手机号必须输入！"), PromptIcon::None, "edID"}},
        {"ten digits", "1380000000", "123456", length},
        {"twelve digits", "138000000000", "123456", length},
        {"no code", "13800000000", "", {kInfo, QStringLiteral("密码不可为空！"), PromptIcon::None, "edPwd"}},
        {"a letter", "1380000000a", "123456", {kPlain, QStringLiteral("手机号必须是数字."), PromptIcon::Error, "edID"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->shown.clear();
        // Puts the focus on the button, so the field named in the record is the one the check
        // chose.
        dialog.okButton->setFocus();
        dialog.edID->setText(c.phone);
        dialog.edPwd->setText(c.code);
        dialog.okButton->click();
        EXPECT_EQ(host->shown, QList<Shown>{c.expected});
    }
    EXPECT_TRUE(log.isEmpty());

    dialog.edID->setText(QStringLiteral("13700000003"));
    // Passes the dialog's own checks, so the server is the one to refuse it.
    dialog.edPwd->setText(QStringLiteral("654321"));
    dialog.EditPasswd->setText(QStringLiteral("phonepw"));
    dialog.okButton->click();
    EXPECT_TRUE(dialog.isVisible()) << "a wrong code keeps the dialog open";
    EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("提示: 验证码错误")});
    // Only the code is changed. The number and the password are still there from the failed
    // attempt, as they must be for the second click to work.
    dialog.edPwd->setText(QStringLiteral("123456"));
    dialog.okButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(prompts.informed, QStringList{QStringLiteral("账号注册: 注册成功。")});
    EXPECT_EQ(dialog.edID->text(), QStringLiteral("13700000003")) << "this dialog keeps what was typed";
    EXPECT_EQ(dialog.EditPasswd->text(), QStringLiteral("phonepw"));

    // The chosen password signs the new account in.
    prompts = oru::account::testing::RecordingPrompts();
    service->LoginParam(session, QStringLiteral("13700000003"), QStringLiteral("phonepw"));
    // A sign-in that succeeds shows up as one entry in choices. The prompts were reset just
    // before, so messages from the registration cannot be mistaken for it.
    EXPECT_EQ(prompts.choices.size(), 1);
    expectAllSignedRight();
}

TEST_F(AccountDialogsTest, ChangePasswordChecksSubmitsAndStaysDisabledAfterARefusal) {
    oru::ui::TFRMChangePWD dialog(*host);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("修改密码"));
    EXPECT_FALSE(dialog.PhoneCodeBtn->isVisible());
    EXPECT_EQ(dialog.submitButton->text(), QStringLiteral("提交"));
    // Masked and limited to ten characters, like the password fields of the register dialog.
    for (QLineEdit* masked : {dialog.edtOld, dialog.edtNew, dialog.edtNew1}) {
        EXPECT_EQ(masked->echoMode(), QLineEdit::Password);
        EXPECT_EQ(masked->maxLength(), 10);
    }
    struct Case {
        const char* name;
        QString id, old, fresh, again;
        const char* text;
    };
    // The last row compares trimmed text: " carol" and "carol" count as the same password. The
    // register dialog's confirmation check, by contrast, takes a leading space as a difference.
    const Case cases[] = {
        {"no account", "", "a", "b", "b", "帐号必须输入"},
        {"no old password", "carol", " ", "b", "b", "旧密码必须输入"},
        {"new ones differ", "carol", "carol", "abcd", "abce", "两次新密码必须输入且必须保持一致"},
        {"old equals new after trimming", "carol", "carol", " carol", " carol", "密码修改时新旧密码不能完全一致"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->shown.clear();
        // These checks do not move the focus. It stays on this button, which has no object name,
        // so the record is expected to hold an empty one.
        dialog.cancelButton->setFocus();
        dialog.edtID->setText(c.id);
        dialog.edtOld->setText(c.old);
        dialog.edtNew->setText(c.fresh);
        dialog.edtNew1->setText(c.again);
        dialog.submitButton->click();
        // The focus stays where it was.
        EXPECT_EQ(host->shown, only(kPlain, QString::fromUtf8(c.text), PromptIcon::None, QString()));
        // A check that fails inside the dialog leaves the button usable; only a submitted request
        // disables it.
        EXPECT_TRUE(dialog.submitButton->isEnabled());
    }
    EXPECT_TRUE(log.isEmpty());

    host->shown.clear();
    // All four fields now pass the dialog's checks, as the account name is still "carol" from the
    // last row. The wrong old password can only be found by the server.
    dialog.edtOld->setText(QStringLiteral("wrong"));
    dialog.edtNew->setText(QStringLiteral("n3wpw"));
    dialog.edtNew1->setText(QStringLiteral("n3wpw"));
    dialog.submitButton->click();
    EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("提示: 原密码错误")});
    EXPECT_FALSE(dialog.submitButton->isEnabled()) << "disabled until the dialog is closed";
    EXPECT_TRUE(dialog.isVisible());
    // Closing restores the button and empties the fields, so the same dialog object can be shown
    // and used again below.
    dialog.reject();
    EXPECT_TRUE(dialog.submitButton->isEnabled());
    EXPECT_TRUE(dialog.edtID->text().isEmpty());

    dialog.show();
    dialog.edtID->setText(QStringLiteral("carol"));
    dialog.edtOld->setText(QStringLiteral("carol"));
    dialog.edtNew->setText(QStringLiteral("n3wpw"));
    dialog.edtNew1->setText(QStringLiteral("n3wpw"));
    dialog.submitButton->click();
    // Success is announced by the dialog through its host, whereas the refusal above came from the
    // service's prompts.
    EXPECT_EQ(host->shown, only(kPlain, QStringLiteral("密码修改成功"), PromptIcon::Information));
    EXPECT_FALSE(dialog.isVisible());
    for (QLineEdit* edit : {dialog.edtID, dialog.edtOld, dialog.edtNew, dialog.edtNew1})
        EXPECT_TRUE(edit->text().isEmpty());
    // Cleared so that the count below belongs to the sign-in alone.
    prompts = oru::account::testing::RecordingPrompts();
    service->LoginParam(session, QStringLiteral("carol"), QStringLiteral("n3wpw"));
    EXPECT_EQ(prompts.choices.size(), 1) << "the new password signs in";
    // The four rows refused at the start add nothing here: one failed change, one good one and the
    // sign-in.
    EXPECT_EQ(endpoints(), QStringList({"edit_user", "edit_user", "login"}));
    expectAllSignedRight();
}

// The button is hidden in this dialog, but click() works on a widget that is not shown. The
// countdown here is a plain counter lowered by each timer step, unlike the register dialog's,
// which reads the clock.
TEST_F(AccountDialogsTest, ChangePasswordCodeButtonCountsDownWhenUsed) {
    oru::ui::TFRMChangePWD dialog(*host);
    dialog.edtID->setText(QStringLiteral("13800000000"));
    dialog.PhoneCodeBtn->click();
    // The request type is 5 here and 1 in the register dialog, so the service can tell the two
    // purposes apart.
    EXPECT_EQ(host->codeRequests, QStringList{QStringLiteral("5 13800000000")});
    EXPECT_FALSE(dialog.PhoneCodeBtn->isEnabled());
    EXPECT_EQ(dialog.FTimeCount, 60);
    EXPECT_TRUE(dialog.timer().isActive());
    dialog.OnTimer();
    EXPECT_EQ(dialog.PhoneCodeBtn->text(), QStringLiteral("59秒后"));
    // Jumps to the last second instead of stepping 58 more times. The next step reaches zero,
    // which stops the timer and restores the caption.
    dialog.FTimeCount = 1;
    dialog.OnTimer();
    EXPECT_TRUE(dialog.PhoneCodeBtn->isEnabled());
    EXPECT_EQ(dialog.PhoneCodeBtn->text(), QStringLiteral("验证码"));
    EXPECT_FALSE(dialog.timer().isActive());
}

TEST_F(AccountDialogsTest, RecoverPasswordChecksEachFieldThenSendsNothing) {
    oru::ui::TfrmGetBackPwd dialog(*host);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("找回密码"));
    EXPECT_EQ(dialog.edPwd->echoMode(), QLineEdit::Normal);
    // The order of the checks. Entry i belongs to entry i of the messages, so the two arrays must
    // be changed together.
    QLineEdit* const order[] = {dialog.edtID, dialog.edBtd, dialog.edQ1, dialog.edQ2,
                                dialog.edA1,  dialog.edA2,  dialog.edPwd};
    const char* const messages[] = {"帐号不能为空",  "生日不能为空",  "问题1不能为空", "问题2不能为空",
                                    "答案1不能为空", "答案2不能为空", "新密码不能为空"};
    // Before round i the fields 0 to i - 1 are filled, so the first empty one is field i. In round
    // 2, for instance, the account and the birthday hold "x" and the message is about question 1.
    for (size_t i = 0; i < std::size(order); ++i) {
        host->shown.clear();
        dialog.submitButton->click();
        EXPECT_EQ(host->shown, only(kPlain, QString::fromUtf8(messages[i]), PromptIcon::None));
        // Filled only after the check, so that the next round gets one field further.
        order[i]->setText(QStringLiteral("x"));
    }
    host->shown.clear();
    dialog.submitButton->click();
    // With all seven fields filled there is neither a message nor a request; the disabled button
    // is the only visible effect.
    EXPECT_TRUE(host->shown.isEmpty());
    EXPECT_FALSE(dialog.submitButton->isEnabled()) << "stays disabled until closed";
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(log.isEmpty()) << "the service has no recovery request";
    dialog.reject();
    EXPECT_TRUE(dialog.submitButton->isEnabled());
    for (QLineEdit* edit : order)
        EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(AccountDialogsTest, ClosingTheRegisterDialogClearsItsFirstPageAndEnablesTheButtons) {
    oru::ui::TFrmNewAccount dialog(*host);
    dialog.show();
    // Fills every line edit of the dialog, those of the hidden page and the hidden fields
    // included, so whatever is empty afterwards was emptied by closing. A digit is used because
    // the phone fields take digits.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        edit->setText(QStringLiteral("7"));
    // Disabled by hand, so the checks below prove that closing enables them again.
    dialog.okButton->setEnabled(false);
    dialog.cancelButton->setEnabled(false);
    dialog.close();
    EXPECT_TRUE(dialog.okButton->isEnabled());
    EXPECT_TRUE(dialog.cancelButton->isEnabled());
    QStringList cleared, kept;
    // Sorts the fields by what closing did to them and keeps their object names, so a failure
    // names the field.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        (edit->text().isEmpty() ? cleared : kept) << edit->objectName();
    // findChildren() follows the widget tree, so sorting makes the comparison independent of the
    // layout.
    cleared.sort();
    EXPECT_EQ(cleared, QStringList({"edA1", "edID", "edName", "edPwd", "edPwd1", "edQ1"}));
    // EditNo keeps its text although edName, edQ1 and edA1, hidden like it, are cleared.
    EXPECT_TRUE(kept.contains(QStringLiteral("EditNo")));
    EXPECT_TRUE(kept.contains(QStringLiteral("PhoneEdID")));
}

TEST_F(AccountDialogsTest, RealNameDialogBindsThenSaysSoAndReleasingItSignsOut) {
    // Starts as a signed-in user, so that losing the ids later can be seen.
    session.user_id = QStringLiteral("10001");
    session.small_id = QStringLiteral("20001");
    session.ext_uid = QStringLiteral("10001");
    {
        oru::ui::TFrmRealName dialog(*host);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("实名认证"));
        EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(dialog.notice->wordWrap());
        EXPECT_TRUE(dialog.notice->text().startsWith(QStringLiteral("按文化部《网络游戏管理暂行办法》要求")));
        EXPECT_EQ(dialog.confirmButton->text(), QStringLiteral("确认"));

        dialog.editCardName->setText(QStringLiteral("张三"));
        // The dialog sends this without judging its form: the complaint comes from the service's
        // prompts and the host shows nothing.
        dialog.EditCardId->setText(QStringLiteral("1234"));
        dialog.confirmButton->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("提示: 身份证号码格式错误")});
        EXPECT_TRUE(host->shown.isEmpty());

        // An identity number may end in X, so the field must not be limited to digits.
        dialog.EditCardId->setText(QStringLiteral("11010519491231002X"));
        dialog.confirmButton->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(host->shown, only(QStringLiteral("实名认证成功"), QStringLiteral("已完成认证！请重新登录进入游戏"),
                                    PromptIcon::Information));
    }
    // Checked after the block, when the dialog is gone. The user ends up signed out and has to
    // sign in again, as the success message says.
    EXPECT_TRUE(session.user_id.isEmpty());
    EXPECT_TRUE(session.small_id.isEmpty());
    EXPECT_EQ(endpoints(), QStringList({"bind_name", "bind_name"}));
    expectAllSignedRight();

    // Cancelled: nothing sent, still signed out.
    session.user_id = QStringLiteral("10001");
    {
        oru::ui::TFrmRealName dialog(*host);
        dialog.show();
        // Cancelling signs the user out as well, although nothing was bound.
        dialog.cancelButton->click();
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_TRUE(session.user_id.isEmpty());
    // Still the two requests of the first half, so cancelling sent nothing.
    EXPECT_EQ(log.size(), 2);
}

}  // namespace
