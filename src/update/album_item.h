// One picture of an album download: its address and the temporary file it is downloaded into (deleted with it).
#pragma once

#include <QString>

namespace oru::update {

class TAlbumItem {
public:
    explicit TAlbumItem(QString url);
    ~TAlbumItem();
    TAlbumItem(const TAlbumItem&) = delete;
    TAlbumItem& operator=(const TAlbumItem&) = delete;

    const QString& FileName() const { return m_fileName; }
    const QString& Url() const { return m_url; }

private:
    QString m_fileName;
    QString m_url;
};

}  // namespace oru::update
