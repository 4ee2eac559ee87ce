// The password codec: key rule, CFB-8 below one block, CBC, the partial-block rule, texts and streams.
#include <gtest/gtest.h>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <QBuffer>
#include <QCryptographicHash>

#include "common/base64.h"
#include "config/blowfish.h"
#include "config/password_codec.h"
#include "config/site_settings.h"

using namespace oru::config;

namespace {

// Splits each UTF-16 code unit into two bytes, low byte first, whatever the host's byte order. The
// result is twice s.size() bytes long, and a character outside the basic plane counts as two
// units, so four bytes.
QByteArray utf16le(const QString& s) {
    QByteArray b;
    for (QChar c : s) {
        b.append(static_cast<char>(c.unicode() & 0xFF));
        b.append(static_cast<char>(c.unicode() >> 8));
    }
    return b;
}

// Fixed test data, the same on every run: byte i is 0xA5 XOR the low eight bits of i * 29, so it
// starts A5, B8, 9F. A shorter pattern is a prefix of a longer one, and because 29 is odd the
// bytes repeat only after 256.
QByteArray pattern(int n) {
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(static_cast<char>(0xA5 ^ (i * 29)));
    return b;
}

// An independent model of the codec's layout, built on OpenSSL's own block and CBC functions.
struct Reference {
    BF_KEY key;
    explicit Reference(const QByteArray& k) {
        BF_set_key(&key, static_cast<int>(k.size()), reinterpret_cast<const unsigned char*>(k.constData()));
    }
    // Enciphers the first eight bytes of in, which must hold at least that many.
    QByteArray block(const QByteArray& in) {
        QByteArray out(8, '\0');
        BF_ecb_encrypt(reinterpret_cast<const unsigned char*>(in.constData()),
                       reinterpret_cast<unsigned char*>(out.data()), &key, BF_ENCRYPT);
        return out;
    }
    // Takes a by value and changes that copy. b must be at least as long as a, since only a's
    // length bounds the loop.
    static QByteArray xored(QByteArray a, const QByteArray& b) {
        for (int i = 0; i < a.size(); ++i)
            a[i] = static_cast<char>(a[i] ^ b[i]);
        return a;
    }
    // The plain length must be a multiple of 8, because OpenSSL writes whole blocks into a buffer
    // that is only as long as the plain. An empty plain gives an empty result, which encrypt()
    // uses when nothing comes before its last whole block.
    QByteArray cbc(const QByteArray& plain, const QByteArray& iv) {
        QByteArray out(plain.size(), '\0');
        unsigned char ivec[8];
        // OpenSSL overwrites the IV it is given with the last cipher block, so it works on a copy
        // and the caller's iv stays usable.
        std::memcpy(ivec, iv.constData(), 8);
        BF_cbc_encrypt(reinterpret_cast<const unsigned char*>(plain.constData()),
                       reinterpret_cast<unsigned char*>(out.data()), plain.size(), &key, ivec, BF_ENCRYPT);
        return out;
    }
    // Returns the IV followed by exactly as many cipher bytes as there are plain bytes, with no
    // padding. Below 8 bytes it runs CFB-8, on a multiple of 8 plain CBC, and otherwise the
    // partial-block rule. For an empty plain it would return the bare IV, unlike the codec, so the
    // tests check that length apart.
    QByteArray encrypt(const QByteArray& p, const QByteArray& iv) {
        const int n = static_cast<int>(p.size());
        if (n < 8) {
            QByteArray reg = iv, out;
            for (int i = 0; i < n; ++i) {
                const char c = static_cast<char>(p[i] ^ block(reg)[0]);
                out.append(c);
                // The register drops its oldest byte and takes in the cipher byte just made. It
                // stays eight bytes long, and each later byte depends on the ones before it.
                reg = reg.mid(1) + c;
            }
            return iv + out;
        }
        const int r = n % 8, k = n / 8;
        if (r == 0)
            return iv + cbc(p, iv);
        // Only the whole blocks before the last whole one go through ordinary CBC. For n = 21, k
        // is 2 and r is 5, so head is one block of 8 bytes. For n = 13, k is 1, head is empty and
        // the IV takes the place of the chain value.
        const QByteArray head = cbc(p.left((k - 1) * 8), iv);
        const QByteArray chain = k == 1 ? iv : head.right(8);
        const QByteArray e = block(xored(p.mid((k - 1) * 8, 8), chain));
        // The r left-over plain bytes are filled up to a block with the last 8 - r bytes of e,
        // then enciphered with the same chain value as e, not with e itself. For n = 13 the output
        // is x (8 bytes) and the first 5 bytes of e, 13 in all. Deciphering x first gives back the
        // missing end of e.
        const QByteArray x = block(xored(p.mid(k * 8) + e.mid(r), chain));
        return iv + head + x + e.left(r);
    }
};

}  // namespace

