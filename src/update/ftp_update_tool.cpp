// The FTP kind.
#include "update/ftp_update_tool.h"

#include "update/update_log.h"

namespace oru::update {

// Logs the item's file name, marks the file as not ok and fails without connecting.
bool TFtpUpdateTool::DoDownload() {
    qCInfo(lcUpdate).noquote() << "FTP items are not downloaded:" << UpdateItem()->FFileName;
    setFileIsOk(false);
    return false;
}

}  // namespace oru::update
