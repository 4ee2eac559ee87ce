// Feeds arbitrary form streams to the main window: reading, building the controls, binding and the layer.
#include <QApplication>
#include <cstddef>
#include <cstdint>

#include "ui/windows/t_main_form.h"
#include "ui/windows/t_splash_form_login_rar_u2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "skin_build_fuzz";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
    oru::ui::TSplashForm_Login_RarU2 splash(nullptr);
    oru::ui::MainFormSetup setup;
    // Streams without the signature still exercise the reader's refusal.
    setup.formStream = QByteArray("TPF0") + QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    setup.display32 = true;
    oru::ui::TMainForm form(setup, &splash);
    (void)splash.render();
    return 0;
}
