// A sink that downloads into <target>.part, resumes, and commits by rename after its validators passed.
#include "net/file_sink.h"

#include <QFileInfo>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <filesystem>
#include <system_error>

namespace oru::net {

namespace {

constexpr qint64 kChunk = 64 * 1024;

// "bytes FIRST-LAST/TOTAL" or "bytes */TOTAL"; -1 for a part that is absent or not a number.
struct ContentRange {
    qint64 first = -1;
    qint64 total = -1;
};

ContentRange parseContentRange(const QByteArray& value) {
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*bytes\s+(?:(\d+)-\d+|\*)/(\d+|\*)\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    ContentRange range;
    const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(value));
    if (!m.hasMatch())
        return range;
    bool ok = false;
    // Group 1 is empty for the "*" form, so first keeps its -1.
    if (m.capturedLength(1) > 0) {
        range.first = m.captured(1).toLongLong(&ok);
        if (!ok)
            range.first = -1;
    }
    range.total = m.captured(2).toLongLong(&ok);
    if (!ok)
        range.total = -1;
    return range;
}

}  // namespace

FileSink::FileSink(QString targetPath, std::vector<std::unique_ptr<Validator>> validators, qint64 maxBytes)
    : m_target(std::move(targetPath)),
      m_partPath(m_target + QStringLiteral(".part")),
      m_validators(std::move(validators)),
      m_maxBytes(maxBytes) {
    m_part.setFileName(m_partPath);
}

// Must run before the request is sent: the size measured here goes into the Range header, and
// begin() later judges the answer against it.
void FileSink::prepare(QNetworkRequest& request) {
    const QFileInfo part(m_partPath);
    m_resumeFrom = part.isFile() ? part.size() : 0;
    // Ranges count the bytes of the file itself, never of a compressed form.
    request.setRawHeader("Accept-Encoding", "identity");
    if (m_resumeFrom > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_resumeFrom) + '-');
}

bool FileSink::begin(const ResponseHead& head, QString* error) {
    m_mode = Mode::Writing;
    // The validators may hold bytes of an earlier answer, so each answer starts them from nothing;
    // a resume then feeds them the .part again.
    for (auto& validator : m_validators)
        validator->reset();
    if (head.status == 206) {
        const ContentRange range = parseContentRange(head.contentRange);
        // Appending is right only if the answer starts exactly where the .part ends. An unreadable
        // Content-Range gives -1 and is refused as well, and so is a 206 when no Range was sent.
        if (m_resumeFrom == 0 || range.first != m_resumeFrom) {
            *error =
                QStringLiteral("partial answer from byte %1, the .part holds %2").arg(range.first).arg(m_resumeFrom);
            discardPart();
            return false;
        }
        return openPart(QIODevice::Append, error) && validateExisting(error);
    }
    if (head.status == 416 && m_resumeFrom > 0) {
        // Nothing is left to send: the .part is complete unless the server names another size.
        const ContentRange range = parseContentRange(head.contentRange);
        if (range.total >= 0 && range.total != m_resumeFrom) {
            *error = QStringLiteral("range not satisfiable: the .part holds %1 of %2 bytes")
                         .arg(m_resumeFrom)
                         .arg(range.total);
            discardPart();
            return false;
        }
        m_mode = Mode::AlreadyComplete;
        return validateExisting(error);
    }
    // The .part is neither opened nor removed here, so an error status such as 503 leaves it for a
    // later resume.
    if (head.status < 200 || head.status >= 300) {
        *error = QStringLiteral("HTTP status %1").arg(head.status);
        return false;
    }
    // A whole body (also the 200 answer to a Range request): start the file over.
    return openPart(QIODevice::WriteOnly | QIODevice::Truncate, error);
}

bool FileSink::write(QByteArrayView data, QString* error) {
    if (m_mode == Mode::AlreadyComplete)
        return true;  // the 416 answer's own text
    // A short write counts as a failure. The validators get the data only after it was written in
    // full, so they see the same bytes in the same order as the file.
    if (m_part.write(data.data(), data.size()) != data.size()) {
        *error = QStringLiteral("cannot write %1: %2").arg(m_partPath, m_part.errorString());
        return false;
    }
    for (auto& validator : m_validators)
        validator->add(data);
    return true;
}

bool FileSink::finish(const ResponseHead& head, Result& result) {
    // Buffered bytes must reach the file before the rename, and a full disk may show up only here.
    // After a 416 answer the file was never opened, so there is nothing to flush.
    if (m_part.isOpen() && !m_part.flush()) {
        result.error = QStringLiteral("cannot write %1: %2").arg(m_partPath, m_part.errorString());
        m_part.close();
        return false;
    }
    m_part.close();
    for (const auto& validator : m_validators) {
        // The first refusal ends the loop and supplies the error. The .part goes too, since
        // resuming from refused bytes would fail the same check again.
        if (!validator->check(&result.error)) {
            discardPart();
            return false;
        }
    }
    // A failed rename keeps the checked .part, so a later try can ask for the bytes behind its end
    // and reach commit() again through a 416 answer.
    if (!commit(&result.error))
        return false;
    result.filePath = m_target;
    return true;
}

bool FileSink::openPart(QIODevice::OpenMode mode, QString* error) {
    // QFile refuses to open a file that is already open, so one left from an earlier answer is
    // closed first.
    m_part.close();
    if (!m_part.open(mode)) {
        *error = QStringLiteral("cannot open %1: %2").arg(m_partPath, m_part.errorString());
        return false;
    }
    return true;
}

bool FileSink::validateExisting(QString* error) {
    if (m_validators.empty())
        return true;
    QFile existing(m_partPath);
    if (!existing.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(m_partPath, existing.errorString());
        return false;
    }
    while (!existing.atEnd()) {
        const QByteArray chunk = existing.read(kChunk);
        // A read error returns an empty chunk without reaching the end; without this break the
        // loop would not stop.
        if (chunk.isEmpty())
            break;
        for (auto& validator : m_validators)
            validator->add(chunk);
    }
    return true;
}

bool FileSink::commit(QString* error) {
    // rename(2) replaces the old target in one step, so no one ever sees it half written.
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing.
    std::filesystem::rename(QFile::encodeName(m_partPath).toStdString(), QFile::encodeName(m_target).toStdString(), ec);
    if (ec) {
        *error = QStringLiteral("cannot rename %1 to %2: %3")
                     .arg(m_partPath, m_target, QString::fromLocal8Bit(ec.message().c_str()));
        return false;
    }
    return true;
}

void FileSink::discardPart() {
    // Closing comes first, so that no buffered data is written after the removal and the next
    // openPart() starts from a closed file.
    m_part.close();
    QFile::remove(m_partPath);
}

}  // namespace oru::net
