// A name lookup that stalls: the test programs' getaddrinfo holds one test name until the test lets it go.
#pragma once

namespace kivtest {

// The name whose lookups stall; they end with "no such name", so nothing ever leaves the machine.
inline constexpr const char* kStalledLookupHost = "stall.vellacor.test";

class StalledResolver {
public:
  // Lookups of the name stall from now on, until Release (or the object goes). Meanwhile requests may look
  // names up (loopback-only is off, and no proxy stands in the way); the name never resolves, so nothing
  // leaves the machine.
  StalledResolver();
  ~StalledResolver();
  StalledResolver(const StalledResolver&) = delete;
  StalledResolver& operator=(const StalledResolver&) = delete;

  // Waits until so many lookups of the name are held at once; false when they did not come.
  bool WaitForHeldLookup(int nCount = 1);
  // True while a lookup is held.
  bool IsHolding() const;
  // Lets every held lookup end.
  void Release();
};

}  // namespace kivtest
