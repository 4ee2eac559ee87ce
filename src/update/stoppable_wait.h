// Waiting for a request on the installer thread while another thread may ask it to stop.
#pragma once

#include <atomic>

#include "net/result.h"

namespace oru::net {
class Request;
}

namespace oru::update {

// Runs `request` to its end; it is cancelled soon after `stop` turns true.
net::Result WaitUnlessStopped(net::Request& request, const std::atomic<bool>& stop);

}  // namespace oru::update
