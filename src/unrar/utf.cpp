// UTF-8 encoding and decoding without locale dependence.
#include "unrar/utf.h"

namespace oru::unrar {

// Converts names between UTF-8, code points and zero-terminated buffers by bit arithmetic alone.
// Encoding replaces surrogates and values above 0x10FFFF with U+FFFD, so its output is valid
// UTF-8. Decoding accepts any bytes, and copying terminates every buffer that has room for at
// least the zero.
std::string toUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u32string fromUtf8OrLatin1(const std::string& bytes) {
    std::u32string out;
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a sequence.
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= bytes.size())
            break;
        // The mask keeps the lead byte's payload, 0x1F for one extra byte: C3 A9 gives 3, then 3
        // << 6 | 0x29 = 0xE9.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(bytes[i + k]);
            ok = ok && (d & 0xC0) == 0x80;
            cp = cp << 6 | (d & 0x3F);
        }
        // Smallest value each length may encode; it rejects overlong forms such as C0 AF, which
        // decodes to 0x2F.
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            break;
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    // One bad sequence sends the whole text to the fallback: C3 A9 FF becomes three code points,
    // not two.
    if (i == bytes.size())
        return out;
    out.clear();
    for (unsigned char c : bytes)
        out.push_back(c);
    return out;
}

std::string wideToUtf8(const wchar_t* text) {
    std::u32string wide;
    for (; text && *text; ++text)
        wide.push_back(static_cast<char32_t>(*text));
    return toUtf8(wide);
}

void copyWide(const std::u32string& text, wchar_t* out, size_t capacity) {
    if (capacity == 0)
        return;
    size_t n = 0;
    // Stops one short to leave room for the zero: capacity 4 turns "abcde" into "abc".
    for (; n < text.size() && n + 1 < capacity; ++n)
        out[n] = static_cast<wchar_t>(text[n]);
    out[n] = 0;
}

void copyNarrow(const std::string& text, char* out, size_t capacity) {
    if (capacity == 0)
        return;
    size_t n = 0;
    for (; n < text.size() && n + 1 < capacity; ++n)
        out[n] = text[n];
    out[n] = 0;
}

}  // namespace oru::unrar
