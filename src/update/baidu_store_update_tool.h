// The Baidu net-disk kind: the share page names the real address after its "dlink" key.
#pragma once

#include "update/http_update_tool.h"

namespace oru::update {

class TBAIDUStoreUpdateTool : public THttpUpdateTool {
public:
    explicit TBAIDUStoreUpdateTool(TUpdateItem* item) : THttpUpdateTool(item) {}

    // Reads the share page; the resolved address also replaces the item's address for the rest of the run.
    void Prepare() override;
    bool DoDownload() override;

    bool URLChecked() const { return m_urlChecked; }

private:
    bool m_urlChecked = false;
};

}  // namespace oru::update
