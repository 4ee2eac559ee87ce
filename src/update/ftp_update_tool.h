// The FTP kind: kept for items that name it, it transfers nothing and every download fails.
#pragma once

#include "update/update_tool.h"

namespace oru::update {

class TFtpUpdateTool : public TUpdateTool {
public:
    explicit TFtpUpdateTool(TUpdateItem* item) : TUpdateTool(item) {}

    bool DoDownload() override;

protected:
    qint64 GetSize() const override { return 0; }
};

}  // namespace oru::update
