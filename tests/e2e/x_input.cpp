// Mouse and keyboard through XTEST, with libX11 and libXtst loaded at run time.
#include "x_input.h"

#include <dlfcn.h>
#include <QThread>

namespace oru::e2e {
namespace {

// The few entry points needed, with the types of their published prototypes.
using OpenDisplay = void* (*)(const char*);
using CloseDisplay = int (*)(void*);
using Flush = int (*)(void*);
using Sync = int (*)(void*, int);
using StringToKeysym = unsigned long (*)(const char*);
using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
using QueryExtension = int (*)(void*, int*, int*, int*, int*);
using FakeMotion = int (*)(void*, int, int, int, unsigned long);
using FakeButton = int (*)(void*, unsigned int, int, unsigned long);
using FakeKey = int (*)(void*, unsigned int, int, unsigned long);
using GetInputFocus = int (*)(void*, unsigned long*, int*);
using InternAtom = unsigned long (*)(void*, const char*, int);
using GetWindowProperty = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long, unsigned long*,
                                  int*, unsigned long*, unsigned long*, unsigned char**);
using QueryTree = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned int*);
using Free = int (*)(void*);

// A null library gives a null pointer here, because dlsym with a null handle would search the
// global scope on glibc instead of failing. The address is cast to F unchecked, so the alias
// passed in must match the signature of the C function named.
template <class F>
F symbol(void* library, const char* name) {
    return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

// Lets the launcher see one event before the next.
void pause() {
    // Blocks the calling thread, so it adds up: click() goes through flush() three times and takes
    // at least 90 ms.
    QThread::msleep(30);
}

}  // namespace

// The display goes first because XCloseDisplay is code inside libX11, and libXtst is released
// before the libX11 it depends on. The handles are tested one by one because open() may have
// stopped halfway, with only some of them set.
XInput::~XInput() {
    if (m_display)
        symbol<CloseDisplay>(m_x11, "XCloseDisplay")(m_display);
    if (m_xtst)
        dlclose(m_xtst);
    if (m_x11)
        dlclose(m_x11);
}

// A failing step returns at once and leaves the handles it already has in the members, where the
// destructor releases them. The error pointer must not be null, since the failing paths write
// through it.
bool XInput::open(const QString& display, QString* error) {
    // RTLD_GLOBAL makes the symbols of libX11 visible to libraries loaded after it, here libXtst.
    m_x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    m_xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!m_x11 || !m_xtst) {
        *error = QStringLiteral("libX11.so.6 or libXtst.so.6 is not installed");
        return false;
    }
    m_display = symbol<OpenDisplay>(m_x11, "XOpenDisplay")(display.toLatin1().constData());
    if (!m_display) {
        *error = QStringLiteral("cannot open display ") + display;
        return false;
    }
    // XTestQueryExtension needs somewhere to put its four results, but only its return value is
    // used.
    int event = 0, errorBase = 0, major = 0, minor = 0;
    if (!symbol<QueryExtension>(m_xtst, "XTestQueryExtension")(m_display, &event, &errorBase, &major, &minor)) {
        *error = QStringLiteral("the X server has no XTEST extension");
        return false;
    }
    return true;
}

// XSync sends the buffered requests and waits until the server has processed them; the 0 keeps
// events already queued on this connection. The pause then gives the receiving program time of its
// own.
void XInput::flush() {
    symbol<Sync>(m_x11, "XSync")(m_display, 0);
    pause();
}

void XInput::click(const QPoint& at) {
    // Screen -1 means the screen the pointer is on, and the last 0 asks for no delay.
    symbol<FakeMotion>(m_xtst, "XTestFakeMotionEvent")(m_display, -1, at.x(), at.y(), 0);
    flush();
    const auto button = symbol<FakeButton>(m_xtst, "XTestFakeButtonEvent");
    // Button 1 with 1 is the press, with 0 the release; the flush between them keeps the two apart
    // in time.
    button(m_display, 1, 1, 0);
    flush();
    button(m_display, 1, 0, 0);
    flush();
}

void XInput::keyCode(unsigned int code) {
    const auto fake = symbol<FakeKey>(m_xtst, "XTestFakeKeyEvent");
    fake(m_display, code, 1, 0);
    flush();
    fake(m_display, code, 0, 0);
    flush();
}

void XInput::key(const char* keysymName) {
    const unsigned long keysym = symbol<StringToKeysym>(m_x11, "XStringToKeysym")(keysymName);
    // The server takes key codes, not key names, so the name becomes a keysym and then the code
    // that this display's keyboard map gives it.
    keyCode(symbol<KeysymToKeycode>(m_x11, "XKeysymToKeycode")(m_display, keysym));
}

// Starts at the focus window and climbs towards the root until a window has a non-empty
// _NET_WM_NAME. At most 16 levels are tried.
QString XInput::focusedWindowName() const {
    unsigned long window = 0;
    int revert = 0;
    symbol<GetInputFocus>(m_x11, "XGetInputFocus")(m_display, &window, &revert);
    const unsigned long name = symbol<InternAtom>(m_x11, "XInternAtom")(m_display, "_NET_WM_NAME", 0);
    const unsigned long utf8 = symbol<InternAtom>(m_x11, "XInternAtom")(m_display, "UTF8_STRING", 0);
    const auto free = symbol<Free>(m_x11, "XFree");
    // 0 is None and 1 PointerRoot: no window has the keyboard. The focus may be a child of the named window.
    for (int depth = 0; window > 1 && depth < 16; ++depth) {
        unsigned long type = 0, items = 0, after = 0;
        int format = 0;
        unsigned char* value = nullptr;
        // Reads from offset 0 up to 256 units of 32 bits, so 1024 bytes of title at most, and
        // leaves the property in place. Success is 0 in Xlib.
        if (symbol<GetWindowProperty>(m_x11, "XGetWindowProperty")(m_display, window, name, 0, 256, 0, utf8, &type,
                                                                   &format, &items, &after, &value) == 0 &&
            value) {
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value), qsizetype(items));
            free(value);
            if (!text.isEmpty())
                return text;
        }
        unsigned long root = 0, parent = 0;
        unsigned long* children = nullptr;
        unsigned int count = 0;
        // XQueryTree reports failure with 0, the opposite of XGetWindowProperty. The list of
        // children is not needed but belongs to the caller, so it is freed.
        if (!symbol<QueryTree>(m_x11, "XQueryTree")(m_display, window, &root, &parent, &children, &count))
            break;
        if (children)
            free(children);
        // A window directly below the root is the last one worth asking; 0 ends the loop and the
        // result is empty.
        window = parent == root ? 0 : parent;
    }
    return {};
}

// Works because the X name of a plain letter or digit is that character itself, so "a" can go to
// key() as it is.
void XInput::type(const QString& text) {
    for (const QChar c : text)
        key(QString(c).toLatin1().constData());
}

}  // namespace oru::e2e
