// The title screen: the product logo, the welcome line for the current player, the version line and the main
// buttons (play or resume, options, exit, awards); the update manager's notices and the no-audio notice; the
// user flow (new, choose and delete a player); the developer's keys.
#pragma once

#include <climits>
#include <cstdint>

#include "Src/graphics/KivTex.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "game/screens/BaseState.h"

// The title's buttons.
extern CKivGuiCtrlList g_TitleGuiList;

// Sprite ids of the title.
inline constexpr int32_t kTitleVersionSpriteId = 2125;
inline constexpr int32_t kTitleWelcomeSpriteId = 2129;
inline constexpr int32_t kTitleLogo2SpriteId = 2130;
inline constexpr int32_t kTitleCopyrightSpriteId = 2131;
inline constexpr int32_t kTitleMakerSpriteId = 2132;
inline constexpr int32_t kTitleLogoSpriteId = 97101;
inline constexpr int32_t kTitleLogoWorldSpriteId = 97102;

// Button and command ids.
inline constexpr int32_t kTitleCmdPlay = 24201;
inline constexpr int32_t kTitleCmdResume = 40150;
inline constexpr int32_t kTitleCmdOptions = 40012;
// The game window's help command: F1 sends it on the title as during a level.
inline constexpr int32_t kTitleCmdHelp = 40067;
inline constexpr int32_t kTitleCmdExit = 40240;
inline constexpr int32_t kTitleCmdAwards = 40320;
inline constexpr int32_t kTitleCmdMoreGames = 40096;
inline constexpr int32_t kTitleCmdMoreGamesSign = 40277;
inline constexpr int32_t kTitleCmdTellFriend = 40217;
// The welcome line answers a click with the player list.
inline constexpr int32_t kTitleCmdUserList = 40185;
inline constexpr int32_t kTitleCmdFacebookConnect = 43182;
inline constexpr int32_t kTitleCmdNoAudio = 43179;
inline constexpr int32_t kTitleCmdServerMessage = 43332;
inline constexpr int32_t kTitleCmdUpdateOffer = 43333;
inline constexpr int32_t kTitleCmdUpdateAnswer = 43334;
inline constexpr int32_t kTitleCmdDailySpin = 43338;

// When the update manager's notices are considered, in title time.
inline constexpr uint32_t kTitleUpdateOfferMs = 300;
inline constexpr uint32_t kTitleServerMessageMs = 1500;
// The title music starts this long after the title comes up.
inline constexpr uint32_t kTitleMusicDelayMs = 1550;
inline constexpr uint32_t kTitleAmbientFadeMs = 3000;
inline constexpr uint32_t kTitleFadeMs = 750;
// The build number the version line names.
inline constexpr int32_t kTitleBuildNumber = 208;

// The welcome line's text size for a name of this many characters (bytes of the stored name).
int32_t GetTitleWelcomeTextSize(int32_t nNameLength);

// Whether the notices were considered in this run of the program (they never are again), and a way for
// tests to start a new run.
bool WasTitleUpdateOfferConsidered();
bool WasTitleServerMessageConsidered();
void ResetTitleRunFlags();

class CTitleState : public CBaseState {
public:
  bool Init(int32_t nType, int32_t nParamA, int32_t nParamB, int32_t nParamC) override;
  void Term() override;
  void Reset() override;
  bool Exit(int32_t nNextType) override;
  bool Update() override;
  bool Redraw() override;
  bool OnDisplayChanged() override;
  bool OnCommand(int32_t nCode, int32_t nId, intptr_t lParam) override;
  bool OnKeyDown(uintptr_t wParam, intptr_t lParam) override;
  bool OnMouseMove(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonDown(uint32_t nKeys, int32_t x, int32_t y) override;
  bool OnLButtonUp(uint32_t nKeys, int32_t x, int32_t y) override;

  // Rebuilds the buttons for the save file and the device kind.
  void CreateTitleButtons();
  // The column of side buttons (more games, tell a friend) at the screen's right, on a computer, for the buttons
  // the build turns on; the first build of a visit shows them one after the other.
  void CreateTitleSideButtons();
  // The version line, the welcome line, then the buttons.
  void RefreshTitle();
  bool DrawTitleVersion();
  bool DrawTitleWelcome();
  void StartTitleMusic();

  // For tests: the size the welcome line was last drawn at (0: not drawn).
  int32_t GetWelcomeTextSize() const { return m_nWelcomeSize; }
  // Where the welcome line's words stand on the screen (empty: not drawn).
  const KivRect& GetWelcomeRect() const { return m_rcWelcome; }
  uint32_t GetTitleTimeMs() const { return m_nTitleTimeMs; }
  bool IsTitleMusicStarted() const { return m_bMusicStarted; }

private:
  void CreateTitleSprites();
  void CreateTitleLogo2();
  void SetTitleSpritesHidden(bool bHidden);
  // The welcome line's click area over its words.
  void AddWelcomeControl();
  // The second logo steps right past any button that stands over it.
  void KeepLogo2ClearOfButtons();
  // Runs the list's update and a frame, as the commands that open a dialog do first.
  void UpdateOnce();

  uint32_t m_nTitleTimeMs = 0;
  uint32_t m_nMusicStartMs = 0;
  bool m_bMusicStarted = false;
  int32_t m_nEventCount = 0;
  int32_t m_nWelcomeSize = 0;
  KivRect m_rcWelcome{};
  // The welcome line is drawn lit while the pointer is over it.
  bool m_bWelcomeLit = false;
  bool m_bSideButtonsShown = false;
  // The number of players when the name dialog was opened: more on its answer means it made a new one.
  int32_t m_nUsersBeforeName = INT32_MAX;
  // The version line has shown the payment client's account text.
  bool m_bAccountTextShown = false;
};
