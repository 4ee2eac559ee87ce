// oru-demo-client: writes the client package and the patch package that the demo's resource server offers, for the
// "hyOru3D.exe" client kind: a PE executable described as the game module, the client's folders and some data.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>

#include "pe_image_builder.h"
#include "zip_builder.h"

namespace {

constexpr char kUsage[] = "usage: oru-demo-client FULL.zip PATCH.zip [DATA_MEGABYTES]\n";

QByteArray noise(qsizetype size, quint32 seed) {
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(seed);
    for (char& c : bytes)
        c = static_cast<char>(generator.bounded(256));
    return bytes;
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    bool sizeOk = true;
    const int megabytes = args.size() > 2 ? args[2].toInt(&sizeOk) : 8;
    if (args.size() < 2 || !sizeOk || megabytes < 0 || megabytes > 1024) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    using oru::testing::ZipFixtureEntry;
    const QByteArray exe = oru::testing::BuildPeImage(oru::testing::MakePeFixture("game Module", "1.0.3.0"));
    const QByteArray full = oru::testing::buildZip({
        ZipFixtureEntry("hyOru3D.exe", exe),
        ZipFixtureEntry("UnityPlayer.dll", "demo"),
        ZipFixtureEntry("WinPixEventRuntime.dll", "demo"),
        ZipFixtureEntry("MonoBleedingEdge/readme.txt", "The Oru demo client."),
        ZipFixtureEntry("hyOru3D_Data/data.bin", noise(qsizetype(megabytes) << 20, 1)),
        ZipFixtureEntry("hyOru3D_Data/StreamingAssets/readme.txt", "The game reads env.json here."),
    });
    const QByteArray patch = oru::testing::buildZip({ZipFixtureEntry("hyOru3D_Data/patch.txt", "1.0.3")});
    if (!write(args[0], full) || !write(args[1], patch)) {
        std::fprintf(stderr, "oru-demo-client: cannot write %s or %s\n", qPrintable(args[0]), qPrintable(args[1]));
        return 1;
    }
    return 0;
}
