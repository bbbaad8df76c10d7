// Dynamic objects: construction, set-up, event logics and the save phases with the 820-byte object record.
#include "Src/runtime/Dynamic.h"

#include <cstring>
#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivLog.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/LogicMgr.h"

namespace {

// The two game values before the start position start at this.
constexpr int32_t kDynTensValue = 10;

// A box whose left edge is kWapUnset counts as absent: Init puts this in every box, and
// BoxesOverlap in the manager refuses any pair where either box still holds it.
const KivRect kUnsetBox{kWapUnset, 0, 0, 0};

// Nine 32-bit fields (36 bytes), in the order ReadDrawnArea takes them back. The && chain stops at
// the first failed write.
bool WriteDrawnArea(CWapStream* pStream, const WapDrawnArea& area) {
  return pStream->WriteInt32(area.nLeft) && pStream->WriteInt32(area.nTop) && pStream->WriteInt32(area.rc.nLeft) &&
         pStream->WriteInt32(area.rc.nTop) && pStream->WriteInt32(area.rc.nRight) &&
         pStream->WriteInt32(area.rc.nBottom) && pStream->WriteInt32(area.nWidth) &&
         pStream->WriteInt32(area.nHeight) && pStream->WriteInt32(area.nDrawn);
}

// Fields read before a failure keep their new values, and later ones keep their old values.
bool ReadDrawnArea(CWapStream* pStream, WapDrawnArea* pArea) {
  return pStream->ReadInt32(&pArea->nLeft) && pStream->ReadInt32(&pArea->nTop) &&
         pStream->ReadInt32(&pArea->rc.nLeft) && pStream->ReadInt32(&pArea->rc.nTop) &&
         pStream->ReadInt32(&pArea->rc.nRight) && pStream->ReadInt32(&pArea->rc.nBottom) &&
         pStream->ReadInt32(&pArea->nWidth) && pStream->ReadInt32(&pArea->nHeight) &&
         pStream->ReadInt32(&pArea->nDrawn);
}

// Four fields (16 bytes), in the order ReadRect reads them.
bool WriteRect(CWapStream* pStream, const KivRect& rc) {
  return pStream->WriteInt32(rc.nLeft) && pStream->WriteInt32(rc.nTop) && pStream->WriteInt32(rc.nRight) &&
         pStream->WriteInt32(rc.nBottom);
}

bool ReadRect(CWapStream* pStream, KivRect* pRc) {
  return pStream->ReadInt32(&pRc->nLeft) && pStream->ReadInt32(&pRc->nTop) && pStream->ReadInt32(&pRc->nRight) &&
         pStream->ReadInt32(&pRc->nBottom);
}

bool WriteName(CWapStream* pStream, const CKivString& sName) {
  // The buffer is zeroed first, so a short name is padded with zeros and the field written is
  // always the full kDynRecordNameBytes, whatever the name's length.
  char buf[kDynRecordNameBytes] = {};
  sName.CopyUtf8To(buf, static_cast<int32_t>(sizeof(buf)));
  return pStream->Write(buf, sizeof(buf));
}

// Reads a zero-padded name field; a field that fills all its bytes is cut at the last one.
bool ReadName(CWapStream* pStream, char (&buf)[kDynRecordNameBytes]) {
  if (!pStream->Read(buf, sizeof(buf)))
    return false;
  buf[sizeof(buf) - 1] = 0;
  return true;
}

}  // namespace

// Serial 0 is never handed out, which lets a link key of 0 in a save record mean that there is no
// linked object.
uint32_t g_DynamicNextSerial = 1;

// Pushes this link at the head of the target's list, so attaching takes constant time. A null
// target only clears m_pTarget. Callers reach this from a fresh or just-detached link, whose
// m_pPrev and m_pNext are already null.
void CDynamicLink::Attach(CDynamic* pTarget) {
  m_pTarget = pTarget;
  if (pTarget == nullptr)
    return;
  m_pPrev = nullptr;
  m_pNext = pTarget->m_pFirstLink;
  if (m_pNext != nullptr)
    m_pNext->m_pPrev = this;
  pTarget->m_pFirstLink = this;
}

