// Comparison of dotted version texts such as 23.7.21.0.
#pragma once

#include <QString>

namespace oru::launch {

// 1 when a is newer, -1 when older, 0 when equal, -2 when the part counts differ. A part that is not an integer
// counts as -1.
int CompareVersionText(const QString& a, const QString& b);

}  // namespace oru::launch
