// Gate codec: header and account record layouts, the gate text alphabet, the AES message coder, packet framing.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <openssl/evp.h>
#include <memory>

#include "config/site_settings.h"
#include "gatelink/default_message.h"
#include "gatelink/gate_text.h"
#include "gatelink/message_coder.h"
#include "gatelink/packet.h"
#include "gatelink/user_entry.h"

using namespace oru::gatelink;

namespace {

QByteArray alphabet() {
    return oru::config::SiteSettings::defaults().gateAlphabet.toLatin1();
}

// The same seed gives the same bytes in every run, so a failing case can be repeated.
QByteArray randomBytes(int n, quint32 seed) {
    QRandomGenerator rng(seed);
    QByteArray out(n, '\0');
    for (char& c : out)
        c = static_cast<char>(rng.bounded(256));
    return out;
}

// Rewrites gate text into the standard Base64 alphabet, symbol by symbol.
QByteArray toStandardAlphabet(const QByteArray& gate) {
    // A symbol's position in the alphabet is its 6-bit value, so the same position in the standard
    // alphabet gives the matching Base64 symbol. The padding sign has no position and is copied.
    // Input must hold only alphabet symbols and padding.
    static const QByteArray standard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray out;
    for (char c : gate)
        out.append(c == '=' ? '=' : standard[alphabet().indexOf(c)]);
    return out;
}

}  // namespace

// The header is 12 bytes: Recog takes four from offset 0, and Ident, Param, Tag and Series take
// two each from 4, 6, 8 and 10. With the low byte first, "feffffff" is 0xfffffffe or -2, and
// "f801" is 0x01f8 or 504.
TEST(GateDefaultMessage, FieldsSitAtTheirLittleEndianOffsets) {
    const QByteArray raw = QByteArray::fromHex(
        "feffffff"
        "f801"
        "0200"
        "0300"
        "0400");
    const TDefaultMessage m = TDefaultMessage::fromBytes(raw);
    EXPECT_EQ(m.Recog, -2);
    EXPECT_EQ(m.Ident, 504);
    EXPECT_EQ(m.Param, 2);
    EXPECT_EQ(m.Tag, 3);
    EXPECT_EQ(m.Series, 4);
    EXPECT_EQ(m.toBytes(), raw);
    // Short input reads as zero-filled.
    EXPECT_EQ(TDefaultMessage::fromBytes(QByteArray::fromHex("0100")).Recog, 1);
}

TEST(GateUserEntry, FourteenLengthPrefixedFieldsIn249Bytes) {
    TUserEntry e;
    e.sAccount = "player0001";
    e.sQuiz = "q";
    e.sAnswer2 = "answer-two12";
    // The e-mail is the last field: its length byte sits at 208 and its 40 characters fill 209 to
    // 248, which ends the record at 249 bytes.
    e.sEMail = QByteArray(40, 'm');
    QByteArray raw;
    ASSERT_TRUE(e.toBytes(&raw));
    ASSERT_EQ(raw.size(), TUserEntry::kSize);
    // Each entry gives the offset of a length byte and the text expected right behind it. The
    // entry at 11 is a field left unset, which must have length 0.
    const struct {
        int offset;
        QByteArray text;
    } fields[] = {{0, "player0001"}, {73, "q"}, {128, "answer-two12"}, {208, QByteArray(40, 'm')}, {11, ""}};
    for (const auto& f : fields) {
        // The cast matters where char is signed: a length byte above 127 would read as negative.
        EXPECT_EQ(static_cast<unsigned char>(raw[f.offset]), f.text.size()) << f.offset;
        EXPECT_EQ(raw.mid(f.offset + 1, f.text.size()), f.text) << f.offset;
    }
    EXPECT_EQ(TUserEntry::fromBytes(raw), e);

    // A length byte beyond the field is clamped; a text beyond it is refused.
    raw[0] = static_cast<char>(200);
    // The account field has room for 10 characters, as the next length byte is at 11. A claimed
    // length of 200 is therefore cut to 10 and gives the same account back.
    EXPECT_EQ(TUserEntry::fromBytes(raw).sAccount, "player0001");
    // Eleven characters are one too many for this field, so toBytes reports false instead of
    // shortening the password.
    e.sPassword = "elevenchars";
    EXPECT_FALSE(e.toBytes(&raw));
}

// Gate text carries 6 bits per symbol, which needs exactly 64 of them. The padding sign must stay
// outside the alphabet, or the end of a text could not be told from data.
TEST(GateText, SiteAlphabetIsUsable) {
    const QByteArray a = alphabet();
    ASSERT_EQ(a.size(), 64);
    EXPECT_EQ(a.indexOf('='), -1);
    EXPECT_EQ(a.indexOf('#'), -1) << "the alphabet must not contain the packet marks";
    EXPECT_EQ(a.indexOf('!'), -1);
}