// Unlinks in constant time. With no previous link this was the head, so the target's first link
// moves on. Clearing all three fields makes a second Detach return at once and lets the link be
// attached again.
void CDynamicLink::Detach() {
  if (m_pTarget == nullptr)
    return;
  if (m_pPrev != nullptr)
    m_pPrev->m_pNext = m_pNext;
  else
    m_pTarget->m_pFirstLink = m_pNext;
  if (m_pNext != nullptr)
    m_pNext->m_pPrev = m_pPrev;
  m_pTarget = nullptr;
  m_pPrev = nullptr;
  m_pNext = nullptr;
}

const CKivString* CDynamicBrand::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CDynamicBrand);
}

// Orders by serial value only, and the static_cast assumes pOther is a brand without checking.
// Example: 3 against 7 gives -1, 7 against 7 gives 0.
int32_t CDynamicBrand::Compare(const CKivObject* pOther) const {
  const uint32_t uOther = static_cast<const CDynamicBrand*>(pOther)->m_uValue;
  return m_uValue < uOther ? -1 : (m_uValue > uOther ? 1 : 0);
}

// Each object takes the next serial here, so serials follow creation order. The main logic is
// allocated without throwing and may stay null; Init creates one in that case.
CDynamic::CDynamic(uint32_t uCreationFlags, CKivWap* pWap, int32_t nId) : CVisual(pWap, nId, uCreationFlags) {
  m_Drawn.rc.nLeft = kWapUnset;
  m_Drawn.nDrawn = -1;
  m_PrevDrawn.rc.nLeft = kWapUnset;
  m_PrevDrawn.nDrawn = -1;
  m_SerialKey.m_uValue = g_DynamicNextSerial++;
  m_pLogic = new (std::nothrow) CLogic(pWap, nId);
}

CDynamic::~CDynamic() {
  // Partners and linked objects of others (and of their logics) must not outlive this object.
  while (m_pFirstLink != nullptr)
    m_pFirstLink->Detach();
  CDynamic::Term();
}

const CKivString* CDynamic::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CDynamic);
}

// Copies the object's own name, not its class name. A name with no UTF-8 text gives an empty
// string.
CKivString* CDynamic::CopyClassName(CKivString* pOut, bool bClearFirst) const {
  CKivString sName(m_sName);
  const char* pszName = sName.GetUtf8(nullptr, nullptr, false);
  return Kiv_CopyTextForm(pszName != nullptr ? pszName : "", pOut, bClearFirst);
}

int32_t CDynamic::Compare(const CKivObject* pOther) const {
  return CKivObject::Compare(pOther);
}

// The object owns and frees its main logic and its three event logics, so Init must run before it
// has a main logic again. Unset positions and a drawn count of -1 mark it as not placed and not
// drawn.
void CDynamic::Term() {
  delete m_pLogic;
  m_pLogic = nullptr;
  delete m_pHurtLogic;
  m_pHurtLogic = nullptr;
  delete m_pHitLogic;
  m_pHitLogic = nullptr;
  delete m_pThirdLogic;
  m_pThirdLogic = nullptr;
  m_PrevDrawn.rc.nLeft = kWapUnset;
  m_PrevDrawn.nDrawn = -1;
  m_nX = kWapUnset;
  m_Drawn.rc.nLeft = kWapUnset;
  m_Drawn.nDrawn = -1;
}

// ResetVisual does the moving; the result is always true.
bool CDynamic::Reset(int32_t x, int32_t y) {
  ResetVisual(x, y);
  return true;
}

