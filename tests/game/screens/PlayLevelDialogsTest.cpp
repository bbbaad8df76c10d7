// The play-level and progress-gate dialogs opened as the progress map opens them, over the title standing in
// for the map: what each shows for new, replayed and retried levels, Play spending the energy, the gate's
// buttons by price and by the social features, its Ask-friends and grant, and the energy countdown.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivInfo.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "Src/core/KivTime.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "game/base/EnergyMgr.h"
#include "game/base/FeatureMgr.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/play/PlayState.h"
#include "game/screens/Dialogs.h"
#include "game/screens/PlayLevelDialogs.h"
#include "game/screens/StateMgr.h"
#include "game/screens/StoreMgr.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/Random.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/GoldenImage.h"

namespace kivtest {
namespace {

// Opens the play-level and progress-gate dialogs with PushDialogOfKind over the title screen.
// SetUp first loads a banner font, string templates, the towns, and energy costs of 5 for a new
// level and 2 for a replay. Tests set level and town fields, energy and the device-kind override,
// open a dialog, and read back the dialog record g_DialogParams along with the dialog's number
// sprites. They then click controls and wait for the command the map would receive. TearDown
// restores the feature settings, text globals and device kind changed here.
constexpr int kTolerance = 3;
// These two costs are copied into g_FeatureMgr in SetUp, and every expected cost sprite value is
// one of them.
constexpr int32_t kCostNew = 5;
constexpr int32_t kCostReplay = 2;

class PlayLevelDialogsTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // The font is registered as Banner, the name the header layout is checked for.
    ASSERT_NE(
        m_Fonts.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", "Banner", false, 0, false, 3000),
        nullptr);
    AddStrings(
        "[string]\nID=KIS_PLAY_LEVEL_HEADER\nval=Level %i\n"
        "[string]\nID=KIS_PLAY_LEVEL_HEADER_RETRY\nval=Retry Level %i\n"
        "[string]\nID=KIS_PLAY_NEW_LEVEL\nval=A new town job is waiting. Ready to build?\n"
        "[string]\nID=KIS_PLAY_REPLAY_LEVEL\nval=Play it again and beat your best!\n"
        "[string]\nID=KIS_PLAY_RETRY_LEVEL\nval=So close! Have another go.\n"
        "[string]\nID=KIS_PROGRESS_GATE_STARS\nval=This gate opens at {$Required} stars. You have {$You} so far.\n");
    // The texts with named values, as the game sets them up.
    m_pOldTextInfo = g_pTextInfo;
    m_pOldLocalizer = g_pLocalizer;
    // The previous text and localizer pointers are saved first, because TearDown puts them back.
    g_pTextInfo = &g_StringTableInfo;
    g_pLocalizer = &g_StringFormatter;
    ASSERT_TRUE(g_TownMgr.Init());
    ASSERT_GE(g_TownMgr.GetTownCount(), 2);
    // A copy of g_FeatureMgr is kept so TearDown can restore the energy settings changed below.
    m_Saved = g_FeatureMgr;
    g_FeatureMgr.m_nEnergyCostForNewLevel = kCostNew;
    g_FeatureMgr.m_nEnergyCostForReplayLevel = kCostReplay;
    g_FeatureMgr.m_nEnergyMax = 20;
    g_FeatureMgr.m_nEnergyRegenDurationInMinutes = 3;
    ASSERT_TRUE(g_EnergyMgr.Init());
    g_nPlayLevelDialogMode = 0;
    g_nCurrentLevel = 2;
    g_StoreMgr.RemoveAllItems();
    // The title stands in for the progress map under the dialogs.
    // The title's twinkles come from the program's generator: the same ones whatever ran before.
    plat::SeedRandom(7);
    ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
    Frames(50);
    // Messages from the title's 50 frames are dropped.
    m_Delivered.clear();
  }

