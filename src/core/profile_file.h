// An initialisation file read and written like the Windows profile functions do: sections and keys compared without
// case, every line that is not written kept byte for byte, text in the ANSI code page or, with a byte-order mark,
// in UTF-16LE.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace oru::core {

class ProfileFile {
public:
    enum class Encoding { Ansi, Utf16LE };

    ProfileFile() = default;
    // Never fails: bytes that are not a section or a key line are kept as they are.
    static ProfileFile parse(const QByteArray& bytes);
    // An empty file when path cannot be read.
    static ProfileFile load(const QString& path);

    // The value with surrounding blanks and one pair of matching quotes removed; nullopt when the key is absent.
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& fallback = QString()) const;
    // A decimal (or 0x hexadecimal) integer; fallback when absent or not a number.
    int readInteger(const QString& section, const QString& key, int fallback) const;
    // Any integer other than 0 is true.
    bool readBool(const QString& section, const QString& key, bool fallback) const;

    // Replaces the value of the first such key, adds the key at the end of the first such section, or adds the
    // section at the end of the file.
    void writeString(const QString& section, const QString& key, const QString& text);
    void writeInteger(const QString& section, const QString& key, int number);
    void writeBool(const QString& section, const QString& key, bool flag);

    Encoding encoding() const { return m_encoding; }
    QByteArray toBytes() const;
    // Writes to a temporary name and renames it into place.
    bool save(const QString& path) const;

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QByteArray raw;  // the line in the file's encoding, without its line end
        QByteArray end;  // its line end as found ("\r\n", "\n" or nothing on the last line)
        // Decoded once, as every lookup walks the lines: the text without surrounding blanks, what it is, and the
        // section's or key's name.
        QString text;
        Kind kind = Kind::Other;
        QString name;
    };

    Line makeLine(QByteArray raw, QByteArray end) const;
    QString decode(const QByteArray& raw) const;
    QByteArray encode(const QString& text) const;
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;
    QByteArray newLineEnd() const;

    Encoding m_encoding = Encoding::Ansi;
    bool m_bom = false;
    QList<Line> m_lines;
};

}  // namespace oru::core
