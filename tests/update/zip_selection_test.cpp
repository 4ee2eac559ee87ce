// Zip entries chosen by Windows-style file masks: a mask without a separator names a file in any folder, and an
// archive's last entry can be named alongside a mask.
#include <gtest/gtest.h>

#include "update/zip_selection.h"

namespace oru::update {
namespace {

ZipEntry entry(const char* name, bool directory = false) {
    ZipEntry e;
    e.name = QString::fromUtf8(name);
    e.directory = directory;
    return e;
}

TEST(FileMask, SelectorReadsLeafOrWholeName) {
    const struct {
        QStringList masks;
        ZipEntry entry;
        bool chosen;
    } cases[] = {
        {{"*.*"}, entry("data\\maps\\m1.map"), true},
        {{"*.*"}, entry("data/", true), true},
        {{"*.exe"}, entry("bin/Game.EXE"), true},
        {{"*.exe"}, entry("bin/", true), false},
        {{"*.exe"}, entry("readme.txt"), false},
        {{"bin/*.dll"}, entry("bin\\x.dll"), true},
        {{"bin/*.dll"}, entry("lib/x.dll"), false},
        {{"*.exe", "last.txt"}, entry("docs/last.txt"), true},
        {{}, entry("a.txt"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectByFileMasks(c.masks)(c.entry), c.chosen)
            << c.masks.join(u',').toStdString() << " ~ " << c.entry.name.toStdString();
}

}  // namespace
}  // namespace oru::update
