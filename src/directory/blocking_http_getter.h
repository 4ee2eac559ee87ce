// Directory GETs as network requests: built here, and waited for in the network layer's local event loop.
#pragma once

#include <memory>

#include "directory/http_getter.h"
#include "net/request.h"

namespace oru::directory {

inline constexpr char kModListUserAgent[] = "Mozilla/5.0 (Windows NT 5.1; rv:8.0) Gecko/20100101 Firefox/8.0";

// Directory documents (gateway answers, mod lists, server lists) are small JSON texts; 8 MiB is far above any real
// one and keeps a broken or hostile server from filling memory. A larger body is a failed request.
inline constexpr qint64 kDirectoryBodyLimit = 8 * 1024 * 1024;

// A directory document that trickles in never trips the no-data time-out; this bounds one whole transfer.
inline constexpr int kDirectoryTransferLimitMs = 120000;

class BlockingHttpGetter : public IHttpGetter {
public:
    // No data for `timeoutMs`, or no complete answer within `limitMs`, ends a transfer as a transport error.
    explicit BlockingHttpGetter(int timeoutMs = 30000, int limitMs = kDirectoryTransferLimitMs)
        : m_timeoutMs(timeoutMs), m_limitMs(limitMs) {}

    // Waits with user input excluded, so the window paints but no click starts another flow meanwhile.
    HttpResult get(const QString& url, bool modListHeaders) override;

    // A directory GET, not started yet: bounded body, and the mod list headers when asked.
    static std::unique_ptr<net::Request> makeRequest(const QString& url,
                                                     bool modListHeaders,
                                                     int timeoutMs,
                                                     int limitMs = kDirectoryTransferLimitMs);
    // The directory's reading of a finished request.
    static HttpResult toHttpResult(const net::Result& result);

private:
    int m_timeoutMs;
    int m_limitMs;
};

}  // namespace oru::directory
