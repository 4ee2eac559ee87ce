// The yardstick for the launcher's start-up: the smallest Qt Widgets program that shows one PNG, centred and
// frameless like the launcher's window. Usage: oru-bench-minimal-png PICTURE.png
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QLabel label;
    label.setWindowFlags(Qt::FramelessWindowHint);
    label.setPixmap(QPixmap(QString::fromLocal8Bit(argv[1])));
    label.resize(label.pixmap().size());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    label.move(screen.center() - label.rect().center());
    label.show();
    return app.exec();
}
