// The text form of the Linux stand-in for the machine registry: keys in brackets, typed values below them.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace oru::platform {

struct RegistryValue {
    int kind = 1;  // 1 text, 2 integer (text holds its decimal form)
    QString text;
};

// A file such as
//   [SOFTWARE\VtClient\ExePath]
//   "Path12"="/home/player/Game Client/"
//   "Count"=dword:12
// Key paths and value names compare without regard to case, as on Windows.
class RegistryFile {
public:
    // Reads as far as the text is sound: the first damaged line ends the reading, what came before is kept.
    static RegistryFile parse(QByteArrayView bytes, bool* damaged = nullptr);
    QByteArray serialize() const;

    std::optional<RegistryValue> value(const QString& key, const QString& name) const;
    void setValue(const QString& key, const QString& name, const RegistryValue& value);

private:
    struct Key {
        QString path;
        QList<std::pair<QString, RegistryValue>> values;
        QHash<QString, qsizetype> index;  // case-folded name -> position in values
    };
    qsizetype keyIndex(const QString& path);  // made if missing
    static void setIn(Key& key, const QString& name, RegistryValue value);
    const Key* findKey(const QString& path) const;

    QList<Key> m_keys;
    QHash<QString, qsizetype> m_index;  // case-folded path -> position in m_keys
};

// "\SOFTWARE\VtClient\ExePath" and "SOFTWARE\VtClient\ExePath\" name the same key.
QString NormalizeRegistryKey(const QString& key);

}  // namespace oru::platform
