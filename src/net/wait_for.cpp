// The one place that waits for a request.
#include "net/wait_for.h"

#include <QEventLoop>

#include "net/request.h"

namespace oru::net {

Result waitFor(Request& job) {
    if (!job.isFinished()) {
        QEventLoop loop;
        QObject::connect(&job, &Request::finished, &loop, &QEventLoop::quit);
        job.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // Once the application was asked to quit, every local loop returns at once: the job ends here.
        if (!job.isFinished())
            job.cancel();
    }
    return job.result();
}

}  // namespace oru::net
