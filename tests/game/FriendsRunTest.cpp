// The friends in whole runs of the program: on a tablet a level start offers the invite dialog with the made-up
// friends, as the player sees it; on a computer the social features stay away.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Src/core/KivDeviceKind.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/FeatureMgr.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/interface/BarMenuConstructHouse.h"
#include "game/interface/BarMenuPlot.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/GameMgrBase.h"
#include "game/play/PlayState.h"
#include "game/screens/BaseState.h"
#include "game/screens/DialogBase.h"
#include "game/screens/Dialogs.h"
#include "game/screens/StateMgr.h"
#include "game/world/FriendMgr.h"
#include "game/world/HardhatDrive.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotJobs.h"
#include "game/world/PlotStates.h"
#include "platform/gfx/GfxDevice.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

// The level that the script sets as the start level before it asks the title to start play.
constexpr int32_t kLevel = 4;
// The script moves the fake clock on by this many milliseconds every frame, so the game's timed
// logic moves forward whether or not real time passes.
constexpr uint32_t kScriptFrameMs = 100;
// How far the screenshot may differ from the stored image before MatchesGolden fails it.
constexpr int kDialogTolerance = 3;

// An empty lot the player owns or can buy now that a click reaches.
PlotRecord* FindBuildableLot() {
  // Walks the plots in the order FirstPlot and NextPlot give and returns the first match. Both
  // kinds of lot need no house model. An owned lot also needs owner 1 and no job, and a lot for
  // sale needs owner 0 and the for-sale state. PlotClickPoint must also yield a screen point for
  // the click.
  for (PlotRecord* pPlot = FirstPlot(); pPlot != nullptr; pPlot = NextPlot()) {
    int32_t x = 0, y = 0;
    const bool bOwnedLot = pPlot->House.nModel == 0 && pPlot->House.nOwner == 1 && pPlot->Job.nType == kJobNone;
    const bool bLotForSale = pPlot->House.nModel == 0 && pPlot->House.nOwner == 0 && pPlot->nState == kPlotStateForSale;
    if ((bOwnedLot || bLotForSale) && kivtest::PlotClickPoint(pPlot, &x, &y))
      return pPlot;
  }
  // With no matching lot the caller gets null and tries again on a later frame.
  return nullptr;
}

// Each test gets its own fake clock, starting at 50000 ms, and its own loopback HTTP server, which
// are both built before SetUp runs.
class FriendsRunTest : public kivtest::ProgramRunTest {
protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    // Every host resolves to the loopback server, and any request without its own reply gets
    // status 200 with "retval=ok", so the game's online calls succeed without a network.
    m_Online.RouteAllHosts();
    m_Online.SetDefaultReply({200, "retval=ok"});
  }
  void TearDown() override {
    // A run with -iPad leaves the tablet kind behind for the next run of this process.
    Kiv_ResetDeviceKind();
    // Clears the app kind override as well as the device kind, so a later test starts as a
    // computer again.
    g_nAppKindOverride = 0;
    ProgramRunTest::TearDown();
  }

  // Starts level 4 from the title with the level start's invite offer switched on; the script gets the invite
  // dialog once it takes input (or null until then) and says when the run may end.
  int RunToInvite(const std::vector<std::string>& extra, const std::function<bool(CDialogBaseState*)>& onDialog) {
    // bAsked sends the start request only once. bDone closes the window only once and stops
    // further calls to onDialog.
    bool bAsked = false;
    bool bDone = false;
    kivtest::g_FrameScript = [&] {
      m_Clock.Advance(kScriptFrameMs);
      // The start request waits until the title state is current, because an earlier post would go
      // to the logo or loading states.
      if (!bAsked && GetCurrentStateType() == kStateIdTitle) {
        // The developer's switch: the level start offers the invite instead of the connect dialog.
        g_FeatureMgr.m_bDevForceInviteDialog = true;
        g_nStartLevel = kLevel;
        kivtest::PostWindowCommand(kCmdStartPlay);
        bAsked = true;
      }
      // The cast is null unless the current state is the invite dialog. The callback also gets
      // null while that dialog is not yet interactive, so the callback runs every frame and mostly
      // sees null.
      auto* pDialog = dynamic_cast<CDialogInviteFriendsState*>(g_StateMgr.GetCurState());
      if (!bDone && onDialog(pDialog != nullptr && pDialog->IsInteractive() ? pDialog : nullptr)) {
        bDone = true;
        kivtest::CloseMainWindow();
      }
    };
    // The run is capped at 1500 frames, which is 150 s of fake time at 100 ms a frame. Its exit
    // code is returned, and every test expects 0.
    return kivtest::RunProgram(VELLACOR_GAME_DIR, 1500, "memory", extra);
  }

  kivtest::FakeClock m_Clock{50000};
  kivtest::LoopbackHttpServer m_Online;
};

