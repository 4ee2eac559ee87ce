// Windows-style file masks: "*.*" is everything, case does not matter, '?' is one character.
#include <gtest/gtest.h>

#include "common/file_mask.h"

namespace oru::common {
namespace {

// A mask has to cover the whole name, so "*.exe" refuses "game.exe.bak". A '*' may stand for
// nothing, as in "data*" for "data", while '?' needs a character. The ending ".*" also accepts a
// name without a dot.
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
        {"*.exe", ".hidden.exe", true},
        {"*.sock", "123.sock", true},
        {"*.sock", "123.socket", false},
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

TEST(FileMask, PathMaskReadsTheLastPartUnlessItNamesAFolder) {
    const struct {
        const char* mask;
        const char* path;
        bool match;
    } cases[] = {
        {"*.pak", "data\\maps\\M1.PAK", true},
        {"m1.pak", "data/maps/m1.pak", true},
        {"maps", "data/maps/", true},
        {"data/*.pak", "data\\m1.pak", true},
        {"data\\*.pak", "data/m1.pak", true},
        {"data/*.pak", "other/m1.pak", false},
        {"data/*.pak", "m1.pak", false},
        {"*.txt", "docs/readme.txt.bak", false},
        {"x", "data/x.pak", false},
    };
    // Mask and path are streamed on failure because the loop shares one expectation among the
    // rows.
    for (const auto& c : cases)
        EXPECT_EQ(MatchesPathMask(QString::fromLatin1(c.mask), QString::fromLatin1(c.path)), c.match)
            << c.mask << " ~ " << c.path;
}

}  // namespace
}  // namespace oru::common
