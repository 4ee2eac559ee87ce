// The signed envelope against requests worked out by hand: packed "ext", sort order, sign and form body.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include "account/account_params.h"
#include "account/form_encoding.h"

namespace oru::account {
namespace {

// The key text is joined straight onto the canonical text with no separator before hashing, so the
// pinned digests below hold only for this exact string.
const QString kKey = QStringLiteral("aB3dE5fG7hJ9kL1mN3pQ5rS7tU9vW1xY3zA5bC7dE9fG1hJ3kL5mN7pQ9rS1tU3v");

// The digest of a canonical text in which every non-ASCII character has already been written as '?'.
QString md5Of(const QByteArray& digested) {
    // Hashes the bytes exactly as given, so the caller must already have written the '?'
    // characters and appended the key. toHex yields 32 lower-case ASCII digits, which fromLatin1
    // converts without loss.
    return QString::fromLatin1(QCryptographicHash::hash(digested, QCryptographicHash::Md5).toHex());
}

// One request at each stage of its making: input entries, packed extension, sorted list, digested
// text and form body. Keeping the stages in separate columns lets a failing row show which step
// went wrong.
struct EnvelopeCase {
    const char* label;
    // Entries as "name=value" in deliberately unsorted order. Neither "ext" nor "sign" belongs
    // here, because BuildAccountParams adds both.
    QStringList outer;
    // These end up inside "ext" as JSON members in the order given, and never appear as entries of
    // their own.
    QStringList extension;
    QByteArray extJson;         // the packed extension, written by hand
    QString extBase64;          // from `base64` over extJson
    QStringList sortedEntries;  // before "sign"
    QByteArray digested;        // what the digest covers, non-ASCII already '?'
    QString pinnedSign;         // from `md5sum`, empty when not pinned
    QByteArray bodyWithoutSign;
};

std::vector<EnvelopeCase> envelopeCases() {
    // Kept in a local because the same text recurs in the sorted entries, the digested text and
    // the body. It holds no '+' or '/', so escaping the two '=' at its end is enough for the body.
    const QString e1 = QStringLiteral("eyJnYW1lX2lkIjoiOSIsImV2ZW50IjoicGFzc3dvcmQifQ==");
    const QString e2 =
        QStringLiteral("eyJ1c2VybmFtZSI6IuW8oOS4iSIsIm9zIjoiTGludXggTWludCAyMSAiLCJub3RlIjoiYVwiYlxcYy9kIn0=");
    return {
        {"ascii login with an empty code_type",
         {"platform=pc01", "cpgameid=77", "subject=sub", "username=alice", "password=pw 1", "code_type=", "yx_extend="},
         {"game_id=9", "event=password"},
         R"({"game_id":"9","event":"password"})",
         e1,
         {"code_type=", "cpgameid=77", "ext=" + e1, "password=pw 1", "platform=pc01", "subject=sub", "username=alice",
          "yx_extend="},
         "code_type=&cpgameid=77&ext=" + e1.toLatin1() +
             "&password=pw 1&platform=pc01&subject=sub&username=alice&yx_extend=" + kKey.toLatin1(),
         QStringLiteral("dd097910c22ada725f73039515b10225"),
         "code_type=&cpgameid=77&ext=" + e1.toLatin1().replace("=", "%3D") +
             "&password=pw+1&platform=pc01&subject=sub&username=alice&yx_extend="},
        {"chinese and a character outside the basic plane; JSON escapes",
         {QStringLiteral("username=张三"), "platform=p", QStringLiteral("nick=😀 张三")},
         {QStringLiteral("username=张三"), "os=Linux Mint 21 ", R"(note=a"b\c/d)"},
         R"({"username":"张三","os":"Linux Mint 21 ","note":"a\"b\\c/d"})",
         e2,
         {"ext=" + e2, QStringLiteral("nick=😀 张三"), "platform=p", QStringLiteral("username=张三")},
         "ext=" + e2.toLatin1() + "&nick=?? ??&platform=p&username=??" + kKey.toLatin1(),
         QStringLiteral("c5cbf786576de6794e5cad52e4088a17"),
         "ext=" + e2.toLatin1().replace("=", "%3D") +
             "&nick=%F0%9F%98%80+%E5%BC%A0%E4%B8%89&platform=p&username=%E5%BC%A0%E4%B8%89"},
        {"capitals and underscores sort by the lower-case names",
         {"userid=1", "username=u", "sdkAppid=A", "user_id=1", "subject=s", "agreement=1"},
         {},
         "{}",
         QStringLiteral("e30="),
         {"agreement=1", "ext=e30=", "sdkAppid=A", "subject=s", "user_id=1", "userid=1", "username=u"},
         "agreement=1&ext=e30=&sdkAppid=A&subject=s&user_id=1&userid=1&username=u" + kKey.toLatin1(),
         QString(),
         "agreement=1&ext=e30%3D&sdkAppid=A&subject=s&user_id=1&userid=1&username=u"},
    };
}