TEST_F(FriendsRunTest, OnATabletTheLevelStartOffersTheInviteDialogWithTheMadeUpFriends) {
  // nPhase records how far the run got: 0 means still waiting for the dialog, 1 means Invite was
  // clicked, and 2 means the level went on. The asserts below use it to report the stage where the
  // run stopped.
  int nPhase = 0;
  int nSettle = 0;
  int32_t nFriends = 0;
  int32_t nPointsBefore = 0, nPointsAfter = 0, nChosen = 0, nPerFriend = 0;
  plat::GfxImage picture;
  bool bRead = false;
  ASSERT_EQ(RunToInvite({"-iPad"},
                        [&](CDialogBaseState* pDialog) {
                          if (nPhase == 0) {
                            // A few frames more, so the dialog stands still; then the player clicks Invite.
                            if (pDialog == nullptr || ++nSettle < 5)
                              return false;
                            nFriends = g_FriendMgr.GetCount();
                            // The back buffer is read while the dialog is still up, on the fifth
                            // interactive frame, for the golden comparison.
                            bRead = g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture) == plat::GfxResult::Ok;
                            nPointsBefore = g_CurrentUser.WorldPoints;
                            // If control 4001 is missing, the callback returns true and ends the
                            // run at phase 0, so the phase assert reports that the dialog never
                            // came.
                            const CKivGuiCtrl* pInvite = pDialog->GetCtrlList().FindCtrl(4001);
                            if (pInvite == nullptr)
                              return true;
                            kivtest::ClickAt(pInvite->m_nCentreX, pInvite->m_nCentreY);
                            nPhase = 1;
                            return false;
                          }
                          // The dialog has gone and the level's intro sign is up.
                          if (g_StateMgr.GetSuspendedState() != nullptr || !g_SignMgr.m_bShown)
                            return false;
                          // Points are read only after the dialog has closed and the intro sign is
                          // shown, so the invite award is already counted.
                          nPointsAfter = g_CurrentUser.WorldPoints;
                          nPerFriend = g_FeatureMgr.m_nWorldPointsFriendInvite;
                          // Counts the friends the dialog left chosen; the test expects five.
                          for (int32_t i = 0; i < g_FriendMgr.GetCount(); ++i)
                            nChosen += g_FriendMgr.GetFriend(i)->m_nState == kFriendChosen ? 1 : 0;
                          nPhase = 2;
                          return true;
                        }),
            0);
  ASSERT_GE(nPhase, 1) << "the invite dialog never came";
  EXPECT_EQ(nFriends, kMaxFakeFriends);
  ASSERT_TRUE(bRead);
  EXPECT_TRUE(kivtest::MatchesGolden(picture, "screens/invite_friends_dialog.png", kDialogTolerance));
  ASSERT_EQ(nPhase, 2) << "the level did not go on after Invite";
  EXPECT_EQ(nChosen, 5);
  EXPECT_GT(nPerFriend, 0);
  // The award is per chosen friend: with 10 points per friend, five chosen friends must add
  // exactly 50.
  EXPECT_EQ(nPointsAfter - nPointsBefore, 5 * nPerFriend);
}

