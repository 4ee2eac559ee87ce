// Machine facts on Linux.
#include "platform/linux/linux_machine_facts.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <algorithm>

#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace oru::platform {

namespace {

// Small /sys and /etc files only: anything longer than this is not what we look for.
constexpr qint64 kSmallFileLimit = 64 * 1024;

QString readSmallFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened and an empty one look the same to callers: both give an empty
    // string.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(kSmallFileLimit)).trimmed();
}

std::optional<CpuIdLeaf1> runCpuIdLeaf1() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Returns 0 when the processor does not offer leaf 1, which then ends in nullopt as on other
    // architectures.
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return CpuIdLeaf1{eax, ebx, ecx, edx};
#endif
    return std::nullopt;
}

// "aa:bb:cc:dd:ee:ff" -> six bytes; anything else (tunnels, other link types) -> empty.
QByteArray parseHardwareAddress(const QString& text) {
    const QStringList parts = text.split(u':');
    if (parts.size() != 6)
        return {};
    QByteArray bytes;
    for (const QString& part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        // The length test refuses "1" and "001", which would parse as numbers. "00:1a:2b:3c:4d:5e"
        // becomes the raw bytes 00 1A 2B 3C 4D 5E, so the result may contain zero bytes.
        if (!ok || part.size() != 2 || value > 0xFF)
            return {};
        bytes.append(static_cast<char>(value));
    }
    return bytes;
}

}  // namespace

LinuxMachineFacts::LinuxMachineFacts(QString root) : m_root(std::move(root)) {}

// The doubled slashes are cleaned away: root "/" with "/sys/block" gives "/sys/block", and root
// "/tmp/t" gives "/tmp/t/sys/block".
QString LinuxMachineFacts::path(const QString& absolute) const {
    return QDir::cleanPath(m_root + u'/' + absolute);
}

QList<QByteArray> LinuxMachineFacts::adapterAddresses() const {
    // The kernel's order is the interface index order.
    struct Adapter {
        int index;
        QByteArray address;
    };
    std::vector<Adapter> adapters;
    const QDir net(path(QStringLiteral("/sys/class/net")));
    for (const QString& name : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QString folder = net.filePath(name);
        bool flagsOk = false;
        // The file holds text such as "0x1003", whose prefix base 16 accepts. There bit 0x8 is
        // clear and the adapter stays; "0x9" has it set and is skipped. With unreadable flags only
        // the name "lo" excludes an adapter.
        const uint flags = readSmallFile(folder + QStringLiteral("/flags")).toUInt(&flagsOk, 16);
        constexpr uint kLoopbackFlag = 0x8;
        if (name == QLatin1String("lo") || (flagsOk && (flags & kLoopbackFlag)))
            continue;
        const QByteArray address = parseHardwareAddress(readSmallFile(folder + QStringLiteral("/address")));
        if (address.isEmpty())
            continue;
        bool indexOk = false;
        const int index = readSmallFile(folder + QStringLiteral("/ifindex")).toInt(&indexOk);
        // An adapter without a readable index sorts last, and the stable sort keeps such adapters
        // in listing order.
        adapters.push_back({indexOk ? index : INT_MAX, address});
    }
    std::stable_sort(adapters.begin(), adapters.end(), [](const Adapter& a, const Adapter& b) { return a.index < b.index; });
    QList<QByteArray> out;
    for (const Adapter& a : adapters)
        out << a.address;
    return out;
}

QString LinuxMachineFacts::firstDiskSerial() const {
    // The first block device backed by hardware (loop, RAM and mapper devices have no "device" link).
    const QDir block(path(QStringLiteral("/sys/block")));
    // Sorting by name makes the choice of first disk repeatable: nvme0n1 comes before sda.
    for (const QString& name : block.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QString folder = block.filePath(name);
        if (!QFileInfo::exists(folder + QStringLiteral("/device")))
            continue;
        const QString serial = readSmallFile(folder + QStringLiteral("/device/serial"));
        if (!serial.isEmpty())
            return serial;
        const QString device = readSmallFile(folder + QStringLiteral("/dev"));  // "major:minor"
        // Without a serial in /sys, udev's record is found by device number: "8:0" leads to
        // /run/udev/data/b8:0. A missing record reads as empty text and matches no line below.
        const QString udev = readSmallFile(path(QStringLiteral("/run/udev/data/b") + device));
        for (const QString& line : udev.split(u'\n')) {
            if (line.startsWith(QLatin1String("E:ID_SERIAL_SHORT=")))
                return line.mid(18).trimmed();
        }
        return {};  // the first disk decides, readable or not
    }
    return {};
}

int LinuxMachineFacts::processorCount() const {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf() gives -1 on failure; callers still get at least one processor.
    return count > 0 ? static_cast<int>(count) : 1;
}

// Pins the calling thread to one processor, runs cpuid there and restores the old affinity. The
// early returns need no restoring, since the mask has not been changed by then.
ProcessorProbe LinuxMachineFacts::probeProcessor(int index) const {
    ProcessorProbe probe;
    cpu_set_t saved;
    CPU_ZERO(&saved);
    if (sched_getaffinity(0, sizeof(saved), &saved) != 0)
        return probe;
    cpu_set_t only;
    CPU_ZERO(&only);
    // Indexes wrap at 32, so index 33 probes processor 1 again.
    CPU_SET(index % 32, &only);
    // Fails when the processor does not exist or the process may not use it; the probe then
    // returns without being marked selected.
    if (sched_setaffinity(0, sizeof(only), &only) != 0)
        return probe;
    probe.selected = true;
    if (const auto leaf1 = runCpuIdLeaf1()) {
        probe.hasCpuId = true;
        probe.leaf1 = *leaf1;
    }
    // Without this the thread would stay bound to the probed processor.
    sched_setaffinity(0, sizeof(saved), &saved);
    return probe;
}

// Does no pinning, so the values come from whichever processor runs the thread; fields that differ
// per processor need probeProcessor().
std::optional<CpuIdLeaf1> LinuxMachineFacts::cpuIdLeaf1() const {
    return runCpuIdLeaf1();
}

// For example, "gamer-workstation-01.example.org" becomes "gamer-workstati".
QString LinuxMachineFacts::computerName() const {
    // The short host name, at most 15 characters as a Windows computer name.
    return QSysInfo::machineHostName().section(u'.', 0, 0).left(15);
}

QString LinuxMachineFacts::systemDescription() const {
    const QString release = readSmallFile(path(QStringLiteral("/etc/os-release")));
    for (const QString& line : release.split(u'\n')) {
        if (!line.startsWith(QLatin1String("PRETTY_NAME=")))
            continue;
        QString value = line.mid(12).trimmed();
        // Only a matching pair of quotes is removed; the size test keeps a lone quote character
        // from counting as both ends.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        if (!value.isEmpty())
            return value;
    }
    utsname names{};
    // Reached when os-release is missing or names nothing: release 6.1.0 gives "Linux 6.1.0", and
    // a failed uname() just "Linux ".
    return QStringLiteral("Linux ") + (uname(&names) == 0 ? QString::fromUtf8(names.release) : QString());
}

}  // namespace oru::platform
