// The on-demand registry: names by upper case, the first registration wins.
#include <gtest/gtest.h>

#include "update/t_file_down_manager.h"

namespace oru::update {
namespace {

using directory::TupDownKind;

// Registers two files and one repeat that differs only in letter case, then looks the first one up
// under three spellings. The repeat is refused through Add's result, leaves Count at 2 and changes
// no field of the entry.
TEST(FileDownManager, FirstRegistrationOfANameWins) {
    TFileDownManager files;
    EXPECT_TRUE(files.Add(QStringLiteral("Map.dat"), QStringLiteral("http://h/1"), TupDownKind::dkAlbum, true, false,
                          QStringLiteral("$map")));
    // Url, kind, both flags and path all differ from the first call, so a field overwritten by the
    // refused Add would show in the loop below.
    EXPECT_FALSE(files.Add(QStringLiteral("MAP.DAT"), QStringLiteral("http://h/2"), TupDownKind::dkHttp, false, true,
                           QStringLiteral("other")));
    EXPECT_TRUE(
        files.Add(QStringLiteral("b.dat"), QStringLiteral("http://h/3"), TupDownKind::dkHttp, false, false, QString()));
    EXPECT_EQ(files.Count(), 2);

    for (const char* name : {"map.dat", "Map.Dat", "MAP.DAT"}) {
        const TFileItem* item = files.Find(QString::fromUtf8(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->FileName, QStringLiteral("MAP.DAT"));
        EXPECT_EQ(item->Url, QStringLiteral("http://h/1"));
        EXPECT_EQ(item->DownKind, TupDownKind::dkAlbum);
        EXPECT_TRUE(item->Zip);
        EXPECT_FALSE(item->MiniServer);
        EXPECT_EQ(item->Path, QStringLiteral("$map"));
        // Add takes no state, so this is the one a new entry starts with.
        EXPECT_EQ(item->State, TFileState::ftNormal);
    }
    EXPECT_EQ(files.Find(QStringLiteral("c.dat")), nullptr);
}

}  // namespace
}  // namespace oru::update
