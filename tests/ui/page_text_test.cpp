// The page view's character set guess: the head's declaration when the decoder knows it, UTF-8 otherwise.
#include <gtest/gtest.h>

#include <QStringEncoder>

#include "ui/controls/page_text.h"

namespace oru::ui {
namespace {

// Encoders for sets such as GB18030, Big5 and Shift_JIS are looked up by name at run time, so
// these cases need a Qt built with those codecs.
QByteArray encoded(const char* encoding, const QString& text) {
    QStringEncoder encoder(encoding);
    // encode() gives a lazy result that becomes bytes here, while the local encoder it refers to
    // still exists.
    return encoder.encode(text);
}

TEST(PageText, DecodesWithTheDeclaredCharacterSet) {
    const char* simplified = "奥鲁传奇 公告";
    const struct {
        const char* head;
        const char* encoding;  // how the words are stored in the page
        const char* words;
    } cases[] = {
        {"<meta charset=\"gb2312\">", "GB18030", simplified},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">", "GB18030", simplified},
        {"<META CHARSET = 'Big5'>", "Big5", "奧魯傳奇 公告"},
        {"<meta charset=\n\tshift_jis>", "Shift_JIS", "お知らせ"},
        {"<meta name=charset content=x><meta charset=gb18030>", "GB18030", simplified},  // the first has no '='
        {"<meta charset=\"utf-8\">", "UTF-8", simplified},
        {"<meta charset=\"no-such-set\">", "UTF-8", simplified},
        {"<meta charset=\"\">", "UTF-8", simplified},
        {"<html>no declaration", "UTF-8", simplified},
    };
    for (const auto& c : cases) {
        const QString words = QString::fromUtf8(c.words);
        // Only the words go through the encoder. The head and the tags are plain ASCII, so the
        // expected text can take them unchanged.
        const QByteArray page = QByteArray(c.head) + "<body>" + encoded(c.encoding, words) + "</body>";
        EXPECT_EQ(DecodePageText(page), QString::fromLatin1(c.head) + "<body>" + words + "</body>") << c.head;
    }
}

TEST(PageText, OnlyTheHeadIsSearched) {
    // The 2048 spaces push the gbk declaration out of the searched part. The words are stored as
    // UTF-8, so obeying the declaration would garble them.
    const QByteArray page = QByteArray(2048, ' ') + "<meta charset=\"gbk\">" + QString("公告").toUtf8();
    EXPECT_EQ(DecodePageText(page), QString::fromUtf8(page));
}

}  // namespace
}  // namespace oru::ui