// Our block cipher against OpenSSL's for every key length up to past its 72-byte cut, both ways.
TEST(BlowfishBlock, AgreesWithOpenSslForEveryKeyLength) {
    for (int length = 1; length <= 80; ++length) {
        // Takes the last length bytes, so the key starts at pattern byte 3 (F2) and differs from
        // the start of the plain block.
        const QByteArray key = pattern(length + 3).right(length);
        Reference reference(key);
        const Blowfish ours(key);
        QByteArray plain = pattern(8 + length % 5).left(8);
        for (int round = 0; round < 3; ++round) {
            const QByteArray expected = reference.block(plain);
            QByteArray got(8, '\0');
            ours.encrypt(reinterpret_cast<const uint8_t*>(plain.constData()), reinterpret_cast<uint8_t*>(got.data()));
            ASSERT_EQ(got.toHex(), expected.toHex()) << "key length " << length;
            QByteArray back(8, '\0');
            ours.decrypt(reinterpret_cast<const uint8_t*>(got.constData()), reinterpret_cast<uint8_t*>(back.data()));
            ASSERT_EQ(back.toHex(), plain.toHex()) << "key length " << length;
            // The cipher block becomes the next plain block, so three linked blocks are checked
            // under each key.
            plain = expected;
        }
    }
}

// 28 characters are 56 bytes, the longest key Blowfish is specified for. One character more makes
// 58 bytes, and the key becomes the 20-byte SHA-1 of those bytes.
TEST(PasswordCodecTest, KeyIsThePasswordUpTo28CharactersAndItsSha1Beyond) {
    const QString p28(28, u'K');
    const QString p29(29, u'K');
    EXPECT_EQ(BlowfishDeriveKey(p28), utf16le(p28));
    EXPECT_EQ(BlowfishDeriveKey(p29).size(), 20);
    EXPECT_EQ(BlowfishDeriveKey(p29), QCryptographicHash::hash(utf16le(p29), QCryptographicHash::Sha1));
    // The random-IV operation really uses that key.
    const QByteArray plain = pattern(16);
    for (const QString& password : {p28, p29, QStringLiteral("密码")}) {
        const auto cipher = BlowfishEncryptRaw(plain, password);
        ASSERT_TRUE(cipher);
        EXPECT_EQ(BlowfishDecryptWithKey(*cipher, BlowfishDeriveKey(password)), plain);
        Reference ref(BlowfishDeriveKey(password));
        // The IV is random, but it stands in the first 8 bytes of the cipher, so the reference can
        // repeat the same run and compare every byte.
        EXPECT_EQ(*cipher, ref.encrypt(plain, cipher->left(8)));
    }
}

TEST(PasswordCodecTest, LayoutMatchesTheReferenceForEveryLengthUpTo40) {
    const QByteArray key = BlowfishDeriveKey(QStringLiteral("7E2A91F0-4C3B-4D6E-9A81-2F5C0B7D3E64"));
    const QByteArray iv = QByteArray::fromHex("0011223344556677");
    Reference ref(key);
    // An empty plain gives an empty cipher, not a lone IV.
    EXPECT_TRUE(BlowfishEncryptWithKey(QByteArray(), key, iv).isEmpty());
    // Lengths 1 to 7 take the CFB-8 path, 8, 16, 24, 32 and 40 plain CBC, and the rest the
    // partial-block rule, so each remainder is met with several block counts.
    for (int n = 1; n <= 40; ++n) {
        const QByteArray plain = pattern(n);
        const QByteArray cipher = BlowfishEncryptWithKey(plain, key, iv);
        ASSERT_EQ(cipher.size(), 8 + n) << n;
        EXPECT_EQ(cipher, ref.encrypt(plain, iv)) << "length " << n;
        EXPECT_EQ(BlowfishDecryptWithKey(cipher, key), plain) << "length " << n;
    }
}

