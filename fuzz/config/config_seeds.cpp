// Writes the seeds of the configuration targets: a launcher file with its record, password codec texts, and site
// settings files, each with near-valid variants.
#include "config/launcher_file.h"
#include "config/password_codec.h"
#include "config/site_settings.h"
#include "seed_writer.h"

using namespace oru::config;

namespace {

// Builds a launcher file in the order image, encrypted record, 32-bit package, 64-bit package,
// trailer, and main derives the damaged variants from it. The trailer comes last because it holds
// the sizes of what stands before it. Main also writes password codec seeds, each led by a byte
// that selects the password, and settings files made from the site defaults. Records are encrypted
// with those same defaults, and a failed encryption leaves the record out instead of stopping the
// program.
QByteArray launcherFile(const TExecutableStructure& record, const CodecPasswords& codec, QByteArray image) {
    QByteArray plain;
    record.toBytes(&plain);
    const QByteArray cipher = EncryptRecord(plain, codec).value_or(QByteArray());
    const QByteArray package32("P32-package");
    const QByteArray package64("P64-package-longer");
    QByteArray file = image + cipher + package32 + package64;
    Trailer trailer;
    // The size includes the trailer itself, which is not yet appended. With the 128-byte image
    // below and packages of 11 and 18 bytes it is 157 plus the cipher and the trailer.
    trailer.FileSize = uint32_t(file.size() + Trailer::kSize);
    trailer.Package32Size = uint32_t(package32.size());
    trailer.Package64Size = uint32_t(package64.size());
    trailer.Flag = Trailer::kFlag;
    return file + trailer.toBytes();
}

}  // namespace

