// The program's heap as the system sees it: handing back the pages the allocator keeps after the program frees them.
#pragma once

namespace plat {

// Hands the heap's free pages back to the system. The allocator keeps what the program frees for its own reuse, so
// without this a large release (a screen's pictures) leaves the process's resident size where it was.
void ReturnFreeHeapPages();

}  // namespace plat
