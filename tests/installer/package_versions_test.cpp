// The installer's version rule and version file reading, as tables.
#include <gtest/gtest.h>

#include "update/package_versions.h"

namespace oru::update {
namespace {

TEST(CheckVersionNeedUpate, ComparesEveryRemotePartWithTheLocalPartAtItsPlace) {
    const struct {
        const char* local;
        const char* remote;
        bool update;
    } cases[] = {
        {"", "1.0", true},          // no local version file yet
        {"", "", true},             //
        {"1.2.0", "1.1.5", true},   // 5 > 0 at the third place, though the local version is newer
        {"1.1.5", "1.1.5", false},  //
        {"1.1.5", "1.1.6", true},   //
        {"1.2", "1.10", true},      // parts are numbers, not text
        {"1.10", "1.9", false},     //
        {"1.0", "1.0.1", true},     // local lacks the third part: 0
        {"1.0.1", "1.0", false},    //
        {"1.0", "", false},         // a remote version without parts never asks
        {"1.0", "..", false},       // empty parts are skipped
        {"1.a", "1.1", true},       // a part that is not a number counts as 0
        {"1.1", "1.x", false},      //
        {"2.0.0", "1.9.9", true},   // 9 > 0 at the second place
        {"0", "0", false},          //
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckVersionNeedUpate(QString::fromLatin1(c.local), QString::fromLatin1(c.remote)), c.update)
            << "local \"" << c.local << "\" remote \"" << c.remote << "\"";
    }
}

TEST(VersionOf, ReadsTheVersionMemberOfAJsonObject) {
    const struct {
        const char* file;
        std::optional<QString> version;
    } cases[] = {
        {R"({"version": "1.2.3"})", QStringLiteral("1.2.3")},
        {"{\"version\": 0}", QStringLiteral("0")},  // what the first-aid mode writes
        {"{\"version\": 12}\n", QStringLiteral("12")},
        {"{}", QString()},
        {"[\"1.0\"]", std::nullopt},
        {"1.0.0", std::nullopt},
        {"", std::nullopt},
        {"{\"version\": \"1.0\"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionOf(c.file), c.version) << c.file;
}


}  // namespace
}  // namespace oru::update
