// Small process facilities with a fixed text form: GUID text and the 32-bit millisecond tick count.
#pragma once

#include <QString>
#include <cstdint>

namespace oru::common {

// A new GUID as 32 upper-case hexadecimal digits, no braces or hyphens.
QString NewGuidText();

// Milliseconds since an arbitrary start, wrapping at 2^32 like the Windows tick count.
uint32_t TickCount();

}  // namespace oru::common
