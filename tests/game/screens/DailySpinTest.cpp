// The daily prize wheel opened as the title opens it, spun with a click on the fake clock: the week's marks,
// the eased spin and its kicks, the prize credited and drawn, the close; and the reminder shown on quitting,
// its remote texts and its corner click. KIV_UPDATE_GOLDEN=1 writes the pictures anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivTex.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/Sprite.h"
#include "game/base/DailySpinMgr.h"
#include "game/base/UserMgr.h"
#include "game/screens/DialogDailySpin.h"
#include "game/screens/Dialogs.h"
#include "game/screens/TitleScreen.h"
#include "online/LeanplumMgr.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/Random.h"
#include "platform/window/Window.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/AnalyticsSession.h"
#include "tests/support/GoldenImage.h"

namespace kivtest {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr int kTolerance = 3;

// The screens with the daily-spin record, the remote variables and the program's generator given back as they
// were: the spins draw from the generator, and the tests after these find it as they would without them.
class DailySpinScreensTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    m_uRandomState = plat::GetRandomState();
    ResetAnalytics();
  }
  void TearDown() override {
    g_DailySpinMgr = CDailySpinMgr{};
    ResetAnalytics();
    ScreensTest::TearDown();
    plat::SetRandomState(m_uRandomState);
  }
  uint32_t m_uRandomState = 0;
};

class DailySpinDialogTest : public DailySpinScreensTest {
protected:
  void SetUp() override {
    DailySpinScreensTest::SetUp();
    SetStreak(9);
  }

  // A player back for the streak's day who has not spun today.
  static void SetStreak(int32_t nStreak) {
    g_DailySpinMgr = CDailySpinMgr{};
    g_DailySpinMgr.m_nToday = 20000;
    g_DailySpinMgr.m_nLastLoginDay = 20000;
    g_DailySpinMgr.m_nLastSpinDay = 19999;
    g_DailySpinMgr.m_nLoginStreak = nStreak;
    g_DailySpinMgr.m_nStartCount = 12;
  }

  // The title comes up and offers the wheel, which opens as the game opens it.
  void OpenFromTheTitle() {
    ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
    Pump();
    ASSERT_TRUE(WasDelivered(plat::WM_COMMAND, kTitleCmdDailySpin, 0));
    ASSERT_EQ(GetCurrentStateType(), 87);
    ASSERT_TRUE(RunUntilInteractive());
    // The title reads the player's record: the balance is set once the wheel is up.
    g_CurrentUser.WorldPoints = 1000;
  }

  CDialogDailySpinState* Dialog() { return dynamic_cast<CDialogDailySpinState*>(g_StateMgr.GetCurState()); }
  CSprite* SpriteOf(int32_t nId) { return Dialog()->GetScene()->m_pDynamicMgr->FindSpriteById(nId); }
  std::vector<CSprite*> Marks() {
    std::vector<CSprite*> marks;
    CDynamicMgr* pMgr = Dialog()->GetScene()->m_pDynamicMgr;
    for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite())
      if (p->GetId() == kDailySpinCheckId)
        marks.push_back(static_cast<CSprite*>(p));
    return marks;
  }

  // The player clicks the Spin button in the wheel's hub.
  void ClickSpin() {
    CKivGuiCtrl* pSpin = Dialog()->GetCtrlList().FindCtrl(kCmdDailySpinSpin);
    ASSERT_NE(pSpin, nullptr);
    Click(pSpin->m_nCentreX, pSpin->m_nCentreY);
    Pump();
  }

  void ExpectGolden(const char* pszName) {
    plat::GfxImage picture;
    ASSERT_EQ(g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
    EXPECT_TRUE(MatchesGolden(picture, std::string("screens/") + pszName, kTolerance));
  }

  // The parameters of every delivered command with this id, in order.
  std::vector<intptr_t> ParamsOf(uintptr_t nId) const {
    std::vector<intptr_t> params;
    for (const Delivered& d : m_Delivered)
      if (d.nMsg == plat::WM_COMMAND && d.wParam == nId)
        params.push_back(d.lParam);
    return params;
  }
};

