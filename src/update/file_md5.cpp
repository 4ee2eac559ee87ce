// MD5 of a file on disk. OpenSSL's MD5 is the assembler one, so verifying a large file runs at the speed of
// `openssl md5`; the file is read in 1 MiB chunks and never held whole.
#include "update/file_md5.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace oru::update {

namespace {

constexpr size_t kChunk = 1024 * 1024;

struct DigestContext {
    DigestContext() : ctx(EVP_MD_CTX_new()) {}
    ~DigestContext() { EVP_MD_CTX_free(ctx); }
    EVP_MD_CTX* ctx;
};

}  // namespace

bool FileMd5Hex(const QString& path, QString* hex, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    DigestContext digest;
    bool ok = digest.ctx && EVP_DigestInit_ex(digest.ctx, EVP_md5(), nullptr) == 1;
    const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kChunk);
    QString readError;
    while (ok) {
        const ssize_t n = ::read(fd, buffer.get(), kChunk);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            readError = QString::fromLocal8Bit(std::strerror(errno));
            ok = false;
            break;
        }
        ok = EVP_DigestUpdate(digest.ctx, buffer.get(), static_cast<size_t>(n)) == 1;
    }
    ::close(fd);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ok || EVP_DigestFinal_ex(digest.ctx, md, &length) != 1)
        return fail(
            QStringLiteral("cannot read %1: %2").arg(path, readError.isEmpty() ? QStringLiteral("MD5") : readError));
    *hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), static_cast<int>(length)).toHex());
    return true;
}

QStringList FilesMd5Hex(const QStringList& paths, int threads) {
    QStringList digests(paths.size());
    const int cores = std::max(1, QThread::idealThreadCount());
    const int count = std::min<qsizetype>(threads > 0 ? threads : cores, std::max<qsizetype>(paths.size(), 1));
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (qsizetype i = next++; i < paths.size(); i = next++) {
            QString hex;
            if (FileMd5Hex(paths[i], &hex))
                digests[i] = hex;
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < count; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& thread : pool)
        thread.join();
    return digests;
}

bool SameMd5Text(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace oru::update
