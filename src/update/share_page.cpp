// Readers of the share pages and album listings.
#include "update/share_page.h"

#include <algorithm>

namespace oru::update {

// Pulls single values out of fetched page text by searching for plain markers, without parsing the
// page. ExtractMarked does the search and moves a cursor past each match, so repeated calls walk
// forward through a text. BaiduDownloadLink searches on its own because it also accepts a value
// with no closing mark. An output may already be written when a reader returns false, so the
// result has to be tested first.
bool ExtractMarked(const QString& text, const QString& start, const QString& end, qsizetype* position, QString* value) {
    const qsizetype from = text.indexOf(start, std::max<qsizetype>(*position, 0));
    if (from < 0)
        return false;
    const qsizetype valueStart = from + start.size();
    const qsizetype to = text.indexOf(end, valueStart);
    if (to < 0)
        return false;
    *value = text.mid(valueStart, to - valueStart);
    *position = to + end.size();
    return true;
}

bool BaiduDownloadLink(const QString& page, QString* link) {
    static const QString kMarker = QStringLiteral(R"(\"dlink\":\")");
    const qsizetype at = page.indexOf(kMarker);
    if (at < 0)
        return false;
    const qsizetype start = at + kMarker.size();
    // With no closing quote after the key, the link runs to the end of the page instead of
    // failing.
    qsizetype end = page.indexOf(u'"', start);
    if (end < 0)
        end = page.size();
    *link = page.mid(start, end - start).remove(QStringLiteral(R"(\\)"));
    return true;
}

bool Netdisk360ShareKeys(const QString& page, QString* surl, QString* nid) {
    qsizetype position = 0;
    if (!ExtractMarked(page, QStringLiteral("surl : '"), QStringLiteral("',"), &position, surl) || surl->isEmpty())
        return false;
    // The search starts again at the top, so nid is found whether it stands before or after surl.
    position = 0;
    return ExtractMarked(page, QStringLiteral("nid : '"), QStringLiteral("',"), &position, nid) && !nid->isEmpty();
}

bool Netdisk360DownloadUrl(const QString& answer, QString* url) {
    qsizetype position = 0;
    if (!ExtractMarked(answer, QStringLiteral(R"(downloadurl":")"), QStringLiteral("\""), &position, url))
        return false;
    url->remove(u'\\');
    return !url->isEmpty();
}

bool AlbumPictureSign(const QString& page, QString* sign) {
    qsizetype position = 0;
    return ExtractMarked(page, QStringLiteral("picSign: '"), QStringLiteral("'"), &position, sign);
}

bool AlbumPictureAddresses(const QString& detailPage, QStringList* addresses) {
    static const QString kName = QStringLiteral(R"("picture_name":")");
    static const QString kAddress = QStringLiteral(R"("img_src_ac":")");
    static const QString kQuote = QStringLiteral("\"");
    addresses->clear();
    QStringList names;
    QStringList listed;
    qsizetype position = 0;
    QString value;
    while (ExtractMarked(detailPage, kName, kQuote, &position, &value)) {
        // Tested before the append: 4096 names pass, and a 4097th fails the whole listing.
        if (names.size() >= kMaxAlbumPictures)
            return false;
        names.append(value);
        // A last name with no address after it leaves names one longer than listed, which the size
        // check below turns into a failure.
        if (!ExtractMarked(detailPage, kAddress, kQuote, &position, &value))
            break;
        listed.append(value.remove(u'\\'));
    }
    if (names.size() != listed.size())
        return false;
    // Sorting works on a copy because positions in names must keep matching those in listed.
    QStringList sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Names b, A, a with addresses 1, 2, 3 sort to A, a, b and yield 2, 2, 1.
    for (const QString& name : sorted) {
        const auto first = std::find_if(names.cbegin(), names.cend(), [&](const QString& candidate) {
            return candidate.compare(name, Qt::CaseInsensitive) == 0;
        });
        addresses->append(listed.at(first - names.cbegin()));
    }
    return true;
}

}  // namespace oru::update