TEST_F(DailySpinDialogTest, AStreakOfNineShowsSevenMarksTheTopTierAndTicksTodaysLast) {
  OpenFromTheTitle();
  CSprite* pWheel = SpriteOf(kDailySpinWheelId);
  ASSERT_NE(pWheel, nullptr);
  EXPECT_EQ(pWheel->GetFrame(), 3);
  const std::vector<CSprite*> marks = Marks();
  ASSERT_EQ(marks.size(), 7u);
  // The sliding pane has taken under a second: the earlier days are ticked, today's (the seventh) not yet.
  int32_t nTicked = 0;
  CSprite* pToday = nullptr;
  for (CSprite* pMark : marks) {
    int32_t x = 0, y = 0;
    Dialog()->ScreenToPane(pMark->m_nX, pMark->m_nY, &x, &y);
    EXPECT_EQ(y, 149);
    if (x == 90 + 75 * 6)
      pToday = pMark;
    nTicked += pMark->GetFrame() == 1 ? 1 : 0;
  }
  ASSERT_NE(pToday, nullptr);
  EXPECT_EQ(pToday->GetFrame(), 0);
  EXPECT_EQ(nTicked, 6);
  Frames(50);
  EXPECT_EQ(pToday->GetFrame(), 1);
}

TEST_F(DailySpinDialogTest, ASeededSpinTurnsTwiceEasesOutAndPaysTheSectorUnderThePointer) {
  for (uint32_t uSeed : {1u, 77u, 4242u}) {
    SCOPED_TRACE(uSeed);
    SetStreak(9);
    m_Delivered.clear();
    plat::SeedRandom(uSeed);
    OpenFromTheTitle();
    CSprite* pWheel = SpriteOf(kDailySpinWheelId);
    ASSERT_NE(pWheel, nullptr);
    ClickSpin();
    // A second click while it turns changes nothing.
    Frames(5);
    ClickSpin();
    int32_t nMs = 0;
    float fLast = pWheel->m_fRotation;
    float fLastStep = 1e9f;
    bool bEased = true;
    while (ParamsOf(kCmdDailySpinPrize).empty() && nMs < 6000) {
      Frames(1);
      nMs += 20;
      const float fStep = pWheel->m_fRotation - fLast;
      bEased = bEased && fStep >= 0.0f && fStep <= fLastStep + 1e-3f;
      fLast = pWheel->m_fRotation;
      fLastStep = fStep;
    }
    // 2750 to 3500 ms of spin and the prize 1 s after the stop (within a frame either way).
    EXPECT_GE(nMs, 100 + 2750 + 1000 - 20);
    EXPECT_LE(nMs, 100 + 3500 + 1000 + 20);
    EXPECT_TRUE(bEased);
    EXPECT_GE(pWheel->m_fRotation, 2 * kTwoPi);
    EXPECT_LT(pWheel->m_fRotation, 3 * kTwoPi);
    // The kicks lengthen from 20 ms at the start to 300 ms at the end, one per sector passed.
    const std::vector<intptr_t> kicks = ParamsOf(kCmdDailySpinSector);
    ASSERT_GE(kicks.size(), 24u);
    EXPECT_LT(kicks.front(), 40);
    EXPECT_GT(kicks.back(), 200);
    EXPECT_LE(kicks.back(), 300);
    // The prize is the top tier's for the angle the wheel rests at; it is credited and the day is used.
    const float fDegrees = std::fmod(pWheel->m_fRotation * 360.0f / kTwoPi, 360.0f);
    const int32_t kTier3[12] = {250, 300, 400, 150, 250, 50, 500, 200, 250, 350, 450, 100};
    const std::vector<intptr_t> prizes = ParamsOf(kCmdDailySpinPrize);
    ASSERT_EQ(prizes.size(), 1u);
    EXPECT_EQ(prizes[0], kTier3[static_cast<int32_t>(fDegrees) / 30]);
    Frames(1);
    EXPECT_EQ(g_CurrentUser.WorldPoints, 1000 + prizes[0]);
    EXPECT_EQ(g_DailySpinMgr.m_nLastSpinDay, g_DailySpinMgr.m_nToday);
    EXPECT_FALSE(g_DailySpinMgr.ShouldOfferSpin());
    // 3.5 s after the prize the dialog closes with OK.
    Frames(36, 100);
    EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, kCmdDailySpinDone, 0));
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, kCmdDailySpinResult, kDialogButtonOk));
    EXPECT_EQ(g_CurrentUser.WorldPoints, 1000 + prizes[0]);
  }
}