  void TearDown() override {
    Kiv_ResetDeviceKind();
    g_StoreMgr.RemoveAllItems();
    g_EnergyMgr.Term();
    g_TownMgr.Term();
    g_FeatureMgr = m_Saved;
    g_nPlayLevelDialogMode = 0;
    g_pTextInfo = m_pOldTextInfo;
    g_pLocalizer = m_pOldLocalizer;
    ScreensTest::TearDown();
  }

  template <typename T>
  T* Open(int32_t nKind) {
    // This returns null if the push fails, if the dialog never accepts input, or if the current
    // state is not a T.
    if (!PushDialogOfKind(nKind, 1, 0) || !RunUntilInteractive())
      return nullptr;
    return dynamic_cast<T*>(g_StateMgr.GetCurState());
  }

  // The record's text, button or image items.
  static std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < g_DialogParams.nTextCount; ++i)
      texts.emplace_back(g_DialogParams.texts[i].szText);
    return texts;
  }
  static const DialogButtonItem* Button(int32_t nId) {
    for (int32_t i = 0; i < g_DialogParams.nButtonCount; ++i)
      if (g_DialogParams.buttons[i].nCommand == nId)
        return &g_DialogParams.buttons[i];
    return nullptr;
  }
  static std::string Icons() {
    std::string s;
    for (int32_t i = 0; i < g_DialogParams.nImageCount; ++i)
      if (std::strcmp(g_DialogParams.images[i].szImageSet, "DIALOGS_PLAYLEVEL_ICONS") == 0)
        s += std::to_string(g_DialogParams.images[i].nFrame);
    return s;
  }

  bool RunUntilDelivered(uintptr_t nCommand, intptr_t nParam) {
    // This gives up after 150 frames and returns whether the command with that parameter arrived.
    for (int i = 0; i < 150 && !WasDelivered(plat::WM_COMMAND, nCommand, nParam); ++i)
      Frames(1);
    return WasDelivered(plat::WM_COMMAND, nCommand, nParam);
  }

  void ClickControl(int32_t nId) {
    // The cast to the base dialog state lets both dialog kinds share this helper.
    auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
    ASSERT_NE(pDialog, nullptr);
    CKivGuiCtrl* pCtrl = pDialog->GetCtrlList().FindCtrl(nId);
    ASSERT_NE(pCtrl, nullptr) << nId;
    Click(pCtrl->m_nCentreX, pCtrl->m_nCentreY);
    Pump();
  }

  static void LoadGateItem(int32_t nPrice) {
    // The store is emptied first, so the gate finds exactly this item. Only the price varies.
    g_StoreMgr.RemoveAllItems();
    const std::string sText =
        "[PassportGate]\nInternalName=PassportGate1\nData=1\nPriceInCents=" + std::to_string(nPrice) + "\n";
    CKivInfo info;
    ASSERT_TRUE(info.ParseText(sText.data(), static_cast<int32_t>(sText.size()), nullptr));
    ASSERT_EQ(g_StoreMgr.AddItemsFromInfo(info), 1);
  }

  CFeatureMgr m_Saved;
  CKivInfo* m_pOldTextInfo = nullptr;
  KivStringFormatter* m_pOldLocalizer = nullptr;
};

