// The sign manager: its command table read against the game window's queue, closing at once, the refusals of
// opening, the chapter sign's countdown, the replay buttons' choice and the drop curve.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Src/core/KivFuncSimpVerticalBounce.h"
#include "game/base/LevelMgr.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayRun.h"
#include "game/interface/Bar.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/PlayState.h"
#include "game/screens/TalkTestMenu.h"
#include "game/screens/TipMgr.h"
#include "game/world/MapMgr.h"
#include "tests/game/interface/SignTestScreen.h"

namespace kivtest {
namespace {

// The command the game window receives to start a level; every intro-sign row below expects it
// with param 10.
constexpr int32_t kCmdStartLevel = 40147;

// One closing case: the sign kind shown, the button id posted through the window queue, and the
// command and param the window receives once the sign has gone.
struct PendingRow {
  int32_t nKind;
  int32_t nButton;
  int32_t nCommand;
  intptr_t lParam;
};

class SignMgrTest : public SignScreenTest {
protected:
  // Runs frames until no sign sprite is left (or the limit).
  void RunUntilGone() {
    // Bounded by kSignSlideFrames so that a sign which never leaves fails the checks that follow
    // instead of looping forever.
    for (int32_t i = 0; i < kSignSlideFrames && !Live(kSignSpriteId).empty(); ++i)
      m_Screen.RunFrame();
    // One more frame after the sprite ends, because the pending command is posted as the sign goes
    // and the window takes it at the next frame.
    m_Screen.RunFrame();
  }
};

TEST_F(SignMgrTest, ClosingButtonsPostTheirCommandOnceTheSignHasGone) {
  // Every button here closes its sign. Both Play and UseJumpstart on the intro sign give the same
  // start command with 10, and the end sign's main-menu button gives kCmdSwitchState with 3.
  const std::vector<PendingRow> rows = {
      {kSignIntro, kSignCmdPlay, kCmdStartLevel, 10},      {kSignPass, kSignCmdContinue, 40168, 0},
      {kSignGift, kSignCmdGiftContinue, 43157, 0},         {kSignFail, kSignCmdPending43158, 43158, 0},
      {kSignEnd, kSignCmdMainMenu, kCmdSwitchState, 3},    {kSignChapter, kSignCmdChapterTimeout, 43156, 0},
      {kSignIntro, kSignCmdUseJumpstart, kCmdStartLevel, 10},
  };
  for (const PendingRow& row : rows) {
    SCOPED_TRACE(row.nButton);
    ShowAndRest(row.nKind);
    // A shown sign locks the bar's tabs and the map plots, and they stay locked until its sprite
    // is gone.
    EXPECT_TRUE(g_Bar.m_bTabsLocked);
    EXPECT_TRUE(g_MapMgr.m_bPlotsLocked);
    m_Screen.m_Commands.clear();
    // Posted rather than called directly, so the id travels through the window queue and the
    // screen's OnCommand routing into HandleSignCommand.
    m_Screen.PostCommand(row.nButton);
    // While it slides and fades, nothing reaches the window and the bar stays locked.
    for (int32_t i = 0; i < 13; ++i) {
      m_Screen.RunFrame();
      ASSERT_TRUE(m_Screen.ParamsOf(row.nCommand).empty()) << "frame " << i;
    }
    // m_bShown drops as soon as the button is taken, while m_pSign lives until the slide has
    // ended.
    EXPECT_FALSE(g_SignMgr.m_bShown);
    EXPECT_TRUE(g_Bar.m_bTabsLocked);
    RunUntilGone();
    // Ten extra frames show the command arrives exactly once and does not repeat after the sign
    // has gone.
    m_Screen.RunFrames(10);
    EXPECT_EQ(m_Screen.ParamsOf(row.nCommand), std::vector<intptr_t>{row.lParam});
    // Posting clears the pending command, and releasing the sign unlocks the bar and the plots
    // together.
    EXPECT_EQ(g_SignMgr.m_nPendingCommand, 0);
    EXPECT_FALSE(g_Bar.m_bTabsLocked);
    EXPECT_FALSE(g_MapMgr.m_bPlotsLocked);
    EXPECT_EQ(g_SignMgr.m_pSign, nullptr);
  }
}

// The jump-start button reports itself handled and sets the screen's flag when it is taken, before
// the sign's way out.
TEST_F(SignMgrTest, PlayingWithAJumpstartSetsThePlayStateFlag) {
  ShowAndRest(kSignIntro);
  m_Screen.m_bUseJumpstart = false;
  EXPECT_TRUE(HandleSignCommand(kSignCmdUseJumpstart));
  EXPECT_TRUE(m_Screen.m_bUseJumpstart);
}

TEST_F(SignMgrTest, ImmediateIdsPostAtOnceAndKeepTheSign) {
  // bHandled is the result expected from HandleSignCommand: true only for the get-jumpstart and
  // get-partnership ids, although every row's command is posted at once.
  struct Row {
    int32_t nButton;
    int32_t nCommand;
    intptr_t lParam;
    bool bHandled;
  };
  const std::vector<Row> rows = {
      {kSignCmdPost43162A, 43162, 0, false}, {kSignCmdPost43162B, 43162, 0, false},
      {kSignCmdPost40011, 40011, 0, false},  {kSignCmdJournal, 43171, 0, false},
      {kSignCmdMap, kCmdSwitchState, 5, false}, {kSignCmdGetJumpstart, 43300, 0, true},
      {kSignCmdGetPartnership, 43302, 0, true},
  };
  ShowAndRest(kSignFail);
  // The same sign object has to survive every row, since an immediate id neither closes nor
  // recreates the sign.
  CSignBase* pSign = g_SignMgr.m_pSign;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.nButton);
    m_Screen.m_Commands.clear();
    EXPECT_EQ(HandleSignCommand(row.nButton), row.bHandled);
    // DrainMessages delivers the queued posts without running a frame, so the command is seen
    // apart from any sign update.
    m_Screen.DrainMessages();
    EXPECT_EQ(m_Screen.ParamsOf(row.nCommand), std::vector<intptr_t>{row.lParam});
    EXPECT_TRUE(g_SignMgr.m_bShown);
    EXPECT_EQ(g_SignMgr.m_nPendingCommand, 0);
    // A full slide's worth of frames with the sign still at rest shows no slide-out was started.
    m_Screen.RunFrames(kSignSlideFrames);
    EXPECT_EQ(SignState(), kSignStateRest);
    EXPECT_EQ(g_SignMgr.m_pSign, pSign);
    EXPECT_TRUE(g_Bar.m_bTabsLocked);
  }
}

