// Reads an executable through a read-only mapping, so large client executables are never copied into memory.
#include "platform/version_resources.h"

#include <QFile>

#include "platform/elf_version_note.h"

namespace oru::platform {

VersionTexts ReadVersionTexts(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 4)
        return {};
    const uchar* mapped = file.map(0, file.size());
    if (!mapped)
        return {};
    const QByteArrayView image(mapped, file.size());
    VersionTexts texts = image.startsWith("MZ") ? ReadPeVersionTexts(image) : ReadElfVersionTexts(image);
    file.unmap(const_cast<uchar*>(mapped));
    return texts;
}

QString GetFileDescription(const QString& path) {
    return ReadVersionTexts(path).description;
}

QString GetFileVersionText(const QString& path) {
    return ReadVersionTexts(path).version;
}

}  // namespace oru::platform
