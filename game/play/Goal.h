// The level goal: one object per goal of the level's list (and per trigger), deciding each frame whether
// it is met and writing itself into the saved game.
#pragma once

#include <cstdint>
#include <string>

#include "game/base/PlayRun.h"

namespace plat {
class Dialog;
}

// Bytes of a goal record without trigger and data: six int32 values.
inline constexpr size_t kGoalRecordHeadBytes = 24;

class CGoalBase {
public:
  CGoalBase() = default;
  CGoalBase(const CGoalBase&) = delete;
  CGoalBase& operator=(const CGoalBase&) = delete;
  virtual ~CGoalBase();

  // Destroys the trigger, then resets.
  virtual void Clear();
  // Flags, trigger pointer, timers and data to zero (the trigger is not destroyed).
  virtual void Reset();
  // The kind's base type number (15, 23, 26 also for goals made from a compound number).
  virtual int32_t GetType() const = 0;
  virtual bool IsMet() const { return m_bMet; }
  // The full text (the bar's goal list) and the short text (the goal line), at most 127 bytes each; a
  // missing text key gives an empty text and still answers true.
  virtual bool GetText(std::string* pText) const;
  virtual bool GetMiniText(std::string* pText) const;
  // The level's own text for the goal (track 1 only, goals of the list only), at most 126 bytes.
  virtual bool GetLevelText(std::string* pText) const;
  // Append the "still needed" texts, the whole kept below nSize bytes.
  virtual void AppendProgressText(std::string* pText, int32_t nWanted, int32_t nNeeded, size_t nSize) const;
  virtual void AppendNeededText(std::string* pText, int32_t nPresent, size_t nSize) const;
  // Re-evaluates the goal (and its trigger until that is met); true when the met state changed.
  virtual bool Update(bool bPlaySounds);
  // Copies the kind's data fields in order into as many outputs as it has; the rest stay untouched.
  virtual void GetData(int32_t* pn1, int32_t* pn2, int32_t* pn3, int32_t* pn4) const;
  // The record (and the trigger's, one level deep); the cursor after it, null when it does not fit.
  virtual uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  // Reads a record written by Save; null when it does not fit, names an unknown trigger type or a trigger
  // that claims a trigger of its own (triggers are one level deep).
  virtual const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);
  // The goal editor's fields of goal column nRow (1-5), or of its trigger group: shows the labels and fields
  // the kind uses and puts the data in / reads it back. False without a dialog or for a row outside 1-5.
  virtual bool ShowInEditor(plat::Dialog* pDlg, int32_t nRow, bool bTrigger) const;
  virtual bool ReadFromEditor(plat::Dialog* pDlg, int32_t nRow, bool bTrigger);
  // Whether the goal is met now.
  virtual bool Check() const = 0;

  // Number of data fields the kind has (0-3).
  virtual int32_t GetDataCount() const = 0;

  bool m_bMet = false;
  bool m_bConcealed = false;
  bool m_bOptional = false;
  CGoalBase* m_pTrigger = nullptr;  // owned
  uint32_t m_nRevealTimeMs = 0;
  uint32_t m_nRevealTimeStartMs = 0;
  int32_t m_nData1 = 0;
  int32_t m_nData2 = 0;
  int32_t m_nData3 = 0;

protected:
  // Load without a trigger of its own when bTrigger.
  const uint8_t* LoadRecord(const uint8_t* p, const uint8_t* pEnd, bool bTrigger);
};
