// Writes the seeds of the window targets: kept first frames, form streams for the main window (the demo skin and
// small forms), notice pages in several character sets, and pictures in the formats a page may show.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringEncoder>

#include "seed_writer.h"
#include "ui/skin/form_stream.h"
#include "ui/skin/form_text.h"
#include "ui/windows/first_frame_picture.h"

using namespace oru::ui;

namespace {

QImage picture(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(20, 40, 60, 200));
    QPainter painter(&image);
    painter.setPen(Qt::yellow);
    painter.drawLine(0, 0, width - 1, height - 1);
    return image;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The stream without its signature: the window target puts "TPF0" in front of every input.
QByteArray streamBody(const QByteArray& text) {
    const std::optional<SkinComponent> tree = parseSkinText(text);
    return tree ? writeFormStream(*tree).mid(4) : QByteArray();
}

}  // namespace

int main(int argc, char** argv) {
    oru::fuzzing::SeedWriter seeds(argc, argv);

    // The target takes the key from the file itself, so every seed passes the key check.
    const QByteArray key("0123456789abcdef");
    for (const auto& [name, w, h] : {std::tuple{"frame_1x1.bin", 1, 1}, std::tuple{"frame_5x3.bin", 5, 3},
                                     std::tuple{"frame_32x18.bin", 32, 18}}) {
        seeds.write("first_frame_fuzz", name, SerializeFirstFrame(picture(w, h), key));
    }
    const QByteArray frame = SerializeFirstFrame(picture(4, 4), key);
    seeds.write("first_frame_fuzz", "truncated.bin", frame.chopped(5));
    QByteArray wide = frame;
    wide[24] = '\x01';
    wide[25] = '\x10';  // a width of 4097
    seeds.write("first_frame_fuzz", "too_wide.bin", wide);

    QFile demo(QStringLiteral(ORU_SOURCE_DIR "/assets/demo_skin.txt"));
    if (demo.open(QIODevice::ReadOnly))
        seeds.write("skin_build_fuzz", "demo_skin.bin", streamBody(demo.readAll()));
    seeds.write("skin_build_fuzz", "small_form.bin", streamBody(R"(object MainForm: TMainForm
  Left = 0
  Top = 0
  ClientHeight = 120
  ClientWidth = 200
  Caption = '登录'
  object Title: TuLable
    Left = 8
    Top = 8
    Width = 120
    Height = 20
    Caption = 'Oru'
  end
  object Account: TuIDEdit
    Left = 8
    Top = 40
    Width = 150
    Height = 22
  end
  object Start: TuStartBtton
    Left = 8
    Top = 80
    Width = 80
    Height = 24
  end
end
)"));
    seeds.write("skin_build_fuzz", "unknown_class.bin", streamBody("object F: TSomethingElse\n  Left = 1\nend\n"));

    // Pages: the first byte is even.
    const QString page = QStringLiteral(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\"><title>公告</title></head>"
        "<body><h1>服务器公告</h1><p>欢迎 <b>新区</b> 开放</p><table border=1><tr><td>一区</td><td>7000</td></tr>"
        "</table><img src=\"banner.png\" width=20 height=10><img src=\"http://127.0.0.1:9/pic.gif\">"
        "<a href=\"next.html\">更多</a></body></html>");
    seeds.write("notice_page_fuzz", "utf8.html", QByteArray(1, '\0') + page.arg(QLatin1String("utf-8")).toUtf8());
    for (const auto& [name, charset, codec] :
         {std::tuple{"gb2312.html", "gb2312", "GB18030"}, std::tuple{"big5.html", "big5", "Big5"},
          std::tuple{"latin1.html", "iso-8859-1", "ISO-8859-1"}}) {
        QStringEncoder encoder(codec);
        seeds.write("notice_page_fuzz", name,
                    QByteArray(1, '\0') + QByteArray(encoder.encode(page.arg(QLatin1String(charset)))));
    }
    seeds.write("notice_page_fuzz", "unknown_charset.html",
                QByteArray(1, '\0') + page.arg(QLatin1String("x-oru-none")).toUtf8());
    seeds.write("notice_page_fuzz", "plain_text.html", QByteArray(1, '\2') + "no markup, only text\n");
    // A page naming a device as a picture once made the view read it without end.
    seeds.write("notice_page_fuzz", "device_picture.html",
                QByteArray(1, '\0') + "<p>x</p><img src=\"file:///dev/zero\"><img src=\"/dev/zero\">");

    // Pictures: the first byte is odd.
    const QImage image = picture(6, 4);
    for (const auto& [name, format] :
         {std::pair{"picture.png", "PNG"}, std::pair{"picture.jpg", "JPG"}, std::pair{"picture.bmp", "BMP"}}) {
        const QByteArray bytes = encoded(image, format);
        if (!bytes.isEmpty())
            seeds.write("notice_page_fuzz", name, QByteArray(1, '\1') + bytes);
    }
    // Qt writes no GIF; a one-pixel GIF89a laid out by hand (header, screen descriptor, two-colour table, image).
    seeds.write("notice_page_fuzz", "picture.gif",
                QByteArray(1, '\1') + QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                                                 "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                                                 35));
    return seeds.finish();
}
