// The level signs' manager: the one shown sign, opening and closing it, its buttons' commands with the command
// a closing button leaves pending until the sign has slid away, the sign sprite's drop, rest and slide-out, and
// its (empty) save block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Src/core/KivFuncSimpVerticalBounce.h"

class CSignBase;
class CDynamic;

class CSignMgr {
public:
  // A sign is up and its buttons are live.
  bool m_bShown = false;
  // The current sign (owned), or null.
  CSignBase* m_pSign = nullptr;
  // The command posted to the game window once the sign has gone (0: none) and its parameter.
  int32_t m_nPendingCommand = 0;
  int32_t m_nPendingParam = 0;
  // The level-passed confetti is running.
  bool m_bConfettiOn = false;
};

extern CSignMgr g_SignMgr;

// The sign's drop curve: the vertical bounce with y mirrored over the screen height, for a y axis that points
// down.
class CKivFuncSimpVerticalBounceYFlip : public CKivFuncSimpVerticalBounce {
public:
  ~CKivFuncSimpVerticalBounceYFlip() override;
  bool ComputeInt(int32_t tMs, int32_t* pX, int32_t* pY) override;

  int32_t m_nFlipBase = 768;
};

// Opens a sign of the kind with its sprite waiting nStartDelayMs of frame time; false when a sign is shown,
// for a kind above 7 or a kind without a sign (5, 0, negative: a leftover sign object is deleted first), or
// when the sprite cannot be made.
bool ShowSign(int32_t nKind, uint32_t nStartDelayMs);
// Per frame from the play state.
void UpdateSign();
// Sign button ids 19501-19599; true when the id was the sign's and is done with.
bool HandleSignCommand(int32_t nId);
// Closes the shown sign at once, posting its pending command.
void CloseSign();
// Posts the pending command once (and clears it), then unlocks the bar and the plots.
void PostSignCommand();
// At the play state's start: removes the sign's sprites and object and clears the manager.
void DestroySign();
// 376 for the intro sign or no sign, else 406.
int32_t GetSignRestY();
// The replay buttons' pending command by town, energy and the level's play cost.
void PrepareReplay();
// The shown sign's kind, 0 without one.
int32_t GetSignKind();
// After a screen mode change: a chapter sign draws its pane again (true when there was one).
bool RefreshChapterSign();

// The save block between the manager's name tags is empty: both answer the cursor they were given.
uint8_t* SaveSignMgr(uint8_t* pCursor);
const uint8_t* RestoreSignMgr(const uint8_t* pCursor, const uint8_t* pEnd);

// The sign sprite's logic (sprite 5801).
int32_t SignLogic(CDynamic* pDynamic);

// The sign logic's states.
inline constexpr int32_t kSignStateStart = 0;
inline constexpr int32_t kSignStateRest = 15;
inline constexpr int32_t kSignStateGone = 11;
inline constexpr int32_t kSignStateDeleted = 29;
inline constexpr int32_t kSignStateDrop = 28001;
inline constexpr int32_t kSignStateLanded = 28002;
inline constexpr int32_t kSignStateSettled = 28003;
inline constexpr int32_t kSignStateFadeInStart = 12041;
inline constexpr int32_t kSignStateFadeIn = 12042;
inline constexpr int32_t kSignStateSlideOut = 12049;
inline constexpr int32_t kSignStateSliding = 12050;
