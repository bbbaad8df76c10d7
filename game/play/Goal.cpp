// The level goal's common behaviour: updating against its test, its trigger and its saved record.
#include "game/play/Goal.h"

#include <cstdlib>
#include <string>

#include "Src/core/KivFileBytes.h"
#include "game/base/GameUtils.h"
#include "game/interface/Bar.h"
#include "game/play/GoalEditorLists.h"
#include "game/play/GoalKinds.h"
#include "platform/window/Dialog.h"

namespace {

// True only when both pointers are non-null, p is not past pEnd, and at least nBytes remain. The p
// <= pEnd test comes first, so the difference is never negative when cast. For example, 20 bytes
// left against 24 needed gives false.
bool Fits(const uint8_t* p, const uint8_t* pEnd, size_t nBytes) {
  return p != nullptr && pEnd != nullptr && p <= pEnd && static_cast<size_t>(pEnd - p) >= nBytes;
}

// Index 0 maps to m_nData1 and 1 to m_nData2. Every other index, including negatives, maps to
// m_nData3.
int32_t* DataField(CGoalBase* pGoal, int32_t n) {
  return n == 0 ? &pGoal->m_nData1 : n == 1 ? &pGoal->m_nData2 : &pGoal->m_nData3;
}

}  // namespace

// The goal owns its trigger.
CGoalBase::~CGoalBase() {
  delete m_pTrigger;
}

// Frees the trigger first because Reset only nulls the pointer. Calling Reset alone on a goal with
// a trigger would lose it without freeing it.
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

// Returns true only when the met state flipped. A sound plays only if requested and the goal is
// not concealed. The trigger is updated silently either way.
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

// Writes only the first GetDataCount values, skipping null outputs; the fourth pointer is ignored.
// The arrays hold three, so the count must not exceed 3.
void CGoalBase::GetData(int32_t* pn1, int32_t* pn2, int32_t* pn3, int32_t* /*pn4*/) const {
  int32_t* apOut[3] = {pn1, pn2, pn3};
  const int32_t anData[3] = {m_nData1, m_nData2, m_nData3};
  for (int32_t n = 0; n < GetDataCount(); ++n) {
    if (apOut[n] != nullptr)
      *apOut[n] = anData[n];
  }
}

// The record is six 32-bit head values: met, concealed, optional, reveal time, reveal start, and a
// has-trigger flag. If there is a trigger, its type and its own record follow, then the goal's
// GetDataCount data values. Returns the end of the written bytes, or null as soon as space runs
// out.
uint8_t* CGoalBase::Save(uint8_t* p, const uint8_t* pEnd) const {
  if (!Fits(p, pEnd, kGoalRecordHeadBytes))
    return nullptr;
  p = Kiv_PutI32(p, m_bMet ? 1 : 0);
  p = Kiv_PutI32(p, m_bConcealed ? 1 : 0);
  p = Kiv_PutI32(p, m_bOptional ? 1 : 0);
  // Reveal times are stored as their bit pattern. LoadRecord casts back to uint32_t, so values
  // above INT32_MAX survive the round trip.
  p = Kiv_PutI32(p, static_cast<int32_t>(m_nRevealTimeMs));
  p = Kiv_PutI32(p, static_cast<int32_t>(m_nRevealTimeStartMs));
  p = Kiv_PutI32(p, m_pTrigger != nullptr ? 1 : 0);
  if (m_pTrigger != nullptr) {
    // Checks room only for the type value; the trigger's own Save checks the rest.
    if (!Fits(p, pEnd, 4))
      return nullptr;
    p = Kiv_PutI32(p, m_pTrigger->GetType());
    p = m_pTrigger->Save(p, pEnd);
    if (p == nullptr)
      return nullptr;
  }
  const int32_t nFields = GetDataCount();
  // For example, a goal with two data fields needs 8 more bytes here.
  if (!Fits(p, pEnd, 4 * static_cast<size_t>(nFields)))
    return nullptr;
  const int32_t anData[3] = {m_nData1, m_nData2, m_nData3};
  for (int32_t n = 0; n < nFields; ++n)
    p = Kiv_PutI32(p, anData[n]);
  return p;
}

const uint8_t* CGoalBase::Load(const uint8_t* p, const uint8_t* pEnd) {
  return LoadRecord(p, pEnd, false);
}

// bTrigger marks a nested trigger record; Load starts with false. The head is read before anything
// is freed, so a failure after this point leaves fields partly overwritten.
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
  // The old trigger is freed before reading a new one, so reloading into a used goal does not leak
  // it.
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
    // The trigger is attached before its own load. If that load fails, the goal still owns it and
    // frees it later.
    m_pTrigger = pTrigger;
    p = pTrigger->LoadRecord(p, pEnd, true);
    if (p == nullptr)
      return nullptr;
  }
  const int32_t nFields = GetDataCount();
  if (!Fits(p, pEnd, 4 * static_cast<size_t>(nFields)))
    return nullptr;
  // Data values are read in field order, mirroring Save.
  for (int32_t n = 0; n < nFields; ++n, p += 4)
    *DataField(this, n) = Kiv_GetI32(p);
  return p;
}

