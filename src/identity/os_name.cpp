// The operating system description.
#include "identity/os_name.h"

#include <QtMath>

namespace oru::identity {

namespace {

// Describes the operating system in words. GetOSName asks the machine for its Windows version
// record and, when one is available, has WindowsOsName put the prefix, the name and the service
// pack together. The name comes from windowsName, which chooses by platform id and, for the NT
// line, looks up the version number in kNtNames.
constexpr uint32_t kWin32s = 0;
constexpr uint32_t kWindows9x = 1;
constexpr uint32_t kWindowsNt = 2;
constexpr uint32_t kWorkstation = 1;

struct NtName {
    int version;  // major.minor read as a decimal number, times 100
    const char* workstation;
    const char* server;
};

// Rows are matched by exact number, so a version between two rows does not take the name of the
// lower one.
constexpr NtName kNtNames[] = {
    {351, "NT 3.51", "NT 3.51"},
    {400, "NT 4.0", "NT 4.0"},
    {500, "2000", "2000"},
    {510, "XP", "XP"},
    {520, "2003", "2003"},
    {600, "Vista", "Server 2008"},
    {610, "7", "Server 2008 R2"},
    {620, "8", "Server 2012"},
    {630, "8.1", "Server 2012 R2"},
    {1000, "10", "Server 2016"},
};

// "6" + "." + "10" reads as 6.1: the minor number is read as decimal digits after the point.
int versionNumber(uint32_t major, uint32_t minor) {
    // Version 10.0 reads as 10.0 and gives 1000; 5.1 gives 510.
    const double value = QStringLiteral("%1.%2").arg(major).arg(minor).toDouble();
    // The product can lie a hair below the whole number, and truncating it would then miss the
    // table row.
    return qRound(value * 100);
}

QString windowsName(const platform::WindowsVersion& v) {
    const int version = versionNumber(v.major, v.minor);
    switch (v.platformId) {
    case kWin32s:
        return QStringLiteral("32");
    case kWindows9x:
        if (version == 400)
            return QStringLiteral("95");
        if (version == 410)
            return QStringLiteral("98");
        if (version == 490)
            return QStringLiteral("Me");
        return QStringLiteral("9x");
    case kWindowsNt:
        for (const NtName& name : kNtNames) {
            // Every product type other than kWorkstation takes the server column: 6.1 is "7" for a
            // workstation and "Server 2008 R2" otherwise.
            if (name.version == version)
                return QString::fromLatin1(v.productType == kWorkstation ? name.workstation : name.server);
        }
        return {};
    default:
        return {};
    }
}

}  // namespace

QString WindowsOsName(const platform::WindowsVersion& version) {
    // The blank before the service pack is added even when there is none, so the text then ends in
    // a blank.
    return QStringLiteral("Microsoft Windows ") + windowsName(version) + u' ' + version.servicePack.trimmed();
}

QString GetOSName(const platform::MachineFacts& machine) {
    const platform::WindowsVersion version = machine.windowsVersion();
    return version.available ? WindowsOsName(version) : machine.systemDescription();
}

}  // namespace oru::identity