TEST_F(SignMgrTest, IdsWithoutAnActionAndOutsideTheRangeAreNotTaken) {
  ShowAndRest(kSignFail);
  // Ids with no action mixed with ids beyond either end of kSignCmdFirst..kSignCmdLast, including
  // 0 and a negative one; each returns false, posts nothing and leaves the sign shown.
  for (int32_t nId : {kSignCmdNothing, 19521, kSignCmdLast, kSignCmdFirst - 1, kSignCmdLast + 1, 0, -19501}) {
    SCOPED_TRACE(nId);
    m_Screen.m_Commands.clear();
    EXPECT_FALSE(HandleSignCommand(nId));
    m_Screen.DrainMessages();
    EXPECT_TRUE(m_Screen.m_Commands.empty());
    EXPECT_TRUE(g_SignMgr.m_bShown);
  }
}

TEST_F(SignMgrTest, ASignOnItsWayOutTakesNoMoreButtons) {
  ShowAndRest(kSignFail);
  m_Screen.m_Commands.clear();
  // The replay button sets a pending command and starts the way out; every later id is refused and
  // leaves that pending command unchanged, even ids that would otherwise post at once.
  EXPECT_TRUE(HandleSignCommand(kSignCmdReplayFail));
  // Read back from the manager rather than fixed, because the replay choice depends on track, town
  // and energy.
  const int32_t nPending = g_SignMgr.m_nPendingCommand;
  for (int32_t nId : {kSignCmdMap, kSignCmdPlay, kSignCmdGetJumpstart}) {
    EXPECT_FALSE(HandleSignCommand(nId)) << nId;
    EXPECT_EQ(g_SignMgr.m_nPendingCommand, nPending) << nId;
  }
  RunUntilGone();
  EXPECT_TRUE(m_Screen.ParamsOf(kCmdSwitchState).empty());
  EXPECT_TRUE(m_Screen.ParamsOf(kCmdStartLevel).empty());
  // Only the first button's command reaches the window, and only once.
  EXPECT_EQ(m_Screen.ParamsOf(nPending).size(), 1u);
  // With no sign at all, nothing is left pending either.
  EXPECT_FALSE(HandleSignCommand(kSignCmdPlay));
  EXPECT_EQ(g_SignMgr.m_nPendingCommand, 0);
}