// Three bytes become four symbols and the last group is padded to four. So 32 bytes make 11
// groups, 44 symbols, and the last group holds two bytes and one padding sign; 33 bytes fill the
// same 44 symbols with no padding.
TEST(GateText, LengthsAndPadding) {
    const struct {
        int bytes;
        int length;
        int padding;
    } cases[] = {{0, 0, 0}, {1, 4, 2}, {2, 4, 1}, {3, 4, 0}, {4, 8, 2}, {32, 44, 1}, {33, 44, 0}};
    for (const auto& c : cases) {
        const QByteArray bytes = randomBytes(c.bytes, c.bytes + 1);
        const QByteArray text = GateEncodeBytes(bytes, alphabet());
        EXPECT_EQ(text.size(), c.length) << c.bytes;
        EXPECT_EQ(text.count('='), c.padding) << c.bytes;
        EXPECT_TRUE(text.endsWith(QByteArray(c.padding, '='))) << c.bytes;
        // Starts as false, so the check below passes only if the decoder itself sets it.
        bool ok = false;
        EXPECT_EQ(GateDecodeBytes(text, alphabet(), &ok), bytes) << c.bytes;
        EXPECT_TRUE(ok);
    }
}

// Lengths 0 to 69 go through all three remainders of a division by three, so full groups and both
// kinds of padded group are compared with Qt's own Base64.
TEST(GateText, BitGroupingIsBase64s) {
    for (int n = 0; n < 70; ++n) {
        const QByteArray bytes = randomBytes(n, 1000 + n);
        EXPECT_EQ(toStandardAlphabet(GateEncodeBytes(bytes, alphabet())), bytes.toBase64()) << n;
    }
}

TEST(GateText, LineBreakAtAGroupStartIsSkipped) {
    const QByteArray bytes = randomBytes(30, 7);
    const QByteArray text = GateEncodeBytes(bytes, alphabet());
    for (const char* lineBreak : {"\n", "\r"}) {
        QByteArray broken = text;
        // The break at 8 goes in before the one at 0. The other way round, the first insertion
        // would shift the text by one and the second break would land inside a group.
        broken.insert(8, lineBreak);
        broken.insert(0, lineBreak);
        bool ok = false;
        EXPECT_EQ(GateDecodeBytes(broken, alphabet(), &ok), bytes);
        EXPECT_TRUE(ok);
    }
}

TEST(GateText, MalformedTextNeverFailsHard) {
    // Set to true before each check, so a false afterwards comes from the decoder. Bad input still
    // gives bytes: four unknown characters count as one group and yield three.
    bool ok = true;
    // Characters outside the alphabet.
    EXPECT_EQ(GateDecodeBytes(QByteArray("\x01\xff#!", 4), alphabet(), &ok).size(), 3);
    EXPECT_FALSE(ok);
    // A last group of fewer than four characters.
    const QByteArray text = GateEncodeBytes("abcdef", alphabet());
    ok = true;
    // Seven symbols are one full group and three more: 3 + 2 bytes, "abcde".
    EXPECT_EQ(GateDecodeBytes(text.left(7), alphabet(), &ok), QByteArray("abcde"));
    EXPECT_FALSE(ok);
    ok = true;
    // The fifth symbol alone carries 6 bits, too few for a byte, so only the first group's "abc"
    // remains.
    EXPECT_EQ(GateDecodeBytes(text.left(5), alphabet(), &ok), QByteArray("abc"));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(GateDecodeBytes("\n", alphabet()).isEmpty());
    EXPECT_TRUE(GateDecodeBytes("", alphabet()).isEmpty());
}

// The three Chinese characters take three bytes each in UTF-8 and the rest one each, 16 bytes in
// all. Decoding is checked both as raw bytes and as text.
TEST(GateText, TextsTravelAsUtf8) {
    EXPECT_TRUE(GateEncodeText(QString(), alphabet()).isEmpty());
    const QString text = QStringLiteral("服务器 key=42");
    EXPECT_EQ(GateDecodeBytes(GateEncodeText(text, alphabet()), alphabet()), text.toUtf8());
    EXPECT_EQ(GateDecodeText(GateEncodeText(text, alphabet()), alphabet()), text);
}

