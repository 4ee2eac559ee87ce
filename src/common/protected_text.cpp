// Protected texts and files: an 8-byte marker in front of an XXTEA body.
#include "common/protected_text.h"

#include <QFile>
#include <QSaveFile>

#include "common/ansi.h"
#include "common/base64.h"
#include "common/xxtea.h"

namespace oru::common {

QString DecodeProtectedText(const QString& text, const QByteArray& marker, const QByteArray& key) {
    const QByteArray bytes = Base64Decode(text);
    // The marker alone decides whether the text is protected, since plain text may also decode as
    // Base64. An empty marker would match everything, so it counts as absent.
    if (marker.isEmpty() || bytes.size() < marker.size() || !bytes.startsWith(marker))
        return text;
    return fromAnsi(XxteaDecrypt(bytes.mid(marker.size()), key));
}

QString EncodeProtectedText(const QString& text, const QByteArray& marker, const QByteArray& key) {
    return Base64Encode(marker + XxteaEncrypt(toAnsi(text), key));
}

bool WriteProtectedFile(const QString& path, const QString& text, const QByteArray& marker, const QByteArray& key) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // UTF-8 here, unlike the ANSI bytes of EncodeProtectedText(), so the file does not depend on
    // the code page in force.
    const QByteArray content = marker + XxteaEncrypt(text.toUtf8(), key);
    if (file.write(content) != content.size()) {
        // QSaveFile writes to a temporary file, so an existing file at path stays as it was until
        // commit() succeeds.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// A failed open, size, marker or length check gives the same empty text as a file written from
// one.
QString ReadProtectedFile(const QString& path, const QByteArray& marker, const QByteArray& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Environment files are small; a bound keeps a damaged or hostile file from exhausting memory.
    constexpr qint64 kMaxSize = 64 * 1024 * 1024;
    if (file.size() > kMaxSize)
        return {};
    const QByteArray content = file.readAll();
    if (marker.isEmpty() || !content.startsWith(marker))
        return {};
    return QString::fromUtf8(XxteaDecrypt(content.mid(marker.size()), key));
}

}  // namespace oru::common
