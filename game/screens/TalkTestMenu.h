// The developer's talk test menu in the play screen: a small panel at the left steps through every topic and
// item of the General, Level, Worker and Glober talks in the persons' bubbles, and opens each level sign.
// While it is open the talks are read from the developer's source tree, so an edited file reloads at once.
#pragma once

#include <cstdint>

class CKivGuiCtrlList;

// Modes: the main menu, the sign texts, then the bubbles of the four talk groups.
inline constexpr int32_t kTalkTestModeMain = 1;
inline constexpr int32_t kTalkTestModeSigns = 2;
inline constexpr int32_t kTalkTestModeGeneral = 3;
inline constexpr int32_t kTalkTestModeLevel = 4;
inline constexpr int32_t kTalkTestModeWorker = 5;
inline constexpr int32_t kTalkTestModeGlober = 6;

inline constexpr int32_t kTalkTestPanelId = 88101;
inline constexpr int32_t kTalkTestPanelDepth = 1001;
inline constexpr int32_t kTalkTestButtonDepth = 1002;
inline constexpr int32_t kTalkTestFirstButton = 8801;
inline constexpr int32_t kTalkTestLastButton = 8818;

// Button (and command) ids.
inline constexpr int32_t kTalkTestClose = 8801;
inline constexpr int32_t kTalkTestMayorDialogs = 8803;
inline constexpr int32_t kTalkTestGeneralBubbles = 8804;
inline constexpr int32_t kTalkTestLevelBubbles = 8805;
inline constexpr int32_t kTalkTestWorkerBubbles = 8806;
inline constexpr int32_t kTalkTestGloberBubbles = 8807;
inline constexpr int32_t kTalkTestFirst = 8808;
inline constexpr int32_t kTalkTestLast = 8809;
inline constexpr int32_t kTalkTestNext = 8810;
inline constexpr int32_t kTalkTestPrev = 8811;
inline constexpr int32_t kTalkTestJumpAhead = 8812;
inline constexpr int32_t kTalkTestJumpBack = 8813;
inline constexpr int32_t kTalkTestIntro = 8814;
inline constexpr int32_t kTalkTestPass = 8815;
inline constexpr int32_t kTalkTestFail = 8816;
inline constexpr int32_t kTalkTestGift = 8817;
inline constexpr int32_t kTalkTestRate = 8818;

struct TalkTestMenu {
  CKivGuiCtrlList* pCtrlList = nullptr;  // null while closed
  bool bOpen = false;
  int32_t nMode = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t nTopic = 0;
  int32_t nItem = 0;
};
extern TalkTestMenu g_TalkTestMenu;

bool IsTalkTestMenuOpen();
// Opens the menu on the list in its main mode; false for a null list.
bool OpenTalkTestMenu(CKivGuiCtrlList* pCtrlList);
void CloseTalkTestMenu();
// False outside 1-6 or without a list.
bool SetTalkTestMode(int32_t nMode);
void DrawTalkTestPanel(int32_t nMode);
// Ids 8801-8818 while open; false for any other.
bool OnTalkTestMenuCommand(int32_t nId);
// The talks read again (from the developer's tree while the menu is open), the shown line shown again and
// the shown sign rebuilt.
void ReloadTalks();

// Navigation in the current bubble mode's group; false when there is nothing to show.
bool ShowFirstTalkItem();
bool ShowLastTalkItem();
bool ShowNextTalkItem();
bool ShowPrevTalkItem();
bool ShowTalkTestItem(int32_t nMode, int32_t nTopic, int32_t nItem);
// The sign topics the bubble modes skip (names compared ignoring case).
bool IsSignTopic(const char* pszName);

// The talk files of the developer's tree (common/talks/..., and the level's under common/towns/...): false
// when the tree has no general talk file, and the talks are then left alone.
bool LoadTalksFromDevTree(int32_t nLevel, int32_t nTrack);
