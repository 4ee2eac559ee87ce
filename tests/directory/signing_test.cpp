// The directory time value, the data value a signature covers, and the signed URLs.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "directory/directory_signing.h"

namespace oru::directory {
namespace {

const QString kKey = QStringLiteral("K3y0fTheDirect0r");
// A fixed time makes the signs below constant, so they can be written out in full.
constexpr int32_t kTime = 1765540800;

// 20:00:00.999 becomes 12:00:00 UTC, which is 1797076800. In the same way 08:00 on the first day
// of 1970 gives 0.
TEST(DirectoryTime, ReadsLocalWallClockAsUtcMinusEightHours) {
    // Milliseconds are dropped; the local zone plays no part.
    EXPECT_EQ(DirectoryTime(QDateTime(QDate(2026, 12, 12), QTime(20, 0, 0, 999))), 1797076800);
    EXPECT_EQ(DirectoryTime(QDateTime(QDate(1970, 1, 1), QTime(8, 0, 0))), 0);
    // Only the low 32 bits are kept, as a signed value.
    EXPECT_EQ(DirectoryTime(QDateTime(QDate(2040, 1, 1), QTime(0, 0, 0))), -2086007296);
}

// The two values are different moments unless the machine runs on Tokyo time. They agree because
// only the date and time fields are read, never the zone.
TEST(DirectoryTime, SameWallClockGivesSameValueInEveryZone) {
    const QDateTime local(QDate(2026, 5, 1), QTime(10, 30, 15));
    const QDateTime tokyo(QDate(2026, 5, 1), QTime(10, 30, 15), QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(DirectoryTime(local), DirectoryTime(tokyo));
}

// One URL, the prefix of the service it is signed for, and the data value expected from them.
struct DataCase {
    const char* url;
    const char* prefix;
    const char* data;
};

class DataValue : public ::testing::TestWithParam<DataCase> {};

TEST_P(DataValue, IsPathAndDocumentWithoutPrefixes) {
    const DataCase& c = GetParam();
    EXPECT_EQ(DirectoryDataValue(QString::fromUtf8(c.url), QString::fromUtf8(c.prefix)), QString::fromUtf8(c.data))
        << c.url;
}

// The service prefix has no slash at its end, so "/abc.json" keeps its own, while "/gsl/main/" is
// removed with both slashes and leaves "xyz". Host, port, query and fragment never count, and a
// URL without a path gives an empty value.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataValue,
    ::testing::Values(
        DataCase{"http://h:81/gsl/auth/mod_list_auth/abc.json", kModListPrefix, "/abc.json"},
        DataCase{"http://h/gsl/main/xyz", kModListPrefix, "xyz"},
        DataCase{"http://h/a/b/list.json", kModListPrefix, "/a/b/list.json"},
        DataCase{"http://h/a/b/list.json?x=1#frag", kModListPrefix, "/a/b/list.json"},
        DataCase{"http://h/gsl/auth/server_list_auth/s.json", kServerListPrefix, "/s.json"},
        // The other service's prefix is not removed.
        DataCase{"http://h/gsl/auth/server_list_auth/s.json", kModListPrefix, "/gsl/auth/server_list_auth/s.json"},
        // Only the first occurrence of each prefix goes.
        DataCase{"http://h/gsl/auth/mod_list_auth/gsl/auth/mod_list_auth/a", kModListPrefix,
                 "/gsl/auth/mod_list_auth/a"},
        DataCase{"http://h/gsl/main/gsl/main/a", kModListPrefix, "gsl/main/a"},
        // Both, one after the other.
        DataCase{"http://h/gsl/auth/mod_list_auth/gsl/main/a", kModListPrefix, "a"},
        // Case matters.
        DataCase{"http://h/GSL/AUTH/MOD_LIST_AUTH/abc.json", kModListPrefix, "/GSL/AUTH/MOD_LIST_AUTH/abc.json"},
        DataCase{"http://h/GSL/main/x", kModListPrefix, "/GSL/main/x"},
        DataCase{"http://host", kModListPrefix, ""},
        DataCase{"http://host?q=/a/b", kModListPrefix, ""}));

TEST(SignDirectoryUrl, AppendsTimeAndSignOfDataKeyAndTime) {
    EXPECT_EQ(SignDirectoryUrl(QStringLiteral("http://h/gsl/auth/mod_list_auth/abc.json"),
                               QString::fromLatin1(kModListPrefix), kKey, kTime),
              QStringLiteral("http://h/gsl/auth/mod_list_auth/abc.json?time=1765540800"
                             "&sign=8f10ffcb6bf3f88196d769a8851fa9ee"));
    // Here the signed data is "xyz", but the URL sent keeps its whole path: prefixes are dropped
    // from the hashed text only.
    EXPECT_EQ(SignDirectoryUrl(QStringLiteral("http://h/gsl/main/xyz"), QString::fromLatin1(kModListPrefix), kKey,
                               kTime),
              QStringLiteral("http://h/gsl/main/xyz?time=1765540800&sign=76c69bd5da94af83e6ff4bd73eda1ce6"));
}

// The query is no part of the signed data, which is "/a/b/list.json" here.
TEST(SignDirectoryUrl, KeepsAnExistingQueryInFront) {
    EXPECT_EQ(SignDirectoryUrl(QStringLiteral("http://h/a/b/list.json?v=2"), QString::fromLatin1(kModListPrefix),
                               kKey, kTime),
              QStringLiteral("http://h/a/b/list.json?v=2?time=1765540800&sign=96036057eca9f2490ec3420185e59825"));
}

// One question mark stands for the whole character, not one for each of its three UTF-8 bytes. The
// URL itself keeps the character.
TEST(SignDirectoryUrl, HashesNonAsciiAsQuestionMarks) {
    // The sign of "/列/a.json" is that of the text "data=/?/a.json&key=...&time=...".
    EXPECT_EQ(SignDirectoryUrl(QStringLiteral("http://h/列/a.json"), QString::fromLatin1(kModListPrefix), kKey, kTime),
              QStringLiteral("http://h/列/a.json?time=1765540800&sign=%1").arg(QStringLiteral("0aa0a4f2ed9a47b7fc7e45767b3845c0")));
}

// The type comes after the sign and is not covered by it. There is no data part, so the sign is
// the same for any gateway address with this key and time.
TEST(GatewayRequestUrl, SignsKeyAndTimeOnlyThenNamesTheType) {
    EXPECT_EQ(GatewayRequestUrl(QStringLiteral("http://h/gw"), kKey, kTime),
              QStringLiteral("http://h/gw?time=1765540800&sign=0e5bff4f245fb9de309f9bd4aebd0f70&type=getaway"));
}

}  // namespace
}  // namespace oru::directory
