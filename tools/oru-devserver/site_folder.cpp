// The folder that configures oru-devserver's directory.
#include "site_folder.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace oru::devserver {

namespace {

// False when the file cannot be read (it is left out) or, with *error set, when it is over the bound.
bool readText(const QString& path, QString* text, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Reading one byte past the bound shows that a file is too large without loading the rest of
    // it: 67108864 bytes pass, 67108865 do not.
    const QByteArray bytes = file.read(kMaxDocumentBytes + 1);
    if (bytes.size() > kMaxDocumentBytes) {
        *error = QStringLiteral("%1 is larger than the %2 MiB a document may have")
                     .arg(path)
                     .arg(kMaxDocumentBytes / (1024 * 1024));
        return false;
    }
    *text = QString::fromUtf8(bytes);
    return true;
}

// Case and outer blanks do not matter, so " Yes " counts as true. A missing key arrives as an
// empty text and counts as false, like any other word.
bool truthy(const QVariant& value) {
    const QString s = value.toString().trimmed().toLower();
    return s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("yes") ||
           s == QLatin1String("on");
}

}  // namespace

// Everything is gathered in a local object and copied to *folder only at the end, so a failed load
// leaves the caller's object unchanged.
bool SiteFolder::load(const QString& dir, SiteFolder* folder, QString* error) {
    SiteFolder f;
    f.dir = QDir(dir).absolutePath();
    const QDir d(f.dir);
    if (!d.exists()) {
        *error = QStringLiteral("site folder %1 does not exist").arg(f.dir);
        return false;
    }
    for (const QString& name : d.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QString text;
        QString tooLarge;
        // Both failures return false, and only the message tells them apart. It is declared afresh
        // for each file, so an unreadable file is passed over while an oversized one ends the
        // load.
        if (readText(d.filePath(name), &text, &tooLarge)) {
            f.documents.insert(name, text);
        } else if (!tooLarge.isEmpty()) {
            *error = tooLarge;
            return false;
        }
    }
    // Checked against what was read, not what exists, so a required file that could not be opened
    // is reported as missing too.
    for (const char* required : {"modlist.json", "serverlist.json"}) {
        if (!f.documents.contains(QLatin1String(required))) {
            *error = QStringLiteral("%1 is missing in %2").arg(QLatin1String(required), f.dir);
            return false;
        }
    }
    const QString optionsPath = d.filePath(QStringLiteral("options.ini"));
    if (QFile::exists(optionsPath)) {
        QSettings ini(optionsPath, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError) {
            *error = QStringLiteral("%1 cannot be read").arg(optionsPath);
            return false;
        }
        ini.beginGroup(QStringLiteral("directory"));
        f.options.encryptServerList = truthy(ini.value(QStringLiteral("encrypt_server_list")));
        f.options.scrambleModList = truthy(ini.value(QStringLiteral("scramble_mod_list")));
        bool ok = false;
        // Text that is not a number, or a negative one, keeps the default of 600 seconds. Zero is
        // accepted.
        const int window = ini.value(QStringLiteral("time_window"), 600).toInt(&ok);
        if (ok && window >= 0)
            f.options.timeWindowSeconds = window;
        const QStringList lists = ini.value(QStringLiteral("gateway_mod_lists")).toStringList();
        // An absent key keeps the default list, while a key that is present but empty clears it
        // and leaves no names. "a.json, ,b.json" gives two names, as blank entries are dropped.
        if (ini.contains(QStringLiteral("gateway_mod_lists"))) {
            f.options.gatewayModLists.clear();
            for (const QString& name : lists) {
                if (!name.trimmed().isEmpty())
                    f.options.gatewayModLists.append(name.trimmed());
            }
        }
        ini.endGroup();
        ini.beginGroup(QStringLiteral("faults"));
        // Only the known endpoint names are looked up, so other keys in this group have no effect
        // and raise no error.
        for (const QString& endpoint : kEndpoints) {
            if (!ini.contains(endpoint))
                continue;
            Fault fault;
            // QSettings splits on commas; a fault never holds one, so the first part is the whole value.
            const QString value = ini.value(endpoint).toStringList().value(0);
            if (!Fault::parse(value, &fault)) {
                *error = QStringLiteral("%1: fault \"%2\" for %3 is not understood").arg(optionsPath, value, endpoint);
                return false;
            }
            f.options.faults.insert(endpoint, fault);
        }
        ini.endGroup();
        ini.beginGroup(QStringLiteral("files"));
        // Here the keys are free file names, so each one present is parsed, and a single bad fault
        // fails the whole load.
        for (const QString& name : ini.allKeys()) {
            FileFault fault;
            // Unlike an endpoint fault, a file fault may contain commas, so the parts that
            // QSettings split are joined again before parsing.
            const QString value = ini.value(name).toStringList().join(u',');
            if (!FileFault::parse(value, &fault)) {
                *error = QStringLiteral("%1: fault \"%2\" for file %3 is not understood").arg(optionsPath, value, name);
                return false;
            }
            f.options.fileFaults.insert(name, fault);
        }
        ini.endGroup();
    }
    *folder = f;
    return true;
}

QString SiteFolder::document(const QString& name) const {
    // Answers from the texts held since load, so a later change on disk does not show. An unknown
    // name and an empty document look alike to a caller that tests for emptiness.
    return documents.value(name);
}

}  // namespace oru::devserver
