// Stand-in for the payment manager until the online services bring it: it keeps its install record as
// opaque bytes for the profile file and records each request for a new install identifier.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kInstallRecordSize = 548;

class CBillingMgr {
public:
  // A fresh install identifier: the record changes and is marked dirty.
  void CreateNewInstallId();
  // The record at pBlock; null when nSize is too small, else the position after it.
  uint8_t* SaveInstallRecord(uint8_t* pBlock, size_t nSize) const;
  const uint8_t* LoadInstallRecord(const uint8_t* pBlock, size_t nSize);

  uint8_t m_abInstallRecord[kInstallRecordSize] = {};
  bool m_bDirty = false;
  int32_t m_nNewInstallIdCalls = 0;
};

extern CBillingMgr g_BillingMgr;