bool CDynamic::Init(int32_t x, int32_t y, int32_t z, const CLogic* pTemplate) {
  // A missing template or one without a callback is refused before anything changes.
  if (pTemplate == nullptr || pTemplate->m_pCallback == nullptr)
    return false;
  if (m_pLogic == nullptr) {
    m_pLogic = new (std::nothrow) CLogic(m_pWap, m_nId);
    if (m_pLogic == nullptr)
      return false;
  }
  // From here on the object is changed even if SetCallback below fails: position, z, user values
  // and the two tens values are already reset.
  ResetVisual(x, y);
  m_nStartX = x;
  m_nStartY = y;
  m_nStartZ = z;
  m_nZ = z;
  for (int32_t& nValue : m_nUser)
    nValue = 0;
  m_nAfterBoxes[0] = 0;
  m_nAfterBoxes[1] = 0;
  m_nAfterName = 0;
  m_nBeforeMasks = 0;
  m_nBeforeZ = 0;
  m_nTens[0] = kDynTensValue;
  m_nTens[1] = kDynTensValue;
  if (!m_pLogic->SetCallback(pTemplate->m_pCallback, pTemplate->m_uWapFlags))
    return false;
  // Old event logics are freed and their partners cleared, so a reused object keeps no hurt, hit
  // or third reaction from before.
  delete m_pHurtLogic;
  m_pHurtLogic = nullptr;
  m_pHurtPartner = nullptr;
  delete m_pHitLogic;
  m_pHitLogic = nullptr;
  m_pHitPartner = nullptr;
  delete m_pThirdLogic;
  m_pThirdLogic = nullptr;
  m_pThirdPartner = nullptr;
  m_uKindMask = 0;
  m_uHurtByMask = 0;
  m_uHitsMask = 0;
  m_uFourthMask = 0;
  for (KivRect& rc : m_rcBox)
    rc = kUnsetBox;
  // Template flag 0x1 sets kDynFlagTemplateBit0, and only without it does 0x2 set
  // kDynFlagTemplateBit1, so with both set only the first is copied. Neither bit is ever cleared
  // here, so bits from an earlier Init stay.
  if ((pTemplate->m_uWapFlags & 0x1) != 0)
    m_uWapFlags |= kDynFlagTemplateBit0;
  else if ((pTemplate->m_uWapFlags & 0x2) != 0)
    m_uWapFlags |= kDynFlagTemplateBit1;
  return true;
}

// Moves this frame's drawn area to the previous slot and marks the current one as not drawn (-1),
// so the next draw fills it afresh.
void CDynamic::SavePrevPos() {
  m_PrevDrawn = m_Drawn;
  m_Drawn.nDrawn = -1;
}

// An existing logic object is kept and reused after Term; only a missing one is allocated. The
// copy always runs with flags 0, whatever the template's flags.
bool CDynamic::SetEventLogic(CLogic** ppLogic, const CLogic* pTemplate) {
  if (pTemplate == nullptr)
    return false;
  if (*ppLogic != nullptr) {
    (*ppLogic)->Term();
  } else {
    *ppLogic = new (std::nothrow) CLogic(m_pWap, m_nId);
    if (*ppLogic == nullptr)
      return false;
  }
  // The template's name goes with the copy so that a save can name the event logic again.
  (*ppLogic)->m_sName = pTemplate->m_sName;
  return (*ppLogic)->SetCallback(pTemplate->m_pCallback, 0);
}

bool CDynamic::SetHurtLogic(const CLogic* pTemplate) {
  return SetEventLogic(&m_pHurtLogic, pTemplate);
}

bool CDynamic::SetHitLogic(const CLogic* pTemplate) {
  return SetEventLogic(&m_pHitLogic, pTemplate);
}

bool CDynamic::SetThirdLogic(const CLogic* pTemplate) {
  return SetEventLogic(&m_pThirdLogic, pTemplate);
}

bool CDynamic::RunLogicEvent(int32_t nState) {
  if (m_pLogic == nullptr)
    return false;
  // Example: a logic in state 4 run with state 9 comes back to 4, but if the callback set it to 2,
  // it stays at 2.
  const int32_t nSaved = m_pLogic->m_nState;
  m_pLogic->m_nState = nState;
  m_pLogic->Call(this);
  // The logic is looked at again: a callback may not replace it, but it may change its state.
  if (m_pLogic != nullptr && m_pLogic->m_nState == nState)
    m_pLogic->m_nState = nSaved;
  return true;
}

