// Windows-style file masks: "*.*" is everything, case does not matter, '?' is one character, and an archive's last
// entry can be named alongside a mask.
#include <gtest/gtest.h>

#include "update/zip_selection.h"

namespace oru::update {
namespace {

TEST(FileMask, MatchesAsWindowsDoes) {
    const struct {
        const char* mask;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "Game.exe", true},
        {"*.*", "README", true},
        {"*", "a.b.c", true},
        {"*.exe", "GAME.EXE", true},
        {"*.exe", "game.exe.bak", false},
        {"*.dll", "game.exe", false},
        {"g?me.exe", "game.exe", true},
        {"g?me.exe", "gme.exe", false},
        {"data*", "data", true},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"README.*", "README", true},
        {"mod_*.zip", "mod_dedo_patch.zip", true},
        {"", "", true},
        {"", "x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesFileMask(QString::fromLatin1(c.mask), QString::fromLatin1(c.name)), c.match)
            << c.mask << " ~ " << c.name;
}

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
