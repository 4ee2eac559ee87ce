// GET through a fresh QNetworkAccessManager, waiting in a local event loop that keeps the window painting.
#pragma once

#include <atomic>

#include "directory/http_getter.h"

namespace oru::directory {

inline constexpr char kModListUserAgent[] = "Mozilla/5.0 (Windows NT 5.1; rv:8.0) Gecko/20100101 Firefox/8.0";

class BlockingHttpGetter : public IHttpGetter {
public:
    // `timeoutMs` bounds the whole transfer (no data for that long ends it as a transport error).
    explicit BlockingHttpGetter(int timeoutMs = 30000) : m_timeoutMs(timeoutMs) {}

    // Waits with user input excluded, so the window paints but no click starts another flow meanwhile.
    HttpResult get(const QString& url, bool modListHeaders) override;

    // The same on any thread (used by the server list job on its own thread); setting *cancel ends the request
    // within 50 ms as a failed one.
    static HttpResult getOnThisThread(const QString& url, bool modListHeaders, int timeoutMs,
                                      const std::atomic<bool>* cancel = nullptr);

private:
    int m_timeoutMs;
};

}  // namespace oru::directory
