// The yardstick for the launcher's start-up and idle memory: the smallest Qt Widgets program that shows one PNG,
// centred and frameless like the launcher's window. With TEXT it also draws that one line over the picture in the
// face the launcher's skins end up with, to tell what showing any text at all costs.
// Usage: oru-bench-minimal-png PICTURE.png [TEXT]
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3)
        return 2;
    QLabel label;
    label.setWindowFlags(Qt::FramelessWindowHint);
    label.setPixmap(QPixmap(QString::fromLocal8Bit(argv[1])));
    label.resize(label.pixmap().size());
    if (argc == 3) {
        auto* text = new QLabel(&label);  // owned by the window
        QFont font;
        font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("WenQuanYi Micro Hei"),
                          QStringLiteral("Noto Sans CJK SC")});
        font.setPixelSize(14);
        text->setFont(font);
        text->setText(QString::fromUtf8(argv[2]));
        text->move(16, 16);
        text->adjustSize();
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    label.move(screen.center() - label.rect().center());
    label.show();
    return app.exec();
}
