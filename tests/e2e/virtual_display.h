// A private X server (Xvfb) with a compositing manager, and pictures of its whole screen taken from outside.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

namespace oru::e2e {

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay();

    // The programs it needs that are not on PATH.
    static QStringList missingPrograms();

    // Starts Xvfb (one screen of SIZE at 24 bits, no TCP) on a display number nobody else holds, then xcompmgr, and
    // waits until the compositor has taken the screen. Bounded in time.
    bool start(const QSize& size, QString* error);
    void stop();

    // ":N" for DISPLAY.
    QString name() const { return QStringLiteral(":%1").arg(m_number); }

    // Saves the root window, as the screen shows it, to a PNG file.
    bool capture(const QString& pngPath, QString* error) const;
    // Whether a window whose title begins with `title` is on the screen now (Qt may append the application's name).
    bool showsWindow(const QString& title) const;

private:
    bool startServer(int number, const QSize& size, QString* error);
    // Starts xcompmgr on the running server; on failure both are stopped.
    bool startCompositor(QString* error);
    // The system environment with DISPLAY set to this display.
    QProcessEnvironment clientEnvironment() const;
    // Runs an X client on this display, bounded in time; true when it ended with status 0.
    bool runClient(const QString& program,
                   const QStringList& arguments,
                   QByteArray* output = nullptr,
                   QString* error = nullptr) const;

    QProcess m_server;
    QProcess m_compositor;
    int m_number = -1;
};

}  // namespace oru::e2e
