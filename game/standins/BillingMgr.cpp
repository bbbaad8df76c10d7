// Stand-in payment manager: the install record as opaque bytes.
#include "game/standins/BillingMgr.h"

#include <cstring>

// Its texts and records make its initialisation dynamic; nothing reads it before main.
CBillingMgr g_BillingMgr;

// Each call zeroes the whole record and puts the low byte of the call count in its first byte. The
// first call stores 1, so IsInstallIdEmpty turns false; the 256th call stores 0 again.
void CBillingMgr::CreateNewInstallId() {
  ++m_nNewInstallIdCalls;
  std::memset(m_abInstallRecord, 0, sizeof(m_abInstallRecord));
  m_abInstallRecord[0] = static_cast<uint8_t>(m_nNewInstallIdCalls);
  m_bDirty = true;
}

// A null block or fewer than 548 bytes of room gives null and copies nothing. Neither save nor
// load touches m_bDirty.
uint8_t* CBillingMgr::SaveInstallRecord(uint8_t* pBlock, size_t nSize) const {
  if (pBlock == nullptr || nSize < kInstallRecordSize)
    return nullptr;
  std::memcpy(pBlock, m_abInstallRecord, kInstallRecordSize);
  return pBlock + kInstallRecordSize;
}

const uint8_t* CBillingMgr::LoadInstallRecord(const uint8_t* pBlock, size_t nSize) {
  if (pBlock == nullptr || nSize < kInstallRecordSize)
    return nullptr;
  std::memcpy(m_abInstallRecord, pBlock, kInstallRecordSize);
  return pBlock + kInstallRecordSize;
}

// The record counts as empty only when all 548 bytes are zero.
bool CBillingMgr::IsInstallIdEmpty() const {
  for (uint8_t b : m_abInstallRecord)
    if (b != 0)
      return false;
  return true;
}

void CBillingMgr::Init() {
  m_Calls.push_back("Init");
}

// Only Term drops the purchase and restore flags; Init just records its call.
void CBillingMgr::Term() {
  m_Calls.push_back("Term");
  m_bPurchaseInProgress = false;
  m_bRestoreInProgress = false;
}

void CBillingMgr::UpdatePurchase() {
  m_Calls.push_back("UpdatePurchase");
}

void CBillingMgr::AdvanceRestoreStep() {
  m_Calls.push_back("AdvanceRestoreStep");
}

void CBillingMgr::SendRestoreDelivered() {
  m_Calls.push_back("SendRestoreDelivered");
}

// This call is not recorded in m_Calls, and it leaves m_bRestoreInProgress as it is.
void CBillingMgr::ClearRestoreResult() {
  m_bRestoreFinished = false;
  m_bItemsRestored = false;
  m_nRestoredCount = 0;
  m_sRestoredList.clear();
}
