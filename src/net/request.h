// One HTTP request as a job: GET or POST into a sink, with redirects up to a limit, a transfer time-out, a
// body-size bound, progress and cancel. It logs every failure under oru.net without the URL's query.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "net/request_options.h"
#include "net/result.h"
#include "net/sink.h"

class QNetworkReply;

namespace oru::net {

class Network;

class Request : public QObject {
    Q_OBJECT

public:
    // Runs on `network`, or on the calling thread's Network when none is given (at start()).
    Request(RequestOptions options, std::unique_ptr<Sink> sink, Network* network = nullptr, QObject* parent = nullptr);
    // A running request is aborted without emitting finished().
    ~Request() override;

    // Returns at once; finished() always comes later from the event loop.
    void start();
    // Ends a running request as failed ("cancelled"); finished() is emitted before it returns.
    void cancel();

    bool isStarted() const { return m_state != State::Idle; }
    bool isFinished() const { return m_state == State::Finished; }
    const Result& result() const { return m_result; }
    const RequestOptions& options() const { return m_options; }

signals:
    void progress(qint64 done, qint64 total);  // total -1 when unknown
    void finished(const oru::net::Result& result);

private:
    enum class State { Idle, Running, Finished };

    void onReadyRead();
    void onReplyFinished();
    bool beginBody();
    // Ends the request with `error` (aborting the reply when there is one).
    void fail(const QString& error);
    void failOverBound(const QString& error);
    void complete(Result result);
    ResponseHead head() const;
    QString scrubbed(const QString& text) const;

    RequestOptions m_options;
    std::unique_ptr<Sink> m_sink;
    Network* m_network;
    State m_state = State::Idle;
    QPointer<QNetworkReply> m_reply;
    QTimer m_idle;
    QTimer m_deadline;
    bool m_begun = false;
    qint64 m_received = 0;
    qint64 m_announced = -1;  // Content-Length of the answer whose body arrives, as its first bytes came
    QString m_failure;        // set when we end the reply ourselves
    bool m_overBound = false;
    Result m_result;
};

}  // namespace oru::net
