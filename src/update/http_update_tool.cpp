// The plain HTTP kind.
#include "update/http_update_tool.h"

#include <QFile>
#include <QFileInfo>

#include "net/file_sink.h"
#include "net/net_log.h"
#include "net/request.h"
#include "net/wait_for.h"
#include "update/page_fetch.h"
#include "update/update_log.h"

namespace oru::update {

// Fetches the address into the temporary file with one request and marks the file as good only
// when the request succeeded and the file has content. Kinds that must find the real address first
// go through resolvedDownload, which fails with a message unless they did.
THttpUpdateTool::THttpUpdateTool(TUpdateItem* item) : TUpdateTool(item), m_address(item->FUrl) {}

THttpUpdateTool::~THttpUpdateTool() = default;

bool THttpUpdateTool::DoDownload() {
    return plainDownload();
}

void THttpUpdateTool::Cancel() {
    // m_request is set only while plainDownload runs its request, so a call at other times does
    // nothing.
    if (m_request)
        m_request->cancel();
}

bool THttpUpdateTool::resolvedDownload(bool urlChecked) {
    if (urlChecked)
        return plainDownload();
    print(UpdateItem()->FFileName + QStringLiteral("下载失败"));
    return false;
}

bool THttpUpdateTool::plainDownload() {
    m_position = 0;
    m_docEnded = false;
    setFileIsOk(false);
    if (!IsWebAddress(m_address)) {
        qCWarning(lcUpdate).noquote() << "refused to download from" << net::loggableUrl(m_address)
                                      << "(not an http(s) address)";
        return false;
    }
    if (TempFileName().isEmpty())
        return false;
    auto sink = std::make_unique<net::FileSink>(TempFileName());
    // Read now, because the sink moves into the request on the next line.
    const QString partPath = sink->partPath();
    net::Request request(BrowserGet(m_address), std::move(sink));
    m_request = &request;
    bool begun = false;
    QObject::connect(&request, &net::Request::progress, &request, [&](qint64 done, qint64 total) {
        if (!begun) {
            begun = true;
            // The size is taken from the first report; an unknown total becomes 0.
            m_allSize = total > 0 ? total : 0;
        }
        if (done == m_position)
            return;
        m_position = done;
        progress(m_allSize, m_position);
    });
    const net::Result result = net::waitFor(request);
    // The request is a local of this call, so the pointer must not outlast it.
    m_request = nullptr;
    m_docEnded = result.answered;
    // A failed download keeps no partial file: the next run starts over with a fresh temporary file.
    QFile::remove(partPath);
    if (!result.ok)
        return false;
    // An answer that leaves an empty file counts as a failure.
    const bool ok = QFileInfo(TempFileName()).size() > 0;
    setFileIsOk(ok);
    return ok;
}

}  // namespace oru::update