// Walks each row through packing, sorting, signing and encoding in that order, so the first
// failure reported is the one closest to the cause.
TEST(BuildAccountParams, MatchesRequestsWorkedByHand) {
    for (const EnvelopeCase& c : envelopeCases()) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PackExtensionJson(c.extension), c.extJson);
        // Compares two hand-written columns with each other, so a slip in the table is not
        // mistaken for a fault in the packing.
        EXPECT_EQ(QString::fromLatin1(c.extJson.toBase64()), c.extBase64);

        const QStringList entries = BuildAccountParams(c.outer, c.extension, kKey);
        // The extra entry is "sign": the first row has seven outer entries plus "ext", so nine are
        // expected. The assertion must stop the test here, since last() below needs a non-empty
        // list.
        ASSERT_EQ(entries.size(), c.sortedEntries.size() + 1);
        EXPECT_EQ(entries.mid(0, c.sortedEntries.size()), c.sortedEntries);
        // Computed from the hand-written text and not from the returned entries, so a wrong sort
        // order or a wrong replacement character changes one side only.
        const QString sign = md5Of(c.digested);
        // Where a digest was pinned, this ties md5Of and the digested column to a value obtained
        // outside Qt. The third row has none and relies on the computed digest alone.
        if (!c.pinnedSign.isEmpty()) {
            EXPECT_EQ(sign, c.pinnedSign);
        }
        // The signature is appended after sorting and stays last. Sorted with the others in the
        // first row, "sign" would have landed before "subject".
        EXPECT_EQ(entries.last(), "sign=" + sign);

        // The signature is hex digits only, so form encoding leaves it as it is and it can be
        // appended directly to the expected body.
        EXPECT_EQ(FormBody(entries), c.bodyWithoutSign + "&sign=" + sign.toLatin1());
    }
}

TEST(BuildAccountParams, SignsWithTheKeyItIsGiven) {
    // An empty extension still produces an "ext" entry: it packs to "{}", whose base64 is "e30=".
    // The list therefore holds ext, platform and sign.
    const QStringList a = BuildAccountParams({"platform=p"}, {}, kKey);
    const QStringList b = BuildAccountParams({"platform=p"}, {}, QStringLiteral("other"));
    // The first two entries do not depend on the key; only the signature may differ between the
    // two lists.
    EXPECT_EQ(a.mid(0, 2), b.mid(0, 2));
    EXPECT_NE(a.last(), b.last());
    // "platform=p" and the key "other" run together as "platform=pother", which shows that no '&'
    // comes between the last entry and the key.
    EXPECT_EQ(b.last(), "sign=" + md5Of("ext=e30=&platform=pother"));
}

// The environment of the requests worked by hand below.
AccountEnvironment workedEnvironment() {
    // Each value is short and distinct, so a value that lands under the wrong name in a worked
    // request shows up in the comparison.
    AccountEnvironment env;
    env.record.sPlatform = "p";
    env.record.sCpGameId = "c";
    env.record.sSubject = "s";
    env.record.sGameId = "g";
    env.record.sAgentId = "ag";
    env.record.sPlaceId = "pl";
    env.record.sPromoteId = "pr";
    env.record.sSdkAppId = "a";
    env.record.sSdkAppKey = "k";
    env.record.sSdkChannel = "ch";
    env.record.sAppName = QStringLiteral("奥鲁");
    // A number here, but packed as text: the registration below expects "server_id":"7" with
    // quotes.
    env.serverId = 7;
    // The trailing space must survive into the packed JSON, where both worked requests expect "Win
    // " untrimmed.
    env.osName = "Win ";
    env.deviceId = "D";
    env.computerName = "PC";
    env.equipmentNumber = "E";
    return env;
}

