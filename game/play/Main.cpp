// The program's entry point.
#include "game/play/GameMain.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_ADDRESS_SANITIZER 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define KIV_ADDRESS_SANITIZER 1
#endif

#if defined(KIV_ADDRESS_SANITIZER)
// The sanitizer builds' program, as the test programs (tests/support/TestMain.cpp says why): this toolchain's
// dynamic-TLS interception can send the leak check at exit into a made-up range once libcurl has been opened.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
#endif

int main(int argc, char** argv) {
  return Vellacor_Main(argc, argv);
}
