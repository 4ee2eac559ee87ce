// The account dialogs' field checks: the character tests at the edges of their ranges, and for each form which field
// is refused first, with which message, caption and icon.
#include <gtest/gtest.h>

#include "account/account_validation.h"

namespace oru::account {
namespace {

// Tables pin down the account checks, which take typed text and return a result without opening a
// dialog. The two character tests come first, fed by units(), which builds text from single UTF-16
// units so that a range edge can be written as a number. The form checks return nothing for an
// accepted form, or one FieldProblem for the first rule broken. That value is compared as a whole,
// so a changed caption, icon or field name fails a test just as a changed message does.
QString units(std::initializer_list<char16_t> codes) {
    QString text;
    for (char16_t c : codes)
        text.append(QChar(c));
    return text;
}

TEST(ContainsChinese, RangeEdgesSurrogatesAndLookAlikes) {
    struct Case {
        const char* name;
        QString text;
        bool expected;
    };
    // Edges come as neighbours, such as 0x9FEF inside and 0x9FF0 outside, so moving a bound by one
    // breaks a row. One matching character is enough, hence "abc中" is true, and the row with
    // 0x3006 and 0x3008 is false only if both are outside. The ideograph beyond the basic plane is
    // stored as two surrogates, and neither lies in a listed range.
    const Case cases[] = {
        {"empty", QString(), false},
        {"ascii", QStringLiteral("player_01"), false},
        {"unified ideograph", QStringLiteral("abc中"), true},
        {"first unified", units({0x4E00}), true},
        {"last unified in the table", units({0x9FEF}), true},
        {"just past the unified range", units({0x9FF0}), false},
        {"radicals start", units({0x2E80}), true},
        {"before the radicals", units({0x2E7F}), false},
        {"radicals end", units({0x2EF3}), true},
        {"gap after the radicals", units({0x2EF4}), false},
        {"ideographic zero alone", units({0x3007}), true},
        {"around ideographic zero", units({0x3006, 0x3008}), false},
        {"bopomofo", units({0x3105}), true},
        {"extension A end", units({0x4DB5}), true},
        {"past extension A", units({0x4DB6}), false},
        {"private use block", units({0xE400}), true},
        {"between private use blocks", units({0xE5E9}), false},
        {"compatibility ideograph", units({0xFAD9}), true},
        {"past compatibility ideographs", units({0xFADA}), false},
        {"full-width latin letter", QStringLiteral("ｐｌａｙｅｒ"), false},
        {"ideograph beyond the basic plane (surrogate pair)", QStringLiteral("𠀀"), false},
        {"punctuation", QStringLiteral("，。"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContainsChinese(c.text), c.expected) << c.name;
}

TEST(ContainsNonDigit, OnlyAsciiDigitsCount) {
    struct Case {
        QString text;
        bool expected;
    };
    // Empty text has no offending character and gives false, so a caller must check for blank
    // input itself. A space counts as a non-digit, which matters for numbers typed with spaces
    // around them.
    const Case cases[] = {
        {QString(), false},
        {QStringLiteral("0123456789"), false},
        {QStringLiteral("1380000000a"), true},
        {QStringLiteral(" 13800000000"), true},
        {QStringLiteral("１３８"), true},  // full-width digits
        {QStringLiteral("-1"), true},
        {QStringLiteral("٣"), true},  // another script's digit
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContainsNonDigit(c.text), c.expected) << c.text.toStdString();
}

// The two captions differ, and which one is used belongs to the expected result: in the
// new-account and phone forms kPlain goes with the error icon and kInfo with no icon.
const QString kInfo = QStringLiteral("提示信息");
const QString kPlain = QStringLiteral("提示");

NewAccountFields typed(const QString& id, const QString& pwd, const QString& pwd1) {
    NewAccountFields fields;
    fields.edID = id;
    fields.edPwd = pwd;
    fields.edPwd1 = pwd1;
    return fields;
}

TEST(CheckNewAccount, RefusesInOrderAndFocusesTheField) {
    struct Case {
        const char* name;
        NewAccountFields fields;
        std::optional<FieldProblem> expected;
    };
    // Covers the refusals that share caption and icon. The one for Chinese characters differs in
    // both and is written out in its row.
    const auto refused = [](const char* field, const char* text) {
        return FieldProblem{QString::fromLatin1(field), kInfo, QString::fromUtf8(text), PromptIcon::None};
    };
    // Each row breaks a later rule than the one before or several at once, which fixes the order.
    // Account length is taken after trimming: " ab " is four characters typed but two counted, so
    // it is refused, while "abcd" passes. Passwords are compared untrimmed, so " abcd" and "abcd"
    // differ. A mismatch sends the focus to the first password field.
    const Case cases[] = {
        {"all empty", typed("", "", ""), refused("edID", "账号必须输入！")},
        {"blank account", typed("   ", "abcd", "abcd"), refused("edID", "账号必须输入！")},
        {"three characters", typed("abc", "", ""), refused("edID", "账号长度必须大于4位！")},
        {"four after trimming spaces away", typed(" ab ", "abcd", "abcd"), refused("edID", "账号长度必须大于4位！")},
        {"exactly four passes to the password", typed("abcd", "", ""), refused("edPwd", "密码不可为空！")},
        {"short password", typed("abcd", "abc", "abc"), refused("edPwd", "密码长度必须大于4位！")},
        {"confirmation differs", typed("abcd", "abcd", "abce"), refused("edPwd", "两次密码输入不一致！")},
        {"leading space in one password", typed("abcd", " abcd", "abcd"), refused("edPwd", "两次密码输入不一致！")},
        {"chinese account, checked last", typed(QStringLiteral("玩家abcd"), "abcd", "abcd"),
         FieldProblem{"edID", kPlain, QStringLiteral("账号不支持中文."), PromptIcon::Error}},
        {"chinese account with a short password: the length comes first", typed(QStringLiteral("玩家abcd"), "ab", "ab"),
         refused("edPwd", "密码长度必须大于4位！")},
        {"full-width latin account is accepted", typed(QStringLiteral("ｐｌａｙ"), "abcd", "abcd"), std::nullopt},
        {"good", typed("player", "secret", "secret"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckNewAccount(c.fields), c.expected) << c.name;
}

TEST(CheckPhoneForms, RefusesInOrder) {
    struct Case {
        const char* name;
        QString phone;
        QString code;
        // nullopt in either column means that form accepts the input. The same phone and code go
        // to both checks, and the two forms use different field names.
        std::optional<FieldProblem> onNewAccountPage;  // the register dialog's phone page
        std::optional<FieldProblem> onPhoneDialog;     // the phone register dialog
    };
    const auto info = [](const char* field, const char* text) {
        return FieldProblem{QString::fromLatin1(field), kInfo, QString::fromUtf8(text), PromptIcon::None};
    };
    const FieldProblem notDigits{"edID", kPlain, QStringLiteral("手机号必须是数字."), PromptIcon::Error};
    const FieldProblem length = info("edID", "手机号长度必须大于11位！");
    // The register page refuses only blank fields, so the rows with a wrong length or a letter
    // pass there. The phone dialog wants eleven characters after trimming but looks for non-digits
    // in the untrimmed text: " 13800000000 " has the right length and is still refused for its
    // spaces.
    const Case cases[] = {
        {"nothing", "", "", info("PhoneEdID", "手机号必须输入！"), info("edID", "手机号必须输入！")},
        {"no code", "13800000000", " ", info("PhoneEditCode", "验证码必须输入！"), info("edPwd", "密码不可为空！")},
        {"ten digits", "1380000000", "123456", std::nullopt, length},
        {"twelve digits", "138000000000", "123456", std::nullopt, length},
        {"eleven with spaces around", " 13800000000 ", "123456", std::nullopt, notDigits},
        {"letter within eleven", "1380000000a", "123456", std::nullopt, notDigits},
        {"letter and no code: the code comes first", "1380000000a", "", info("PhoneEditCode", "验证码必须输入！"),
         info("edPwd", "密码不可为空！")},
        {"good", "13800000000", "123456", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckNewPhoneAccount(c.phone, c.code), c.onNewAccountPage) << c.name;
        EXPECT_EQ(CheckPhoneRegAccount(c.phone, c.code), c.onPhoneDialog) << c.name;
    }
}

TEST(CheckChangePassword, RefusesInOrderWithoutMovingTheFocus) {
    struct Case {
        const char* name;
        QString id, old, fresh, again;
        const char* expected;  // nullptr: accepted
    };
    // Blank and differing new passwords share one message. The two new ones are compared as typed,
    // so " bbbb" and "bbbb" differ, but old and new are compared trimmed: "pass " and " pass" both
    // become "pass" and are refused as unchanged.
    const Case cases[] = {
        {"no account", " ", "a", "b", "b", "帐号必须输入"},
        {"no old password", "bob", "", "b", "b", "旧密码必须输入"},
        {"no new password", "bob", "a", " ", " ", "两次新密码必须输入且必须保持一致"},
        {"new ones differ", "bob", "a", "bbbb", "bbbc", "两次新密码必须输入且必须保持一致"},
        {"new ones differ by a leading space", "bob", "a", " bbbb", "bbbb", "两次新密码必须输入且必须保持一致"},
        {"same as the old after trimming", "bob", "pass ", " pass", " pass", "密码修改时新旧密码不能完全一致"},
        {"good", "bob", "old1", "new1", "new1", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<FieldProblem> problem = CheckChangePassword(c.id, c.old, c.fresh, c.again);
        // An accepted row has no message to build a FieldProblem from, so it is checked for an
        // empty result and skips the comparison below.
        if (!c.expected) {
            EXPECT_FALSE(problem) << c.name;
            continue;
        }
        // The field name is empty for every refusal of this form, which is how the result says
        // that the focus stays where it is.
        EXPECT_EQ(problem, (FieldProblem{QString(), kPlain, QString::fromUtf8(c.expected), PromptIcon::None}))
            << c.name;
    }
}

TEST(CheckGetBackPassword, EachFieldInItsOrder) {
    // Filled by position in the struct's declaration order, which is not the order of the checks:
    // a1 comes before q2 here, while edQ2 is checked before edA1.
    const GetBackPasswordFields full{"bob", "2000-01-01", "q1", "a1", "q2", "a2", "newpw"};
    struct Case {
        // A pointer to member, so the loop below can blank fields by their place in the table.
        QString GetBackPasswordFields::*field;
        const char* expected;
    };
    // The order of the checks: the second question comes before the first answer.
    const Case order[] = {
        {&GetBackPasswordFields::edtID, "帐号不能为空"},   {&GetBackPasswordFields::edBtd, "生日不能为空"},
        {&GetBackPasswordFields::edQ1, "问题1不能为空"},   {&GetBackPasswordFields::edQ2, "问题2不能为空"},
        {&GetBackPasswordFields::edA1, "答案1不能为空"},   {&GetBackPasswordFields::edA2, "答案2不能为空"},
        {&GetBackPasswordFields::edPwd, "新密码不能为空"},
    };
    // The complete form must pass first; otherwise a refusal in the loop could come from something
    // other than the blanked fields.
    EXPECT_FALSE(CheckGetBackPassword(full));
    // For i = 3 the fields edQ2, edA1, edA2 and edPwd are blank and edQ2 must be named. Leaving
    // the later ones blank as well is what proves the order, since a check run too early would
    // name its own field.
    for (size_t i = 0; i < std::size(order); ++i) {
        // This field and every later one blank: this one is named.
        GetBackPasswordFields fields = full;
        // A single space is used instead of empty text, so the check must treat whitespace as
        // blank.
        for (size_t j = i; j < std::size(order); ++j)
            fields.*order[j].field = QStringLiteral(" ");
        EXPECT_EQ(CheckGetBackPassword(fields),
                  (FieldProblem{QString(), kPlain, QString::fromUtf8(order[i].expected), PromptIcon::None}))
            << order[i].expected;
    }
}

}  // namespace
}  // namespace oru::account
