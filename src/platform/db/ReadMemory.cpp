#include "platform/db/ReadMemory.h"

#include <cstdlib> // names the C library (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace db
{

void keepFreedMemoryForReads()
{
#if defined(__GLIBC__)
    // Setting either value also stops the library moving them by itself as blocks are freed.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
}

} // namespace db
