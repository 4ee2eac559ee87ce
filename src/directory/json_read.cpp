// Lenient member readers shared by the directory document readers.
#include "directory/json_read.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <cmath>
#include <limits>

namespace oru::directory {

// Reads JSON members by their actual type and turns whatever does not fit into an empty text or 0
// rather than an error. Callers therefore cannot tell an absent member from an unusable one. Only
// the whole-document parse reports failure.
QString jsonText(const QJsonObject& object, const QString& name) {
    const QJsonValue value = object.value(name);
    switch (value.type()) {
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Double: {
            const double d = value.toDouble();
            // Below 9.0e15 a double holds whole numbers exactly, so 5.0 prints as "5"; fractions
            // and larger values take the general format, with six significant digits.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
                return QString::number(static_cast<qint64>(d));
            return QString::number(d);
        }
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        default:
            return QString();
    }
}

int32_t jsonInt(const QJsonObject& object, const QString& name) {
    const QJsonValue value = object.value(name);
    switch (value.type()) {
        case QJsonValue::Double: {
            const double d = value.toDouble();
            // Tested before the cast, which is undefined out of range: 2147483648 and 1.5 both
            // give 0.
            if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int32_t>::min() ||
                d > std::numeric_limits<int32_t>::max())
                return 0;
            return static_cast<int32_t>(d);
        }
        case QJsonValue::String: {
            bool ok = false;
            // " 12 " gives 12, while "12a" fails as a whole and gives 0.
            const int n = value.toString().trimmed().toInt(&ok, 10);
            return ok ? n : 0;
        }
        case QJsonValue::Bool:
            return value.toBool() ? 1 : 0;
        default:
            return 0;
    }
}

bool parseJsonObject(const QByteArray& utf8, QJsonObject* object) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    // On failure the caller's object keeps its previous content.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    *object = doc.object();
    return true;
}

}  // namespace oru::directory