TEST_F(SignMgrTest, NextTrackMovesTrackAndLevelFirstAndStopsAtTheLastTrack) {
  g_Track = 4;
  g_nCurrentLevel = 12;
  // Track and level move when the button is taken, so the pending param already holds the new
  // level: track 4 level 12 becomes track 5 level 1, and start-level is pended with 1.
  ShowAndRest(kSignEnd);
  EXPECT_TRUE(HandleSignCommand(kSignCmdNextTrack));
  EXPECT_EQ(g_Track, 5);
  EXPECT_EQ(g_nCurrentLevel, 1);
  EXPECT_EQ(g_SignMgr.m_nPendingCommand, kCmdStartLevel);
  EXPECT_EQ(g_SignMgr.m_nPendingParam, 1);
  RunUntilGone();
  EXPECT_EQ(m_Screen.ParamsOf(kCmdStartLevel), std::vector<intptr_t>{1});

  // On the last track the button does nothing: the sign stays and nothing is left to post.
  g_nCurrentLevel = 12;
  ShowAndRest(kSignEnd);
  m_Screen.m_Commands.clear();
  EXPECT_FALSE(HandleSignCommand(kSignCmdNextTrack));
  EXPECT_EQ(g_Track, 5);
  EXPECT_EQ(g_nCurrentLevel, 12);
  EXPECT_EQ(g_SignMgr.m_nPendingCommand, 0);
  EXPECT_TRUE(g_SignMgr.m_bShown);
  // A full slide with nothing posted shows no pending command was left behind.
  m_Screen.RunFrames(kSignSlideFrames);
  EXPECT_TRUE(m_Screen.m_Commands.empty());
}

// With the talk test menu open, the map id, which otherwise posts kCmdSwitchState 5 at once and
// keeps the sign, only closes the sign and posts nothing.
TEST_F(SignMgrTest, WhileTheTalkTestMenuIsOpenEveryIdOnlySendsTheSignAway) {
  ShowAndRest(kSignFail);
  g_TalkTestMenu.bOpen = true;
  m_Screen.m_Commands.clear();
  EXPECT_TRUE(HandleSignCommand(kSignCmdMap));
  EXPECT_FALSE(g_SignMgr.m_bShown);
  RunUntilGone();
  m_Screen.RunFrames(5);
  EXPECT_TRUE(m_Screen.ParamsOf(kCmdSwitchState).empty());
  EXPECT_EQ(g_SignMgr.m_pSign, nullptr);
  EXPECT_FALSE(g_Bar.m_bTabsLocked);
}

TEST_F(SignMgrTest, CloseSignDuringTheSlideOutPostsThePendingCommandOnce) {
  ShowAndRest(kSignIntro);
  m_Screen.m_Commands.clear();
  m_Screen.PostCommand(kSignCmdPlay);
  // Four frames leave the sign in the middle of its slide, with its command still pending.
  m_Screen.RunFrames(4);
  ASSERT_TRUE(m_Screen.ParamsOf(kCmdStartLevel).empty());
  // CloseSign posts the pending command itself, at once, and releases the sign, so the slide-out
  // cannot post it a second time.
  CloseSign();
  m_Screen.DrainMessages();
  EXPECT_EQ(m_Screen.ParamsOf(kCmdStartLevel), std::vector<intptr_t>{10});
  EXPECT_EQ(g_SignMgr.m_pSign, nullptr);
  EXPECT_FALSE(g_Bar.m_bTabsLocked);
  m_Screen.RunFrames(kSignSlideFrames + 5);
  EXPECT_EQ(m_Screen.ParamsOf(kCmdStartLevel), std::vector<intptr_t>{10});
  EXPECT_TRUE(Live(kSignSpriteId).empty());

  // After the slide-out has posted, a close finds nothing to do.
  ShowAndRest(kSignIntro);
  m_Screen.m_Commands.clear();
  m_Screen.PostCommand(kSignCmdPlay);
  RunUntilGone();
  // Once the slide-out has posted and released the sign, CloseSign finds no pending command and
  // posts nothing more.
  CloseSign();
  m_Screen.RunFrames(3);
  EXPECT_EQ(m_Screen.ParamsOf(kCmdStartLevel), std::vector<intptr_t>{10});
}

