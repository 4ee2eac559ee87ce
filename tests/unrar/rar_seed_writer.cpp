// Writes the RAR fuzz seeds (plain, folders, Unicode names, a split entry's first volume, faults) into a folder.
#include <QDir>
#include <QFile>
#include <cstdio>

#include "unrar/rar_writer.h"

using oru::testing::RarEntrySpec;
using oru::testing::RarVersion;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rar_seed_writer <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    RarEntrySpec dir{"data", {}};
    dir.directory = true;
    RarEntrySpec wide{"", "wide"};
    wide.unicodeName = QStringLiteral("数据/名字.txt");
    RarEntrySpec badCrc{"bad.txt", "bad"};
    // Replaces the computed checksum with 1, which does not match the data.
    badCrc.crc = 1;
    RarEntrySpec link{"link", "../outside"};
    link.symlink = true;
    const QList<RarEntrySpec> entries{dir, {"data\\a.txt", "alpha"}, {"../up.txt", "up"}, wide, badCrc, link};
    // 300 bytes at 100 for each volume make three volumes. Only the first is saved, so that seed
    // ends in the middle of an entry.
    const QList<QByteArray> volumes =
        oru::testing::buildRarVolumes(RarVersion::Rar5, {{"big", QByteArray(300, 'b')}}, 100);
    const QList<std::pair<QString, QByteArray>> seeds{
        {"rar4.rar", oru::testing::buildRar(RarVersion::Rar4, entries)},
        {"rar5.rar", oru::testing::buildRar(RarVersion::Rar5, entries)},
        {"rar5_volume1.rar", volumes.front()},
    };
    for (const auto& [name, bytes] : seeds) {
        QFile file(folder + "/" + name);
        // A short write counts as a failure just like a file that cannot be opened. The program
        // then stops with 1, and seeds already written stay in the folder.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    return 0;
}