TEST_F(PlayLevelDialogsTest, TheDialogShowsTheLevelWhatWasEarnedAndWhatPlayingCosts) {
  const struct {
    const char* pszCase;
    int32_t nLevel;
    int32_t nMode;
    int32_t nPlays, nStars;
    bool bGnome, bWorldGoal;
    const char* pszHeader;
    const char* pszBody;
    const char* pszIcons;
    int32_t nCost;
  } kCases[] = {
      {"new", 2, 0, 0, 0, false, false, "Level 2", "A new town job", "", kCostNew},
      {"replay, 2 stars, world goal", 2, 0, 1, 2, false, true, "Level 2", "Play it again", "125", kCostReplay},
      {"replay, 3 stars, gnome", 3, 0, 4, 3, true, false, "Level 3", "Play it again", "1234", kCostReplay},
      {"retry", 2, 1, 1, 1, false, false, "Retry Level 2", "So close", "1", kCostReplay},
      {"no town", 999, 0, 0, 0, false, false, "Level 999", "A new town job", "", kCostNew},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    g_nCurrentLevel = c.nLevel;
    g_nPlayLevelDialogMode = c.nMode;
    // Level 999 has no town level, so nothing is set for it. Its dialog still shows Level 999, no
    // icons and the new-level cost.
    if (CTownLevel* pLevel = g_TownMgr.FindLevel(c.nLevel)) {
      pLevel->m_nPlayCount = c.nPlays;
      pLevel->m_nStars = c.nStars;
      pLevel->m_bGnomeFound = c.bGnome;
      pLevel->m_bWorldGoalTaken = c.bWorldGoal;
    }
    auto* pDialog = Open<CDialogPlayLevelState>(kDialogPlayLevel);
    ASSERT_NE(pDialog, nullptr);
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], c.pszHeader);
    const DialogTextItem& header = g_DialogParams.texts[0];
    EXPECT_STREQ(header.layout.m_szFontName, "Banner");
    EXPECT_EQ(header.layout.m_nSizeY, 3600);
    EXPECT_EQ(header.bRenderToImage, 1);
    EXPECT_EQ(header.render.dWidth, 4.0);
    EXPECT_EQ(header.render.nMode, 2);
    // rfind with position 0 checks that the body text starts with the expected words.
    EXPECT_EQ(texts[1].rfind(c.pszBody, 0), 0u) << texts[1];
    EXPECT_EQ(Icons(), c.pszIcons);
    ASSERT_NE(pDialog->m_pCostNumber, nullptr);
    EXPECT_EQ(pDialog->m_pCostNumber->m_nValue, c.nCost);
    // 53105 closes each case, so the next one opens a fresh dialog.
    ClickControl(53105);
    ASSERT_TRUE(RunUntilClosed());
  }
}

TEST_F(PlayLevelDialogsTest, PlaySpendsTheCostDownToNoLessThanZeroAndStartsRegeneration) {
  const struct {
    int32_t nEnergy;
    int32_t nButton;
    int32_t nLeft;
    bool bTimer;
  } kCases[] = {
      {3, kDialogButtonOk, 0, true},   // below the cost the level still plays
      {12, kDialogButtonOk, 7, true},  // the new-level cost
      {20, 53105, 20, false},          // closing costs nothing
  };
  for (const auto& c : kCases) {
    // The trace packs energy and button into one number: 20 energy with 53105 gives 2053105.
    SCOPED_TRACE(c.nEnergy * 100000 + c.nButton);
    // Energy, the regeneration timer and the dirty flag are reset on every pass, so each case
    // starts from its own values.
    g_EnergyMgr.Init();
    g_EnergyMgr.m_nEnergy = c.nEnergy;
    g_EnergyMgr.StopRegenTimer();
    g_EnergyMgr.m_bDirty = false;
    m_Delivered.clear();
    ASSERT_NE(Open<CDialogPlayLevelState>(kDialogPlayLevel), nullptr);
    // Level 2 costs 5 here. From 12 energy that leaves 7, and from 3 it leaves 0 rather than −2.
    ClickControl(c.nButton);
    // A second press in the same stretch of messages spends nothing more.
    m_Mgr.OnCommand(0, c.nButton, 0);
    // Both Play and the close button lead to 43322, with the pressed button as its parameter.
    ASSERT_TRUE(RunUntilDelivered(43322, c.nButton));
    EXPECT_EQ(g_EnergyMgr.m_nEnergy, c.nLeft);
    EXPECT_EQ(g_EnergyMgr.IsRegenTimerRunning(), c.bTimer);
    // The dirty flag is set exactly when spending started the timer.
    EXPECT_EQ(g_EnergyMgr.m_bDirty, c.bTimer);
    EXPECT_EQ(g_LastDialogButton, c.nButton);
  }
}

