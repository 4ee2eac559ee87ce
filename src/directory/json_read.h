// Lenient member readers shared by the directory document readers.
#pragma once

#include <QJsonObject>
#include <QString>
#include <cstdint>

namespace oru::directory {

// A text member; numbers become their decimal text, booleans "true"/"false", anything else (or absent) empty.
QString jsonText(const QJsonObject& object, const QString& name);
// An integer member; whole numbers as is, decimal texts converted, booleans 0/1, anything else (or absent) 0.
int32_t jsonInt(const QJsonObject& object, const QString& name);
// Parses a whole document; true only when it is a JSON object.
bool parseJsonObject(const QByteArray& utf8, QJsonObject* object);

}  // namespace oru::directory
