// Reads the description and version texts of a Windows executable's version resource (PE32 and PE32+).
#pragma once

#include <QByteArrayView>
#include <QString>

namespace oru::platform {

// The two texts of a version resource; a missing one is empty.
struct VersionTexts {
    QString description;
    QString version;
};

// The VS_VERSIONINFO block of a PE image, or an empty view when the image has none or is damaged.
QByteArrayView FindPeVersionResource(QByteArrayView image);

// Looks a text up the way the launcher asks for it: the first translation of "\VarFileInfo\Translation" names the
// string table (8 upper-case hexadecimal digits, language first); no translation, no table or no entry give "".
QString QueryVersionString(QByteArrayView versionInfo, QStringView name);

// FileDescription and FileVersion of a PE image.
VersionTexts ReadPeVersionTexts(QByteArrayView image);

}  // namespace oru::platform
