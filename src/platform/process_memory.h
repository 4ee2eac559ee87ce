// The C library's heap: handing its free pages back to the system.
#pragma once

namespace oru::platform {

// Gives every large block (a decoded picture, a download buffer) a mapping of its own, returned to the system when
// the block is freed. Call first thing in main, before any thread starts.
void KeepLargeBlocksMapped();

// Returns the heap's free pages to the system, once a burst of work (start-up, a directory read) is over.
void ReleaseFreeHeap();

}  // namespace oru::platform