TEST_F(DailySpinDialogTest, TheSpinButtonBlinksAfterFiveIdleSecondsAndCloseCancels) {
  OpenFromTheTitle();
  CKivGuiCtrl* pSpin = Dialog()->GetCtrlList().FindCtrl(kCmdDailySpinSpin);
  ASSERT_NE(pSpin, nullptr);
  EXPECT_FALSE(pSpin->IsBlinking());
  Frames(250);
  EXPECT_EQ(ParamsOf(kCmdDailySpinRemind).size(), 1u);
  EXPECT_TRUE(pSpin->IsBlinking());
  // Enter does not close it as if it had been spun.
  m_Mgr.OnKeyDown(plat::VK_RETURN, 0);
  Pump();
  Frames(20);
  ASSERT_EQ(GetCurrentStateType(), 87);
  // The close button at the pane's top-right corner: no spin, no prize, the day still open.
  CKivGuiCtrl* pClose = Dialog()->GetCtrlList().FindCtrl(kDialogButtonCancel);
  ASSERT_NE(pClose, nullptr);
  Click(pClose->m_nCentreX, pClose->m_nCentreY);
  Pump();
  ASSERT_TRUE(RunUntilClosed());
  EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, kCmdDailySpinResult, kDialogButtonCancel));
  EXPECT_EQ(g_CurrentUser.WorldPoints, 1000);
  EXPECT_TRUE(g_DailySpinMgr.ShouldOfferSpin());
}

// The prize the wheel credits stays on the screen, whole and at its size, long enough to be read, and the wheel
// closes only after it has grown away.
TEST_F(DailySpinDialogTest, ThePrizeStaysUpLongEnoughToReadBeforeTheWheelCloses) {
  plat::SeedRandom(2026);
  OpenFromTheTitle();
  ClickSpin();
  for (int n = 0; n < 100 && ParamsOf(kCmdDailySpinPrize).empty(); ++n)
    Frames(1, 100);
  ASSERT_FALSE(ParamsOf(kCmdDailySpinPrize).empty());
  const auto FindPlate = [&]() -> CSprite* {
    CDynamicMgr* pMgr = Dialog() != nullptr ? Dialog()->GetScene()->m_pDynamicMgr : nullptr;
    for (CDynamic* p = pMgr != nullptr ? pMgr->GetFirstSprite() : nullptr; p != nullptr; p = pMgr->GetNextSprite()) {
      const CImageSet* pSet = static_cast<CSprite*>(p)->GetImageSet();
      if (pSet != nullptr && std::string(pSet->GetNameText()) == "DIALOGS_DAILYSPIN_AWARDS" &&
          !p->HasWapFlags(kDynFlagDelete))
        return static_cast<CSprite*>(p);
    }
    return nullptr;
  };
  int32_t nReadableMs = 0;
  int32_t nMs = 0;
  bool bGoneBeforeDone = false;
  while (!WasDelivered(plat::WM_COMMAND, kCmdDailySpinDone, 0) && nMs < 10000) {
    const CSprite* pPlate = FindPlate();
    const bool bWhole = pPlate != nullptr && (pPlate->m_uDrawFlags & kVisualDrawHidden) == 0 &&
                        pPlate->m_fScaleX == 1.0f &&
                        ((pPlate->m_uDrawFlags & kVisualDrawTransparency) == 0 || pPlate->m_byTransparency <= 64);
    nReadableMs += bWhole ? 50 : 0;
    bGoneBeforeDone = pPlate == nullptr && nReadableMs > 0;
    Frames(1, 50);
    nMs += 50;
  }
  EXPECT_GE(nReadableMs, 2300) << "the prize plate shows whole for " << nReadableMs << " ms";
  EXPECT_TRUE(bGoneBeforeDone) << "the plate has grown away when the wheel closes";
  EXPECT_GE(nMs, 3000);
}