// FIPS 197 appendix A.1 (key expansion) and C.1 (AES-128 cipher example).
TEST(GateMessageCoder, KeyExpansionMatchesFips197) {
    const TMessageCoder coder(QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c"), alphabet());
    // The schedule has 44 words, four for each of the rounds 0 to 10, with the first key byte in
    // the top bits of a word. Checking words from several rounds catches an error that only shows
    // later in the expansion.
    const auto& w = coder.ECKey128();
    EXPECT_EQ(w[4], 0xa0fafe17u);
    EXPECT_EQ(w[5], 0x88542cb1u);
    EXPECT_EQ(w[9], 0x7a96b943u);
    EXPECT_EQ(w[20], 0xd4d1c6f8u);
    EXPECT_EQ(w[40], 0xd014f9a8u);
    EXPECT_EQ(w[41], 0xc9ee2589u);
    EXPECT_EQ(w[43], 0xb6630ca6u);

    // Equivalent inverse cipher: rounds 0 and 10 unchanged, rounds 1 to 9 through InvMixColumns.
    const auto& dw = coder.DCKey128();
    // The decryption words keep the order of the encryption words and are not reversed by round,
    // so equal indexes can be compared.
    for (int i : {0, 1, 2, 3, 40, 41, 42, 43})
        EXPECT_EQ(dw[i], w[i]) << i;
    EXPECT_EQ(dw[36], 0x0c7b5a63u);
    EXPECT_EQ(dw[37], 0x1319eafeu);
    EXPECT_EQ(dw[38], 0xb0398890u);
    EXPECT_EQ(dw[39], 0x664cfbb4u);
    EXPECT_EQ(dw[4], 0x2b3708a7u);  // InvMixColumns(a0fafe17)
}

TEST(GateMessageCoder, BlockOperationMatchesFips197) {
    const TMessageCoder coder(QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"), alphabet());
    const QByteArray plain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray cipher = QByteArray::fromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
    EXPECT_EQ(coder.encryptBlocks(plain), cipher);
    EXPECT_EQ(coder.decryptBlocks(cipher), plain);
}

// Our block operations against OpenSSL's AES-128-ECB over random keys and several blocks at once.
TEST(GateMessageCoder, BlockOperationsAgreeWithOpenSsl) {
    for (quint32 seed = 1; seed <= 200; ++seed) {
        const QByteArray key = randomBytes(16, seed);
        // The length runs through one to four blocks: seed 1 gives 32 bytes, seed 3 gives 64 and
        // seed 4 gives 16.
        const QByteArray plain = randomBytes(16 * (1 + seed % 4), seed + 1000);
        // An ASSERT leaves the test function early, and the smart pointer frees the context then
        // too.
        const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                                   &EVP_CIPHER_CTX_free);
        ASSERT_EQ(EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr,
                                     reinterpret_cast<const unsigned char*>(key.constData()), nullptr),
                  1);
        // Without padding, whole blocks come out of EVP_EncryptUpdate completely, so no final call
        // is needed and the size equals that of the input.
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
        QByteArray expected(plain.size(), '\0');
        int written = 0;
        ASSERT_EQ(EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(expected.data()), &written,
                                    reinterpret_cast<const unsigned char*>(plain.constData()),
                                    static_cast<int>(plain.size())),
                  1);
        ASSERT_EQ(written, plain.size());

        const TMessageCoder coder(key, alphabet());
        EXPECT_EQ(coder.encryptBlocks(plain), expected) << "seed " << seed;
        EXPECT_EQ(coder.decryptBlocks(expected), plain) << "seed " << seed;
        // A trailing partial block is left out.
        EXPECT_EQ(coder.encryptBlocks(plain + "tail"), expected) << "seed " << seed;
    }
}

TEST(GateMessageCoder, MessagesRoundTripAsTwoIndependentBlocks) {
    const TMessageCoder coder(oru::config::SiteSettings::defaults().gateDefaultPassword.toLatin1(), alphabet());
    const TDefaultMessage m{-3, 509, 7, 8, 9};
    const QByteArray text = coder.EncodeMessage(m);
    // The 12 header bytes are zero-filled to 32, two AES blocks, and 32 bytes make 44 symbols with
    // one padding sign.
    ASSERT_EQ(text.size(), 44);
    EXPECT_EQ(text.count('='), 1);
    const QByteArray bytes = coder.DecodeMessage(text);
    ASSERT_EQ(bytes.size(), 32);
    // The header is read from the first 12 of the 32 bytes; the 20 behind it are the zero fill
    // checked next.
    EXPECT_EQ(TDefaultMessage::fromBytes(bytes), m);
    EXPECT_EQ(bytes.mid(12), QByteArray(20, '\0'));

    // Electronic codebook: equal plain blocks give equal cipher blocks.
    const QByteArray twice = QByteArray(16, 'k') + QByteArray(16, 'k');
    // This EncodeMessage takes raw bytes instead of a header. Undoing only the gate text leaves
    // the cipher blocks to compare.
    const QByteArray cipher = GateDecodeBytes(coder.EncodeMessage(twice), alphabet());
    EXPECT_EQ(cipher.left(16), cipher.mid(16, 16));

    // Bytes beyond the 32nd are ignored; a short value is zero-filled before deciphering.
    EXPECT_EQ(coder.DecodeMessage(text + GateEncodeBytes("more", alphabet())), bytes);
    EXPECT_EQ(coder.DecodeMessage(QByteArrayView()), coder.decryptBlocks(QByteArray(32, '\0')));

    // The text is in the coder's own alphabet.
    const QByteArray rotated = alphabet().mid(1) + alphabet().left(1);
    const TMessageCoder other(oru::config::SiteSettings::defaults().gateDefaultPassword.toLatin1(), rotated);
    EXPECT_NE(other.EncodeMessage(m), text);
    EXPECT_EQ(TDefaultMessage::fromBytes(other.DecodeMessage(other.EncodeMessage(m))), m);
}

