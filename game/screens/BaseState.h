// The base of every screen and dialog of the game: the state's archive folder and the pictures, sounds and
// animations it loads, the standard frame, the busy indicator and the developer's overlay line.
#pragma once

#include <cstdint>

#include "Src/runtime/KivGameState.h"

class CKivRezDir;
class CKivTex;

// Start flags, the fourth argument of Init.
inline constexpr int32_t kStateFlagNoLoad = 0x1;    // the folder's items are not loaded at Init
inline constexpr int32_t kStateFlagNoUnload = 0x2;  // nor removed at Term

// The busy indicator's sprites and picture.
inline constexpr int32_t kBusySpriteId = 1103;
inline constexpr int32_t kBusySpriteId2 = 1104;
inline constexpr const char* kBusyImageSet = "GAME_ACTIVITY";

// The only sprite id the developer's single-sprite view keeps visible.
inline constexpr int32_t kSingleSpriteViewId = 2105;

// The overlay line: its texture, how often it may be redrawn, and its text.
inline constexpr int32_t kFpsTextWidth = 1024;
inline constexpr int32_t kFpsTextHeight = 34;
inline constexpr uint32_t kFpsTextIntervalMs = 200;
inline constexpr int32_t kFpsTextMaxChars = 255;

// The developer's switches the standard frame reads. How they are switched on belongs to the developer tools.
struct StateDevFlags {
  bool bShowFps = false;           // the frames-per-second option
  bool bPathMaker = false;         // the path-maker mode
  bool bSecondOverlay = false;     // a second developer overlay
  bool bSingleSpriteView = false;  // only sprites with id 2105 stay visible
};
extern StateDevFlags g_StateDevFlags;

class CBaseState : public CKivGameState {
public:
  CBaseState() = default;
  ~CBaseState() override;

  // Keeps the type and parameters, finds the state's folder and, unless start flag 1 is set, loads its
  // IMAGES, SOUNDS and ANIS under the state name. True even without a folder.
  bool Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) override;
  // Removes what Init loaded (unless start flag 2 is set), the overlay texture, then Reset.
  void Term() override;
  // Type -1, parameters 0, no folder.
  void Reset() override;

  // The window or the output changed size; the next Redraw follows. True.
  virtual bool OnDisplayChanged() { return true; }
  // The standard frame of a screen: the background page, the scene's objects and the overlay line.
  virtual bool DrawFrame(int32_t nFlag);

  // Loads "SCREENS\<name>" of the state's folder into the background page and presents it at once.
  bool ShowScreenImage(const char* pszName);

  // The state name of the state's type ("Unknown" for an id without a class).
  const char* GetStateName() const;
  CKivRezDir* GetRezDir() const { return m_pRezDir; }
  int32_t GetStartFlags() const { return m_nParamC; }

protected:
  CKivRezDir* m_pRezDir = nullptr;
};

// The state name of an id, as the factory's table has it; "Unknown" for any other id.
const char* GetStateNameOfType(int32_t nType);
// The current state's type, or 0 without one.
int32_t GetCurrentStateType();

// The wait cursor on a computer; elsewhere an activity sprite over the screen, made once until hidden.
void ShowBusyIndicator(CBaseState* pState);
void HideBusyIndicator();

// Draws the overlay line (frames per second and the extra text) at the bottom of the logical screen; its
// texture is redrawn at most every 200 ms of game time and only when the text changed.
void DrawFpsText(const char* pszExtra);
// Frees the overlay's texture (the scene's end).
void ReleaseFpsText();
// For tests: how many times the overlay's texture was drawn.
int32_t GetFpsTextDrawCount();