TEST_F(DailySpinDialogTest, ThePrizeFiveHundredIsDrawnAsThreeDigitsEndingAtColumn174) {
  OpenFromTheTitle();
  ASSERT_TRUE(DrawDailySpinPrize(500));
  CImageSet* pAwards = g_Wap.m_pImageMgr->FindImageSet("DIALOGS_DAILYSPIN_AWARDS");
  CImageSet* pDigits = g_Wap.m_pImageMgr->FindImageSet("DIALOGS_DAILYSPIN_NUMBERS");
  ASSERT_NE(pAwards, nullptr);
  ASSERT_NE(pDigits, nullptr);
  CKivTex* pShown = pAwards->GetImage(1)->GetTexture();
  CKivTex* pClean = pAwards->GetImage(3)->GetTexture();
  ASSERT_NE(pShown, nullptr);
  ASSERT_NE(pClean, nullptr);
  const int32_t nWidth = pAwards->GetImage(1)->m_nWidth;
  const int32_t nHeight = pAwards->GetImage(1)->m_nHeight;
  // The columns where the written plate differs from the clean one.
  int32_t nLeft = nWidth, nRight = -1, nTop = nHeight, nBottom = -1;
  for (int32_t y = 0; y < nHeight; ++y)
    for (int32_t x = 0; x < nWidth; ++x)
      if (pShown->GetPixel(x, y) != pClean->GetPixel(x, y)) {
        nLeft = std::min(nLeft, x);
        nRight = std::max(nRight, x);
        nTop = std::min(nTop, y);
        nBottom = std::max(nBottom, y);
      }
  const int32_t nDigitW = pDigits->GetImage(5)->m_nWidth;
  EXPECT_LE(nRight, 173);
  EXPECT_GE(nRight, 173 - 6);
  EXPECT_GE(nLeft, 174 - 3 * nDigitW);
  EXPECT_LE(nLeft, 174 - 3 * nDigitW + 6);
  // Centred on the plate's hot-spot row.
  EXPECT_NEAR((nTop + nBottom) / 2.0, pAwards->GetImage(1)->m_nCentreY, 3.0);
  // A second prize replaces the first: the plate is cleaned before the digits go on.
  ASSERT_TRUE(DrawDailySpinPrize(7));
  int32_t nLeft7 = nWidth;
  for (int32_t y = 0; y < nHeight; ++y)
    for (int32_t x = 0; x < nWidth; ++x)
      if (pShown->GetPixel(x, y) != pClean->GetPixel(x, y))
        nLeft7 = std::min(nLeft7, x);
  EXPECT_GE(nLeft7, 174 - nDigitW);
}

TEST_F(DailySpinDialogTest, TheWheelMidSpinAndAtThePrize) {
  plat::SeedRandom(2026);
  OpenFromTheTitle();
  Frames(5);
  ClickSpin();
  Frames(40);
  ExpectGolden("daily_spin_mid_spin.png");
  while (ParamsOf(kCmdDailySpinPrize).empty())
    Frames(1);
  Frames(20);
  ExpectGolden("daily_spin_prize.png");
}

// The reminder, with the remote switch that allows it on.
class DailySpinReminderTest : public DailySpinScreensTest {
protected:
  void SetUp() override {
    DailySpinScreensTest::SetUp();
    g_DailySpinMgr.m_nLoginStreak = 2;
    ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
    Frames(5);
  }
  // Remote variables as the service sends them: DailySpin/<name> = text, and the reminder switched on.
  static void SetRemoteTexts(const std::vector<std::pair<std::string, std::string>>& texts) {
    std::string sVars = "{\"DailySpin\":{\"ShowExitReminder\":1";
    for (const auto& [sName, sText] : texts)
      sVars += ",\"" + sName + "\":\"" + sText + "\"";
    sVars += "}}";
    const std::string sReply = "{\"response\":[{\"success\":true,\"vars\":" + sVars + "}]}";
    g_LeanplumMgr.Reset();
    std::vector<uint8_t> block(kLeanplumReplySize, 0);
    std::memcpy(block.data(), sReply.data(), std::min(sReply.size(), block.size() - 1));
    g_LeanplumMgr.LoadVars(block.data());
  }
};