// This field order is the record layout and must match ReadRecord exactly. At four bytes per
// integer and float field, 308 bytes of numbers and four 128-byte names make the 820 of
// kDynRecordBytes.
bool CDynamic::WriteRecord(CWapStream* pStream) {
  const CKivString sNone;
  // A missing event logic is written as an empty name, which ReadRecord reads as none.
  const CKivString& sHurt = m_pHurtLogic != nullptr ? m_pHurtLogic->m_sName : sNone;
  const CKivString& sHit = m_pHitLogic != nullptr ? m_pHitLogic->m_sName : sNone;
  const CKivString& sThird = m_pThirdLogic != nullptr ? m_pThirdLogic->m_sName : sNone;
  bool bOk = WriteDrawnArea(pStream, m_PrevDrawn) && WriteName(pStream, m_sName) &&
             pStream->WriteInt32(m_nBeforeMasks) && pStream->WriteUInt32(m_uKindMask) &&
             pStream->WriteUInt32(m_uHurtByMask) && pStream->WriteUInt32(m_uHitsMask) &&
             pStream->WriteUInt32(m_uFourthMask) && pStream->WriteInt32(m_nTens[0]) &&
             pStream->WriteInt32(m_nTens[1]) && pStream->WriteInt32(m_nBeforeStart) && pStream->WriteInt32(m_nStartX) &&
             pStream->WriteInt32(m_nStartY) && pStream->WriteInt32(m_nStartZ) && pStream->WriteInt32(m_nAfterStart);
  for (int32_t nValue : m_nUser)
    bOk = bOk && pStream->WriteInt32(nValue);
  for (const KivRect& rc : m_rcBox)
    bOk = bOk && WriteRect(pStream, rc);
  bOk = bOk && pStream->WriteInt32(m_nAfterBoxes[0]) && pStream->WriteInt32(m_nAfterBoxes[1]);
  for (int32_t nValue : m_nGameValues)
    bOk = bOk && pStream->WriteInt32(nValue);
  bOk = bOk && pStream->WriteInt32(m_nBeforeZ) && pStream->WriteInt32(m_nOffsetX) && pStream->WriteInt32(m_nOffsetY) &&
        WriteDrawnArea(pStream, m_Drawn) && pStream->WriteUInt32(m_uDrawFlags) &&
        pStream->WriteInt32(m_nBlinkCountdown) && pStream->WriteInt32(m_nBlinkPeriod) && WriteRect(pStream, m_rcClip) &&
        pStream->WriteInt32(m_nId) && pStream->WriteUInt32(m_uWapFlags) && pStream->WriteUInt32(m_LinkKey.m_uValue) &&
        pStream->WriteFloat(m_fX) && pStream->WriteFloat(m_fY) && pStream->WriteFloat(m_fRotation) &&
        pStream->WriteFloat(m_fScaleX) && pStream->WriteFloat(m_fScaleY) && pStream->WriteFloat(m_fPivotX) &&
        pStream->WriteFloat(m_fPivotY) && WriteName(pStream, sHurt) && WriteName(pStream, sHit) &&
        WriteName(pStream, sThird);
  return bOk;
}