namespace {

// Builds the list a row's field shows; false for a number field.
bool BuildEditorList(EGoalEditField eField) {
  switch (eField) {
    case EGoalEditField::ModelList:
      BuildHouseModelList();
      return true;
    case EGoalEditField::BedroomList:
      BuildBedroomList(false);
      return true;
    case EGoalEditField::BedroomAnyList:
      BuildBedroomList(true);
      return true;
    case EGoalEditField::ShopList:
      BuildPaintModelList();
      return true;
    case EGoalEditField::ColourList:
      BuildColorList();
      return true;
    case EGoalEditField::StarList:
      BuildStarList();
      return true;
    case EGoalEditField::StructureKindList:
      BuildStructureKindList();
      return true;
    case EGoalEditField::ProgressList:
      BuildProgressList();
      return true;
    default:
      return false;
  }
}

constexpr int32_t kRowNumberIds[3] = {kGoalEditData1Number, kGoalEditData2Number, kGoalEditData3Number};
constexpr int32_t kRowLabelIds[3] = {kGoalEditData1Label, kGoalEditData2Label, kGoalEditData3Label};
constexpr int32_t kRowListIds[3] = {kGoalEditData1List, kGoalEditData2List, kGoalEditData3List};

}  // namespace

// Rows run from 1 to kMaxGoals. A goal type with no editor field table shows nothing but still
// reports success.
bool CGoalBase::ShowInEditor(plat::Dialog* pDlg, int32_t nRow, bool bTrigger) const {
  if (pDlg == nullptr || nRow < 1 || nRow > kMaxGoals)
    return false;
  const GoalEditorFields* pFields = FindGoalEditorFields(GetType());
  if (pFields == nullptr)
    return true;
  const int32_t anData[3] = {m_nData1, m_nData2, m_nData3};
  for (int32_t n = 0; n < 3; ++n) {
    const GoalEditRow& row = pFields->Rows[n];
    if (row.eField == EGoalEditField::None)
      continue;
    // Each control id comes from the base id of the data slot, the goal's row and whether this is
    // the trigger column.
    const int nLabel = GoalEditorControlId(kRowLabelIds[n], nRow, bTrigger);
    pDlg->ShowWindow(nLabel, true);
    pDlg->SetDlgItemText(nLabel, row.pszLabel != nullptr ? row.pszLabel : "");
    // BuildEditorList both decides list versus number and fills the list the combo box is built
    // from. The combo then selects the current value.
    if (BuildEditorList(row.eField)) {
      const int nList = GoalEditorControlId(kRowListIds[n], nRow, bTrigger);
      pDlg->ShowWindow(nList, true);
      FillComboFromList(pDlg, nList, anData[n]);
    } else {
      const int nNumber = GoalEditorControlId(kRowNumberIds[n], nRow, bTrigger);
      pDlg->ShowWindow(nNumber, true);
      // Unsigned fields show the bit pattern as unsigned, so a stored -1 appears as 4294967295.
      if (row.eField == EGoalEditField::SignedNumber)
        pDlg->SetDlgItemInt(nNumber, anData[n], true);
      else
        pDlg->SetDlgItemText(nNumber, std::to_string(static_cast<uint32_t>(anData[n])));
    }
  }
  return true;
}

// Mirrors ShowInEditor: each shown data slot is read back from the same control that displayed it.
bool CGoalBase::ReadFromEditor(plat::Dialog* pDlg, int32_t nRow, bool bTrigger) {
  if (pDlg == nullptr || nRow < 1 || nRow > kMaxGoals)
    return false;
  const GoalEditorFields* pFields = FindGoalEditorFields(GetType());
  if (pFields == nullptr)
    return true;
  for (int32_t n = 0; n < 3; ++n) {
    const GoalEditRow& row = pFields->Rows[n];
    if (row.eField == EGoalEditField::None)
      continue;
    int32_t nValue = 0;
    if (BuildEditorList(row.eField)) {
      nValue = ReadComboValue(pDlg, GoalEditorControlId(kRowListIds[n], nRow, bTrigger));
    } else {
      const int nNumber = GoalEditorControlId(kRowNumberIds[n], nRow, bTrigger);
      if (row.eField == EGoalEditField::SignedNumber) {
        // Text that is not a number gives 0. A long value outside int32_t range is narrowed by the
        // cast.
        nValue = static_cast<int32_t>(std::strtol(pDlg->GetDlgItemText(nNumber).c_str(), nullptr, 10));
      } else {
        // Parsing as unsigned and narrowing to 32 bits makes 4294967295 come back as -1, matching
        // what ShowInEditor displayed.
        const unsigned long nRead = std::strtoul(pDlg->GetDlgItemText(nNumber).c_str(), nullptr, 10);
        nValue = static_cast<int32_t>(static_cast<uint32_t>(nRead));
      }
    }
    *DataField(this, n) = nValue;
  }
  return true;
}
