// Trimming the glibc heap; other C libraries keep their own ways.
#include "platform/process_memory.h"

#include <cstdlib>  // defines __GLIBC__ on glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace oru::platform {

void UseOneHeap() {
#ifdef __GLIBC__
    // glibc gives threads arenas of their own. A picture decoded on a worker and freed later stays resident at the
    // top of that worker's arena (1.6 MiB for a window-sized picture), out of reach of the trim once start-up is
    // quiet. The launcher's threads allocate little once running, so one shared heap costs nothing measurable.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void ReleaseFreeHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace oru::platform
