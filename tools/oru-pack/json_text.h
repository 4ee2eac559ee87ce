// A tiny JSON text writer that keeps members in the order they are added.
#pragma once

#include <QString>
#include <QStringList>

namespace oru::pack {

// Quotes and escapes a text as a JSON string.
QString jsonString(const QString& text);

class JsonObjectText {
public:
    void add(const QString& name, const QString& text);
    void add(const QString& name, qint64 number);
    void addRaw(const QString& name, const QString& json);
    QString toString() const;  // indented two blanks per level

private:
    QStringList m_members;
};

}  // namespace oru::pack