TEST_F(SignMgrTest, CloseSignAtRestTakesTheSignAndTheTipArrowsAwayAtOnce) {
  ShowAndRest(kSignFail);
  CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
  // The logic name only lets the sprite be made; the checks below look only at its kind,
  // kTipArrowKind.
  ASSERT_NE(pMgr->CreateSpriteWithLogicName("BarTabHeaderLogic", kTipArrowKind, 100, 100, 9100, 0), nullptr);
  m_Screen.m_Commands.clear();
  // At rest no button has set a pending command, so closing removes the sign and the tip arrows in
  // this call and posts nothing.
  CloseSign();
  EXPECT_FALSE(g_SignMgr.m_bShown);
  EXPECT_EQ(g_SignMgr.m_pSign, nullptr);
  EXPECT_TRUE(Live(kSignSpriteId).empty());
  EXPECT_TRUE(Live(kTipArrowKind).empty());
  EXPECT_FALSE(g_MapMgr.m_bPlotsLocked);
  m_Screen.RunFrames(kSignSlideFrames);
  EXPECT_TRUE(m_Screen.m_Commands.empty());
  // Nothing shown: nothing happens.
  CloseSign();
  EXPECT_EQ(g_SignMgr.m_pSign, nullptr);
}

TEST_F(SignMgrTest, ShowSignRefusesWhileShownAndForKindsWithoutASign) {
  ShowAndRest(kSignFail);
  CSignBase* pSign = g_SignMgr.m_pSign;
  // Both valid kinds are refused while a sign is shown; 8 and 100 are kinds with no sign. None of
  // them touches the shown sign or its sprite.
  for (int32_t nKind : {kSignIntro, kSignFail, 8, 100}) {
    SCOPED_TRACE(nKind);
    EXPECT_FALSE(ShowSign(nKind, 0));
    EXPECT_EQ(g_SignMgr.m_pSign, pSign);
    EXPECT_TRUE(g_SignMgr.m_bShown);
    EXPECT_EQ(Live(kSignSpriteId).size(), 1u);
  }
  CloseSign();
  // A refused show locks nothing: the bar stays unlocked.
  EXPECT_FALSE(ShowSign(8, 0));
  EXPECT_FALSE(g_SignMgr.m_bShown);
  EXPECT_FALSE(g_Bar.m_bTabsLocked);
}

TEST_F(SignMgrTest, KindsWithoutASignDeleteALeftoverSignAndShowNothing) {
  for (int32_t nKind : {kSignNone, 0, -1}) {
    SCOPED_TRACE(nKind);
    // Each row makes a leftover that is sliding out, with m_bShown false and m_pSign still set,
    // then asks for a kind with no sign.
    ShowAndRest(kSignPass);
    m_Screen.PostCommand(kSignCmdContinue);
    m_Screen.RunFrames(3);
    ASSERT_FALSE(g_SignMgr.m_bShown);
    ASSERT_NE(g_SignMgr.m_pSign, nullptr);
    EXPECT_FALSE(ShowSign(nKind, 0));
    EXPECT_EQ(g_SignMgr.m_pSign, nullptr);
    EXPECT_FALSE(g_SignMgr.m_bShown);
    // The leftover's sprite ends at its next step.
    m_Screen.RunFrames(2);
    EXPECT_TRUE(Live(kSignSpriteId).empty());
    // The leftover's pending command and locks are cleared here, so that the next row starts from
    // a clean state.
    g_SignMgr.m_nPendingCommand = 0;
    UnlockBarAndPlots();
  }
}

TEST_F(SignMgrTest, TheSignWaitsItsStartDelayBeforeItFalls) {
  // 500 ms is 10 frames of 50 ms: after 9 frames the sign is still in its start state, and after
  // 12 it has left it.
  ASSERT_TRUE(ShowSign(kSignFail, 500));
  EXPECT_TRUE(g_SignMgr.m_bShown);
  EXPECT_TRUE(g_MapMgr.m_bPlotsLocked);
  ASSERT_EQ(Live(kSignSpriteId).size(), 1u);
  EXPECT_EQ(Live(kSignPersonSpriteId).size(), 1u);
  m_Screen.RunFrames(9);
  EXPECT_EQ(SignState(), kSignStateStart);
  m_Screen.RunFrames(3);
  EXPECT_NE(SignState(), kSignStateStart);
  // A new sign renews the person beside it.
  CloseSign();
  ASSERT_TRUE(ShowSign(kSignPass, 0));
  // A second show still leaves a single person sprite, so the old person is replaced rather than
  // joined by a new one.
  EXPECT_EQ(Live(kSignPersonSpriteId).size(), 1u);
}

