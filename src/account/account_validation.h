// The account dialogs' field checks as plain functions: which field is refused first, with which message.
#pragma once

#include <QString>
#include <optional>

namespace oru::account {

// True when a UTF-16 code unit lies in one of the CJK ranges the account service refuses in account names
// (surrogates match none, so characters beyond the Basic Multilingual Plane do not count).
bool ContainsChinese(const QString& text);
// True when the text holds anything but "0" to "9"; the empty text gives false.
bool ContainsNonDigit(const QString& text);
// A mainland mobile number: exactly 11 digits once trimmed.
bool IsPhoneNumberLength(const QString& text);

enum class PromptIcon { None, Information, Error };

// The first refusal of a form: the field to focus (its object name; empty: focus stays) and the message box.
struct FieldProblem {
    QString field;
    QString caption;
    QString text;
    PromptIcon icon = PromptIcon::None;

    bool operator==(const FieldProblem&) const = default;
};

// Register by account name, first page of the register dialog (untrimmed texts).
struct NewAccountFields {
    QString edID;
    QString edPwd;
    QString edPwd1;
    QString edName;
    QString EditNo;
    QString edQ1;
    QString edA1;
};
std::optional<FieldProblem> CheckNewAccount(const NewAccountFields& fields);

// Register by phone on the register dialog's second page.
std::optional<FieldProblem> CheckNewPhoneAccount(const QString& phone, const QString& code);

// The phone register dialog: number (edID) and SMS code (edPwd).
std::optional<FieldProblem> CheckPhoneRegAccount(const QString& edID, const QString& edPwd);

// The change-password dialog.
std::optional<FieldProblem> CheckChangePassword(const QString& edtID,
                                                const QString& edtOld,
                                                const QString& edtNew,
                                                const QString& edtNew1);

// The recover-password dialog's seven fields.
struct GetBackPasswordFields {
    QString edtID;
    QString edBtd;
    QString edQ1;
    QString edA1;
    QString edQ2;
    QString edA2;
    QString edPwd;
};
std::optional<FieldProblem> CheckGetBackPassword(const GetBackPasswordFields& fields);

}  // namespace oru::account
