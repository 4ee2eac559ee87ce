// The readers of share pages and album listings: markers, escapes, missing parts and the album's name order.
#include <gtest/gtest.h>

#include "update/share_page.h"

namespace oru::update {
namespace {

// Feeds short page texts to the share page readers and compares their results and the values
// handed back through pointers. The first test covers the plain marker search with its moving
// position; the following ones cover the Baidu, 360 and album readers, which pick links, keys or
// picture addresses out of a page. Most tests are tables with one page per row, and a page that
// lacks what a reader needs must give false.
TEST(MarkerExtraction, FindsTheTextBetweenMarkersFromThePositionAndMovesPastTheEnd) {
    struct Case {
        const char* text;
        qsizetype from;
        bool found;
        const char* value;
        qsizetype position;  // after the call
    };
    const Case cases[] = {
        {"a[x]b[y]", 0, true, "x", 4}, {"a[x]b[y]", 1, true, "x", 4},
        {"a[x]b[y]", 2, true, "y", 8},  // the start marker is searched at or after the position
        {"a[x]b[y]", 8, false, "", 8}, {"a[]b", 0, true, "", 3},
        {"a[x", 0, false, "", 0},                                 // no end marker: the position stays
        {"ax]", 0, false, "", 0},      {"]x[", 0, false, "", 0},  // the end marker must follow the start marker
    };
    for (const Case& c : cases) {
        qsizetype position = c.from;
        QString value;
        EXPECT_EQ(ExtractMarked(QString::fromUtf8(c.text), "[", "]", &position, &value), c.found) << c.text;
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.text;
        EXPECT_EQ(position, c.position) << c.text;
    }
}

TEST(BaiduSharePage, TakesTheEscapedDlinkAndDropsItsDoubledBackslashes) {
    struct Case {
        const char* page;
        bool found;
        const char* link;
    };
    const Case cases[] = {
        {R"(x(\"dlink\":\"http:\\/\\/h\\/f.bin?fid=1\"}))", true, R"(http://h/f.bin?fid=1\)"},
        {R"(\"dlink\":\"http://h/a\"dlink\":\"other\")", true, R"(http://h/a\)"},  // the first occurrence
        {R"(\"dlink\":\"http://h/no-quote)", true, "http://h/no-quote"},
        {R"("dlink":"http://h/a")", false, ""},  // the unescaped key is not the marker
        {"", false, ""},
    };
    for (const Case& c : cases) {
        QString link;
        EXPECT_EQ(BaiduDownloadLink(QString::fromUtf8(c.page), &link), c.found) << c.page;
        EXPECT_EQ(link, QString::fromUtf8(c.link)) << c.page;
    }
}

TEST(Netdisk360SharePage, NeedsBothKeysNonEmpty) {
    struct Case {
        const char* page;
        bool found;
        const char* surl;
        const char* nid;
    };
    const Case cases[] = {
        {"{ nid : '42', surl : 'abc', }", true, "abc", "42"},  // each key is searched from the start
        {"{ surl : 'abc', nid : '', }", false, "abc", ""},
        {"{ surl : '', nid : '42', }", false, "", ""},
        {"{ surl : 'abc' }", false, "", ""},
        {"{ surl : 'abc', }", false, "abc", ""},
    };
    for (const Case& c : cases) {
        QString surl;
        QString nid;
        EXPECT_EQ(Netdisk360ShareKeys(QString::fromUtf8(c.page), &surl, &nid), c.found) << c.page;
        // On a refusal only the result is compared; the keys in those rows take no part.
        if (c.found) {
            EXPECT_EQ(surl, QString::fromUtf8(c.surl));
            EXPECT_EQ(nid, QString::fromUtf8(c.nid));
        }
    }
    QString url;
    // The JSON escape \/ must come back as a plain slash.
    EXPECT_TRUE(Netdisk360DownloadUrl(R"({"downloadurl":"http:\/\/h\/f"})", &url));
    EXPECT_EQ(url, "http://h/f");
    // An empty address counts as none, the same as a missing key.
    EXPECT_FALSE(Netdisk360DownloadUrl(R"({"downloadurl":""})", &url));
    EXPECT_FALSE(Netdisk360DownloadUrl(R"({"download":"http://h/f"})", &url));
}

TEST(AlbumListing, OrdersPicturesByNameAsText) {
    struct Case {
        const char* name;
        QStringList names;
        QStringList addresses;
        bool ok;
        QStringList expected;
    };
    // Names are sorted as text, so 10 comes before 2. In the repeated row x and X count as the
    // same name: the sorted names are x, X, y, and looking up each by name gives "first" twice,
    // while "third" drops out and the list keeps its three entries.
    const Case cases[] = {
        {"text order", {"10", "2", "1"}, {"a10", "a2", "a1"}, true, {"a1", "a10", "a2"}},
        {"letter case ignored", {"B", "a"}, {"b", "a"}, true, {"a", "b"}},
        {"a repeated name repeats its first address",
         {"x", "y", "X"},
         {"first", "second", "third"},
         true,
         {"first", "first", "second"}},
        {"empty listing", {}, {}, true, {}},
    };
    for (const Case& c : cases) {
        QString page = "{\"list\":[";
        // Each entry ends in a comma, also the last one, so the page is not strict JSON and the
        // reader has to find the entries by their keys.
        for (int i = 0; i < c.names.size(); ++i)
            page += QString(R"({"picture_name":"%1","img_src_ac":"http:\/\/h\/%2"},)").arg(c.names[i], c.addresses[i]);
        page += "]}";
        QStringList expected;
        // The page holds the addresses with escaped slashes; they are expected without the
        // escapes.
        for (const QString& a : c.expected)
            expected.append("http://h/" + a);
        QStringList addresses;
        EXPECT_EQ(AlbumPictureAddresses(page, &addresses), c.ok) << c.name;
        EXPECT_EQ(addresses, expected) << c.name;
    }
}

TEST(AlbumListing, RefusesUnpairedNamesAndOverlongListings) {
    QStringList addresses;
    // Two names but one address: no pairing is possible, and the list must stay empty rather than
    // hold the first picture.
    EXPECT_FALSE(AlbumPictureAddresses(R"({"picture_name":"1","img_src_ac":"u1"},{"picture_name":"2"})", &addresses));
    EXPECT_TRUE(addresses.isEmpty());

    QString page;
    // The <= makes one entry more than the limit, the smallest listing that is refused.
    for (int i = 0; i <= kMaxAlbumPictures; ++i)
        page += QString(R"({"picture_name":"%1","img_src_ac":"u"})").arg(i);
    EXPECT_FALSE(AlbumPictureAddresses(page, &addresses));

    QString sign;
    EXPECT_TRUE(AlbumPictureSign("var a = { picSign: 'S1' };", &sign));
    EXPECT_EQ(sign, "S1");
    // The sign is only recognised in single quotes.
    EXPECT_FALSE(AlbumPictureSign("var a = { picSign: S1 };", &sign));
}

}  // namespace
}  // namespace oru::update
