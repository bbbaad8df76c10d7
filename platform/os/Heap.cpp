// Handing the heap's free pages back to the system, through the C library's allocator.
#include "platform/os/Heap.h"

#include <malloc.h>

namespace plat {

void ReturnFreeHeapPages() {
  malloc_trim(0);
}

}  // namespace plat
