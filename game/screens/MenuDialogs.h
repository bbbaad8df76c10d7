// The smaller dialogs the play screen, the title and the progress map open: the in-game menu, quit, help,
// awards, walkthrough, social links, the social-network connect dialog and the three "out of" dialogs; their
// pushers, kinds and buttons.
#pragma once

#include <cstdint>

inline constexpr int32_t kDialogKindInGameMenu = 54;
inline constexpr int32_t kDialogKindQuit = 60;
inline constexpr int32_t kDialogKindHelp = 64;
inline constexpr int32_t kDialogKindAwards = 70;
inline constexpr int32_t kDialogKindWalkthrough = 72;
inline constexpr int32_t kDialogKindSocial = 73;
inline constexpr int32_t kDialogKindConnect = 79;
inline constexpr int32_t kDialogKindOutOfTime = 80;
inline constexpr int32_t kDialogKindOutOfLives = 81;
inline constexpr int32_t kDialogKindOutOfEnergy = 82;

// The in-game menu's buttons (53113 is its close button).
inline constexpr int32_t kMenuIdOptions = 53102;
inline constexpr int32_t kMenuIdHelp = 53103;
inline constexpr int32_t kMenuIdQuitLevel = 53115;
inline constexpr int32_t kMenuIdWalkthrough = 53125;
// The quit dialog's buttons.
inline constexpr int32_t kQuitIdToTitle = 40188;
inline constexpr int32_t kQuitIdToDesktop = 40189;
// The help dialog's page buttons.
inline constexpr int32_t kHelpIdNext = 53109;
inline constexpr int32_t kHelpIdPrev = 53110;
// The walkthrough's Print and what printing gave.
inline constexpr int32_t kWalkthroughIdPrint = 53126;
inline constexpr int32_t kWalkthroughPrinted = 43177;
inline constexpr int32_t kWalkthroughPrintFailed = 43175;
// The social dialog's links.
inline constexpr int32_t kSocialIdPage = 43188;
inline constexpr int32_t kSocialIdMessage = 43189;
inline constexpr int32_t kSocialIdRateApp = 43290;
// The connect dialog: its check box and the command that connects.
inline constexpr int32_t kConnectIdCheckBox = 1001;
inline constexpr int32_t kCmdConnectSocial = 43182;
// Buy (or Refill) in the "out of" dialogs.
inline constexpr int32_t kOutOfIdBuy = 4001;
// The countdown of the out-of-lives and out-of-energy dialogs.
inline constexpr int32_t kOutOfCountdownId = 2101;

// The help pages: page p (1 to 22) shows this frame of "DIALOGS_HELP_PANES"; 0 for a page outside them.
inline constexpr int32_t kHelpFirstPage = 1;
inline constexpr int32_t kHelpLastPage = 22;
int32_t GetHelpPaneFrame(int32_t nPage);
// The help page shown (1 to 22).
extern int32_t g_HelpPage;

// A bought time refill: the level's clock starts again from its 1-star time and the time-refill counters of the
// game, level and award statistics grow by one.
void RefillLevelTimer();

// The walkthrough can be opened: a partner edition (the window title has its suffix) on track 1.
bool IsWalkthroughAvailable();

// Each refuses (false) while a dialog is open. Help opens on page 1 from the right, the awards with the wait
// cursor, the walkthrough over the darkened play screen.
bool PushHelpDialog();
bool PushAwardsDialog();
bool PushWalkthroughDialog();