TEST_F(FriendsRunTest, InvitedFriendsRideTheWorkersTrucksToAJob) {
  // nStep is the step counter of the script. nWait skips that many frames after a click or
  // command, so the menu it opens can appear before the next command is posted.
  int nStep = 0;
  int nWait = 0;
  PlotRecord* pLot = nullptr;
  bool bAvatarOnTruck = false;
  bool bFriendOnJob = false;
  ASSERT_EQ(RunToInvite({"-iPad"},
                        [&](CDialogBaseState* pDialog) {
                          if (nWait > 0) {
                            --nWait;
                            return false;
                          }
                          switch (nStep) {
                            // Step 0 stays put until the dialog is interactive and has its Invite
                            // control.
                            case 0:  // Invite with the first five ticked
                              if (pDialog == nullptr)
                                return false;
                              if (const CKivGuiCtrl* pInvite = pDialog->GetCtrlList().FindCtrl(4001)) {
                                kivtest::ClickAt(pInvite->m_nCentreX, pInvite->m_nCentreY);
                                nStep = 1;
                              }
                              return false;
                            case 1:  // the intro sign's Play
                              // The intro sign's Play is posted only once no dialog is suspended,
                              // the sign is shown and play is in its intro substate.
                              if (g_StateMgr.GetSuspendedState() != nullptr || !g_SignMgr.m_bShown ||
                                  g_pPlayState == nullptr || g_pPlayState->m_nSubState != kPlaySubIntro)
                                return false;
                              kivtest::PostWindowCommand(kSignCmdPlay);
                              nStep = 2;
                              return false;
                            case 2:  // a lot clicked, bought when the town sells it, and a house ordered on it
                              if (g_pPlayState == nullptr || g_pPlayState->m_nSubState != kPlaySubPlaying)
                                return false;
                              // Step 2 retries each frame until a lot that can be clicked exists.
                              pLot = FindBuildableLot();
                              if (pLot == nullptr)
                                return false;
                              {
                                int32_t x = 0, y = 0;
                                kivtest::PlotClickPoint(pLot, &x, &y);
                                kivtest::ClickAt(x, y);
                              }
                              nStep = 3;
                              nWait = 3;
                              return false;
                            case 3:
                              // A lot still owned by the town (owner 0) is bought first. An owned
                              // lot skips the purchase and goes straight to the construct command.
                              if (pLot->House.nOwner == 0)
                                kivtest::PostWindowCommand(kPlotBuyId);
                              nStep = 4;
                              nWait = 3;
                              return false;
                            case 4:
                              kivtest::PostWindowCommand(kPlotConstructHouseId);
                              nStep = 5;
                              nWait = 3;
                              return false;
                            case 5:
                              kivtest::PostWindowCommand(kConstructHouseFirstId);
                              nStep = 6;
                              return false;
                            default:  // the truck on its way
                              // Looks for a sprite driven by the hardhat drive logic that carries
                              // the friend avatar image set, which means a friend is riding the
                              // truck.
                              for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr;
                                   p = g_Wap.m_pDynamicMgr->GetNextSprite()) {
                                auto* pTruck = dynamic_cast<CSprite*>(p);
                                if (pTruck != nullptr && p->m_pLogic != nullptr &&
                                    p->m_pLogic->m_pCallback == &PlotHardhatDriveLogic &&
                                    pTruck->GetImageSet() != nullptr &&
                                    std::string(pTruck->GetImageSet()->GetNameText()) == kFriendAvatarSet)
                                  bAvatarOnTruck = true;
                              }
                              for (int32_t i = 0; i < g_FriendMgr.GetCount(); ++i) {
                                const CFriend* pFriend = g_FriendMgr.GetFriend(i);
                                // A friend counts as on the job only if chosen and if their job
                                // serial equals the lot's nonzero job serial, so two unset serials
                                // of 0 do not match.
                                bFriendOnJob = bFriendOnJob ||
                                               (pFriend->m_nState == kFriendChosen &&
                                                pFriend->m_nJobSerial == pLot->Job.nSerial && pLot->Job.nSerial > 0);
                              }
                              // In the default case nStep doubles as a frame counter. Starting
                              // from 6, the run gives up when it passes 200, after 195 frames of
                              // watching.
                              return (bAvatarOnTruck && bFriendOnJob) || ++nStep > 200;
                          }
                        }),
            0);
  // Reaching step 6 proves the construct command was posted. A lower step tells which stage
  // stalled.
  ASSERT_GE(nStep, 6) << "the house was never ordered (step " << nStep << ")";
  EXPECT_TRUE(bFriendOnJob);
  EXPECT_TRUE(bAvatarOnTruck);
}

TEST_F(FriendsRunTest, OnAComputerThereAreNoFriendsAndNoInvite) {
  bool bInvite = false;
  // Starts at -1, so a callback that never ran shows up as a count other than 0.
  int32_t nFriends = -1;
  int nPlayFrames = 0;
  ASSERT_EQ(RunToInvite({},
                        [&](CDialogBaseState* pDialog) {
                          // Sticky: any single frame with an interactive invite dialog fails the
                          // test.
                          bInvite = bInvite || pDialog != nullptr;
                          nFriends = g_FriendMgr.GetCount();
                          if (GetCurrentStateType() == kStateIdPlay)
                            ++nPlayFrames;
                          // The run ends once the play state has been current for 61 frames, long
                          // enough for a level start to have offered any dialog.
                          return nPlayFrames > 60;
                        }),
            0);
  EXPECT_GT(nPlayFrames, 60) << "the level never started";
  EXPECT_FALSE(bInvite);
  EXPECT_EQ(nFriends, 0);
}

}  // namespace
