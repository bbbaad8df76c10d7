// Stand-in for the game's state factory until the screens arrive: the logos, the title and the loading screen
// are one placeholder screen (a background picture and the game's title; Escape asks to quit), every other
// state is built only when a test gives the manager a maker for it; every switch asked for is recorded.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/runtime/KivGameStateMgr.h"
#include "game/standins/BaseState.h"

// The states the placeholder stands in for.
inline constexpr int32_t kPlaceholderLogoState = 1;
inline constexpr int32_t kPlaceholderLogo2State = 2;
inline constexpr int32_t kPlaceholderTitleState = 3;
inline constexpr int32_t kPlaceholderLoadingState = 18;
// How long a logo stays before the title follows (a click moves on at once).
inline constexpr uint32_t kPlaceholderLogoMs = 2000;
// The background pictures, in the state's folder as the screens keep them; the title's serves when a
// state's own is missing.
inline constexpr const char* kTitleScreenPath = "TITLE/SCREENS/TITLE.PNG";
inline constexpr const char* kLoadingScreenPath = "LOADING/SCREENS/LOADING.PNG";
// The font the placeholder writes with.
inline constexpr const char* kPlaceholderFont = "Primary";

class CStateMgr : public CKivGameStateMgr {
public:
  bool SwitchState(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) override;
  // A test's maker when one is set; else the placeholder for 1, 2, 3 and 18, and null for every other id.
  CKivGameState* CreateState(int32_t nType) override;
  // The current state's kind (3 title, 4 play, 5 progress map, ...), or -1 without a state.
  int32_t GetCurStateKind() const;

  std::vector<int32_t> m_SwitchRequests;
};

extern CStateMgr g_StateMgr;

// The placeholder screen: the background of its state, the game's title (string KIS_GAME_TITLE) and a
// caption drawn into it. A logo moves on to the title after a while or on a click.
class CPlaceholderState : public CBaseState {
public:
  bool Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) override;
  bool Enter(int32_t nPrevType) override;
  bool Update() override;
  bool Redraw() override;
  void OnDisplayReset() override;
  bool OnKeyDown(uintptr_t wParam, intptr_t lParam) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;

  bool IsLogo() const;
  // Whether the picture and the title text reached the background page.
  bool HasPicture() const { return m_bPicture; }
  bool HasTitleText() const { return m_bTitleText; }

private:
  // Loads the picture into the background page and writes the texts over it.
  void PaintBackground();
  void MoveOnFromLogo();

  uint32_t m_uEnterMs = 0;
  bool m_bMovedOn = false;
  bool m_bPicture = false;
  bool m_bTitleText = false;
};
