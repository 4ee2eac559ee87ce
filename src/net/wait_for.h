// The one place that waits for a request: a local event loop that keeps the window painting but leaves user input
// queued, so a blocking flow keeps its order and no click starts another flow meanwhile.
#pragma once

#include "net/result.h"

namespace oru::net {

class Request;

// Starts `job` when it has not started, and returns its result once it finished. When the application is quitting,
// the loop ends at once and so does the job, as cancelled.
Result waitFor(Request& job);

}  // namespace oru::net