TEST_F(PlayLevelDialogsTest, TheRegenerationCountdownInMilliseconds) {
  const int64_t nNow = static_cast<int64_t>(GetSystemTimeSeconds());
  const struct {
    int64_t nStart, nNext;
    // A next regeneration 90 s ahead gives 90000 ms. A start of 0, or a next time now or in the
    // past, gives 0. 5,000,000 s ahead would be 5 × 10^9 ms, beyond int32, and yields 2147483000.
    int32_t nMs;
  } kCases[] = {
      {nNow - 10, nNow + 90, 90000},
      {0, nNow + 90, 0},  // no timer
      {nNow - 200, nNow - 1, 0},
      {nNow - 200, nNow, 0},
      // Ages ahead (a damaged profile): the largest count, never a negative one.
      {nNow - 10, nNow + 5000000, 2147483000},
  };
  for (const auto& c : kCases) {
    g_EnergyMgr.m_nRegenStart = c.nStart;
    g_EnergyMgr.m_nNextRegen = c.nNext;
    EXPECT_EQ(GetEnergyRegenMsLeft(), c.nMs) << c.nStart << " " << c.nNext;
  }
}

TEST_F(PlayLevelDialogsTest, TheGatesButtonsFollowThePriceAndTheSocialFeatures) {
  CTown* pTown = g_TownMgr.GetTown(1);
  ASSERT_NE(pTown, nullptr);
  // The gate needs 12 stars, and the current level is the town's first, so the gate dialog has a
  // town to show.
  pTown->m_nGateStars = 12;
  g_nCurrentLevel = pTown->m_nFirstLevel;
  const struct {
    int32_t nDeviceKind;
    int32_t nPrice;  // 0: no item
    const char* pszBuy;
    int32_t nBuyFromBottom;
    bool bAskFriends;
  } kCases[] = {
      {kDeviceKindComputer, 99, "DIALOGS_PROGRESSGATE_BUTTONS_BUY99", 78, false},
      {kDeviceKindComputer, 199, "DIALOGS_PROGRESSGATE_BUTTONS_BUYNOW", 78, false},
      {kDeviceKindTablet, 99, "DIALOGS_PROGRESSGATE_BUTTONS_BUY99", 110, true},
      {kDeviceKindTablet, 0, "DIALOGS_PROGRESSGATE_BUTTONS_BUYNOW", 110, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.nDeviceKind * 1000 + c.nPrice);
    // On a computer, Buy stands 78 from the pane's bottom with no Ask-friends button. On a tablet
    // it stands 110 from the bottom, with Ask-friends 64 below it.
    g_nDeviceKindOverride = c.nDeviceKind;
    g_StoreMgr.RemoveAllItems();
    if (c.nPrice > 0)
      LoadGateItem(c.nPrice);
    m_Delivered.clear();
    auto* pDialog = Open<CDialogProgressGateState>(kDialogProgressGate);
    ASSERT_NE(pDialog, nullptr);
    EXPECT_STREQ(pDialog->GetStoreName(), "PassportGate1");
    const int32_t h = pDialog->GetPaneHeight();
    const DialogButtonItem* pBuy = Button(kCmdGateBuy);
    ASSERT_NE(pBuy, nullptr);
    // A price of 99 picks the BUY99 image set; 199, or no item at all, picks BUYNOW.
    EXPECT_STREQ(pBuy->szImageSet, c.pszBuy);
    EXPECT_EQ(pBuy->y, h - c.nBuyFromBottom);
    const DialogButtonItem* pAsk = Button(kCmdGateAskFriends);
    ASSERT_EQ(pAsk != nullptr, c.bAskFriends);
    if (pAsk != nullptr) {
      EXPECT_EQ(pAsk->y, pBuy->y + 64);
    }
    ASSERT_NE(pDialog->m_pStarsNumber, nullptr);
    EXPECT_EQ(pDialog->m_pStarsNumber->m_nValue, 12);
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("This gate opens at 12 stars.", 0), 0u) << texts[0];
    // Buy hands a known item to the store (43336 opens the payment); without one it does nothing.
    ClickControl(kCmdGateBuy);
    Frames(2);
    if (c.nPrice > 0) {
      EXPECT_TRUE(RunUntilDelivered(43336, g_StoreMgr.GetItemNumber(FindStoreItemByName("PassportGate1"))));
      // The game opens the payment dialog for it.
      Frames(2);
      EXPECT_EQ(GetCurrentStateType(), 85);
      // Up to four rounds of Escape and 40 frames unwind back to the title. continue then skips
      // the Ask-friends part for priced cases.
      for (int n = 0; n < 4 && GetCurrentStateType() != kStateIdTitle; ++n) {
        ASSERT_TRUE(RunUntilInteractive());
        m_Mgr.OnKeyDown(plat::VK_ESCAPE, 0);
        Frames(40);
      }
      ASSERT_EQ(GetCurrentStateType(), kStateIdTitle);
      continue;
    }
    // Without an item, Buy leaves the gate as the current state.
    EXPECT_EQ(g_StateMgr.GetCurState(), pDialog);
    ClickControl(kCmdGateAskFriends);
    // Ask-friends leads to 43314 with its own command as the parameter.
    ASSERT_TRUE(RunUntilDelivered(43314, kCmdGateAskFriends));
  }
}

