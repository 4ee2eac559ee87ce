// The kind of a status message and the callback through which subsystems report status text.
#pragma once

#include <QString>
#include <functional>

namespace oru {

enum class TMessageType { mtNormal, mtError, mtWaringin };

// Subsystems never touch widgets; they report status through this, and the controller shows it.
using PrintFunction = std::function<void(TMessageType, const QString&)>;

}  // namespace oru
