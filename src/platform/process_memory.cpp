// Trimming the glibc heap; other C libraries keep their own ways.
#include "platform/process_memory.h"

#include <cstdlib>  // defines __GLIBC__ on glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace oru::platform {

void ReleaseFreeHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace oru::platform
