#include "framework/core/HeapReuse.h"

#include <malloc.h>

namespace qv {

void KeepFreedMemoryForReuse()
{
    // The values the C library would adapt its own thresholds to after freeing a block of its
    // largest adaptive size (32 MB on 64-bit systems); setting them fixes them from the start.
    constexpr int LargestHeapBlock = 32 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, LargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, 2 * LargestHeapBlock);
}

}  // namespace qv
