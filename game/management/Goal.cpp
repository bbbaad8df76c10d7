// The level goal's common behaviour: updating against its test, its trigger and its saved record.
#include "game/management/Goal.h"

#include "Src/core/KivFileBytes.h"
#include "game/management/GameUtils.h"
#include "game/management/GoalKinds.h"
#include "game/interface/Bar.h"

namespace {

// True only when both pointers are set, p is not past pEnd and at least nBytes remain. Testing p
// <= pEnd first keeps the subtraction from going negative. For example, with 10 bytes left and
// nBytes 24, the answer is false.
bool Fits(const uint8_t* p, const uint8_t* pEnd, size_t nBytes) {
  return p != nullptr && pEnd != nullptr && p <= pEnd && static_cast<size_t>(pEnd - p) >= nBytes;
}

// Index 0 selects m_nData1 and index 1 selects m_nData2; any other index, negative ones included,
// selects m_nData3.
int32_t* DataField(CGoalBase* pGoal, int32_t n) {
  return n == 0 ? &pGoal->m_nData1 : n == 1 ? &pGoal->m_nData2 : &pGoal->m_nData3;
}

}  // namespace

CGoalBase::~CGoalBase() {
  delete m_pTrigger;
}

// The trigger is freed before Reset, because Reset only sets m_pTrigger to null and would
// otherwise lose the pointer.
void CGoalBase::Clear() {
  delete m_pTrigger;
  m_pTrigger = nullptr;
  Reset();
}

void CGoalBase::Reset() {
  m_bMet = false;
  m_bConcealed = false;
  m_bOptional = false;
  m_pTrigger = nullptr;
  m_nRevealTimeMs = 0;
  m_nRevealTimeStartMs = 0;
  m_nData1 = 0;
  m_nData2 = 0;
  m_nData3 = 0;
}

// Reruns Check and returns true only when the met state flips. A sound plays on a flip only when
// sounds were asked for and the goal is not concealed. The trigger, if any, is updated silently.
bool CGoalBase::Update(bool bPlaySounds) {
  const bool bMet = Check();
  const bool bChanged = bMet != m_bMet;
  if (bChanged) {
    m_bMet = bMet;
    if (bPlaySounds && !m_bConcealed) {
      if (bMet)
        PlayBarGoalCheckSound();
      else
        PlayBarGoalUncheckSound();
    }
  }
  // A met trigger is left alone, so it stays met.
  if (m_pTrigger != nullptr && !m_pTrigger->m_bMet)
    m_pTrigger->Update(false);
  return bChanged;
}

// Only the first GetDataCount values are copied, null outputs are skipped, and the fourth pointer
// is never written.
void CGoalBase::GetData(int32_t* pn1, int32_t* pn2, int32_t* pn3, int32_t* /*pn4*/) const {
  int32_t* apOut[3] = {pn1, pn2, pn3};
  const int32_t anData[3] = {m_nData1, m_nData2, m_nData3};
  for (int32_t n = 0; n < GetDataCount(); ++n) {
    if (apOut[n] != nullptr)
      *apOut[n] = anData[n];
  }
}

// The record holds six 32-bit header values (met, concealed, optional, reveal time, reveal start,
// has-trigger), then the trigger's type and record if there is a trigger, then GetDataCount data
// values. Null is returned as soon as the remaining room is too small.
uint8_t* CGoalBase::Save(uint8_t* p, const uint8_t* pEnd) const {
  if (!Fits(p, pEnd, kGoalRecordHeadBytes))
    return nullptr;
  p = Kiv_PutI32(p, m_bMet ? 1 : 0);
  p = Kiv_PutI32(p, m_bConcealed ? 1 : 0);
  p = Kiv_PutI32(p, m_bOptional ? 1 : 0);
  p = Kiv_PutI32(p, static_cast<int32_t>(m_nRevealTimeMs));
  p = Kiv_PutI32(p, static_cast<int32_t>(m_nRevealTimeStartMs));
  p = Kiv_PutI32(p, m_pTrigger != nullptr ? 1 : 0);
  if (m_pTrigger != nullptr) {
    if (!Fits(p, pEnd, 4))
      return nullptr;
    // The type goes ahead of the trigger's record so that LoadRecord can create the matching kind
    // with CreateGoal before reading that record.
    p = Kiv_PutI32(p, m_pTrigger->GetType());
    p = m_pTrigger->Save(p, pEnd);
    if (p == nullptr)
      return nullptr;
  }
  const int32_t nFields = GetDataCount();
  if (!Fits(p, pEnd, 4 * static_cast<size_t>(nFields)))
    return nullptr;
  const int32_t anData[3] = {m_nData1, m_nData2, m_nData3};
  for (int32_t n = 0; n < nFields; ++n)
    p = Kiv_PutI32(p, anData[n]);
  return p;
}

const uint8_t* CGoalBase::Load(const uint8_t* p, const uint8_t* pEnd) {
  // A top-level load passes false, which allows exactly one level of trigger.
  return LoadRecord(p, pEnd, false);
}

const uint8_t* CGoalBase::LoadRecord(const uint8_t* p, const uint8_t* pEnd, bool bTrigger) {
  if (!Fits(p, pEnd, kGoalRecordHeadBytes))
    return nullptr;
  m_bMet = Kiv_GetI32(p) != 0;
  m_bConcealed = Kiv_GetI32(p + 4) != 0;
  m_bOptional = Kiv_GetI32(p + 8) != 0;
  m_nRevealTimeMs = static_cast<uint32_t>(Kiv_GetI32(p + 12));
  m_nRevealTimeStartMs = static_cast<uint32_t>(Kiv_GetI32(p + 16));
  const bool bHasTrigger = Kiv_GetI32(p + 20) != 0;
  p += kGoalRecordHeadBytes;
  // The current trigger is freed before reading, so a reload never keeps the old one next to the
  // new one.
  delete m_pTrigger;
  m_pTrigger = nullptr;
  if (bHasTrigger) {
    // A trigger's own trigger would let a saved game nest records without end.
    if (bTrigger) {
      LogPrintf("CGoalBase::Load() - a trigger may not have a trigger\n");
      return nullptr;
    }
    if (!Fits(p, pEnd, 4))
      return nullptr;
    const int32_t nType = Kiv_GetI32(p);
    p += 4;
    CGoalBase* pTrigger = CreateGoal(nType);
    if (pTrigger == nullptr) {
      LogPrintf("CGoalBase::Load() - unknown trigger type %i\n", nType);
      return nullptr;
    }
    // The trigger is stored before its record loads, so if that load fails, the destructor or the
    // next Clear still frees it.
    m_pTrigger = pTrigger;
    p = pTrigger->LoadRecord(p, pEnd, true);
    if (p == nullptr)
      return nullptr;
  }
  const int32_t nFields = GetDataCount();
  if (!Fits(p, pEnd, 4 * static_cast<size_t>(nFields)))
    return nullptr;
  // The data values fill m_nData1 onward in order through DataField, four bytes each.
  for (int32_t n = 0; n < nFields; ++n, p += 4)
    *DataField(this, n) = Kiv_GetI32(p);
  return p;
}

// The goal editor's dialog is not part of this build: with nothing to show the fields in, both answer false.
// Each kind's fields are in FindGoalEditorFields for the editor to use.
bool CGoalBase::ShowInEditor(CKivDlg* /*pDlg*/, int32_t /*nRow*/, bool /*bTrigger*/) const {
  return false;
}

bool CGoalBase::ReadFromEditor(CKivDlg* /*pDlg*/, int32_t /*nRow*/, bool /*bTrigger*/) {
  return false;
}
