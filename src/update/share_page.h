// Readers of the share pages and album listings the download back-ends fetch. These texts come from outside:
// every reader is bounded by the text it is given and fails rather than guess.
#pragma once

#include <QString>
#include <QStringList>

namespace oru::update {

// More pictures than this in one album listing is not a file we would assemble.
inline constexpr int kMaxAlbumPictures = 4096;

// The text between `start` (found at or after *position) and the next `end` after it; *position moves just past
// `end`. False, with *position unchanged, when either marker is missing.
bool ExtractMarked(const QString& text, const QString& start, const QString& end, qsizetype* position, QString* value);

// The download address a Baidu share page names after its escaped "dlink" key, with the doubled backslashes of its
// escaping removed. False when the page has no such key.
bool BaiduDownloadLink(const QString& page, QString* link);

// The short address and file id of a 360 share page ("surl : '…'," and "nid : '…',"); false when either is
// missing or empty.
bool Netdisk360ShareKeys(const QString& page, QString* surl, QString* nid);

// The "downloadurl" of the 360 download service's answer without its backslashes; false when missing or empty.
bool Netdisk360DownloadUrl(const QString& answer, QString* url);

// The picture sign of an album page ("picSign: '…'"); false when missing.
bool AlbumPictureSign(const QString& page, QString* sign);

// The picture addresses of an album's detail page (without backslashes), ordered by picture name as text; a
// repeated name repeats the address of its first occurrence. False when names and addresses do not pair up or the
// listing is over kMaxAlbumPictures.
bool AlbumPictureAddresses(const QString& detailPage, QStringList* addresses);

}  // namespace oru::update
