// Animation programs as loaded from "ANI" archive items: the commands (CAniCmd) and the animation (CAni).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Src/core/KivCollectionArray.h"
#include "Src/core/KivString.h"

class CSound;

// Item layout: a 32-byte header, the description text, then the command records.
inline constexpr uint32_t kAniHeaderSize = 32;
inline constexpr uint32_t kAniOffHeaderValue = 8;
inline constexpr uint32_t kAniOffCommandCount = 12;
inline constexpr uint32_t kAniOffTextLength = 16;
inline constexpr uint32_t kAniCmdRecordSize = 20;
// Sound names are cut to this many bytes.
inline constexpr uint32_t kAniMaxSoundName = 127;
// Limits of what one item may ask for; the item's size bounds both as well.
inline constexpr uint32_t kAniMaxCommands = 65536;
inline constexpr uint32_t kAniMaxTextLength = 65536;
// A wait of 0 or less counts this long in the total time; a wait in updates counts this long per update.
inline constexpr int32_t kAniNominalFrameMs = 22;
// The end condition of a command that was never loaded.
inline constexpr int32_t kAniCmdNotLoaded = 0xFFFF;

// Command flags.
inline constexpr uint32_t kAniCmdFlagTimeInUpdates = 0x1;
inline constexpr uint32_t kAniCmdFlagHasSounds = 0x2;
inline constexpr uint32_t kAniCmdFlagSoundsSilent = 0x4;
inline constexpr uint32_t kAniCmdFlagSoundsWhenDrawn = 0x8;

// Frame operations.
enum KivAniFrameOp : int32_t {
  kAniFrameNone = 0,
  kAniFrameNext = 1,
  kAniFramePrev = 2,
  kAniFrameSet = 3,
  kAniFrameFirst = 4,
  kAniFrameLast = 5,
  kAniFrameForward = 6,
  kAniFrameBack = 7,
};

// End conditions, applied after a command's operations.
enum KivAniEndCond : int32_t {
  kAniEndGoOn = 0,
  kAniEndAtFrame = 1,
  kAniEndAtFirst = 2,
  kAniEndAtLast = 3,
  kAniEndAtFirstPlus1 = 4,
  kAniEndAtLastMinus1 = 5,
  kAniEndStay = 6,
  kAniEndGotoSecond = 7,
  kAniEndRestart = 8,
  kAniEndStop = 9,
};

// Position operations.
enum KivAniPosOp : int32_t {
  kAniPosNone = 0,
  kAniPosOffset = 1,
  kAniPosMoveBy = 2,
  kAniPosSet = 3,
};

// Finds a loaded sound by name for a command's sound list; null when there is none of that name. The command
// takes a reference of its own on every sound found.
using KivAniSoundFinder = CSound* (*)(void* pContext, const char* pszName);

// One command of an animation.
class CAniCmd : public CKivObject {
public:
  CAniCmd() = default;
  ~CAniCmd() override;
  CAniCmd(const CAniCmd&) = delete;
  CAniCmd& operator=(const CAniCmd&) = delete;
  const CKivString* GetClassName() const override;
  // True once a record was loaded.
  bool IsValid() const override { return m_nEndCond != kAniCmdNotLoaded; }

  // Reads the fixed 20-byte record at pRecord (the caller checked its size).
  void ReadRecord(const uint8_t* pRecord);
  // Splits a sound-name text (bytes up to nSize, no terminator needed) into names and looks each up.
  // Entries stay null for names that are not found. False only when memory runs out.
  bool SetSoundNames(const uint8_t* pText, uint32_t nSize, KivAniSoundFinder pfnFind, void* pContext);

  int32_t GetSoundCount() const { return static_cast<int32_t>(m_Sounds.size()); }
  CSound* const* GetSounds() const { return m_Sounds.data(); }

  uint32_t m_uFlags = 0;
  int32_t m_nFrameOp = 0;
  int32_t m_nEndCond = kAniCmdNotLoaded;
  int32_t m_nPosOp = 0;
  int32_t m_nFrameArg = 0;
  int32_t m_nTime = 0;
  int32_t m_nValue = 0;
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  uint32_t m_uSpare = 0;
  std::vector<CSound*> m_Sounds;  // one reference on each found sound; null for names not found

private:
  void ReleaseSounds();
};

// One animation: its commands, description, name and speed.
class CAni : public CKivObject {
public:
  CAni();
  ~CAni() override;
  CAni(const CAni&) = delete;
  CAni& operator=(const CAni&) = delete;
  const CKivString* GetClassName() const override;
  CKivString* CopyClassName(CKivString* pOut, bool bClearFirst) const override;
  bool IsValid() const override { return GetCommandCount() > 0; }
  uint32_t GetHashKey() const override { return m_sName.GetHashKey(); }

  // Fills the animation from an item's bytes. Sounds named by the commands are looked up through the
  // finder (which may be null: every entry is then empty), so sounds load before the animations that name
  // them. Items whose header, text or commands run past nSize, or that ask for more than the limits, are
  // refused with a log line and leave the animation without commands.
  bool Parse(const uint8_t* pBytes, uint32_t nSize, KivAniSoundFinder pfnFind, void* pContext);

  int32_t GetCommandCount() const { return m_Commands.GetCount(); }
  CAniCmd* GetCommand(int32_t nIndex) const { return static_cast<CAniCmd*>(m_Commands.GetAt(nIndex)); }
  const char* GetText() const { return m_pszText != nullptr ? m_pszText.get() : ""; }
  const CKivStringIgnoreCase& GetName() const { return m_sName; }
  void SetName(const char* pszName);

  uint32_t m_uHeaderValue = 0;
  float m_fSpeed = 1.0f;
  int32_t m_nTotalTime = 0;

private:
  CKivCollectionArray m_Commands;
  std::unique_ptr<char[]> m_pszText;
  CKivStringIgnoreCase m_sName;
};
