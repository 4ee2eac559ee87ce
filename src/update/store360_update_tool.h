// The 360 net-disk kind: the share page names a short address and a file id, and the download service of the
// 360 origin answers the real address for them.
#pragma once

#include "update/http_update_tool.h"

namespace oru::update {

class T360StoreUpdateTool : public THttpUpdateTool {
public:
    // `serviceOrigin`: scheme and host of the download service (the site settings' netdisk360_origin).
    T360StoreUpdateTool(TUpdateItem* item, QString serviceOrigin)
        : THttpUpdateTool(item), m_serviceOrigin(std::move(serviceOrigin)) {}

    // Reads the share page and asks the download service; the item's address is left as it is.
    void Prepare() override;
    bool DoDownload() override;

    bool URLChecked() const { return m_urlChecked; }

private:
    QString m_serviceOrigin;
    bool m_urlChecked = false;
};

}  // namespace oru::update
