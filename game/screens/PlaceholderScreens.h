// The screens that stand until their own look is built: the logos, the title and the loading screen are one
// placeholder (a background picture and the game's title; Escape asks to quit); the progress map shows its
// picture, Escape goes back to the title, and a click or Enter plays the next level.
#pragma once

#include <cstdint>

#include "game/screens/BaseState.h"

// How long a logo stays before the title follows (a click moves on at once).
inline constexpr uint32_t kPlaceholderLogoMs = 2000;
// The background pictures, in the state's folder as the screens keep them; the title's serves when a
// state's own is missing.
inline constexpr const char* kTitleScreenPath = "TITLE/SCREENS/TITLE.PNG";
inline constexpr const char* kLoadingScreenPath = "LOADING/SCREENS/LOADING.PNG";
// The font the placeholder writes with.
inline constexpr const char* kPlaceholderFont = "Primary";

// The level the play state starts (at least 1).
extern int32_t g_nStartLevel;

// The placeholder screen: the background of its state, the game's title (string KIS_GAME_TITLE) and a
// caption drawn into it. A logo moves on to the title after a while or on a click.
class CPlaceholderState : public CBaseState {
public:
  bool Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) override;
  bool Enter(int32_t nPrevType) override;
  bool Update() override;
  bool Redraw() override;
  bool OnDisplayChanged() override;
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

// The progress map until its own screen: the "Progress" picture.
class CProgressState : public CBaseState {
public:
  bool Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) override;
  bool Update() override;
  bool Redraw() override;
  bool OnDisplayChanged() override;
  bool OnKeyDown(uintptr_t wParam, intptr_t lParam) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;

  bool HasPicture() const { return m_bPicture; }

private:
  // Once: the level is chosen and the play state asked for.
  void PlayNextLevel();

  bool m_bPicture = false;
  bool m_bPlayAsked = false;
};
