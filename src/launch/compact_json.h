// The environment file's JSON writer: one flat object, compact, escaping only '"', '\' and NUL.
#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace oru::launch {

class CompactJsonObject {
public:
    // Puts a member; putting a name again replaces its value where it stands.
    void put(const QString& name, const QString& text);
    void put(const QString& name, qint64 number);
    // Puts only a non-empty text.
    void putIfNotEmpty(const QString& name, const QString& text);

    QString text() const;

private:
    void putRaw(const QString& name, const QString& json);

    QList<std::pair<QString, QString>> m_members;  // name, value already in JSON form
};

// A JSON string literal with exactly the environment file's escaping.
QString CompactJsonString(const QString& text);

}  // namespace oru::launch
