// A name lookup that stalls: this test program's getaddrinfo holds one test name until the test lets it go.
#pragma once

namespace kivtest {

// The name whose lookups stall; they end with "no such name", so nothing ever leaves the machine.
inline constexpr const char* kStalledLookupHost = "stall.vellacor.test";

class StalledResolver {
public:
  // Lookups of the name stall from now on, until Release (or the object goes).
  StalledResolver();
  ~StalledResolver();
  StalledResolver(const StalledResolver&) = delete;
  StalledResolver& operator=(const StalledResolver&) = delete;

  // Waits until a lookup of the name has begun and is held; false when none came.
  bool WaitForHeldLookup();
  // True while a lookup is held.
  bool IsHolding() const;
  // Lets every held lookup end.
  void Release();
};

}  // namespace kivtest
