// Energy: what starting a level costs, regenerated over wall-clock time up to a maximum and kept in the
// profile file's energy area.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kEnergyRecordSize = 64;
inline constexpr int32_t kEnergyRecordVersion = 100;

class CEnergyMgr {
public:
  // Maximum from the features table (at least 1), full energy, then the timer rule. True.
  bool Init();
  // Clears every field (shutdown).
  void Term();
  // n may be negative; the result is held in 0..maximum and a full bar stops the timer.
  void AddEnergy(int32_t n);
  // Never below 0; a real spend starts the timer.
  void SpendEnergy(int32_t n);
  // Starts only below the maximum and while stopped.
  void StartRegenTimer();
  void StopRegenTimer();
  bool IsRegenTimerRunning() const { return m_nRegenStart != 0 && m_nNextRegen != 0; }
  // The energy of the periods completed since the last call (at most the maximum); advances the timer
  // but does not add the energy.
  int32_t CollectRegeneratedEnergy();
  // The frame step: collects, adds and stops the timer at the maximum. Answers the current energy.
  int32_t GetEnergy();

  // The 64-byte record at pBlock; null when fewer than 64 bytes are given, else the position after it.
  uint8_t* SaveRecord(uint8_t* pBlock, size_t nSize) const;
  // Refused (null, nothing changed) for a null block or one shorter than the record.
  const uint8_t* LoadRecord(const uint8_t* pBlock, size_t nSize);

  int32_t m_nEnergy = 0;
  int32_t m_nMaxEnergy = 0;
  // Seconds since 1601-01-01 UTC; both 0 while the timer is stopped.
  int64_t m_nRegenStart = 0;
  int64_t m_nNextRegen = 0;
  bool m_bDirty = false;
};

extern CEnergyMgr g_EnergyMgr;
