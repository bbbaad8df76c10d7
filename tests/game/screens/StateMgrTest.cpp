// The state factory and the state base: which class each id makes, the folder a state loads its pictures from
// and what it leaves behind, the busy indicator and the developer's overlay line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Src/core/KivDeviceKind.h"
#include "Src/graphics/KivTex.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Page.h"
#include "Src/runtime/PageMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/play/GameMgr.h"
#include "game/play/PlayState.h"
#include "game/screens/Dialogs.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/LogoScreens.h"
#include "game/screens/ProgressState.h"
#include "game/screens/TitleScreen.h"
#include "tests/game/screens/ScreensFixture.h"

namespace kivtest {
namespace {

// Counts the live sprites with the given id, skipping any already flagged for deletion, so a
// hidden sprite that is only waiting to be removed is not counted. GetNextSprite takes no
// argument, so the manager keeps the walk's position and nothing else should walk the sprite list
// inside this loop.
int CountSpritesWithId(int32_t nId) {
  int n = 0;
  for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
    if (p->GetId() == nId && !p->HasWapFlags(kDynFlagDelete))
      ++n;
  return n;
}

// For each id the factory knows, it checks the class it builds, the name the id maps to, and
// whether the result is a dialog. A dialog is also checked for its pane set and default result
// command. It then checks that ids outside the table make nothing.
TEST(StateFactoryTest, EveryIdOfTheTableMakesItsClassWithItsPaneAndResult) {
  const struct {
    int32_t nId;
    const char* pszName;
    const std::type_info& type;
    const char* pszPane;  // dialogs only
    // The command a dialog sends when it closes; the non-dialog rows leave it at 0 and it is never
    // checked for them.
    int32_t nResult;
  } kCases[] = {
      {1, "LOGO", typeid(CLogoState), nullptr, 0},
      {2, "LOGO2", typeid(CLogo2State), nullptr, 0},
      {3, "TITLE", typeid(CTitleState), nullptr, 0},
      {4, "PLAY", typeid(CPlayState), nullptr, 0},
      {5, "PROGRESS", typeid(CProgressState), nullptr, 0},
      {18, "LOADING", typeid(CLoadingState), nullptr, 0},
      {54, "DIALOGS_INGAMEMENU", typeid(CDialogInGameMenuState), "GAME_DIALOGS_PANES_INGAMEMENU", 40061},
      {55, "DIALOGS_GENERIC", typeid(CDialogGenericState), "DIALOGS_BASE", 53000},
      {58, "DIALOGS_EMAILCAPTURE", typeid(CDialogEmailCaptureState), "DIALOGS_EMAILCAPTURE_PANES", 53000},
      {59, "DIALOGS_TELLFRIEND", typeid(CDialogTellFriendState), "DIALOGS_TELLFRIEND_PANES", 53000},
      {60, "DIALOGS_QUIT", typeid(CDialogQuitState), "GAME_DIALOGS_PANES_QUIT", 40246},
      {61, "DIALOGS_OPTIONS", typeid(CDialogOptionsState), "GAME_DIALOGS_PANES_OPTIONS", 40062},
      {62, "DIALOGS_USERNAME", typeid(CDialogUserNameState), "GAME_DIALOGS_PANES_USERNAME", 53000},
      {63, "DIALOGS_USERLIST", typeid(CDialogUserListState), "DIALOGS_USERLIST_PANE", 40184},
      {64, "DIALOGS_HELP", typeid(CDialogHelpState), "DIALOGS_HELP_PANES", 53000},
      {70, "DIALOGS_AWARDS", typeid(CDialogAwardsState), "DIALOGS_AWARDS_PANES", 53000},
      {72, "DIALOGS_WALKTHROUGH", typeid(CDialogWalkthroughState), "DIALOGS_WALKTHROUGH_PANES", 53000},
      {73, "DIALOGS_SOCIAL", typeid(CDialogSocialState), "DIALOGS_SOCIAL_PANES", 43291},
      {74, "DIALOGS_STORE_WORLDPOINTS", typeid(CDialogStoreWorldPointsState), "DIALOGS_STORE_WORLDPOINTS_PANES", 53000},
      {75, "DIALOGS_STORE_JUMPSTARTS", typeid(CDialogStoreJumpstartState), "DIALOGS_STORE_JUMPSTARTS_PANES", 53000},
      {76, "DIALOGS_STORE_PARTNERSHIPS_ALL", typeid(CDialogStorePartnershipsState),
       "DIALOGS_STORE_PARTNERSHIPS_ALL_PANES", 53000},
      {77, "DIALOGS_STORE_PARTNERSHIPS_SINGLE", typeid(CDialogStorePartnershipsSingleState),
       "DIALOGS_STORE_PARTNERSHIPS_SINGLE_PANES", 53000},
      {78, "DIALOGS_INVITEFRIENDS", typeid(CDialogInviteFriendsState), "DIALOGS_INVITEFRIENDS_PANES", 43308},
      {79, "DIALOGS_FACEBOOKCONNECT", typeid(CDialogFacebookConnectState), "DIALOGS_FACEBOOKCONNECT_PANES", 43309},
      {80, "DIALOGS_OUTOFTIME", typeid(CDialogOutOfTimeState), "DIALOGS_OUTOFTIME_PANES", 43310},
      {81, "DIALOGS_OUTOFLIVES", typeid(CDialogOutOfLivesState), "DIALOGS_OUTOFLIVES_PANES", 43311},
      {82, "DIALOGS_OUTOFENERGY", typeid(CDialogOutOfEnergyState), "DIALOGS_OUTOFENERGY_PANES", 43319},
      {83, "DIALOGS_PROGRESSGATE", typeid(CDialogProgressGateState), "DIALOGS_PROGRESSGATE_PANES", 43314},
      {84, "DIALOGS_PLAYLEVEL", typeid(CDialogPlayLevelState), "DIALOGS_PLAYLEVEL_PANES", 43322},
      {85, "DIALOGS_PAYMENT", typeid(CDialogPaymentState), "DIALOGS_PAYMENT_PANES", 53000},
      {86, "DIALOGS_RESTORE", typeid(CDialogRestoreState), "DIALOGS_RESTORE_PANES", 43343},
      {87, "DIALOGS_DAILYSPIN", typeid(CDialogDailySpinState), "DIALOGS_DAILYSPIN_PANES", 43337},
      {88, "DIALOGS_DAILYSPINEXITREMINDER", typeid(CDialogDailySpinExitReminderState), "DIALOGS_BASE", 53000},
  };
  for (const auto& c : kCases) {
    // Tags every failure inside the loop with the id being tested, since one failing row would
    // otherwise look like any other.
    SCOPED_TRACE(c.nId);
    // The unique_ptr owns the new state, so each state is deleted at the end of its own loop pass.
    std::unique_ptr<CKivGameState> pState(CreateGameState(c.nId));
    ASSERT_NE(pState, nullptr);
    // typeid on a reference to a polymorphic object gives its most derived class, so a base or
    // sibling class in place of the expected one fails.
    const CKivGameState& state = *pState;
    EXPECT_EQ(typeid(state), c.type);
    // A state fresh from the factory has not been through Init, and it reports type -1 until it
    // is.
    EXPECT_EQ(pState->GetType(), -1);
    EXPECT_STREQ(GetStateNameOfType(c.nId), c.pszName);
    auto* pDialog = dynamic_cast<CDialogBaseState*>(pState.get());
    // Being a dialog and having a pane in the table must agree: a non-dialog row with a pane
    // fails, and so does a dialog row without one.
    EXPECT_EQ(pDialog != nullptr, c.pszPane != nullptr);
    if (pDialog != nullptr) {
      EXPECT_STREQ(pDialog->GetPaneSetName(), c.pszPane);
      EXPECT_EQ(pDialog->GetDefaultResultCommand(), c.nResult);
    }
  }
  // The edit and store bases sit under their dialogs.
  EXPECT_NE(dynamic_cast<CDialogEditBase*>(std::unique_ptr<CKivGameState>(CreateGameState(86)).get()), nullptr);
  // The temporary unique_ptr lives until the end of the full expression, so the cast is checked
  // before the state is freed. Id 80 is the out-of-time dialog and 86 the restore dialog.
  EXPECT_NE(dynamic_cast<CDialogStoreBaseState*>(std::unique_ptr<CKivGameState>(CreateGameState(80)).get()), nullptr);
  // These ids lie below the table, in its gaps, above it, or far outside it. Each must give no
  // object and the name "Unknown".
  for (int32_t nId : {-1, 0, 6, 17, 19, 53, 56, 57, 65, 71, 89, 40037}) {
    EXPECT_EQ(CreateGameState(nId), nullptr) << nId;
    EXPECT_STREQ(GetStateNameOfType(nId), "Unknown") << nId;
  }
}

using BaseStateTest = ScreensTest;

// Flags 0 load the TITLE folder in Init and remove it in Term. kStateFlagNoLoad skips the load,
// and kStateFlagNoUnload keeps the loaded sets after Term.
TEST_F(BaseStateTest, AStateLoadsItsFolderUnderItsNameUnlessToldNotTo) {
  // The title's folder TITLE holds IMAGES/MOREGAMES/BARS.
  const struct {
    int32_t nFlags;
    bool bLoaded;
    // Whether the sample set is still present after Term.
    bool bKeptAfterTerm;
  } kCases[] = {{0, true, false}, {kStateFlagNoLoad, false, false}, {kStateFlagNoUnload, true, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.nFlags);
    // Every case starts with no TITLE sets, so a set found afterwards can only come from this
    // Init.
    g_Wap.m_pImageMgr->RemoveImageSetsByPrefix("TITLE");
    CBaseState state;
    ASSERT_TRUE(state.Init(kStateIdTitle, 0, 0, c.nFlags));
    // The state knows its folder even when told not to load from it.
    EXPECT_NE(state.GetRezDir(), nullptr);
    EXPECT_EQ(g_Wap.m_pImageMgr->HasImageSet("TITLE_MOREGAMES_BARS"), c.bLoaded);
    state.Term();
    // Term puts the state back to the same type -1 it had before Init.
    EXPECT_EQ(state.GetType(), -1);
    EXPECT_EQ(g_Wap.m_pImageMgr->HasImageSet("TITLE_MOREGAMES_BARS"), c.bKeptAfterTerm);
  }
  // A state without a folder still starts; a dialog's name is a path ("DIALOGS_HELP" is DIALOGS/HELP).
  CBaseState logo2;
  // Init must succeed even though this state has no folder.
  EXPECT_TRUE(logo2.Init(kStateIdLogo2, 0, 0, 0));
  EXPECT_EQ(logo2.GetRezDir(), nullptr);
  logo2.Term();
}

// Term removes only the sets under the state's own name. LOGO2_ and LOGOS_ begin with the same
// letters as LOGO, yet their sets stay.
TEST_F(BaseStateTest, LeavingRemovesExactlyTheStatesOwnPrefix) {
  // Three blank 8 by 8 sets whose names all begin with LOGO, so that a plain prefix match would
  // take all three.
  for (const char* pszSet : {"LOGO_SPLASH", "LOGO2_SPLASH", "LOGOS_SPLASH"})
    ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(8, 8, pszSet, 1, true), nullptr);
  CBaseState logo;
  ASSERT_TRUE(logo.Init(kStateIdLogo, 0, 0, 0));
  logo.Term();
  EXPECT_FALSE(g_Wap.m_pImageMgr->HasImageSet("LOGO_SPLASH"));
  EXPECT_TRUE(g_Wap.m_pImageMgr->HasImageSet("LOGO2_SPLASH"));
  EXPECT_TRUE(g_Wap.m_pImageMgr->HasImageSet("LOGOS_SPLASH"));
  // A state that never started removes nothing.
  CBaseState unused;
  // Term without a prior Init has no folder to remove.
  unused.Term();
  EXPECT_TRUE(g_Wap.m_pImageMgr->HasImageSet("LOGO2_SPLASH"));
}

TEST_F(BaseStateTest, TheBusyIndicatorShownTwiceIsOneSpriteUntilHidden) {
  // The tablet override makes the busy indicator a sprite, which the counts below can see.
  g_nDeviceKindOverride = kDeviceKindTablet;
  CBaseState screen;
  ShowBusyIndicator(&screen);
  // A second show while one is up must not add a sprite.
  ShowBusyIndicator(&screen);
  EXPECT_EQ(CountSpritesWithId(kBusySpriteId), 1);
  CSprite* pSprite = g_Wap.m_pDynamicMgr->FindSpriteById(kBusySpriteId);
  ASSERT_NE(pSprite, nullptr);
  // Expected placement: 512, 384 on a z of 99999999, drawn with frame 2.
  EXPECT_EQ(pSprite->m_nX, 512);
  EXPECT_EQ(pSprite->m_nY, 384);
  EXPECT_EQ(pSprite->m_nZ, 99999999);
  EXPECT_EQ(pSprite->GetFrame(), 2);
  HideBusyIndicator();
  EXPECT_EQ(CountSpritesWithId(kBusySpriteId), 0);
  // Shown again after hiding: a new one.
  ShowBusyIndicator(&screen);
  EXPECT_EQ(CountSpritesWithId(kBusySpriteId), 1);
  HideBusyIndicator();
  // Clearing the override puts the fixture back on the computer kind that the last case expects.
  g_nDeviceKindOverride = 0;
  // On a computer it is the cursor, never a sprite.
  ShowBusyIndicator(&screen);
  EXPECT_EQ(CountSpritesWithId(kBusySpriteId), 0);
  HideBusyIndicator();
}

TEST_F(BaseStateTest, TheOverlayLineIsRedrawnAtMostFiveTimesASecondAndOnlyWhenItChanged) {
  // Starts from a released text, so the draw count read below covers only this test's draws.
  ReleaseFpsText();
  const uint32_t nStart = g_GameTime;
  // The count changes every 20 ms frame for one second.
  for (uint32_t t = 0; t < 1000; t += 20) {
    g_GameTime = nStart + t;
    g_GameMgr.m_nFramesPerSecond = 30 + t / 20;
    ASSERT_TRUE(g_Wap.BeginDrawing());
    DrawFpsText(nullptr);
    g_Wap.EndDrawing();
  }
  EXPECT_EQ(GetFpsTextDrawCount(), 5);
  // The text last drawn (at 800 ms) for another second: not drawn again.
  g_GameMgr.m_nFramesPerSecond = 30 + 800 / 20;
  for (uint32_t t = 1000; t < 2000; t += 20) {
    g_GameTime = nStart + t;
    ASSERT_TRUE(g_Wap.BeginDrawing());
    DrawFpsText(nullptr);
    g_Wap.EndDrawing();
  }
  EXPECT_EQ(GetFpsTextDrawCount(), 5);
  // Releases the text and zeroes the count so later tests start clean.
  ReleaseFpsText();
  g_GameMgr.m_nFramesPerSecond = 0;
}

}  // namespace
}  // namespace kivtest
