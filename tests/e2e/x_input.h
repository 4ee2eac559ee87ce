// A player's mouse and keyboard on the private X server, through the XTEST extension: the launcher receives them
// as real input events. The X libraries are loaded at run time, so the journeys build without their headers.
#pragma once

#include <QPoint>
#include <QString>

namespace oru::e2e {

class XInput {
public:
    XInput() = default;
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;
    ~XInput();

    // Connects to DISPLAY (":N"); false with *error when the libraries, the display or XTEST are missing.
    bool open(const QString& display, QString* error);

    // Moves the pointer to a screen position and clicks the left button.
    void click(const QPoint& at);
    // Types plain ASCII letters and digits.
    void type(const QString& text);
    // Presses and releases one key by its X key name ("Return", "Tab").
    void key(const char* keysymName);
    // The title of the top-level window that has the keyboard, empty when none has.
    QString focusedWindowName() const;

private:
    void keyCode(unsigned int code);
    void flush();

    void* m_x11 = nullptr;
    void* m_xtst = nullptr;
    void* m_display = nullptr;
};

}  // namespace oru::e2e