TEST_F(SignMgrTest, RestingSignsStandAtTheirKindsHeight) {
  // Before any sign is shown the rest height is 376, the intro's; every other kind rests at 406.
  EXPECT_EQ(GetSignRestY(), 376);
  for (const auto& [nKind, nY] : std::vector<std::pair<int32_t, int32_t>>{
           {kSignIntro, 376}, {kSignFail, 406}, {kSignPass, 406}, {kSignGift, 406}, {kSignEnd, 406}}) {
    SCOPED_TRACE(nKind);
    ShowAndRest(nKind);
    EXPECT_EQ(GetSignRestY(), nY);
    EXPECT_EQ(Live(kSignSpriteId)[0]->m_nY, nY);
    CloseSign();
  }
}

TEST_F(SignMgrTest, TheChapterSignPostsItsTimeoutEveryTwoSecondsOfRest) {
  // Routing is off, so the timeout id lands in the command list instead of being handed to the
  // sign manager, which would close the sign.
  m_Screen.m_bRouteSignIds = false;
  ShowAndRest(kSignChapter);
  m_Screen.m_Commands.clear();
  std::vector<int32_t> postedAt;
  // 85 frames cover two 40-frame periods with a little margin.
  for (int32_t nFrame = 1; nFrame <= 85; ++nFrame) {
    m_Screen.RunFrame();
    if (m_Screen.ParamsOf(kSignCmdChapterTimeout).size() > postedAt.size())
      postedAt.push_back(nFrame);
  }
  // 2000 ms of 50 ms frames; the post is taken at the start of the next frame.
  ASSERT_EQ(postedAt.size(), 2u);
  // 2000 ms / 50 ms = 40 frames; the first post is seen near frame 41 because it is taken at the
  // start of the next frame.
  EXPECT_NEAR(postedAt[0], 41, 1);
  EXPECT_EQ(postedAt[1] - postedAt[0], 40);
  EXPECT_TRUE(g_SignMgr.m_bShown);

  // Handed to the sign manager, the timeout closes it with 43156 after the slide.
  m_Screen.m_bRouteSignIds = true;
  m_Screen.m_Commands.clear();
  m_Screen.RunFrames(40);
  EXPECT_FALSE(g_SignMgr.m_bShown);
  m_Screen.RunFrames(kSignSlideFrames + 5);
  EXPECT_EQ(m_Screen.ParamsOf(43156), std::vector<intptr_t>{0});
}

TEST_F(SignMgrTest, AClickOnThePlayScreenEndsTheChapterSignAtOnce) {
  m_Screen.m_bRouteSignIds = false;
  ShowAndRest(kSignChapter);
  m_Screen.m_Commands.clear();
  // A click anywhere on the play screen posts the timeout at the next frame instead of after two
  // seconds.
  m_Screen.Click(100, 100);
  m_Screen.RunFrame();
  EXPECT_EQ(m_Screen.ParamsOf(kSignCmdChapterTimeout).size(), 1u);
}

TEST_F(SignMgrTest, ReplayButtonsChooseByTownAndEnergy) {
  struct Row {
    int32_t nTrack;
    int32_t nTown;
    int32_t nEnergy;
    int32_t nPending;
  };
  // The level has never been played: it costs the new-level energy, 5.
  const std::vector<Row> rows = {
      {1, 1, 0, 43328}, {2, 2, 4, 43318}, {2, 2, 5, 43321}, {1, 2, 6, 43321}, {2, 1, 0, 43318},
  };
  for (int32_t nButton : {kSignCmdReplayPass, kSignCmdReplayFail}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << nButton << " track " << row.nTrack << " town " << row.nTown << " energy "
                                      << row.nEnergy);
      g_Track = row.nTrack;
      g_nCurrentTown = row.nTown;
      g_EnergyMgr.m_nEnergy = row.nEnergy;
      g_EnergyMgr.m_nMaxEnergy = 0;
      // Both replay buttons run over the same rows, each on a fresh sign of its matching kind.
      ShowAndRest(nButton == kSignCmdReplayPass ? kSignPass : kSignFail);
      // Cleared first, so the check below shows the button set it.
      m_Screen.m_bReplay = false;
      m_Screen.m_Commands.clear();
      EXPECT_TRUE(HandleSignCommand(nButton));
      EXPECT_TRUE(m_Screen.m_bReplay);
      EXPECT_EQ(g_SignMgr.m_nPendingCommand, row.nPending);
      RunUntilGone();
      EXPECT_EQ(m_Screen.ParamsOf(row.nPending), std::vector<intptr_t>{0});
    }
  }
}