TEST_F(DailySpinReminderTest, RemoteTextsOfTheDayOrTheFallbacksAndTheLongTitlesPreset) {
  const struct {
    std::vector<std::pair<std::string, std::string>> texts;
    const char* pszTitle;
    const char* pszBody;
    int32_t nTitlePreset;
  } cases[] = {
      {{}, "Come back tomorrow!", "Be sure to come back tomorrow to spin the wheel and win free World Points!", 5},
      // Another day's texts are not today's.
      {{{"ExitTitleDay1", "Day one!"}},
       "Come back tomorrow!",
       "Be sure to come back tomorrow to spin the wheel and win free World Points!",
       5},
      {{{"ExitTitleDay2", "Exactly twenty-five chars"}, {"ExitBodyDay2", "Two days running."}},
       "Exactly twenty-five chars",
       "Two days running.",
       5},
      {{{"ExitTitleDay2", "Twenty-six characters long"}},
       "Twenty-six characters long",
       "Be sure to come back tomorrow to spin the wheel and win free World Points!",
       6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszTitle);
    SetRemoteTexts(c.texts);
    ASSERT_TRUE(PushDailySpinExitReminderDialog());
    ASSERT_EQ(GetCurrentStateType(), 88);
    const DialogParams& p = g_DialogParams;
    EXPECT_STREQ(p.szPaneSet, "DIALOGS_DAILYSPINEXITREMINDER_PANES");
    ASSERT_EQ(p.nTextCount, 2);
    EXPECT_STREQ(p.texts[0].szText, c.pszTitle);
    EXPECT_EQ(p.texts[0].nStylePreset, c.nTitlePreset);
    EXPECT_STREQ(p.texts[1].szText, c.pszBody);
    EXPECT_EQ(p.texts[1].nStylePreset, 3);
    EXPECT_EQ(p.texts[1].nLayoutFlags, 0x800);
    // Refused while it is open.
    EXPECT_FALSE(PushDailySpinExitReminderDialog());
    ASSERT_TRUE(RunUntilInteractive());
    ASSERT_EQ(p.nButtonCount, 1);
    EXPECT_EQ(p.buttons[0].nCommand, kDialogButtonClose);
    CKivGuiCtrl* pClose = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState())->GetCtrlList().FindCtrl(53113);
    ASSERT_NE(pClose, nullptr);
    Click(pClose->m_nCentreX, pClose->m_nCentreY);
    Pump();
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, 53000, kCmdDailySpinReminderQuit));
    m_Delivered.clear();
  }
}

TEST_F(DailySpinReminderTest, TheCornerClickClosesItWhileItStillSlidesIn) {
  SetRemoteTexts({});
  ASSERT_TRUE(PushDailySpinExitReminderDialog());
  auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
  ASSERT_NE(pDialog, nullptr);
  Frames(3);
  ASSERT_EQ(pDialog->GetPhase(), kDialogPhaseOpening);
  // Pressed outside the corner: nothing while it slides.
  Click(960, 30);
  Pump();
  Click(1000, 30);
  Pump();
  EXPECT_TRUE(RunUntilClosed());
  EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, 53000, kCmdDailySpinReminderQuit));
  EXPECT_EQ(g_LastDialogButton, kDialogButtonClose);
}

TEST_F(DailySpinReminderTest, TheReminderSlidesInOverTheTitleWhenThePlayerQuits) {
  SetRemoteTexts({{"ExitTitleDay2", "Two days in a row!"}});
  m_Mgr.m_bExitReminderShown = false;
  // The game's close check, as the window's close runs it.
  ASSERT_TRUE(m_Mgr.CheckExitReminder());
  ASSERT_EQ(GetCurrentStateType(), 88);
  ASSERT_TRUE(RunUntilInteractive());
  Frames(5);
  plat::GfxImage picture;
  ASSERT_EQ(g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
  EXPECT_TRUE(MatchesGolden(picture, "screens/daily_spin_reminder.png", kTolerance));
  m_Mgr.m_bExitReminderShown = false;
}

}  // namespace
}  // namespace kivtest
