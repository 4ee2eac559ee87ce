// Writes the zip fuzz seeds (stored and deflate entries, folders, both name forms, a Unicode path field, an
// out-of-order directory and the usual faults) into a folder.
#include <QDir>
#include <QFile>
#include <cstdio>

#include "zip_builder.h"

using oru::testing::ZipFixtureEntry;

// The exit code tells a build script what happened: 2 for a wrong call, 1 when a seed cannot be
// written and 0 when all are in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zip_seed_writer <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    ZipFixtureEntry dir{"data/"};
    dir.directory = true;
    ZipFixtureEntry stored{"data\\a.txt", "alpha alpha alpha"};
    stored.deflate = false;
    ZipFixtureEntry utf8{QStringLiteral(u"数据/名字.txt").toUtf8(), "utf8"};
    utf8.utf8Flag = true;
    // The plain name is not valid UTF-8 and has no flag, while the Unicode field carries a
    // different name, so a reader has to choose between them.
    ZipFixtureEntry field{"\xca\xfd.txt", "field"};
    field.unicodePath = QStringLiteral(u"名.txt").toUtf8();
    ZipFixtureEntry unix{"run.sh", "#!/bin/sh\n"};
    unix.host = 3;
    // A regular file with permissions 0755 and the set-uid bit, which leads a reader into its
    // handling of special mode bits.
    unix.unixMode = 0104755;
    ZipFixtureEntry badCrc{"bad.txt", "bad"};
    badCrc.crc = 1;
    ZipFixtureEntry link{"link", "../outside"};
    link.host = 3;
    link.unixMode = 0120777;
    const QList<std::pair<QString, QByteArray>> seeds{
        {"plain.zip", oru::testing::buildZip({dir, stored, {"data/b.bin", QByteArray(4000, 'b')}, utf8, field, unix})},
        {"reordered.zip", oru::testing::buildZip({{"a", "first"}, stored, {"c", "third"}}, {2, 0, 1})},
        {"faults.zip", oru::testing::buildZip({{"../up.txt", "up"}, badCrc, link})},
    };
    for (const auto& [name, bytes] : seeds) {
        QFile file(folder + "/" + name);
        // A short write counts as a failure too, because a truncated seed would no longer have the
        // shape it was built for. Seeds written before the failure stay in the folder.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    return 0;
}