// The real name travels percent-encoded once in the entry (so the signature covers that form) and twice in the
// body. Values worked by hand for a whole real-name request.
TEST(PrepareAccountPost, RealNameRequestWorkedByHand) {
    const AccountEnvironment env = workedEnvironment();
    AccountSession session;
    // Travels as the outer entry "userid", whereas user_name goes into the extension as
    // "username".
    session.ext_uid = "eu";
    session.small_id = "9";
    session.token = "t";
    session.sessionid = "ss";
    session.user_name = "bob";

    // The two strings are taken by position: the first becomes "truename" and the second
    // "id_card".
    const AccountPost post =
        PrepareAccountPost(AccountRequest::RealNameParam, {QStringLiteral("李 四"), "11010519491231002X"}, env, session,
                           "http://127.0.0.1:8080", kKey);
    EXPECT_EQ(post.url, "http://127.0.0.1:8080/v1/bind_name");
    EXPECT_EQ(post.caption, QStringLiteral("实名认证"));

    // The extension list is sorted before packing.
    const QByteArray json =
        R"({"alliance":"","app_ver":"23.7.21.0","device_id":"D","device_name":"PC","domain":"",)"
        R"("equipment_num":"E","game_name":"奥鲁","height":"768","model":"pc","os":"Win ","place_id":"pl",)"
        R"("promote_id":"pr","promotion_id":"","promotion_type":"","sdk_app_id":"a","sdk_app_key":"k",)"
        R"("sdk_channel":"ch","sdk_ver":"1.0.0","sessionid":"ss","token":"t","username":"bob","width":"1024"})";
    const QByteArray ext = json.toBase64();
    // The name is already percent-encoded here, so it is plain ASCII and no '?' appears: "李 四"
    // becomes %E6%9D%8E, a '+' for the space, then %E5%9B%9B.
    const QByteArray digested = "cpgameid=c&ext=" + ext +
                                "&game_id=g&id_card=11010519491231002X&platform=p&small_id=9&subject=s"
                                "&truename=%E6%9D%8E+%E5%9B%9B&userid=eu&yx_extend=" +
                                kKey.toLatin1();
    // Checks the hand-written text against the pinned digest first. If this fails, the expected
    // values in the test are inconsistent, whatever PrepareAccountPost returned.
    EXPECT_EQ(md5Of(digested), "193e1c56e6bf6a1ba8c1f07047c0ce1a");

    const QStringList expected = {"cpgameid=c",
                                  "ext=" + QString::fromLatin1(ext),
                                  "game_id=g",
                                  "id_card=11010519491231002X",
                                  "platform=p",
                                  "small_id=9",
                                  "subject=s",
                                  "truename=%E6%9D%8E+%E5%9B%9B",
                                  "userid=eu",
                                  "yx_extend=",
                                  "sign=193e1c56e6bf6a1ba8c1f07047c0ce1a"};
    EXPECT_EQ(post.entries, expected);
    // The second encoding turns each '%' into "%25" and the '+' into "%2B", so "%8E+%E5" is sent
    // as "%258E%2B%25E5". QByteArray::replace edits in place, hence the copy of the const ext. The
    // three replacements can run in any order, as none of them produces a character that another
    // one looks for.
    EXPECT_EQ(post.body,
              "cpgameid=c&ext=" + QByteArray(ext).replace("+", "%2B").replace("/", "%2F").replace("=", "%3D") +
                  "&game_id=g&id_card=11010519491231002X&platform=p&small_id=9&subject=s"
                  "&truename=%25E6%259D%258E%2B%25E5%259B%259B&userid=eu&yx_extend="
                  "&sign=193e1c56e6bf6a1ba8c1f07047c0ce1a");
}

// Registration by name: "sdkAppid" keeps its capitals but sorts as lower case, the extension keeps the order the
// entries were added in, and spaces travel as "+". Values worked by hand.
TEST(PrepareAccountPost, NameRegistrationWorkedByHand) {
    const AccountEnvironment env = workedEnvironment();
    AccountSession session;
    // A marker value: the expected JSON has no "token" member, so a token that leaked into the
    // registration would break the comparison.
    session.token = "not sent";

    // The blank strings are not dropped: truename, id_card, question and answer stay in the packed
    // JSON as empty members. "agreement" and "type" are not passed in; PrepareAccountPost supplies
    // both as 1.
    const AccountPost post = PrepareAccountPost(AccountRequest::NewAccount, {"new player", "pw 1", "", "", "", ""}, env,
                                                session, "http://127.0.0.1:8080", kKey);
    EXPECT_EQ(post.url, "http://127.0.0.1:8080/v1/reg");
    const QByteArray json =
        R"({"game_id":"g","server_id":"7","agent_id":"ag","truename":"","id_card":"","question":"","answer":"",)"
        R"("place_id":"pl","promote_id":"pr","type":"1","sdk_app_id":"a","sdk_app_key":"k","sdk_channel":"ch",)"
        R"("width":"1024","height":"768","os":"Win ","device_id":"D","model":"pc","sdk_ver":"1.0.0",)"
        R"("app_ver":"23.7.21.0","domain":"","alliance":"","promotion_id":"","promotion_type":""})";
    const QByteArray ext = json.toBase64();
    // The spaces in "pw 1" and "new player" are digested as spaces; they turn into '+' only in the
    // body checked at the end.
    EXPECT_EQ(md5Of("agreement=1&cpgameid=c&ext=" + ext +
                    "&password=pw 1&platform=p&sdkAppid=a&subject=s&username=new player&yx_extend=" + kKey.toLatin1()),
              "66c228d7ef2e0fdd261bac238cda5d3a");
    const QStringList expected = {"agreement=1",
                                  "cpgameid=c",
                                  "ext=" + QString::fromLatin1(ext),
                                  "password=pw 1",
                                  "platform=p",
                                  "sdkAppid=a",
                                  "subject=s",
                                  "username=new player",
                                  "yx_extend=",
                                  "sign=66c228d7ef2e0fdd261bac238cda5d3a"};
    EXPECT_EQ(post.entries, expected);
    EXPECT_EQ(post.body, "agreement=1&cpgameid=c&ext=" +
                             QByteArray(ext).replace("+", "%2B").replace("/", "%2F").replace("=", "%3D") +
                             "&password=pw+1&platform=p&sdkAppid=a&subject=s&username=new+player&yx_extend="
                             "&sign=66c228d7ef2e0fdd261bac238cda5d3a");
}

