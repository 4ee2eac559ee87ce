// Writes the PE fixture generator's images into a folder, as seeds for the version-text fuzz target.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "pe_image_builder.h"

// Builds five PE fixtures and writes each as a file into the folder named on the command line. The
// first fixture is the base, and the others are copies of it with one or two fields changed. Exit
// code 2 stands for a wrong number of arguments, 1 for an image that could not be written.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: oru_pe_seed_writer <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    using oru::testing::PeFixture;
    PeFixture module;
    module.description = QStringLiteral("game Module");
    module.version = QStringLiteral("23.7.21.0");
    PeFixture launcher = module;
    launcher.pe32Plus = true;
    launcher.description = QStringLiteral("游戏登陆器");
    PeFixture other = module;
    // Renames just the string table; the language and code page fields stay as they were, so table
    // and translation disagree.
    other.tableName = QStringLiteral("040904E4");
    PeFixture bytes = module;
    bytes.textLengthInBytes = true;
    PeFixture none = module;
    none.withResource = false;
    const std::pair<const char*, PeFixture> seeds[] = {{"pe32_module.exe", module},
                                                       {"pe32plus_launcher.exe", launcher},
                                                       {"other_translation.exe", other},
                                                       {"byte_lengths.exe", bytes},
                                                       {"no_resource.exe", none}};
    for (const auto& [name, fixture] : seeds) {
        // The first failed write ends the run, and files written before it stay in the folder.
        if (!oru::testing::WritePeImage(QDir(folder).filePath(QString::fromLatin1(name)), fixture))
            return 1;
    }
    return 0;
}
