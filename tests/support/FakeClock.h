// A clock that moves only when a test says so; installed for the lifetime of the object.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/os/Clock.h"

namespace kivtest {

class FakeClock final : public plat::Clock {
public:
  // nStartMs lets a test start just before the 32-bit wrap.
  explicit FakeClock(uint32_t nStartMs = 0, uint64_t nWall100ns = 133000000000000000ULL);
  ~FakeClock() override;
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  uint32_t GetTickMs() override { return m_nTickMs.load(); }
  uint64_t GetWallTime100ns() override { return m_nWall100ns.load(); }
  // Sleeping advances the fake time instead of waiting.
  void SleepMs(uint32_t nMs) override {
    ++m_nSleepCalls;
    Advance(nMs);
  }

  void Advance(uint32_t nMs);
  uint32_t GetSleepCalls() const { return m_nSleepCalls.load(); }

private:
  // Worker threads read the time while the test moves it.
  std::atomic<uint32_t> m_nTickMs;
  std::atomic<uint64_t> m_nWall100ns;
  std::atomic<uint32_t> m_nSleepCalls{0};
};

}  // namespace kivtest
