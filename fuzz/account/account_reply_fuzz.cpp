// Feeds arbitrary reply bodies to the account reply reader, the sender's classification, the own senders' reading
// (registration, adding a sub-account) and the login reply's handling (sub-account lists included).
#include <QJsonArray>
#include <QJsonDocument>
#include <cstddef>
#include <cstdint>

#include "account/account_reply.h"
#include "account/account_service.h"
#include "account/small_account.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the character set, the caption and the credential state; the rest is the body.
    static const char* const kContentTypes[] = {"", "application/json; charset=utf-8",
                                                "application/json; charset=UTF-16LE", "text/html; charset=bogus"};
    const uint8_t selector = data[0];
    oru::account::AccountHttpOutcome outcome;
    outcome.contentType = QString::fromLatin1(kContentTypes[selector & 3]);
    outcome.status = (selector & 0x40) ? 500 : 200;
    outcome.body = QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QString caption = (selector & 4) ? QStringLiteral("登录失败") : QString();

    const oru::account::AccountReply reply = oru::account::ClassifyAccountReply(outcome, caption, selector & 8);
    oru::account::AccountSession session;
    session.login_credential = QStringLiteral("c");
    oru::account::ApplyAccountReply(reply, &session);
    if (reply.ok()) {
        // What the login flows do next with the data text.
        const QJsonDocument document = QJsonDocument::fromJson(reply.ResultStr.toUtf8());
        oru::account::AccountReplyText(reply.data, QStringLiteral("user_id"));
        // No prompts are attached: the handling reads everything and shows nothing.
        static oru::account::AccountService service(oru::account::AccountServiceSettings{});
        service.LoginParamReturn(session, QStringLiteral("a"), reply.ResultStr);
        oru::account::SmallAccountsFromAddReply(document.array());
        oru::account::SmallAccountsFromLogin(
            document.object().value(QStringLiteral("ext")).toObject().value(QStringLiteral("small_list")).toArray());
    }
    oru::account::ParseAccountReply(outcome.body, outcome.contentType);
    // How the registration and sub-account senders read the same bytes.
    const oru::account::OwnReply own = oru::account::ReadOwnReply(outcome);
    oru::account::AccountReplyText(own.reply.value(QStringLiteral("data")).toObject(), QStringLiteral("user_id"));
    return 0;
}
