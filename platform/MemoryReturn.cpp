/*
 * Asks glibc's allocator to hand freed heap memory back to the system.
 */
#include "platform/MemoryReturn.h"

#include <malloc.h>

namespace tandor {

void ReturnFreedMemory() { malloc_trim(0); }

}  // namespace tandor