// Uses the overload that reads the address and key from SiteSettings. The environment is left at
// its defaults, so platform, cpgameid and subject are expected as empty entries and not as absent
// ones.
TEST(PrepareAccountPost, TakesAddressAndKeyFromTheSiteSettings) {
    config::SiteSettings settings = config::SiteSettings::defaults();
    settings.accountBaseUrl = "http://127.0.0.1:1";
    settings.accountSignKey = kKey;
    AccountSession session;
    // The login's code_type comes from the session, not from the two strings passed in, which are
    // the name and the password.
    session.code_type = "5";
    const AccountPost post = PrepareAccountPost(AccountRequest::LoginParam, {"a", "b"}, {}, session, settings);
    EXPECT_EQ(post.url, "http://127.0.0.1:1/v1/login");
    EXPECT_EQ(post.caption, QStringLiteral("登录失败"));
    // Eight sorted entries plus the signature. Stopping on a mismatch keeps the fixed indexes
    // below within the list.
    ASSERT_EQ(post.entries.size(), 9);
    EXPECT_EQ(post.entries.mid(0, 2), QStringList({"code_type=5", "cpgameid="}));
    EXPECT_TRUE(post.entries[2].startsWith("ext="));
    EXPECT_EQ(post.entries.mid(3, 5), QStringList({"password=b", "platform=", "subject=", "username=a", "yx_extend="}));
    // Rebuilds the digested text from the returned entries, which avoids spelling out "ext" for a
    // default environment. Every value here is ASCII, so toLatin1 needs no '?' step.
    const QByteArray digested = post.entries.mid(0, 8).join('&').toLatin1() + kKey.toLatin1();
    EXPECT_EQ(post.entries.last(), "sign=" + md5Of(digested));
    EXPECT_TRUE(post.body.endsWith("&sign=" + md5Of(digested).toLatin1()));
}

// Each member written alone must read back the way Qt's own JSON writer writes it.
TEST(PackExtensionJson, EscapesLikeAJsonWriter) {
    const QString values[] = {"plain",
                              "quote\"",
                              "back\\slash",
                              "slash/",
                              "line\nbreak\r\t",
                              QString(QChar(1)),
                              QString(QChar(0x1f)),
                              QStringLiteral("中文"),
                              QString(QChar(0x7f)),
                              "",
                              "a=b=c"};
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        QJsonObject object;
        object.insert("k", value);
        // One member at a time, because QJsonObject orders its keys while PackExtensionJson keeps
        // the order of the entries; with several members the two outputs could differ for that
        // reason alone.
        EXPECT_EQ(PackExtensionJson({"k=" + value}), QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
}

// "width" before "app_ver" is not alphabetical, so a packer built on QJsonObject would fail here.
// The address keeps its own '=' because only the first one separates name from value.
TEST(PackExtensionJson, KeepsEntryOrderAndSplitsAtTheFirstEqualsSign) {
    EXPECT_EQ(PackExtensionJson({"width=1024", "app_ver=23.7.21.0", "extra_param=http://h/?a=b"}),
              R"({"width":"1024","app_ver":"23.7.21.0","extra_param":"http://h/?a=b"})");
}

TEST(FormUrlEncode, KeepsOnlyTheUnreservedSet) {
    struct Case {
        QString text;
        QByteArray encoded;
    };
    // The set differs from QUrl::toPercentEncoding, which leaves '~' alone, encodes '*' and writes
    // a space as "%20". Non-ASCII text is encoded per UTF-8 byte, so "é" gives two escapes.
    const Case cases[] = {
        {"AZaz09*-._", "AZaz09*-._"},    {"a b", "a+b"}, {"+/=", "%2B%2F%3D"}, {"~!'()&%", "%7E%21%27%28%29%26%25"},
        {QStringLiteral("é"), "%C3%A9"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormUrlEncode(c.text), c.encoded) << c.text.toStdString();
}

}  // namespace
}  // namespace oru::account
