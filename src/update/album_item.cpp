// One picture of an album download.
#include "update/album_item.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace oru::update {

// Reserves a uniquely named temporary file that outlives its QTemporaryFile and is deleted with
// the item; the name stays empty if creation fails.
TAlbumItem::TAlbumItem(QString url) : m_url(std::move(url)) {
    QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/tmpXXXXXX"));
    temp.setAutoRemove(false);
    if (temp.open())
        m_fileName = temp.fileName();
}

TAlbumItem::~TAlbumItem() {
    if (!m_fileName.isEmpty())
        QFile::remove(m_fileName);
}

}  // namespace oru::update
