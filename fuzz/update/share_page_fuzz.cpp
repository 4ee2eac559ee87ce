// Feeds arbitrary bytes, as a page text, to every reader of share pages, service answers and album listings.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "update/share_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString page = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString a;
    QString b;
    oru::update::BaiduDownloadLink(page, &a);
    oru::update::Netdisk360ShareKeys(page, &a, &b);
    oru::update::Netdisk360DownloadUrl(page, &a);
    oru::update::AlbumPictureSign(page, &a);
    QStringList addresses;
    if (oru::update::AlbumPictureAddresses(page, &addresses) && addresses.size() > oru::update::kMaxAlbumPictures)
        __builtin_trap();
    qsizetype position = static_cast<qsizetype>(size % 7);
    while (oru::update::ExtractMarked(page, QStringLiteral("'"), QStringLiteral("'"), &position, &a)) {
    }
    return 0;
}