TEST_F(PlayLevelDialogsTest, TheGateGrantOpensTheGateAndALevelWithoutATownOpensNoGate) {
  CTown* pTown = g_TownMgr.GetTown(1);
  ASSERT_NE(pTown, nullptr);
  pTown->m_nGateStars = 12;
  g_nCurrentLevel = pTown->m_nFirstLevel;
  LoadGateItem(99);
  auto* pDialog = Open<CDialogProgressGateState>(kDialogProgressGate);
  ASSERT_NE(pDialog, nullptr);
  // The flag is cleared first, so the check after 53907 shows that the grant set it.
  g_TownMgr.m_bProgressDirty = false;
  m_Mgr.OnCommand(0, 53907, 0);
  EXPECT_TRUE(pTown->m_bGateOpened);
  EXPECT_TRUE(g_TownMgr.m_bProgressDirty);
  ClickControl(53105);
  // Closing the gate also leads to 43314, with 53105 as the parameter.
  ASSERT_TRUE(RunUntilDelivered(43314, 53105));
  // No town for the level: the dialog does not build, and the map hears the result at once.
  g_nCurrentLevel = 999;
  m_Delivered.clear();
  EXPECT_FALSE(PushDialogOfKind(kDialogProgressGate, 1, 0));
  Pump();
  EXPECT_EQ(GetCurrentStateType(), kStateIdTitle);
}

TEST_F(PlayLevelDialogsTest, ThePlayLevelDialogOverTheMapForAReplayedLevel) {
  // This level's record matches the replay case with 2 stars and the world goal taken, whose icon
  // frames are 1, 2 and 5.
  CTownLevel* pLevel = g_TownMgr.FindLevel(2);
  ASSERT_NE(pLevel, nullptr);
  pLevel->m_nPlayCount = 2;
  pLevel->m_nStars = 2;
  pLevel->m_bWorldGoalTaken = true;
  g_nCurrentLevel = 2;
  ASSERT_NE(Open<CDialogPlayLevelState>(kDialogPlayLevel), nullptr);
  Frames(5);
  plat::GfxImage picture;
  ASSERT_EQ(g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
  EXPECT_TRUE(MatchesGolden(picture, "screens/play_level.png", kTolerance));
}

}  // namespace
}  // namespace kivtest
