// Builds small PE32 / PE32+ images with a version resource, for tests and fuzz seeds.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace oru::testing {

struct PeFixture {
    bool pe32Plus = false;
    bool withResource = true;  // false: the image has no resource directory at all
    QString description;       // FileDescription; a null text leaves the entry out
    QString version;           // FileVersion; a null text leaves the entry out
    bool withTranslation = true;
    quint16 language = 0x0804;
    quint16 codePage = 0x04B0;
    std::optional<QString> tableName;  // the string table's key; default: language and code page in hexadecimal
    bool textLengthInBytes = false;    // some resource compilers count a string's wValueLength in bytes
};

// Where the parts of the resource tree lie in the image (file offsets).
struct PeLayout {
    qint64 rootDirectory = 0;
    qint64 nameDirectory = 0;
    qint64 languageDirectory = 0;
    qint64 dataEntry = 0;
    qint64 versionInfo = 0;
    qint64 versionInfoSize = 0;
};

// A PE32 fixture with the two texts and the default translation.
PeFixture MakePeFixture(const QString& description, const QString& version);

// The VS_VERSIONINFO block alone.
QByteArray BuildVersionInfo(const PeFixture& fixture);
// A whole image with one ".rsrc" section holding the version resource.
QByteArray BuildPeImage(const PeFixture& fixture, PeLayout* layout = nullptr);
// Writes BuildPeImage's bytes to path; false when it cannot.
bool WritePeImage(const QString& path, const PeFixture& fixture);

}  // namespace oru::testing
