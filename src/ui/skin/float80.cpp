// Conversions between the 80-bit extended floating format of the form stream and the host's floating types.
#include "ui/skin/float80.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace oru::ui {

namespace {

// Repacks sign, exponent and mantissa with integer shifts, so the double conversions do not depend
// on the host's long double. The long double pair copies the ten bytes as they are when the
// constant below is true, and otherwise goes through the double pair at double precision. Bytes 0
// to 7 hold the mantissa, lowest first, and bytes 8 and 9 the exponent with the sign on top.
constexpr bool kNativeFloat80 = std::numeric_limits<long double>::digits == 64 &&
                                std::numeric_limits<long double>::max_exponent == 16384;

}  // namespace

bool hostHasFloat80() {
    return kNativeFloat80;
}

double float80ToDouble(const QByteArray& tenBytes) {
    // Input of another length gives 0.0, with no error reported.
    if (tenBytes.size() != 10)
        return 0.0;
    const auto* p = reinterpret_cast<const unsigned char*>(tenBytes.constData());
    quint64 mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | p[i];
    const int signExp = p[8] | (p[9] << 8);
    const bool negative = signExp & 0x8000;
    const int exponent = signExp & 0x7FFF;
    double result;
    if (exponent == 0x7FFF) {
        // The shift drops the explicit integer bit at bit 63, so the 63 fraction bits alone decide
        // between infinity and NaN.
        const bool isInfinity = (mantissa << 1) == 0;
        result = isInfinity ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    } else {
        // value = mantissa * 2^(exponent - 16383 - 63); denormals use exponent 1.
        const int e = (exponent == 0 ? 1 : exponent) - 16383 - 63;
        // The cast rounds the 64 mantissa bits to the 53 of a double. For 1.0 the mantissa is 2^63
        // and e is -63.
        result = std::ldexp(static_cast<double>(mantissa), e);
    }
    return negative ? -result : result;
}

QByteArray doubleToFloat80(double value) {
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 63;
    const int exp = int((bits >> 52) & 0x7FF);
    quint64 frac = bits & ((quint64(1) << 52) - 1);
    quint64 mantissa = 0;
    int exponent = 0;
    if (exp == 0x7FF) {
        exponent = 0x7FFF;
        // The 80-bit format stores the leading 1 at bit 63; the 52 fraction bits move up by 11 to
        // sit right under it.
        mantissa = (quint64(1) << 63) | (frac << 11);
        if (frac != 0)
            mantissa |= quint64(1) << 62;  // quiet NaN
    } else if (exp == 0) {
        if (frac != 0) {
            // A double denormal is a normal 80-bit number: shift the top bit into place.
            int shift = 0;
            while (!(frac & (quint64(1) << 52))) {
                frac <<= 1;
                ++shift;
            }
            mantissa = frac << 11;
            // The smallest double, 2^-1074, has frac 1, so shift ends at 52 and exponent is 15309,
            // which is -1074 + 16383.
            exponent = 1 - 1023 - shift + 16383;
        }
    } else {
        mantissa = (quint64(1) << 63) | (frac << 11);
        exponent = exp - 1023 + 16383;
    }
    QByteArray out(10, '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<unsigned char>(mantissa >> (8 * i));
    const int signExp = exponent | (negative ? 0x8000 : 0);
    p[8] = static_cast<unsigned char>(signExp & 0xFF);
    p[9] = static_cast<unsigned char>(signExp >> 8);
    return out;
}

long double float80ToLongDouble(const QByteArray& tenBytes) {
    if constexpr (kNativeFloat80) {
        if (tenBytes.size() != 10)
            return 0.0L;
        long double value = 0.0L;
        // Ten bytes are copied, not sizeof(value), because a long double may take more room, the
        // rest being padding.
        std::memcpy(&value, tenBytes.constData(), 10);
        return value;
    } else {
        return float80ToDouble(tenBytes);
    }
}

QByteArray longDoubleToFloat80(long double value) {
    if constexpr (kNativeFloat80) {
        QByteArray out(10, '\0');
        std::memcpy(out.data(), &value, 10);
        return out;
    } else {
        return doubleToFloat80(static_cast<double>(value));
    }
}

}  // namespace oru::ui
