// oru-devserver's share pages for the files of the folder's files/, in the forms the launcher's download
// back-ends read:
//   /s/baidu/REL                         a Baidu share page whose escaped "dlink" names /files/REL
//   /s/360/REL                           a 360 share page with the file's short address and id
//   /share/downloadfile?nid=N&shorturl=S the 360 download service: {"data":{"downloadurl":".../files/REL"}}
//   /s/album/REL                         an album page with the picture sign of REL
//   /picture/detail/SIGN                 the album's pictures, listed out of order; their names sort into order
//   /album/pic/SIGN/K                    picture K: a 24-bit BMP carrying the K-th piece of the file
#pragma once

#include <QString>
#include <QUrlQuery>

#include "file_route.h"

namespace oru::devserver {

// File bytes each album picture carries.
inline constexpr qint64 kAlbumPieceBytes = 48 * 1024;

// True when `path` (decoded) is one of the share routes; *answer then holds the reply and *endpoint its name.
// `baseUrl`: http://127.0.0.1:PORT of this server, which the pages point back to.
bool ServeShare(const QString& filesDir,
                const QString& baseUrl,
                const QString& path,
                const QUrlQuery& query,
                FileAnswer* answer,
                QString* endpoint);

}  // namespace oru::devserver
