// Trimming the glibc heap; other C libraries keep their own ways.
#include "platform/process_memory.h"

#include <cstdlib>  // defines __GLIBC__ on glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace oru::platform {

void KeepLargeBlocksMapped() {
#ifdef __GLIBC__
    // glibc raises its threshold to the size of the first large block freed; after that, pictures decoded on a
    // worker thread land in that thread's arena, whose top glibc neither trims nor gives back on malloc_trim.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void ReleaseFreeHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace oru::platform
