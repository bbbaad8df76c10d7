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

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // No test may reach outside the machine: only loopback targets (or hosts sent there) connect.
  plat::SetLoopbackOnly(true);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
