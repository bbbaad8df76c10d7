// The main of every test program: SDL runs on its dummy drivers unless a test run says otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/net/HttpClient.h"

// Leaks inside system libraries that SDL loads (desktop bus, X11, fonts) are not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libX11.so\n"
         "leak:libfontconfig.so\n";
}

// The sanitizer runtime of this toolchain (clang before 17) misreads a dynamic TLS block that malloc placed 16 bytes
// past a page boundary as carrying an old glibc's header, and takes AddressSanitizer's chunk header for the block's
// address and size; the leak check at exit then scans that made-up range and dies in its tracer. libcurl, opened
// at run time, brings libraries with thread-local data (libgnutls's destructor touches it at exit), so about one run
// in 128 that used the network ended that way. Without the interception the leak check still scans those blocks:
// it takes everything the dynamic loader allocates, and what that points to, as reachable.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // No test may reach outside the machine: only loopback targets (or hosts sent there) connect.
  plat::SetLoopbackOnly(true);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