// The key is the first 16 bytes of the password, so the longer one must give the same words in
// both schedules as its 16-byte beginning.
TEST(GateMessageCoder, PasswordKeySetup) {
    const QByteArray sixteen = "0123456789abcdef";
    TMessageCoder longer(sixteen + "-and-more-characters", alphabet());
    TMessageCoder exact(sixteen, alphabet());
    EXPECT_EQ(longer.ECKey128(), exact.ECKey128());
    EXPECT_EQ(longer.DCKey128(), exact.DCKey128());

    // A short password is zero-filled to 16 bytes.
    TMessageCoder shortPassword("abc", alphabet());
    TMessageCoder zeroFilled(QByteArray("abc") + QByteArray(13, '\0'), alphabet());
    EXPECT_EQ(shortPassword.ECKey128(), zeroFilled.ECKey128());

    // Counts key expansions. Setting the password already in use must not repeat the work, and a
    // different one must add exactly one.
    const int setups = exact.keySetupCount();
    exact.setPassWord(sixteen);
    EXPECT_EQ(exact.keySetupCount(), setups);
    exact.setPassWord("another password");
    EXPECT_EQ(exact.keySetupCount(), setups + 1);
    EXPECT_EQ(exact.PassWord(), "another password");
    EXPECT_NE(exact.ECKey128(), longer.ECKey128());
}

// A packet runs from the first start mark to the first end mark after it, so "#a#b!c" holds "a#b"
// and leaves "c". Text in front of the start is dropped. An unfinished packet stays in rest from
// its start mark, and a buffer without a start mark leaves nothing.
TEST(GatePacket, ExtractPacketCases) {
    const struct {
        const char* buffer;
        const char* content;
        const char* rest;
    } cases[] = {
        {"#ab!cd", "ab", "cd"}, {"xy#ab!", "ab", ""}, {"#abc", "", "#abc"},   {"abc!", "", ""},
        {"", "", ""},           {"#", "", "#"},       {"x", "", ""},          {"a#", "", "#"},
        {"#!rest", "", "rest"}, {"!#ab!", "ab", ""},  {"#a#b!c", "a#b", "c"}, {"ab!#cd!", "cd", ""},
        {"ab!#c", "", "#c"},
    };
    for (const auto& c : cases) {
        const ExtractedPacket p = ExtractPacket(QByteArray(c.buffer));
        EXPECT_EQ(p.content, QByteArray(c.content)) << c.buffer;
        EXPECT_EQ(p.rest, QByteArray(c.rest)) << c.buffer;
    }
}

TEST(GatePacket, KindsAndFraming) {
    // A leading plus sign decides before the length does, as the 61-character case below shows.
    // Otherwise 44 characters, the size of an enciphered header, divide short packets from
    // messages.
    EXPECT_EQ(PacketKindOf("+GOOD"), PacketKind::Action);
    EXPECT_EQ(PacketKindOf(QByteArray(43, 'a')), PacketKind::Short);
    EXPECT_EQ(PacketKindOf(QByteArray(44, 'a')), PacketKind::Message);
    EXPECT_EQ(PacketKindOf("+" + QByteArray(60, 'a')), PacketKind::Action);
    EXPECT_EQ(FormatPacket(7, "payload"), "#7payload!");

    // After 9 the number goes back to 1, not 0, so 0 appears only at the very start. Eleven steps
    // are needed to see this.
    QList<int> numbers;
    uint8_t code = 0;
    for (int i = 0; i < 11; ++i) {
        numbers.append(code);
        code = NextPacketCode(code);
    }
    EXPECT_EQ(numbers, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1}));
}