int main(int argc, char** argv) {
    oru::fuzzing::SeedWriter seeds(argc, argv);
    const SiteSettings site = SiteSettings::defaults();

    TExecutableStructure record;
    record.sTitle = QStringLiteral("墨岩传奇");
    record.ServerListURL = QStringLiteral("http://127.0.0.1:8080/gateway");
    record.ServerListURL2 = QStringLiteral("http://127.0.0.1:8080/backup.json");
    record.sAppName = QStringLiteral("client.exe");
    // Counted from the start of the file, bytes 64 to 79 lie inside the 128-byte image.
    record.nSkinSize = 16;
    record.nSkinOffset = 64;
    record.nGMNum = 3;
    const QByteArray image = QByteArray("MZ") + QByteArray(126, '\0');
    const QByteArray launcher = launcherFile(record, site, image);
    seeds.write("fuzz_launcher_record", "launcher.bin", launcher);
    // Zeroes the last four bytes instead of cutting them, so the length still agrees with the size
    // in the trailer.
    seeds.write("fuzz_launcher_record", "no_flag.bin", launcher.left(launcher.size() - 4) + QByteArray(4, '\0'));
    // With 24 bytes behind it the trailer no longer ends the file, and its size field is 24 less
    // than the real length.
    seeds.write("fuzz_launcher_record", "signed_tail.bin", launcher + QByteArray(24, '\x30'));
    // A default record and no image, so the encrypted record starts at offset 0.
    seeds.write("fuzz_launcher_record", "record_only.bin", launcherFile(TExecutableStructure{}, site, QByteArray()));
    QByteArray plain;
    record.toBytes(&plain);
    // The record bytes without encryption, packages or trailer.
    seeds.write("fuzz_launcher_record", "plain_record.bin", plain);

    // The codec target: the first byte picks the password length (0: the built-in one), the rest is the cipher.
    const QString password = QStringLiteral("7E2A91F0-4C3B-4D6E-9A81-2F5C0B7D3E64");
    // Seeds whose first byte is 0 carry no password, so they decrypt to these texts only if the
    // target's built-in password is this one.
    const QByteArray key = BlowfishDeriveKey(password);
    // Blowfish works on blocks of 8 bytes, and the IV is one block long.
    const QByteArray iv("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    // Lengths around the block size: 3 bytes are less than one block, 8 are exactly one, and 28
    // are three blocks and 4 bytes.
    for (const auto& [name, text] :
         {std::pair{"short.bin", QByteArray("abc")}, std::pair{"block.bin", QByteArray("12345678")},
          std::pair{"blocks.bin", QByteArray("a partial last block of text")}}) {
        seeds.write("fuzz_password_codec", name, QByteArray(1, '\0') + BlowfishEncryptWithKey(text, key, iv));
    }
    // Only the cipher is Base64; the selecting zero byte in front stays raw.
    seeds.write("fuzz_password_codec", "text.txt",
                QByteArray(1, '\0') + BlowfishEncryptWithKey(QStringLiteral("服务器").toUtf8(), key, iv).toBase64());
    // The first byte, 8, is the password's length in bytes: four characters of two bytes each, low
    // byte first. The explicit 9 is needed because the literal contains zero bytes, at which a
    // length taken from the C string would stop.
    seeds.write("fuzz_password_codec", "own_password.bin",
                QByteArray("\x08p\0w\0d\0!\0", 9) +
                    BlowfishEncryptWithKey("secret", BlowfishDeriveKey(QStringLiteral("pwd!")), iv));

    // Every key with the built-in value, so each section and check is reached.
    const std::pair<const char*, const QString*> keys[] = {{"[account]\nbase_url", &site.accountBaseUrl},
                                                           {"sign_key", &site.accountSignKey},
                                                           {"extra_param", &site.accountExtraParam},
                                                           {"qq_login", &site.accountQQLogin},
                                                           {"wechat_login", &site.accountWeChatLogin},
                                                           {"[directory]\napi_key", &site.directoryApiKey},
                                                           {"[codec]\nouter_password", &site.outerPassword},
                                                           {"inner_password", &site.innerPassword},
                                                           {"skin_password", &site.skinPassword},
                                                           {"launch_password", &site.launchPassword},
                                                           {"settings_password", &site.settingsPassword},
                                                           {"[gate]\nalphabet", &site.gateAlphabet},
                                                           {"default_password", &site.gateDefaultPassword},
                                                           {"token_password", &site.gateTokenPassword},
                                                           {"answer_password", &site.gateAnswerPassword},
                                                           {"[env]\nmarker", &site.envMarker},
                                                           {"key", &site.envKey},
                                                           {"[update]\nalbum_origin", &site.albumOrigin},
                                                           {"netdisk360_origin", &site.netdisk360Origin},
                                                           {"[platform]\nansi_codepage", &site.ansiCodepage},
                                                           {"exe_runner", &site.exeRunner}};
    // A section header is part of the name of its first key, so the order of the table decides
    // which section a key lands in: "[env]\nmarker" writes the header and the marker line, and the
    // following "key" belongs to the same section.
    QByteArray conf = "; site settings\n";
    for (const auto& [name, value] : keys)
        conf += QByteArray(name) + " = " + value->toUtf8() + "\n";
    seeds.write("fuzz_site_settings", "full.conf", conf);
    // Replaces in a temporary copy, since replace changes the array it is called on. The three
    // bytes in front are the UTF-8 byte order mark.
    seeds.write("fuzz_site_settings", "bom_crlf.conf",
                QByteArray("\xef\xbb\xbf") + QByteArray(conf).replace("\n", "\r\n"));
    // One file with many irregular lines: a short key, a quoted empty value, a header without its
    // closing bracket, a name without a value, a value without a name, an unknown section, and
    // section and key names in other letter case.
    seeds.write("fuzz_site_settings", "bad_values.conf",
                "[env]\nkey = short\nmarker = \"\"\n[gate\nalphabet\n=value\n[Unknown]\nx = y\n# comment\n"
                "[ACCOUNT]\nBase_URL = \"https://127.0.0.1\"\nqq_login = 2\n[platform]\nansi_codepage = NOPE\n");
    return seeds.finish();
}
