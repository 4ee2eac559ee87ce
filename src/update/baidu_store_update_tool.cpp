// The Baidu net-disk kind.
#include "update/baidu_store_update_tool.h"

#include "update/page_fetch.h"
#include "update/share_page.h"

namespace oru::update {

// Replaces the item's address with the link found in its share page; when either step fails, the
// flag stays false and DoDownload reports the failure.
void TBAIDUStoreUpdateTool::Prepare() {
    QString page;
    QString link;
    if (!FetchPage(UpdateItem()->FUrl, &page) || !BaiduDownloadLink(page, &link))
        return;
    UpdateItem()->FUrl = link;
    setAddress(QUrl(link));
    m_urlChecked = true;
}

bool TBAIDUStoreUpdateTool::DoDownload() {
    return resolvedDownload(m_urlChecked);
}

}  // namespace oru::update