TEST_F(SignMgrTest, ReplayInTheDeveloperModeSetsTheDeveloperFlags) {
  ShowAndRest(kSignFail);
  m_Screen.m_bDevMode = false;
  m_Screen.m_bDevFlag1 = m_Screen.m_bDevFlag2 = m_Screen.m_bDevFlag3 = false;
  // PrepareReplay sets all three developer flags only in developer mode and leaves them false
  // otherwise.
  PrepareReplay();
  EXPECT_FALSE(m_Screen.m_bDevFlag1 || m_Screen.m_bDevFlag2 || m_Screen.m_bDevFlag3);
  m_Screen.m_bDevMode = true;
  PrepareReplay();
  EXPECT_TRUE(m_Screen.m_bDevFlag1 && m_Screen.m_bDevFlag2 && m_Screen.m_bDevFlag3);
}

TEST_F(SignMgrTest, DestroySignClearsTheManagerAndEverySignSprite) {
  ShowAndRest(kSignPass);
  CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
  // A sprite is made for every id in the sign range, so DestroySign is seen to kill them all and
  // not only the sign.
  for (int32_t nId = kSignFirstSpriteId; nId <= kSignLastSpriteId; ++nId)
    ASSERT_NE(pMgr->CreateSpriteWithLogicName("BarTabHeaderLogic", nId, 10, 10, 10, 0), nullptr);
  // Nonzero state set by hand, so that resetting each field is visible.
  g_SignMgr.m_bConfettiOn = true;
  g_SignMgr.m_nPendingCommand = 40168;
  g_SignMgr.m_nPendingParam = 4;
  DestroySign();
  EXPECT_EQ(g_SignMgr.m_pSign, nullptr);
  EXPECT_FALSE(g_SignMgr.m_bShown);
  EXPECT_FALSE(g_SignMgr.m_bConfettiOn);
  EXPECT_EQ(g_SignMgr.m_nPendingCommand, 0);
  EXPECT_EQ(g_SignMgr.m_nPendingParam, 0);
  for (int32_t nId = kSignFirstSpriteId; nId <= kSignLastSpriteId; ++nId)
    EXPECT_TRUE(Live(nId).empty()) << nId;
  m_Screen.m_Commands.clear();
  m_Screen.RunFrames(kSignSlideFrames);
  // With the pending command zeroed, no frame afterwards posts anything.
  EXPECT_TRUE(m_Screen.m_Commands.empty());
}

TEST(SignDropCurveTest, IsTheBounceMirroredOverTheScreenHeight) {
  CKivFuncSimpVerticalBounce plain;
  CKivFuncSimpVerticalBounceYFlip flipped;
  // The third argument, 768 - 406, is the resting line mirrored over the 768-pixel height, which
  // the check at 10000 ms confirms.
  ASSERT_TRUE(plain.Init(400, 768 + 600, 768 - 406));
  ASSERT_TRUE(flipped.Init(400, 768 + 600, 768 - 406));
  for (int32_t t : {0, 400, 700, 1000, 1500, 2500, 5000}) {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The success results have to agree at each time, as well as the coordinates.
    ASSERT_EQ(plain.ComputeInt(t, &x0, &y0), flipped.ComputeInt(t, &x1, &y1)) << t;
    EXPECT_EQ(x1, x0) << t;
    EXPECT_EQ(y1, 768 - y0) << t;
  }
  // At rest it stands on the sign's resting line.
  int32_t x = 0, y = 0;
  // Long after the bounce has ended, y stands at 406, the rest line of the non-intro signs.
  ASSERT_TRUE(flipped.ComputeInt(10000, &x, &y));
  EXPECT_EQ(y, 406);
}

}  // namespace
}  // namespace kivtest
