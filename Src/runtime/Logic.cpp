// Logics: callback set-up, termination and the logic record of the save phases.
#include "Src/runtime/Logic.h"

#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivLog.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"

CLogic::CLogic(CKivWap* pWap, int32_t nId) : CWapObj(pWap, nId, 0) {}

// Term does the teardown, so a destroyed logic frees the user data buffer and save hook it owns.
CLogic::~CLogic() {
  Term();
}

const CKivString* CLogic::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CLogic);
}

void CLogic::FreeUserData() {
  delete[] m_pUserData;
  m_pUserData = nullptr;
  m_nUserDataSize = 0;
}

// Only the owned buffer and hook are freed. The callback and the linked object are just dropped.
// State, delay, skip count and the work area are kept, so IsValid turns false but the values stay.
void CLogic::Term() {
  FreeUserData();
  delete m_pSaveHook;
  m_pSaveHook = nullptr;
  m_pCallback = nullptr;
  m_pLinked = nullptr;
}

bool CLogic::SetCallback(WapLogicFunc pCallback, uint32_t uFlags) {
  if (pCallback == nullptr)
    return false;
  m_pCallback = pCallback;
  m_uWapFlags = uFlags;
  // The buffer and hook belong to this logic: dropping them without freeing would leak them.
  FreeUserData();
  delete m_pSaveHook;
  m_pSaveHook = nullptr;
  m_uDelay = 0;
  m_uSkipCount = 0;
  for (int32_t& nValue : m_nGameValues)
    nValue = 0;
  // These two values are not part of the save record, so only this call resets them.
  m_nAfterWork[0] = 0;
  m_nAfterWork[1] = 0;
  return true;
}

void CLogic::SetUserData(uint8_t* pData, int32_t nSize) {
  FreeUserData();
  m_pUserData = pData;
  // A null buffer or a size of 0 or below stores size 0, so WriteRecord writes no user data. The
  // pointer is still owned and freed later either way.
  m_nUserDataSize = pData != nullptr && nSize > 0 ? nSize : 0;
}

void CLogic::SetSaveHook(CWapSaveHook* pHook) {
  // Setting the held hook again must not delete it, or the logic would keep a pointer to a deleted
  // object.
  if (pHook == m_pSaveHook)
    return;
  delete m_pSaveHook;
  m_pSaveHook = pHook;
}

// Writes in the order ReadRecord reads: state, delay, skip count, the five game values, work
// values A, each rectangle as left, top, right and bottom, work values B, link serial and user
// data size. That fixed part is 4 × (3 + 5 + 37 + 24 + 14 + 2) = 340 bytes, and the user data
// bytes follow it. The && chain stops at the first failed write.
bool CLogic::WriteRecord(CWapStream* pStream) {
  bool bOk = pStream->WriteInt32(m_nState) && pStream->WriteUInt32(m_uDelay) && pStream->WriteUInt32(m_uSkipCount);
  for (int32_t nValue : m_nGameValues)
    bOk = bOk && pStream->WriteInt32(nValue);
  for (int32_t nValue : m_nWorkA)
    bOk = bOk && pStream->WriteInt32(nValue);
  for (const KivRect& rc : m_rcWork)
    bOk = bOk && pStream->WriteInt32(rc.nLeft) && pStream->WriteInt32(rc.nTop) && pStream->WriteInt32(rc.nRight) &&
          pStream->WriteInt32(rc.nBottom);
  for (int32_t nValue : m_nWorkB)
    bOk = bOk && pStream->WriteInt32(nValue);
  // The size is 0 whenever the buffer is null, so a record never announces bytes it does not
  // carry.
  const int32_t nSize = m_pUserData != nullptr && m_nUserDataSize > 0 ? m_nUserDataSize : 0;
  bOk = bOk && pStream->WriteUInt32(m_uLinkSerial) && pStream->WriteInt32(nSize);
  if (bOk && nSize > 0)
    bOk = pStream->Write(m_pUserData, static_cast<uint32_t>(nSize));
  return bOk;
}

bool CLogic::ReadRecord(CWapStream* pStream) {
  // Fields are read straight into the members. After a short stream, the fields read before the
  // failure keep their new values, and the user data held is kept.
  bool bOk = pStream->ReadInt32(&m_nState) && pStream->ReadUInt32(&m_uDelay) && pStream->ReadUInt32(&m_uSkipCount);
  for (int32_t& nValue : m_nGameValues)
    bOk = bOk && pStream->ReadInt32(&nValue);
  for (int32_t& nValue : m_nWorkA)
    bOk = bOk && pStream->ReadInt32(&nValue);
  for (KivRect& rc : m_rcWork)
    bOk = bOk && pStream->ReadInt32(&rc.nLeft) && pStream->ReadInt32(&rc.nTop) && pStream->ReadInt32(&rc.nRight) &&
          pStream->ReadInt32(&rc.nBottom);
  for (int32_t& nValue : m_nWorkB)
    bOk = bOk && pStream->ReadInt32(&nValue);
  int32_t nSize = 0;
  bOk = bOk && pStream->ReadUInt32(&m_uLinkSerial) && pStream->ReadInt32(&nSize);
  if (!bOk) {
    DebugPrintf("CLogic::Serialize: logic record cut short\n");
    return false;
  }
  // The old buffer is freed only once the fixed part is complete. A size of 0 or below then leaves
  // the logic without user data.
  FreeUserData();
  if (nSize <= 0)
    return true;
  // The size is checked before allocating, so a bad size in the stream cannot ask for more than 16
  // MiB.
  if (nSize > kLogicMaxUserDataBytes) {
    DebugPrintf("CLogic::Serialize: user data size %d refused\n", nSize);
    return false;
  }
  uint8_t* pData = new (std::nothrow) uint8_t[static_cast<size_t>(nSize)];
  if (pData == nullptr)
    return false;
  if (!pStream->Read(pData, static_cast<uint32_t>(nSize))) {
    delete[] pData;
    DebugPrintf("CLogic::Serialize: user data cut short\n");
    return false;
  }
  SetUserData(pData, nSize);
  return true;
}

// Prepare takes the linked object's serial (0 without one), and save writes whatever serial is
// held then. Relink turns that serial back into a link through the scene's dynamic manager. The
// save hook runs after the logic's own step for every phase, including unknown ones. It is skipped
// when save or load fails.
bool CLogic::Serialize(CWapStream* pStream, int32_t nPhase, intptr_t nValue1, intptr_t nValue2) {
  if (pStream == nullptr)
    return false;
  switch (nPhase) {
    case kWapPhasePrepare:
      m_uLinkSerial = m_pLinked != nullptr ? m_pLinked->GetSerial() : 0;
      break;
    case kWapPhaseSave:
      if (!WriteRecord(pStream))
        return false;
      break;
    case kWapPhaseLoad:
      if (!ReadRecord(pStream))
        return false;
      break;
    case kWapPhaseRelink:
      // A serial of 0 leaves the link as it is. Without a scene or dynamic manager the link
      // becomes null.
      if (m_uLinkSerial != 0) {
        CDynamicMgr* pMgr = m_pWap != nullptr ? m_pWap->m_pDynamicMgr : nullptr;
        m_pLinked = pMgr != nullptr ? pMgr->FindForRelink(m_uLinkSerial) : nullptr;
      }
      break;
    default:
      break;
  }
  if (m_pSaveHook != nullptr)
    return m_pSaveHook->Serialize(pStream, nPhase, nValue1, nValue2);
  return true;
}
