// The C library's heap: handing its free pages back to the system.
#pragma once

namespace oru::platform {

// Keeps every thread's blocks in the one heap that ReleaseFreeHeap empties. Call first thing in main, before any
// thread starts.
void UseOneHeap();

// Returns the heap's free pages to the system, once a burst of work (start-up, a directory read) is over.
void ReleaseFreeHeap();

}  // namespace oru::platform
