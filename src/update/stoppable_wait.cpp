// The request lives on the installer thread, so a stop from elsewhere is polled here rather than called across.
#include "update/stoppable_wait.h"

#include <QTimer>

#include "net/request.h"
#include "net/wait_for.h"

namespace oru::update {

namespace {
constexpr int kStopPollMs = 50;
}

net::Result WaitUnlessStopped(net::Request& request, const std::atomic<bool>& stop) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &request, [&request, &stop] {
        if (stop)
            request.cancel();
    });
    poll.start(kStopPollMs);
    return net::waitFor(request);
}

}  // namespace oru::update
