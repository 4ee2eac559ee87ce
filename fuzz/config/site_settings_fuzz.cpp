// Fuzzes the site settings file: any file applies over the defaults, and applying it again changes nothing more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "config/site_settings.h"
#include "scratch_file.h"

using oru::config::SiteSettings;

namespace {

// Flattens the settings into one ordered list so two objects can be compared with a single !=.
// Only members listed here take part: a setting left out could differ between the two passes
// without the target noticing.
QStringList values(const SiteSettings& s) {
    return {s.accountBaseUrl,
            s.accountSignKey,
            s.accountExtraParam,
            s.accountQQLogin,
            s.accountWeChatLogin,
            s.directoryApiKey,
            s.outerPassword,
            s.innerPassword,
            s.skinPassword,
            s.launchPassword,
            s.settingsPassword,
            s.gateAlphabet,
            s.gateDefaultPassword,
            s.gateTokenPassword,
            s.gateAnswerPassword,
            s.envMarker,
            s.envKey,
            s.albumOrigin,
            s.netdisk360Origin,
            s.ansiCodepage,
            s.unpackMaxRatio,
            s.unpackMaxTotalMiB,
            s.exeRunner};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = oru::fuzzing::writeScratchFile("oru-launcher.conf", data, size);
    SiteSettings once = SiteSettings::defaults();
    QStringList warnings;
    once.applyFile(path, &warnings);
    // The second pass starts from the settled result, not from the defaults, so a setting whose
    // new value depends on its current one, for example by appending to it, differs here and
    // aborts.
    SiteSettings twice = once;
    twice.applyFile(path, nullptr);
    if (values(once) != values(twice))
        std::abort();
    return 0;
}
