// The photo-album kind: the file comes in pieces carried by the pixel bytes of an album's pictures, listed by the
// album service's picture detail page and assembled in picture-name order.
#pragma once

#include <QPointer>
#include <memory>
#include <vector>

#include "update/album_item.h"
#include "update/update_tool.h"

namespace oru::net {
class Request;
}

namespace oru::update {

class TAlbumUpdateTool : public TUpdateTool {
public:
    // `serviceOrigin`: scheme and host of the album service (the site settings' album_origin).
    TAlbumUpdateTool(TUpdateItem* item, QString serviceOrigin);
    ~TAlbumUpdateTool() override;

    // Lists the album's pictures; an album that cannot be read or listed leaves no pictures.
    void Prepare() override;
    // Downloads every picture and assembles their pieces; throws UpdateError when a picture cannot be fetched or
    // read.
    bool DoDownload() override;
    void Cancel() override;

    const std::vector<std::unique_ptr<TAlbumItem>>& Items() const { return m_items; }

protected:
    qint64 GetSize() const override { return static_cast<qint64>(m_items.size()); }

private:
    void fetchPicture(const TAlbumItem& picture);
    void assemble();

    QString m_serviceOrigin;
    std::vector<std::unique_ptr<TAlbumItem>> m_items;
    QPointer<net::Request> m_request;
};

}  // namespace oru::update