TEST(PasswordCodecTest, RandomIvRoundTripsForEveryLengthUpTo40) {
    const QString password = QStringLiteral("C4D9E5A2-1B7F-4E08-B3C6-5A2D8F9E1C07");
    for (int n = 0; n <= 40; ++n) {
        const QByteArray plain = pattern(n);
        const auto first = BlowfishEncryptRaw(plain, password);
        const auto second = BlowfishEncryptRaw(plain, password);
        ASSERT_TRUE(first && second);
        // An empty plain stays empty and carries no IV, so there is nothing to compare for
        // freshness at n = 0.
        EXPECT_EQ(first->size(), n == 0 ? 0 : n + 8);
        if (n > 0) {
            EXPECT_NE(first->left(8), second->left(8)) << "IVs must be fresh";
        }
        // The result is an optional, so this also asks that decrypting the empty cipher succeeds
        // with an empty value instead of failing.
        EXPECT_EQ(BlowfishDecryptRaw(*first, password), plain);
    }
}

// Two nested passes add 8 bytes each: 2332, 2340, 2348. Both inputs leave 4 bytes over after
// division by 8, so both passes go through the partial-block rule. The outer password has to come
// off first.
TEST(PasswordCodecTest, RecordSizesGrowByOneIvPerPass) {
    const auto inner = BlowfishEncryptRaw(pattern(2332), QStringLiteral("C4D9E5A2-1B7F-4E08-B3C6-5A2D8F9E1C07"));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->size(), 2340);
    const auto outer = BlowfishEncryptRaw(*inner, QStringLiteral("7E2A91F0-4C3B-4D6E-9A81-2F5C0B7D3E64"));
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->size(), 2348);
    const auto back = BlowfishDecryptRaw(*outer, QStringLiteral("7E2A91F0-4C3B-4D6E-9A81-2F5C0B7D3E64"));
    ASSERT_TRUE(back);
    EXPECT_EQ(BlowfishDecryptRaw(*back, QStringLiteral("C4D9E5A2-1B7F-4E08-B3C6-5A2D8F9E1C07")), pattern(2332));
}

TEST(PasswordCodecTest, TextsRoundTripThroughUtf16AndBase64) {
    const QString password = QStringLiteral("9F3B6C1E-8D24-4A7F-B05E-6C1A3D8F2B49");
    const QString texts[] = {QString(),
                             QStringLiteral("a"),
                             QStringLiteral("ab"),
                             QStringLiteral("abc"),
                             QStringLiteral("abcd"),
                             QStringLiteral("登录器"),
                             QStringLiteral("服务器状态良好，欢迎！"),
                             QStringLiteral("𠀀😀 mixed 中文 text"),
                             QString(40, u'长')};
    for (const QString& text : texts) {
        const QString cipher = BlowfishEncryptText(text, password);
        const int bytes = static_cast<int>(text.size()) * 2;
        // QString::size() counts UTF-16 units, so the two leading characters of the mixed text
        // count as four. "abc" gives 6 + 8 = 14 bytes, and the text of 40 characters gives 88.
        EXPECT_EQ(oru::common::Base64Decode(cipher).size(), bytes == 0 ? 0 : bytes + 8);
        EXPECT_EQ(BlowfishDecryptText(cipher, password), text);
    }
    EXPECT_TRUE(BlowfishEncryptText(QString(), password).isEmpty());
}

