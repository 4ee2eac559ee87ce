// UTF-8 and code point conversions for names crossing the C interface (wchar_t holds code points on Linux).
#pragma once

#include <cstddef>
#include <string>

namespace oru::unrar {

std::string toUtf8(const std::u32string& text);
// Valid UTF-8 decodes as such; anything else counts as one code point per byte.
std::u32string fromUtf8OrLatin1(const std::string& bytes);
std::string wideToUtf8(const wchar_t* text);
// Copies with a terminating zero, cut to `capacity` characters.
void copyWide(const std::u32string& text, wchar_t* out, size_t capacity);
void copyNarrow(const std::string& text, char* out, size_t capacity);

}  // namespace oru::unrar
