// The account dialogs' field checks.
#include "account/account_validation.h"

#include <algorithm>
#include <iterator>

namespace oru::account {
namespace {

// Refuses an account form at its first bad field and supplies the message box for it. Every Check
// function tests its fields one after another and returns at the first failure, so the order of
// the tests decides which message appears; std::nullopt means nothing was refused. Emptiness and
// length are judged on trimmed text, while the character tests and the comparison of a password
// with its repetition see the text as typed. The functions keep no state and leave their arguments
// unchanged.
struct Range {
    char16_t from;
    char16_t to;
};

// Both ends belong to a range, so 0x3007 to 0x3007 covers a single character; U+4E2D lies between
// 0x4E00 and 0x9FEF and therefore counts.
constexpr Range kChineseRanges[] = {
    {0x2E80, 0x2EF3}, {0x2F00, 0x2FD5}, {0x2FF0, 0x2FFB}, {0x3007, 0x3007}, {0x3105, 0x312F},
    {0x31A0, 0x31BA}, {0x31C0, 0x31E3}, {0x3400, 0x4DB5}, {0x4E00, 0x9FEF}, {0xE400, 0xE5E8},
    {0xE600, 0xE6CF}, {0xE815, 0xE86F}, {0xF900, 0xFAD9},
};

constexpr int kMinLength = 4;
constexpr int kPhoneDigits = 11;

const QString kInfoCaption = QStringLiteral("提示信息");
const QString kCaption = QStringLiteral("提示");

// The field name is read as Latin-1, so it has to stay plain ASCII to match the object name.
FieldProblem info(const char* field, const QString& text) {
    return {QString::fromLatin1(field), kInfoCaption, text, PromptIcon::None};
}

FieldProblem plain(const QString& text) {
    return {QString(), kCaption, text, PromptIcon::None};
}

}  // namespace

bool ContainsChinese(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t unit = c.unicode();
        return std::any_of(std::begin(kChineseRanges), std::end(kChineseRanges),
                           [unit](const Range& r) { return unit >= r.from && unit <= r.to; });
    });
}

// Spaces, signs and full-width digits count as non-digits too, because only the code units from
// u'0' to u'9' pass.
bool ContainsNonDigit(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c < u'0' || c > u'9'; });
}

// Only the length is tested here; CheckPhoneRegAccount asks ContainsNonDigit separately about the
// characters.
bool IsPhoneNumberLength(const QString& text) {
    return text.trimmed().size() == kPhoneDigits;
}

std::optional<FieldProblem> CheckNewAccount(const NewAccountFields& f) {
    const QString id = f.edID.trimmed();
    const QString password = f.edPwd.trimmed();
    if (id.isEmpty())
        return info("edID", QStringLiteral("账号必须输入！"));
    // The size is taken after trimming, so " abc " counts as 3 and is refused. Testing for
    // emptiness first gives a blank field its own message.
    if (id.size() < kMinLength)
        return info("edID", QStringLiteral("账号长度必须大于4位！"));
    if (password.isEmpty())
        return info("edPwd", QStringLiteral("密码不可为空！"));
    if (password.size() < kMinLength)
        return info("edPwd", QStringLiteral("密码长度必须大于4位！"));
    // The confirmation compares what was typed, spaces included.
    if (f.edPwd != f.edPwd1)
        return info("edPwd", QStringLiteral("两次密码输入不一致！"));
    // Comes last, so a name that is also too short is refused for its length first.
    if (ContainsChinese(f.edID))
        return FieldProblem{QStringLiteral("edID"), kCaption, QStringLiteral("账号不支持中文."), PromptIcon::Error};
    return std::nullopt;
}

std::optional<FieldProblem> CheckNewPhoneAccount(const QString& phone, const QString& code) {
    if (phone.trimmed().isEmpty())
        return info("PhoneEdID", QStringLiteral("手机号必须输入！"));
    if (code.trimmed().isEmpty())
        return info("PhoneEditCode", QStringLiteral("验证码必须输入！"));
    return std::nullopt;
}

std::optional<FieldProblem> CheckPhoneRegAccount(const QString& edID, const QString& edPwd) {
    if (edID.trimmed().isEmpty())
        return info("edID", QStringLiteral("手机号必须输入！"));
    if (!IsPhoneNumberLength(edID))
        return info("edID", QStringLiteral("手机号长度必须大于11位！"));
    if (edPwd.trimmed().isEmpty())
        return info("edPwd", QStringLiteral("密码不可为空！"));
    if (ContainsNonDigit(edID))
        return FieldProblem{QStringLiteral("edID"), kCaption, QStringLiteral("手机号必须是数字."), PromptIcon::Error};
    return std::nullopt;
}

std::optional<FieldProblem> CheckChangePassword(const QString& edtID,
                                                const QString& edtOld,
                                                const QString& edtNew,
                                                const QString& edtNew1) {
    if (edtID.trimmed().isEmpty())
        return plain(QStringLiteral("帐号必须输入"));
    if (edtOld.trimmed().isEmpty())
        return plain(QStringLiteral("旧密码必须输入"));
    // The repetition must match exactly: "abcd" and "abcd " differ here, although the emptiness
    // test ignores outer spaces.
    if (edtNew.trimmed().isEmpty() || edtNew != edtNew1)
        return plain(QStringLiteral("两次新密码必须输入且必须保持一致"));
    // Trimmed on both sides, so adding a space to the old password does not make it a new one.
    if (edtOld.trimmed() == edtNew.trimmed())
        return plain(QStringLiteral("密码修改时新旧密码不能完全一致"));
    return std::nullopt;
}

std::optional<FieldProblem> CheckGetBackPassword(const GetBackPasswordFields& f) {
    // The array order is the order of refusal: both questions come before both answers. The
    // entries point into f, which outlives the loop, so no text is copied.
    const std::pair<const QString*, const char*> order[] = {
        {&f.edtID, "帐号不能为空"},   {&f.edBtd, "生日不能为空"}, {&f.edQ1, "问题1不能为空"},
        {&f.edQ2, "问题2不能为空"},   {&f.edA1, "答案1不能为空"}, {&f.edA2, "答案2不能为空"},
        {&f.edPwd, "新密码不能为空"},
    };
    for (const auto& [text, message] : order) {
        if (text->trimmed().isEmpty())
            return plain(QString::fromUtf8(message));
    }
    return std::nullopt;
}

}  // namespace oru::account
