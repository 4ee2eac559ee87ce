// MD5 of a file on disk. OpenSSL's MD5 is the assembler one, so verifying a large file runs at the speed of
// `openssl md5`; the file is read in 1 MiB chunks and never held whole.
#include "update/file_md5.h"

#include <fcntl.h>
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

#include "common/libcrypto.h"

namespace oru::update {

namespace {

// Feeds a descriptor's bytes through OpenSSL's digest and can write the same bytes to a second
// descriptor, so a copy and its check take one pass. FileMd5Hex opens a path and runs this without
// a second descriptor, and FilesMd5Hex spreads many paths over threads that call FileMd5Hex.
// Failures come back as false with a text, and the digest is set only on success.
constexpr size_t kChunk = 1024 * 1024;

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool writeAll(int fd, const unsigned char* data, size_t size) {
    // write may take fewer bytes than asked, so the rest is sent from where it stopped; a call
    // interrupted by a signal is repeated.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool Md5OfDescriptor(int in, int out, QString* hex, QString* error) {
    const common::Libcrypto* crypto = common::LoadLibcrypto();
    if (!crypto) {
        *error = QStringLiteral("MD5 is not available (libcrypto cannot be loaded)");
        return false;
    }
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(crypto->EVP_MD_CTX_new(),
                                                                    crypto->EVP_MD_CTX_free);
    if (!ctx || crypto->EVP_DigestInit_ex(ctx.get(), crypto->EVP_md5(), nullptr) != 1) {
        *error = QStringLiteral("MD5 is not available");
        return false;
    }
    // Left uninitialised, since only bytes that read has filled are used.
    const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kChunk);
    for (;;) {
        // Reading starts at the descriptor's current offset, so a caller wanting the whole file
        // passes it unread.
        const ssize_t n = ::read(in, buffer.get(), kChunk);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = QStringLiteral("cannot read: ") + systemError();
            return false;
        }
        crypto->EVP_DigestUpdate(ctx.get(), buffer.get(), static_cast<size_t>(n));
        if (out >= 0 && !writeAll(out, buffer.get(), static_cast<size_t>(n))) {
            *error = QStringLiteral("cannot write: ") + systemError();
            return false;
        }
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An MD5 digest is 16 bytes, so length becomes 16 and the text 32 characters.
    crypto->EVP_DigestFinal_ex(ctx.get(), md, &length);
    *hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), static_cast<int>(length)).toHex());
    return true;
}

bool FileMd5Hex(const QString& path, QString* hex, QString* error) {
    QString why;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = QStringLiteral("cannot open %1: %2").arg(path, systemError());
    } else {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        const bool ok = Md5OfDescriptor(fd, -1, hex, &why);
        ::close(fd);
        if (ok)
            return true;
        why = path + QStringLiteral(": ") + why;
    }
    if (error)
        *error = why;
    return false;
}

QStringList FilesMd5Hex(const QStringList& paths, int threads) {
    // Sized beforehand, so each thread writes only to the slots it claimed and a failed file keeps
    // its empty text.
    QStringList digests(paths.size());
    const int cores = std::max(1, QThread::idealThreadCount());
    // With threads at 0, 3 files on 8 cores give 3 workers; an empty list still gives 1, the
    // caller, which finds nothing to do.
    const int count = std::min<qsizetype>(threads > 0 ? threads : cores, std::max<qsizetype>(paths.size(), 1));
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        // next++ hands each index to one thread, so a large file holds up only the thread that
        // took it.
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
    // work refers to locals of this call, so the threads must end before it returns.
    for (std::thread& thread : pool)
        thread.join();
    return digests;
}

bool SameMd5Text(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace oru::update
