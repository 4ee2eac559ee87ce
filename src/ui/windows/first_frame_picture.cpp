// Key, file form and storage of the first-frame picture.
#include "ui/windows/first_frame_picture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QThreadPool>
#include <QtEndian>
#include <cstring>

namespace oru::ui {

namespace {

// Keeps a picture of a window on disk and gives it back only for the inputs it was made with.
// FirstFrameKey condenses those inputs into a key, which SerializeFirstFrame writes into the
// header and ParseFirstFrame compares before it looks at any pixel. FirstFramePicture ties the two
// to one path: load() reads on the calling thread and records whether the key matched, while
// keep() writes from a pool thread. wanted() reflects that record, so it stays true until load()
// has succeeded.
constexpr char kMagic[8] = {'O', 'R', 'U', 'F', 'R', 'M', '0', '1'};
// This is the length of an MD5 digest, so changing the hash in FirstFrameKey means changing this
// too.
constexpr int kKeyLength = 16;
// 8 + 16 + 4 + 4 = 32 bytes: the key starts at 8, the width at 24, the height at 28 and the pixels
// at 32.
constexpr int kHeaderLength = 8 + kKeyLength + 4 + 4;
constexpr int kMaxSide = 4096;

// A fixed width and byte order make the digest independent of the machine's own integer layout.
void addNumber(QCryptographicHash& hash, qint64 value) {
    char bytes[8];
    qToLittleEndian(value, bytes);
    hash.addData(QByteArrayView(bytes, 8));
}

void addBytes(QCryptographicHash& hash, const QByteArray& bytes) {
    addNumber(hash, bytes.size());  // lengths first, so no two input sets run together alike
    hash.addData(bytes);
}

}  // namespace

QByteArray FirstFrameKey(const FirstFrameInputs& inputs) {
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Hashing the magic as well means that a new format mark also gives new keys.
    hash.addData(QByteArrayView(kMagic, sizeof kMagic));
    addBytes(hash, QByteArray(qVersion()));
    addBytes(hash, inputs.skinBlock);
    addBytes(hash, inputs.settingsFile);
    addNumber(hash, inputs.screenSize.width());
    addNumber(hash, inputs.screenSize.height());
    addNumber(hash, inputs.screenDepth);
    // The ratio is hashed in thousandths, 1.25 as 1250, so tiny floating-point differences do not
    // change the key.
    addNumber(hash, qRound64(inputs.devicePixelRatio * 1000));
    return hash.result();
}

QByteArray SerializeFirstFrame(const QImage& frame, const QByteArray& key) {
    if (frame.isNull() || key.size() != kKeyLength || frame.width() > kMaxSide || frame.height() > kMaxSide)
        return {};
    // The parser expects exactly this format: four bytes a pixel, with colours already multiplied
    // by alpha.
    const QImage pixels = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qsizetype lineLength = qsizetype(pixels.width()) * 4;
    QByteArray out;
    out.reserve(kHeaderLength + lineLength * pixels.height());
    out.append(kMagic, sizeof kMagic);
    out.append(key);
    char number[4];
    qToLittleEndian(quint32(pixels.width()), number);
    out.append(number, 4);
    qToLittleEndian(quint32(pixels.height()), number);
    out.append(number, 4);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(pixels.constScanLine(y));
        // On a little-endian machine the pixels in memory already have the file's byte order, so
        // whole rows can be copied; elsewhere each pixel is swapped.
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            out.append(reinterpret_cast<const char*>(line), lineLength);
        } else {
            for (int x = 0; x < pixels.width(); ++x) {
                qToLittleEndian(line[x], number);
                out.append(number, 4);
            }
        }
    }
    return out;
}

std::optional<QImage> ParseFirstFrame(const QByteArray& bytes, const QByteArray& key) {
    if (bytes.size() < kHeaderLength || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    if (key.size() != kKeyLength || bytes.mid(8, kKeyLength) != key)
        return std::nullopt;
    const quint32 width = qFromLittleEndian<quint32>(bytes.constData() + 8 + kKeyLength);
    const quint32 height = qFromLittleEndian<quint32>(bytes.constData() + 12 + kKeyLength);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return std::nullopt;
    // The length must match exactly: a 2 × 3 picture takes 32 + 24 = 56 bytes. This runs before
    // the image is allocated, and it is what keeps the pixel loop inside the array.
    if (quint64(bytes.size()) != kHeaderLength + quint64(width) * height * 4)
        return std::nullopt;
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    const char* pixels = bytes.constData() + kHeaderLength;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x, pixels += 4) {
            const quint32 pixel = qFromLittleEndian<quint32>(pixels);
            // A premultiplied colour channel never exceeds its alpha; such a pixel means a damaged file.
            const quint32 alpha = pixel >> 24;
            // For example, 0x80FF0000 has alpha 128 but red 255 and is refused, while 0x80400000
            // with red 64 passes.
            if (((pixel >> 16) & 0xFF) > alpha || ((pixel >> 8) & 0xFF) > alpha || (pixel & 0xFF) > alpha)
                return std::nullopt;
            line[x] = pixel;
        }
    }
    return image;
}

QString FirstFramePicture::FileName(const QString& tempPath, const QString& title) {
    return tempPath + title + QStringLiteral(".frame");
}

FirstFramePicture::FirstFramePicture(QString path, QByteArray key) : m_path(std::move(path)), m_key(std::move(key)) {}

QImage FirstFramePicture::load() {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Read only a file of a size a picture of at most kMaxSide pixels square can have.
    if (file.size() < kHeaderLength || file.size() > kHeaderLength + qint64(kMaxSide) * kMaxSide * 4)
        return {};
    // A file that fails to parse leaves m_matched false, so wanted() asks for a new picture to
    // replace it.
    const std::optional<QImage> image = ParseFirstFrame(file.readAll(), m_key);
    m_matched = image.has_value();
    return image.value_or(QImage());
}

void FirstFramePicture::keep(const QImage& frame) const {
    // The task captures its own copies of path, key and frame, so it does not depend on this
    // object still existing when it runs. Nothing reports a failure back to the caller.
    QThreadPool::globalInstance()->start([path = m_path, key = m_key, frame] {
        const QByteArray bytes = SerializeFirstFrame(frame, key);
        if (bytes.isEmpty())
            return;
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and replaces the target only on commit(). After a
        // short write it is destroyed without commit, and the previous file stays.
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            file.commit();
    });
}

}  // namespace oru::ui