bool CDynamic::ReadRecord(CWapStream* pStream) {
  char szName[kDynRecordNameBytes];
  // Flags are read into uFlags rather than straight into m_uWapFlags so that they can be merged
  // further down.
  uint32_t uFlags = 0;
  // Reading stops at the first short field, but the fields before it are already overwritten, so a
  // failed read leaves the object partly loaded.
  bool bOk = ReadDrawnArea(pStream, &m_PrevDrawn) && ReadName(pStream, szName);
  if (bOk)
    m_sName = CKivStringIgnoreCase(szName);
  bOk = bOk && pStream->ReadInt32(&m_nBeforeMasks) && pStream->ReadUInt32(&m_uKindMask) &&
        pStream->ReadUInt32(&m_uHurtByMask) && pStream->ReadUInt32(&m_uHitsMask) &&
        pStream->ReadUInt32(&m_uFourthMask) && pStream->ReadInt32(&m_nTens[0]) && pStream->ReadInt32(&m_nTens[1]) &&
        pStream->ReadInt32(&m_nBeforeStart) && pStream->ReadInt32(&m_nStartX) && pStream->ReadInt32(&m_nStartY) &&
        pStream->ReadInt32(&m_nStartZ) && pStream->ReadInt32(&m_nAfterStart);
  for (int32_t& nValue : m_nUser)
    bOk = bOk && pStream->ReadInt32(&nValue);
  for (KivRect& rc : m_rcBox)
    bOk = bOk && ReadRect(pStream, &rc);
  bOk = bOk && pStream->ReadInt32(&m_nAfterBoxes[0]) && pStream->ReadInt32(&m_nAfterBoxes[1]);
  for (int32_t& nValue : m_nGameValues)
    bOk = bOk && pStream->ReadInt32(&nValue);
  bOk = bOk && pStream->ReadInt32(&m_nBeforeZ) && pStream->ReadInt32(&m_nOffsetX) && pStream->ReadInt32(&m_nOffsetY) &&
        ReadDrawnArea(pStream, &m_Drawn) && pStream->ReadUInt32(&m_uDrawFlags) &&
        pStream->ReadInt32(&m_nBlinkCountdown) && pStream->ReadInt32(&m_nBlinkPeriod) && ReadRect(pStream, &m_rcClip) &&
        pStream->ReadInt32(&m_nId) && pStream->ReadUInt32(&uFlags) && pStream->ReadUInt32(&m_LinkKey.m_uValue) &&
        pStream->ReadFloat(&m_fX) && pStream->ReadFloat(&m_fY) && pStream->ReadFloat(&m_fRotation) &&
        pStream->ReadFloat(&m_fScaleX) && pStream->ReadFloat(&m_fScaleY) && pStream->ReadFloat(&m_fPivotX) &&
        pStream->ReadFloat(&m_fPivotY);
  if (!bOk) {
    DebugPrintf("CDynamic::Serialize: object record cut short\n");
    return false;
  }
  // Whether the manager keeps the object is decided when it is added, never by a record.
  m_uWapFlags = (uFlags & ~kDynFlagUnmanaged) | (m_uWapFlags & kDynFlagUnmanaged);
  CLogicMgr* pLogicMgr = m_pWap != nullptr ? m_pWap->m_pLogicMgr : nullptr;
  // The three names follow in the order WriteRecord wrote them: hurt, hit, third. Each non-empty
  // name is looked up through the logic manager, and that template is set up as a fresh copy by
  // the matching setter.
  bool (CDynamic::*const setters[3])(const CLogic*) = {&CDynamic::SetHurtLogic, &CDynamic::SetHitLogic,
                                                       &CDynamic::SetThirdLogic};
  for (auto setter : setters) {
    if (!ReadName(pStream, szName)) {
      DebugPrintf("CDynamic::Serialize: object record cut short\n");
      return false;
    }
    if (szName[0] == 0)
      continue;
    const CLogic* pTemplate = FindWapObjByName(szName, pLogicMgr);
    if (pTemplate == nullptr || !(this->*setter)(pTemplate)) {
      // The name comes from the stream, so it is escaped before it is logged.
      DebugPrintf("CDynamic::Serialize: event logic '%s' not found\n", Kiv_EscapeLogText(szName).c_str());
      return false;
    }
  }
  return true;
}

// Prepare turns the linked object into its serial, Save writes that key with the record, Load
// reads it back, and Relink turns it into an object again. In each of these phases the object's
// logic event runs first and then the main logic serializes its own data; any other phase goes
// straight to the logic.
bool CDynamic::Serialize(CWapStream* pStream, int32_t nPhase, intptr_t nValue1, intptr_t nValue2) {
  if (pStream == nullptr)
    return false;
  switch (nPhase) {
    case kWapPhasePrepare:
      // Save writes m_LinkKey as it stands, so the key is only current if Prepare ran before it.
      m_LinkKey.m_uValue = m_pLinked != nullptr ? m_pLinked->GetSerial() : 0;
      if (!RunLogicEvent(kLogicStatePrepare))
        return false;
      break;
    case kWapPhaseSave:
      if (!WriteRecord(pStream) || !RunLogicEvent(kLogicStateSave))
        return false;
      break;
    case kWapPhaseLoad:
      if (!ReadRecord(pStream) || !RunLogicEvent(kLogicStateLoad))
        return false;
      break;
    case kWapPhaseRelink: {
      CDynamicMgr* pMgr = m_pWap != nullptr ? m_pWap->m_pDynamicMgr : nullptr;
      // A key of 0, a missing manager or a serial not in the manager's second serial map leaves
      // the object with no linked object.
      m_pLinked = m_LinkKey.m_uValue != 0 && pMgr != nullptr ? pMgr->FindForRelink(m_LinkKey.m_uValue) : nullptr;
      if (!RunLogicEvent(kLogicStateRelink))
        return false;
      break;
    }
    default:
      break;
  }
  // Without a main logic every phase fails here, even after the record itself was written or read.
  if (m_pLogic == nullptr)
    return false;
  return m_pLogic->Serialize(pStream, nPhase, nValue1, nValue2);
}
