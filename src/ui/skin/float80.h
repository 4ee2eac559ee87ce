// Conversions between the 80-bit extended floating format of the form stream and the host's floating types.
#pragma once

#include <QByteArray>

namespace oru::ui {

// True when the host's long double is the same 80-bit format, so texts convert without loss.
bool hostHasFloat80();

// The 10 little-endian bytes to a double (rounded); infinities and NaNs carry over.
double float80ToDouble(const QByteArray& tenBytes);
// A double to the 10 little-endian bytes (exact).
QByteArray doubleToFloat80(double value);

// With hostHasFloat80(): the bytes as a long double and back. Without it, these go through double.
long double float80ToLongDouble(const QByteArray& tenBytes);
QByteArray longDoubleToFloat80(long double value);

}  // namespace oru::ui
