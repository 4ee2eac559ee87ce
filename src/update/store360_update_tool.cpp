// The 360 net-disk kind.
#include "update/store360_update_tool.h"

#include "update/page_fetch.h"
#include "update/share_page.h"

namespace oru::update {

void T360StoreUpdateTool::Prepare() {
    QString page;
    QString surl;
    QString nid;
    if (!FetchPage(UpdateItem()->FUrl, &page) || !Netdisk360ShareKeys(page, &surl, &nid))
        return;
    // The keys are pasted as they stand, as the service expects them.
    QString origin = m_serviceOrigin;
    while (origin.endsWith(u'/'))
        origin.chop(1);
    QString answer;
    QString link;
    if (!FetchPage(origin + QStringLiteral("/share/downloadfile?nid=") + nid + QStringLiteral("&shorturl=") + surl,
                   &answer) ||
        !Netdisk360DownloadUrl(answer, &link))
        return;
    setAddress(QUrl(link));
    m_urlChecked = true;
}

bool T360StoreUpdateTool::DoDownload() {
    return resolvedDownload(m_urlChecked);
}

}  // namespace oru::update
