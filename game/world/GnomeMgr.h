// The level's concealed gnome: read from the level file, shown once its trigger goal is met, collected with a
// click for world points, and kept in the saved game.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Src/core/KivInfo.h"

class CDynamic;
class CGoalBase;
class CSprite;

inline constexpr int32_t kGnomeIconKind = 7601;
// Where a gnome the level file does not place stands: off the screen.
inline constexpr int32_t kGnomeUnplaced = 9999;
inline constexpr int32_t kGnomeDefaultDepth = 180;
// The block's ten int32 values; the trigger goal's own record follows when it has a type.
inline constexpr size_t kGnomeBlockSize = 40;

class CGnomeMgr {
public:
  CGnomeMgr() = default;
  CGnomeMgr(const CGnomeMgr&) = delete;
  CGnomeMgr& operator=(const CGnomeMgr&) = delete;
  ~CGnomeMgr();

  // Reads the first Gnome and GnomeTrigger elements of m_Info and makes the trigger goal; false when either
  // element is missing or the goal cannot be made or set up.
  bool ReadGnome();

  bool m_bHasGnome = false;
  bool m_bArmed = false;
  // The level file the gnome was read from.
  CKivInfo m_Info;
  CGoalBase* m_pGoal = nullptr;  // owned
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  int32_t m_nZ = 0;
  bool m_bFancy = false;
  // Milliseconds since the icon was placed, counted until it is collected.
  uint32_t m_uTimeShown = 0;
  bool m_bIconPlaced = false;
  bool m_bCollected = false;
};

extern CGnomeMgr g_GnomeMgr;

// Clears the level file and the goal, kills the icon and zeroes every flag and value.
void ResetGnome();
// Level start: the gnome of the current level, unless its town progress says it was found.
void SetupGnomeForLevel();
// The frame step, after the goals'.
void UpdateGnome();
// The icon sprite (made, concealed, the first time it is asked for).
CSprite* ShowGnomeIcon();
// The goal's reveal time less the frame time, not below 0.
void CountDownGoalRevealTimer(CGoalBase* pGoal);
// The gnome-found command: collected, the icon no longer counted as placed.
void MarkGnomeCollected();

// The saved-game block; the cursor after it, or null (the manager unchanged) when it does not fit or names an
// unknown goal type.
uint8_t* SaveGnomeData(uint8_t* p, const uint8_t* pEnd);
const uint8_t* LoadGnomeData(const uint8_t* p, const uint8_t* pEnd);

int32_t GnomeIconLogic(CDynamic* pObject);
