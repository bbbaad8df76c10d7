// The clock of the whole-program runs: it moves only by the frames the test's script steps, except while the
// title's Play waits on it without sleeping: then every reading moves it on by a millisecond.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/os/Clock.h"

namespace kivtest {

class CFrameClock final : public plat::Clock {
public:
  CFrameClock() { plat::SetClock(this); }
  ~CFrameClock() override { plat::SetClock(nullptr); }
  CFrameClock(const CFrameClock&) = delete;
  CFrameClock& operator=(const CFrameClock&) = delete;
  uint32_t GetTickMs() override { return m_bBusyWait ? m_nMs.fetch_add(1) + 1 : m_nMs.load(); }
  uint64_t GetWallTime100ns() override { return 133000000000000000ULL + uint64_t(m_nMs.load()) * 10000u; }
  void SleepMs(uint32_t nMs) override { m_nMs.fetch_add(nMs); }
  void Advance(uint32_t nMs) { m_nMs.fetch_add(nMs); }

  std::atomic<bool> m_bBusyWait{false};

private:
  std::atomic<uint32_t> m_nMs{50000};
};

}  // namespace kivtest