TEST(PasswordCodecTest, ShortTextsUseCfb8AndFourCharactersPlainCbc) {
    const QString password = QStringLiteral("short");
    const QByteArray key = BlowfishDeriveKey(password);
    Reference ref(key);
    for (const QString& text : {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc")}) {
        const QByteArray raw = oru::common::Base64Decode(BlowfishEncryptText(text, password));
        ASSERT_EQ(raw.size(), 8 + text.size() * 2);
        // CFB-8: the first byte is the plain byte XOR the first byte of the enciphered IV.
        EXPECT_EQ(static_cast<char>(raw[8] ^ ref.block(raw.left(8))[0]), 'a');
    }
    const QByteArray raw = oru::common::Base64Decode(BlowfishEncryptText(QStringLiteral("abcd"), password));
    // Four characters are 8 bytes, exactly one block, so the IV and one CBC block make 16.
    ASSERT_EQ(raw.size(), 16);
    EXPECT_EQ(raw.mid(8), ref.cbc(utf16le(QStringLiteral("abcd")), raw.left(8)));
}

TEST(PasswordCodecTest, ShortCipherAndOddByteCount) {
    const QString password = QStringLiteral("pw");
    // Eight bytes are an IV with nothing after it, and three are not even that. Both decrypt to an
    // empty value, not to a failure.
    EXPECT_EQ(BlowfishDecryptRaw(QByteArray(8, 'x'), password), QByteArray());
    EXPECT_EQ(BlowfishDecryptRaw(QByteArray(3, 'x'), password), QByteArray());
    // Three plain bytes decode as one UTF-16 code unit; the odd byte is dropped.
    const QString cipher = BlowfishEncryptBytes(QByteArray("A\0Z", 3), password);
    EXPECT_EQ(BlowfishDecryptText(cipher, password), QStringLiteral("A"));
}

// The raw functions refuse with an empty optional and the stream function with false, but the text
// function returns an empty string, which is also its answer for an empty text. The 16-byte inputs
// hold an IV and one block, so their length is not what is refused.
TEST(PasswordCodecTest, EmptyPasswordIsRefused) {
    EXPECT_FALSE(BlowfishEncryptRaw(QByteArray("x"), QString()));
    EXPECT_FALSE(BlowfishDecryptRaw(QByteArray(16, 'x'), QString()));
    EXPECT_TRUE(BlowfishEncryptText(QStringLiteral("x"), QString()).isEmpty());
    QBuffer in, out;
    in.setData(QByteArray(16, 'x'));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
    EXPECT_FALSE(BlowfishDecryptStream(in, out, QString()));
}

TEST(PasswordCodecTest, StreamDecryptsFromTheStartAndWritesAtThePlainPosition) {
    const QString password = QStringLiteral("stream password");
    const QByteArray plain = pattern(37);
    QBuffer cipher;
    cipher.setData(*BlowfishEncryptRaw(plain, password));
    ASSERT_TRUE(cipher.open(QIODevice::ReadOnly));
    cipher.seek(20);  // wherever it stands, decryption starts at 0
    QByteArray target("prefix:");
    QBuffer sink(&target);
    ASSERT_TRUE(sink.open(QIODevice::ReadWrite));
    // Position 7 is just behind "prefix:". The plain must be written from there on, leaving the
    // bytes before it alone.
    sink.seek(7);
    ASSERT_TRUE(BlowfishDecryptStream(cipher, sink, password));
    EXPECT_EQ(target, QByteArray("prefix:") + plain);
}

TEST(PasswordCodecTest, SettingsAndLaunchOperationsUseTheGivenCodecPasswords) {
    const CodecPasswords defaults = SiteSettings::defaults();
    CodecPasswords s = defaults;
    s.settingsPassword = QStringLiteral("another-settings-password");
    s.launchPassword = QStringLiteral("another-launch-password");
    const QString text = QStringLiteral("服务器信息缓存");
    const QString settings = EncryptSettingsText(text, s);
    EXPECT_EQ(BlowfishDecryptText(settings, s.settingsPassword), text);
    EXPECT_EQ(DecryptSettingsText(settings, s), text);
    // A wrong password need not be reported as an error. The test only asks that the original does
    // not come back.
    EXPECT_NE(DecryptSettingsText(settings, defaults), text);
    const QByteArray record = pattern(764);
    const QString launch = EncryptLaunchBytes(record, s);
    EXPECT_EQ(BlowfishDecryptRaw(oru::common::Base64Decode(launch), s.launchPassword), record);
    EXPECT_NE(BlowfishDecryptRaw(oru::common::Base64Decode(launch), defaults.launchPassword), record);
}

TEST(PasswordCodecTest, GatePasswordsDecryptToPlainPasswords) {
    const SiteSettings s = SiteSettings::defaults();
    // The Base64 lengths follow from the plain ones: 38 characters are 76 bytes, 84 with the IV,
    // so 112 Base64 characters. 18 characters are 36 bytes, 44 with the IV, so 60 with padding.
    ASSERT_EQ(s.gateTokenPassword.size(), 112);
    ASSERT_EQ(s.gateAnswerPassword.size(), 60);
    const QString token = BlowfishDecryptText(s.gateTokenPassword, s.settingsPassword);
    const QString answer = BlowfishDecryptText(s.gateAnswerPassword, s.settingsPassword);
    EXPECT_EQ(token.size(), 38);
    EXPECT_EQ(answer.size(), 18);
    for (const QString& plain : {token, answer})
        for (QChar c : plain)
            EXPECT_TRUE(c.unicode() < 0x80 && c.isLetterOrNumber()) << plain.toStdString();
}
