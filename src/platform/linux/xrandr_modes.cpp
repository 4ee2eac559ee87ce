// The display modes XRandR reports; the library is loaded at run time so the launcher also runs where it is absent.
#include "platform/linux/xrandr_modes.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>

namespace oru::platform {

QList<DisplayMode> xrandrModes() {
    QList<DisplayMode> modes;
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return modes;
    // Never closed: the library registers itself with the display, which calls back into it when Qt closes it.
    static void* library = dlopen("libXrandr.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return modes;
    using GetResources = XRRScreenResources* (*)(Display*, Window);
    using FreeResources = void (*)(XRRScreenResources*);
    auto getCurrent = reinterpret_cast<GetResources>(dlsym(library, "XRRGetScreenResourcesCurrent"));
    auto getAll = reinterpret_cast<GetResources>(dlsym(library, "XRRGetScreenResources"));
    auto release = reinterpret_cast<FreeResources>(dlsym(library, "XRRFreeScreenResources"));
    if (release && (getCurrent || getAll)) {
        const Window root = DefaultRootWindow(display);
        XRRScreenResources* resources = getCurrent ? getCurrent(display, root) : nullptr;
        if ((!resources || resources->nmode == 0) && getAll) {
            if (resources)
                release(resources);
            resources = getAll(display, root);
        }
        if (resources) {
            for (int i = 0; i < resources->nmode; ++i)
                modes.append({static_cast<int>(resources->modes[i].width),
                              static_cast<int>(resources->modes[i].height), 0});
            release(resources);
        }
    }
    return modes;
}

}  // namespace oru::platform
