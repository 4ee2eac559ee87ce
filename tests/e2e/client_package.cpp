// The installer journeys' client packages.
#include "client_package.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "pe_image_builder.h"
#include "support/test_files.h"
#include "zip_builder.h"

namespace oru::e2e {

// Needs a site folder that already holds modlist.json, and at least one data file. A failed ASSERT
// only leaves this function, so the caller goes on unless it checks for a fatal failure.
void ClientPackage::offer(const Workspace& ws, const QByteArray& fileFaults, int dataFiles, qsizetype dataBytes) {
    QFile modList(QDir(ws.siteFolder()).filePath("modlist.json"));
    ASSERT_TRUE(modList.open(QIODevice::ReadOnly));
    QByteArray text = modList.readAll();
    modList.close();
    // These replacements do nothing when the text is not found, so they must match the site's
    // modlist.json to the letter, blanks included.
    text.replace("\"kv25D\"", "\"kv\"");
    text.replace("\"resVer\": \"1.0.3\"", "\"resVer\": \"?v=1\"");
    text.replace("\"srvlist\":", "\"winURL\": \"{{files}}\", \"srvlist\":");
    ASSERT_TRUE(ws.writeSiteFile("modlist.json", text));
    QFile options(QDir(ws.siteFolder()).filePath("options.ini"));
    ASSERT_TRUE(options.open(QIODevice::Append));
    // The leading line break keeps the section header on its own line even if the file does not
    // end with one. The faults become the lines of this section.
    options.write("\n[files]\n" + fileFaults);
    options.close();

    // Assigning drops the files of an earlier call. These three entries stay in front, so the
    // first data file is always at index 3.
    m_files = {{"Game.exe", testing::BuildPeImage(testing::MakePeFixture("game Module", "1.0.0.1"))},
               {"libcocos2d.dll", "cocos"},
               {"mod_launcher/readme.txt", "launcher files"}};
    // Each file gets its own seed, i + 1, so that no two of them are mixed up unnoticed.
    for (int i = 0; i < dataFiles; ++i)
        m_files.append(std::make_pair(QStringLiteral("mod_dedo/data%1.bin").arg(i).toUtf8(),
                                      testing::noiseBytes(dataBytes, quint32(i + 1))));
    QList<testing::ZipFixtureEntry> entries;
    for (const auto& [name, bytes] : m_files)
        entries.append(testing::ZipFixtureEntry(name, bytes));
    ASSERT_TRUE(QDir(ws.siteFolder()).mkpath("files"));
    // The archive is built before m_files is changed below, so it holds the unpatched data0.bin.
    ASSERT_TRUE(ws.writeSiteFile("files/mod_dedo.zip", testing::buildZip(entries)));
    // The patch replaces the first data file and adds another.
    ASSERT_GE(dataFiles, 1);
    // At most 1 << 20 = 1048576 bytes, however large the data files are. Seed 99 gives other bytes
    // than the seed 1 of the file it replaces.
    const QByteArray patched = testing::noiseBytes(qMin<qsizetype>(dataBytes, 1 << 20), 99);
    ASSERT_TRUE(ws.writeSiteFile("files/mod_dedo_patch.zip",
                                 testing::buildZip({{"mod_dedo/data0.bin", patched}, {"mod_dedo/patch.txt", "1.0"}})));
    // Must be saved before the next line overwrites it. From then on m_files describes the
    // installation after the patch.
    m_unpatched = m_files[3];
    m_files[3].second = patched;
    m_files.append(std::make_pair(QByteArray("mod_dedo/patch.txt"), QByteArray("1.0")));
    ASSERT_TRUE(ws.writeSiteFile("files/mod_dedo_version.txt", R"({"version": "1.0"})"));
}

// The version text must equal what offer wrote, byte for byte, and no unpacking marker may remain,
// so a half-unpacked package does not count as installed.
bool ClientPackage::installed(const Workspace& ws) {
    return testing::readAll(folder(ws) + "mod_dedo_version.txt") == R"({"version": "1.0"})" &&
           !QFile::exists(folder(ws) + "mod_dedo.zip.unpacking");
}

// Call it after offer, or the package's files are missing from the list. It is sorted, so the
// listing it is compared with must be sorted the same way.
QStringList ClientPackage::wholeTree() const {
    QStringList tree = {"OruE2E",      "mod_dedo", "mod_dedo.zip", "mod_dedo_patch.zip", "mod_dedo_version.txt",
                        "mod_launcher"};
    for (const auto& [name, bytes] : m_files)
        tree << QString::fromUtf8(name);
    tree.sort();
    return tree;
}

}  // namespace oru::e2e
