// The plain HTTP kind: a GET of the item's address streamed into the temporary file.
#pragma once

#include <QPointer>
#include <QUrl>

#include "update/update_tool.h"

namespace oru::net {
class Request;
}

namespace oru::update {

class THttpUpdateTool : public TUpdateTool {
public:
    explicit THttpUpdateTool(TUpdateItem* item);
    ~THttpUpdateTool() override;

    bool DoDownload() override;
    void Cancel() override;

    // Where DoDownload fetches from: the item's address, or what Prepare resolved.
    const QUrl& Address() const { return m_address; }

protected:
    qint64 GetSize() const override { return m_allSize; }
    void setAddress(const QUrl& address) { m_address = address; }
    // The plain download, also used by the share-page kinds once their address is resolved.
    bool plainDownload();
    // The share-page kinds: the plain download once their address is resolved, else a "下载失败" status.
    bool resolvedDownload(bool urlChecked);

private:
    QUrl m_address;
    qint64 m_allSize = 0;   // the announced length; 0 while unknown
    qint64 m_position = 0;  // bytes received
    bool m_docEnded = false;
    QPointer<net::Request> m_request;
};

}  // namespace oru::update
