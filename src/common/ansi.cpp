// Conversions between UTF-16 texts and the process's ANSI code page through iconv.
#include "common/ansi.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>

namespace oru::common {

namespace {

// Guards codePageName(). As a function-local static it is built on first use, so a conversion that
// runs during another file's static initialisation still finds it ready.
std::mutex& codePageMutex() {
    static std::mutex mutex;
    return mutex;
}

// The returned reference may be read or assigned only while codePageMutex() is held, as
// setAnsiCodePage() and ansiCodePage() do.
QByteArray& codePageName() {
    static QByteArray name = QByteArrayLiteral("CP936");
    return name;
}

// Owns one iconv descriptor.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (valid())
            iconv_close(m_cd);
    }
    // A copy would close the same descriptor a second time. No move is generated either, which is
    // why ThreadConverter builds its converter in place with emplace().
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open() reports failure as (iconv_t)-1, not as null.
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Opening a descriptor costs more than most of the short texts converted here, and iconv_t is not safe to share
// between threads: each thread keeps one per direction, for the code page it last converted.
enum class Direction { ToPage, FromPage };

class ThreadConverter {
public:
    explicit ThreadConverter(Direction direction) : m_direction(direction) {}
    // A descriptor in its initial state, or null when iconv does not know the page.
    iconv_t get(const QByteArray& page) {
        if (!m_converter || page != m_page) {
            // emplace() closes the previous page's descriptor before opening the new one. UTF-16LE
            // names its byte order so that no byte-order mark is written or expected; the byte
            // loops in toAnsi() and fromAnsi() rely on that.
            if (m_direction == Direction::ToPage)
                m_converter.emplace(page.constData(), "UTF-16LE");
            else
                m_converter.emplace("UTF-16LE", page.constData());
            // Stored even when opening failed, so later calls with the same unknown page return
            // null without trying iconv_open() again.
            m_page = page;
        } else if (m_converter->valid()) {
            iconv(m_converter->get(), nullptr, nullptr, nullptr, nullptr);
        }
        return m_converter->valid() ? m_converter->get() : nullptr;
    }

private:
    Direction m_direction;
    QByteArray m_page;
    std::optional<Converter> m_converter;
};

// The descriptor stays owned by the calling thread's ThreadConverter and is closed when that
// direction is next asked for another page or the thread ends, so it must not be kept or handed to
// another thread.
iconv_t threadConverter(Direction direction, const QByteArray& page) {
    thread_local ThreadConverter toPage(Direction::ToPage);
    thread_local ThreadConverter fromPage(Direction::FromPage);
    return (direction == Direction::ToPage ? toPage : fromPage).get(page);
}

}  // namespace

bool isKnownAnsiCodePage(const QByteArray& name) {
    if (name.isEmpty())
        return false;
    Converter probe(name.constData(), "UTF-16LE");
    Converter back("UTF-16LE", name.constData());
    return probe.valid() && back.valid();
}

bool setAnsiCodePage(const QByteArray& name) {
    if (!isKnownAnsiCodePage(name))
        return false;
    // The probe above runs unlocked; only the assignment needs the mutex. Other threads switch at
    // their next conversion, when ThreadConverter::get() sees a different name.
    std::lock_guard lock(codePageMutex());
    codePageName() = name;
    return true;
}

QByteArray ansiCodePage() {
    std::lock_guard lock(codePageMutex());
    return codePageName();
}

QByteArray toAnsi(const QString& text, bool* ok) {
    if (ok)
        *ok = true;
    if (text.isEmpty())
        return {};
    // Each UTF-16 unit is laid out low byte first whatever the host's byte order: U+4E2D becomes
    // 2D 4E.
    QByteArray input(text.size() * 2, Qt::Uninitialized);
    char* unitBytes = input.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *unitBytes++ = static_cast<char>(u & 0xFF);
        *unitBytes++ = static_cast<char>(u >> 8);
    }
    const iconv_t cd = threadConverter(Direction::ToPage, ansiCodePage());
    if (!cd) {
        if (ok)
            *ok = false;
        return {};
    }
    QByteArray out(text.size() * 4 + 16, Qt::Uninitialized);
    char* in = input.data();
    size_t inLeft = static_cast<size_t>(input.size());
    char* dst = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    // iconv() advances in and dst and lowers both counts as it goes, so after an error they mark
    // exactly where to resume.
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {  // cannot happen with 4 bytes per unit, but stay safe
            // resize() may move the buffer, so the write position is kept as an offset and dst is
            // rebuilt from it.
            const auto used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // Unencodable character or lone surrogate: one '?' for the whole code point.
        size_t skip = 2;
        // The length test keeps in[2] and in[3] inside the input. An unencodable U+1F600, stored
        // as D83D DE00, is skipped as four bytes and gives one '?'; a lone D83D is skipped as two.
        if (inLeft >= 4) {
            const char16_t first = static_cast<uchar>(in[0]) | (static_cast<uchar>(in[1]) << 8);
            const char16_t second = static_cast<uchar>(in[2]) | (static_cast<uchar>(in[3]) << 8);
            if (QChar::isHighSurrogate(first) && QChar::isLowSurrogate(second))
                skip = 4;
        }
        skip = std::min(skip, inLeft);
        in += skip;
        inLeft -= skip;
        if (outLeft == 0) {
            const auto used = dst - out.data();
            out.resize(out.size() + 16);
            dst = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
        }
        *dst++ = '?';
        --outLeft;
        if (ok)
            *ok = false;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state (stateful encodings).
    iconv(cd, nullptr, nullptr, &dst, &outLeft);
    out.resize(dst - out.data());
    return out;
}

QString fromAnsi(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    const iconv_t cd = threadConverter(Direction::FromPage, ansiCodePage());
    if (!cd)
        return QString::fromLatin1(bytes);
    QByteArray out(bytes.size() * 4 + 16, Qt::Uninitialized);
    // iconv's input is not const for historical reasons only; it never writes there.
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* dst = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    // Writes U+FFFD low byte first, FD then FF, to match the UTF-16LE that iconv() puts in the
    // same buffer.
    auto putReplacement = [&] {
        if (outLeft < 2) {
            const auto used = dst - out.data();
            out.resize(out.size() + 16);
            dst = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
        }
        *dst++ = static_cast<char>(0xFD);
        *dst++ = static_cast<char>(0xFF);
        outLeft -= 2;
    };
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            const auto used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        putReplacement();
        if (errno == EINVAL)  // truncated multi-byte sequence at the end
            break;
        // Steps over one byte only, since the next one may start a valid character.
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    const auto length = (dst - out.data()) / 2;
    QString text(length, Qt::Uninitialized);
    char16_t* units = reinterpret_cast<char16_t*>(text.data());
    const auto* bytesOut = reinterpret_cast<const uchar*>(out.constData());
    for (qsizetype i = 0; i < length; ++i)
        units[i] = static_cast<char16_t>(bytesOut[2 * i] | (bytesOut[2 * i + 1] << 8));
    return text;
}

}  // namespace oru::common
