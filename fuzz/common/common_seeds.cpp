// Writes the seeds of the protected text and protected file targets: valid forms and ones damaged in a single place.
#include <QTemporaryDir>

#include "common/base64.h"
#include "common/protected_text.h"
#include "seed_writer.h"

using namespace oru::common;

// Makes one valid protected text and one valid protected file, then derives the damaged seeds from
// them by cutting or changing bytes. The marker and key have to equal those in the two fuzz
// targets, otherwise the valid seeds would be turned away early and reach little of the decoders.
// The exit code comes from the seed writer, or is 1 when the protected file cannot be written.
int main(int argc, char** argv) {
    oru::fuzzing::SeedWriter seeds(argc, argv);
    const QByteArray marker("Hx2bQw7k");
    const QByteArray key("9Rt5ZpLc3D");
    const QString json = QStringLiteral(R"({"serverGroup":[{"name":"电信区","tag":1}],)"
                                        R"("serverData":[{"tag":1,"srvid":11,"port":7000,"srvname":"一区"}]})");
    const QByteArray protectedText = EncodeProtectedText(json, marker, key).toUtf8();

    seeds.write("fuzz_protected_text", "protected.txt", protectedText);
    seeds.write("fuzz_protected_text", "plain.json", json.toUtf8());
    seeds.write("fuzz_protected_text", "cut_short.txt", protectedText.left(protectedText.size() / 2));
    seeds.write("fuzz_protected_text", "one_block.txt", EncodeProtectedText(QStringLiteral("x"), marker, key).toUtf8());
    seeds.write("fuzz_protected_text", "gbk_bytes.bin", QByteArray("\xb5\xe7\xd0\xc5\xc7\xf8"));

    // The protected file is written through the real writer and read back, as that works on a
    // path; the folder is removed when main returns.
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("env"));
    const QString environment = QStringLiteral(R"({"client":"C:\\Games\\客户端","args":["-fullscreen"],"port":7000})");
    if (!WriteProtectedFile(path, environment, marker, key))
        return 1;
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray written = file.readAll();
    seeds.write("fuzz_protected_file", "environment.bin", written);
    seeds.write("fuzz_protected_file", "truncated.bin", written.left(written.size() - 3));
    seeds.write("fuzz_protected_file", "marker_only.bin", marker);
    // Changing an element detaches the copy, so written stays intact for the next seed.
    QByteArray otherMarker = written;
    otherMarker[0] = 'h';
    seeds.write("fuzz_protected_file", "other_marker.bin", otherMarker);
    QByteArray flipped = written;
    // Flips one bit and keeps the length: a last byte of 0x41 becomes 0x01.
    flipped[flipped.size() - 1] = char(flipped.back() ^ 0x40);
    seeds.write("fuzz_protected_file", "last_byte_flipped.bin", flipped);
    return seeds.finish();
}
