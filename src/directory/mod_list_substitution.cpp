// The mod list substitution table shared by the launcher and oru-devserver.
#include "directory/mod_list_substitution.h"

#include <array>

#include "common/ansi.h"

namespace oru::directory {

namespace {

// Output characters in table order; source k*4+j of output k is U+0410 + k*4 + j (Cyrillic, all two-byte UTF-8,
// so every source survives the trip through the ANSI code page as a double-byte character).
constexpr char16_t kOutputs[] = u"kyp\"v[.qlwb:oe942js58d60,izhc/run7a3ft1xmg]";
constexpr char16_t kFirstSource = 0x0410;
constexpr int kSourceCount = ModListSubstitution::kOutputCount * ModListSubstitution::kSourcesPerOutput;

static_assert(sizeof(kOutputs) / sizeof(kOutputs[0]) == ModListSubstitution::kOutputCount + 1);

// Output index per ASCII character, -1 when the character is not an output.
std::array<int, 128> outputIndexTable() {
    std::array<int, 128> table{};
    table.fill(-1);
    for (int i = 0; i < ModListSubstitution::kOutputCount; ++i)
        table[kOutputs[i]] = i;
    return table;
}

}  // namespace

QString ModListSubstitution::outputs() {
    return QString::fromUtf16(kOutputs, kOutputCount);
}

QChar ModListSubstitution::source(int index, int variant) {
    return QChar(static_cast<char16_t>(kFirstSource + index * kSourcesPerOutput + variant));
}

QString ModListSubstitution::unscramble(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const int offset = c.unicode() - kFirstSource;
        if (offset >= 0 && offset < kSourceCount)
            c = QChar(kOutputs[offset / kSourcesPerOutput]);
    }
    return out;
}

QString ModListSubstitution::scramble(const QString& text) {
    static const std::array<int, 128> table = outputIndexTable();
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t u = out[i].unicode();
        if (u < 128 && table[u] >= 0)
            out[i] = source(table[u], static_cast<int>(i % kSourcesPerOutput));
    }
    return out;
}

QString ModListSubstitution::transcodeAndUnscramble(const QString& body) {
    return unscramble(QString::fromUtf8(oru::common::toAnsi(body)));
}

bool ModListSubstitution::encodeScrambledBody(const QString& document, QByteArray* body) {
    // The launcher reads the body as UTF-8, turns it into ANSI bytes and reads those as UTF-8 again, so the
    // service sends the UTF-8 of the ANSI reading of the UTF-8 bytes.
    const QString scrambled = scramble(document);
    const QString sent = oru::common::fromAnsi(scrambled.toUtf8());
    *body = sent.toUtf8();
    return transcodeAndUnscramble(QString::fromUtf8(*body)) == document;
}

}  // namespace oru::directory
