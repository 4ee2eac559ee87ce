// The one QNetworkAccessManager of a thread, with environment proxies, and how a request's options become a reply.
#pragma once

#include <QNetworkAccessManager>
#include <memory>

#include "net/request_options.h"

class QNetworkReply;

namespace oru::net {

class Sink;

class Network {
public:
    // A manager that lives on the calling thread.
    Network();
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // The calling thread's instance, made on first use and deleted when the thread ends (the window thread's when
    // the application object goes).
    static Network& forThisThread();

    QNetworkAccessManager& manager() { return *m_manager; }

    // Sends the request with the caller's User-Agent and headers, the redirect limit, and what `sink` adds.
    QNetworkReply* send(const RequestOptions& options, Sink& sink);

    // The application is ending: every running reply is aborted and no request starts any more.
    void stop();
    bool isStopped() const { return m_stopped; }

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
    bool m_stopped = false;
};

}  // namespace oru::net
