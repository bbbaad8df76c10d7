// The fake clock for tests.
#include "tests/support/FakeClock.h"

namespace kivtest {

FakeClock::FakeClock(uint32_t nStartMs, uint64_t nWall100ns) : m_nTickMs(nStartMs), m_nWall100ns(nWall100ns) {
  plat::SetClock(this);
}

FakeClock::~FakeClock() {
  plat::SetClock(nullptr);
}

void FakeClock::Advance(uint32_t nMs) {
  m_nTickMs.fetch_add(nMs);  // wraps at 2^32 like the real timer
  m_nWall100ns.fetch_add(static_cast<uint64_t>(nMs) * 10000u);
}

}  // namespace kivtest
