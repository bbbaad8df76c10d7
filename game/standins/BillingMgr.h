// Stand-in for the payment manager until the online services bring it: it keeps its install record as
// opaque bytes for the profile file, records each request for a new install identifier and the calls the
// game manager makes of it, and reports purchase and restore progress as tests set it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kInstallRecordSize = 548;

class CBillingMgr {
public:
  // A fresh install identifier: the record changes and is marked dirty.
  void CreateNewInstallId();
  // The record at pBlock; null when nSize is too small, else the position after it.
  uint8_t* SaveInstallRecord(uint8_t* pBlock, size_t nSize) const;
  const uint8_t* LoadInstallRecord(const uint8_t* pBlock, size_t nSize);
  // True while the record holds no install identifier.
  bool IsInstallIdEmpty() const;

  void Init();
  // Stops an active request and the manager.
  void Term();
  // One step of the purchase in progress.
  void UpdatePurchase();
  // One step of the restore in progress.
  void AdvanceRestoreStep();
  // Tells the store that the restored items were shown to the player.
  void SendRestoreDelivered();
  // Clears the restore's result flags.
  void ClearRestoreResult();

  uint8_t m_abInstallRecord[kInstallRecordSize] = {};
  bool m_bDirty = false;
  int32_t m_nNewInstallIdCalls = 0;

  bool m_bPurchaseInProgress = false;
  bool m_bRestoreInProgress = false;
  bool m_bRestoreFinished = false;
  bool m_bItemsRestored = false;  // restored and delivered
  int32_t m_nRestoredCount = 0;
  std::string m_sRestoredList;  // the restored items' names, one a line
  // For tests: the calls made, in order.
  std::vector<std::string> m_Calls;
};

// The game names the payment manager by its store's class too.
using CBillingMgr_KivPay = CBillingMgr;

extern CBillingMgr g_BillingMgr;
