// The title screen as a player meets it: which buttons stand for the save file and the kind of device, the
// welcome line's size for long names, the update notices considered once per run of the program, the delete
// question that deletes only on Yes, the developer's level jump, and the pictures of the title at rest and of
// the update notice over it. KIV_UPDATE_GOLDEN=1 writes the pictures anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Src/core/KivDeviceKind.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivTex.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameSettings.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/play/GameMgr.h"
#include "game/play/SaveGame.h"
#include "game/screens/DevDialogs.h"
#include "game/screens/TitleLogos.h"
#include "game/screens/TitleScreen.h"
#include "online/KivBillingMgr.h"
#include "online/UpdateMgr.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/window/Dialog.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/GoldenImage.h"

namespace kivtest {
namespace {

constexpr int kTolerance = 3;

class TitleScreenTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    std::snprintf(m_szOldDataPath, sizeof(m_szOldDataPath), "%s", g_sUserDataPath);
    std::snprintf(g_sUserDataPath, kKivUserDataPathSize, "%s/", m_TempDir.Path("").c_str());
    g_UpdateMgr.Term();
    ResetTitleRunFlags();
    AddStrings(
        "[string]\nID=KIS_TITLE_WELCOME_USER\nval=Welcome,\n"
        "[string]\nID=KIS_BODY_DELETE_USER\nval=Delete the player {$Name}?\n");
    AddUser("Ada");
  }

  void TearDown() override {
    g_nDeviceKindOverride = 0;
    g_nPlatformKindOverride = 0;
    Kiv_ResetDeviceKind();
    g_UpdateMgr.Term();
    ResetTitleRunFlags();
    std::snprintf(g_sUserDataPath, kKivUserDataPathSize, "%s", m_szOldDataPath);
    ScreensTest::TearDown();
  }

  CTitleState* OpenTitle() {
    if (!g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0))
      return nullptr;
    return dynamic_cast<CTitleState*>(g_StateMgr.GetCurState());
  }

  // Frames of the manager whose posted commands are only collected, never delivered.
  std::vector<std::pair<uintptr_t, intptr_t>> CollectFrames(int nCount, uint32_t nMs = 20) {
    std::vector<std::pair<uintptr_t, intptr_t>> all;
    for (int i = 0; i < nCount; ++i) {
      m_Clock.Advance(nMs);
      m_Mgr.OnFrame();
      for (const auto& c : TakeCommands())
        all.push_back(c);
    }
    return all;
  }

  static int Count(const std::vector<std::pair<uintptr_t, intptr_t>>& commands, uintptr_t nId) {
    int n = 0;
    for (const auto& c : commands)
      n += c.first == nId ? 1 : 0;
    return n;
  }

  char m_szOldDataPath[kKivUserDataPathSize] = {};
};

TEST_F(TitleScreenTest, TheFirstButtonAndTheExitFollowTheSaveFileAndTheKindOfDevice) {
  const struct {
    const char* pszCase;
    int32_t nDeviceKind;
    int32_t nPlatformKind;
    bool bSave;
    int32_t nFirst;
    bool bExit;
  } kCases[] = {
      {"computer, no save", kDeviceKindComputer, kPlatformKindDesktop, false, kTitleCmdPlay, true},
      {"computer with a save", kDeviceKindComputer, kPlatformKindDesktop, true, kTitleCmdResume, true},
      {"-iPad with a save", kDeviceKindTablet, kPlatformKindHandheld, true, kTitleCmdPlay, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    g_nDeviceKindOverride = c.nDeviceKind;
    g_nPlatformKindOverride = c.nPlatformKind;
    std::remove(GetSaveFilePath().c_str());
    if (c.bSave)
      std::ofstream(GetSaveFilePath()) << "saved";
    ASSERT_NE(OpenTitle(), nullptr);
    const int32_t nOther = c.nFirst == kTitleCmdPlay ? kTitleCmdResume : kTitleCmdPlay;
    EXPECT_NE(g_TitleGuiList.FindCtrl(c.nFirst), nullptr);
    EXPECT_EQ(g_TitleGuiList.FindCtrl(nOther), nullptr);
    EXPECT_EQ(g_TitleGuiList.FindCtrl(kTitleCmdExit) != nullptr, c.bExit);
    EXPECT_NE(g_TitleGuiList.FindCtrl(kTitleCmdAwards), nullptr);
    // The options button carries no id of its own; its command is what it answers to.
    EXPECT_NE(g_TitleGuiList.FindCtrl(0), nullptr);
    // A computer never offers more games, whatever the build says.
    if (c.nDeviceKind == kDeviceKindComputer) {
      EXPECT_EQ(g_TitleGuiList.FindCtrl(kTitleCmdMoreGames), nullptr);
    }
    g_StateMgr.Term();
    g_StateMgr.Init(nullptr);
  }
  std::remove(GetSaveFilePath().c_str());
}

TEST_F(TitleScreenTest, TheWelcomeLineShrinksForLongNames) {
  ASSERT_NE(OpenTitle(), nullptr);
  auto* pTitle = dynamic_cast<CTitleState*>(g_StateMgr.GetCurState());
  ASSERT_NE(pTitle, nullptr);
  EXPECT_EQ(pTitle->GetWelcomeTextSize(), 1200);
  EXPECT_TRUE(pTitle->DrawTitleVersion());
  const struct {
    int nLength;
    int32_t nSize;
  } kCases[] = {{14, 1200}, {15, 1100}, {20, 1100}, {21, 1000}, {24, 1000}, {25, 950}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.nLength);
    std::memset(g_CurrentUser.Name, 0, sizeof(g_CurrentUser.Name));
    std::memset(g_CurrentUser.Name, 'W', static_cast<size_t>(c.nLength));
    EXPECT_TRUE(pTitle->DrawTitleWelcome());
    EXPECT_EQ(pTitle->GetWelcomeTextSize(), c.nSize);
  }
}

TEST_F(TitleScreenTest, TheUpdateNoticesAreConsideredOncePerRunOverTwoVisits) {
  g_UpdateMgr.m_bUrl = true;
  g_UpdateMgr.m_sBuildUrl = "https://vellacor.invalid/update";
  g_UpdateMgr.m_sBuildText = "A new build is ready.";
  g_UpdateMgr.m_bMessage = true;
  g_UpdateMgr.m_sMessage = "The town fair opens on Friday.";
  ASSERT_NE(OpenTitle(), nullptr);
  TakeCommands();
  // 300 ms of title time pass before the offer, 1500 ms before the message.
  auto commands = CollectFrames(14);
  EXPECT_EQ(Count(commands, kTitleCmdUpdateOffer), 0);
  commands = CollectFrames(6);
  EXPECT_EQ(Count(commands, kTitleCmdUpdateOffer), 1);
  EXPECT_EQ(Count(commands, kTitleCmdServerMessage), 0);
  commands = CollectFrames(70);
  EXPECT_EQ(Count(commands, kTitleCmdUpdateOffer), 0);
  EXPECT_EQ(Count(commands, kTitleCmdServerMessage), 1);
  EXPECT_TRUE(WasTitleUpdateOfferConsidered());
  EXPECT_TRUE(WasTitleServerMessageConsidered());

  // A second visit in the same run says nothing again.
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdProgress, 0, 0, 0));
  ASSERT_NE(OpenTitle(), nullptr);
  TakeCommands();
  commands = CollectFrames(100);
  EXPECT_EQ(Count(commands, kTitleCmdUpdateOffer), 0);
  EXPECT_EQ(Count(commands, kTitleCmdServerMessage), 0);
}

TEST_F(TitleScreenTest, AFirstVisitTooShortLeavesTheMessageForTheNextVisit) {
  g_UpdateMgr.m_bMessage = true;
  g_UpdateMgr.m_sMessage = "Hello";
  ASSERT_NE(OpenTitle(), nullptr);
  TakeCommands();
  EXPECT_EQ(Count(CollectFrames(20), kTitleCmdServerMessage), 0);
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdProgress, 0, 0, 0));
  ASSERT_NE(OpenTitle(), nullptr);
  TakeCommands();
  EXPECT_EQ(Count(CollectFrames(80), kTitleCmdServerMessage), 1);
}

TEST_F(TitleScreenTest, TheServerMessageRemembersItsSerial) {
  g_UpdateMgr.m_bMessage = true;
  g_UpdateMgr.m_nMessageSerial = 17;
  g_UpdateMgr.m_sMessage = "Hello";
  ASSERT_NE(OpenTitle(), nullptr);
  EXPECT_TRUE(m_Mgr.OnCommand(0, kTitleCmdServerMessage, 0));
  EXPECT_EQ(IniValue("Misc", "ServerMessageSerial"), "17");
  EXPECT_NE(g_StateMgr.GetSuspendedState(), nullptr);
}

TEST_F(TitleScreenTest, AnUpdateAddressIsOpenedOnlyWhenItIsAWebAddress) {
  g_UpdateMgr.m_bUrl = true;
  g_UpdateMgr.m_bBuildRequired = true;
  g_UpdateMgr.m_sBuildUrl = "file:///etc/passwd";
  ASSERT_NE(OpenTitle(), nullptr);
  TakeCommands();
  EXPECT_TRUE(m_Mgr.OnCommand(0, kTitleCmdUpdateAnswer, 0));
  // Refused: the game does not close for an address it would not open.
  EXPECT_TRUE(TakeCommands(plat::WM_CLOSE).empty());
}

TEST_F(TitleScreenTest, DeletingAPlayerHappensOnlyAfterYes) {
  AddUser("Bertrand");
  ASSERT_EQ(g_UserMgr.m_nCount, 2);
  CTitleState* pTitle = OpenTitle();
  ASSERT_NE(pTitle, nullptr);
  TakeCommands();
  // The player list asks to delete the current player: the question comes first.
  EXPECT_TRUE(m_Mgr.OnCommand(0, 40184, 40182));
  ASSERT_TRUE(RunUntilInteractive());
  EXPECT_EQ(g_UserMgr.m_nCount, 2);
  EXPECT_NE(g_Wap.m_pImageMgr->GetImage("GAME_DIALOGS_HEADERS_DELETEPROFILE", 1), nullptr);

  // The question's answers, as the title receives them once the dialog has closed.
  g_LastDialogButton = 53107;
  EXPECT_TRUE(pTitle->OnCommand(0, 53000, 40186));
  EXPECT_EQ(g_UserMgr.m_nCount, 2);
  EXPECT_STREQ(g_CurrentUser.Name, "Bertrand");

  g_LastDialogButton = 53106;
  EXPECT_TRUE(pTitle->OnCommand(0, 53000, 40186));
  EXPECT_EQ(g_UserMgr.m_nCount, 1);
  EXPECT_STREQ(g_UserMgr.m_aUsers[0].Name, "Ada");
  EXPECT_STREQ(g_CurrentUser.Name, "Ada");
  // Whatever the answer, the player list comes back.
  EXPECT_EQ(Count(TakeCommands(), 40185), 2);
}

// The developer's level jump opens from Ctrl+Shift+L in the developer mode, and from Play when the features
// table says so; OK starts the typed level.
TEST_F(TitleScreenTest, TheDeveloperJumpsToALevelFromTheKeysOrFromPlay) {
  ASSERT_TRUE(g_TownMgr.Init());
  // A key held or let go as the player does it; a press's own messages are dropped (a release comes after the
  // jump's command, which stays queued for the check).
  auto setKey = [&](int nKey, bool bDown) {
    plat::InputEvent ev;
    ev.eKind = bDown ? plat::InputKind::KeyDown : plat::InputKind::KeyUp;
    ev.nVirtualKey = nKey;
    m_pSystem->InjectInput(ev);
    plat::WindowMessage msg;
    while (bDown && m_pSystem->PeekMessage(msg)) {
    }
  };
  const struct {
    const char* pszCase;
    bool bDevMode;
    bool bPlayJumps;
    bool bKeys;  // Ctrl+Shift+L, else the Play button's command
    bool bDialog;
  } kCases[] = {
      {"keys in the developer mode", true, false, true, true},
      {"keys without it", false, false, true, false},
      {"Play with the setting", false, true, false, true},
      {"Play without it", true, false, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    g_GameMgr.m_bDevMode = c.bDevMode;
    g_FeatureMgr.m_bDevPlayButtonDoesGotoLevel = c.bPlayJumps;
    g_nStartLevel = 1;
    plat::ClearDialogScripts();
    plat::ClearDialogRecords();
    plat::QueueDialogScript(kGotoLevelDialog,
                            {plat::DialogInput::ClickOn(kIdcLevelNumber), plat::DialogInput::Press('A', false, true),
                             plat::DialogInput::Type("3"), plat::DialogInput::ClickOn(plat::IDOK)});
    ASSERT_NE(OpenTitle(), nullptr);
    TakeCommands();
    if (c.bKeys) {
      setKey(plat::VK_LCONTROL, true);
      setKey(plat::VK_LSHIFT, true);
      EXPECT_EQ(m_Mgr.OnKeyDown('L', 0), c.bDevMode);
      setKey(plat::VK_LCONTROL, false);
      setKey(plat::VK_LSHIFT, false);
    } else {
      // Play waits a quarter of a second on the clock first: a ticking thread lets the wait end.
      std::atomic<bool> bPlayed{false};
      std::thread ticker([&] {
        while (!bPlayed)
          m_Clock.Advance(1);
      });
      EXPECT_TRUE(m_Mgr.OnCommand(0, kTitleCmdPlay, 0));
      bPlayed = true;
      ticker.join();
    }
    const auto commands = TakeCommands();
    EXPECT_EQ(plat::GetDialogRecords().size(), c.bDialog ? 1u : 0u);
    if (c.bDialog) {
      EXPECT_EQ(g_nStartLevel, 3);
      EXPECT_EQ(commands, (std::vector<std::pair<uintptr_t, intptr_t>>{{40006, 0}}));
    } else {
      EXPECT_EQ(g_nStartLevel, 1);
      EXPECT_EQ(commands.empty(), c.bKeys);
      EXPECT_EQ(Count(commands, 40037), c.bKeys ? 0 : 1);
    }
  }
  g_GameMgr.m_bDevMode = false;
  g_FeatureMgr.m_bDevPlayButtonDoesGotoLevel = false;
  g_nStartLevel = 1;
  plat::ClearDialogScripts();
  plat::ClearDialogRecords();
  g_TownMgr.Term();
}

TEST_F(TitleScreenTest, TheLogosEnterThroughTheirOwnLogicsAndComeToRest) {
  ASSERT_NE(OpenTitle(), nullptr);
  CSprite* pLogo = g_Wap.m_pDynamicMgr->FindSpriteById(kTitleLogoSpriteId);
  CSprite* pWorld = g_Wap.m_pDynamicMgr->FindSpriteById(kTitleLogoWorldSpriteId);
  ASSERT_NE(pLogo, nullptr);
  ASSERT_NE(pWorld, nullptr);
  EXPECT_EQ(pLogo->m_pLogic->m_pCallback, &TitleLogoVellacorLogic);
  EXPECT_EQ(pWorld->m_pLogic->m_pCallback, &TitleLogoWorldLogic);
  int32_t nLowestY = -1000;
  float fBiggest = 0.0f;
  bool bLogoShownEarly = false;
  for (int i = 0; i < 120; ++i) {
    CollectFrames(1);
    const bool bShown = (pLogo->m_uDrawFlags & kVisualDrawHidden) == 0;
    if (bShown && pLogo->m_nY == kTitleLogoStartY && pLogo->m_pLogic->m_nState == kTitleLogoStateEnter)
      bLogoShownEarly = true;
    nLowestY = std::max(nLowestY, pLogo->m_nY);
    fBiggest = std::max(fBiggest, pWorld->m_fScaleX);
  }
  EXPECT_FALSE(bLogoShownEarly) << "hidden until its entrance";
  // The drop overshoots its place and settles back; the town's sign swells past its size and settles too.
  EXPECT_GT(nLowestY, kTitleLogoY);
  EXPECT_GT(fBiggest, 1.05f);
  EXPECT_EQ(pLogo->m_pLogic->m_nState, kTitleLogoStateRest);
  EXPECT_EQ(pLogo->m_nX, kTitleLogoX);
  EXPECT_EQ(pLogo->m_nY, kTitleLogoY);
  EXPECT_EQ(pWorld->m_pLogic->m_nState, kTitleLogoStateRest);
  EXPECT_EQ(pWorld->m_nY, kTitleLogoWorldY);
  EXPECT_FLOAT_EQ(pWorld->m_fScaleX, 1.0f);
  EXPECT_EQ(pWorld->m_uDrawFlags & kVisualDrawHidden, 0u);
}

TEST_F(TitleScreenTest, TheTabletLayoutsMoreGamesSignPeeksOutBesideTheMakersButton) {
  g_nDeviceKindOverride = kDeviceKindTablet;
  g_nPlatformKindOverride = kPlatformKindHandheld;
  g_BuildSettings.m_bMoreGamesButton = true;
  g_BuildSettings.m_bMorvaneButton = true;
  ASSERT_NE(OpenTitle(), nullptr);
  CSprite* pSign = nullptr;
  for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
    if (p->m_pLogic != nullptr && p->m_pLogic->m_pCallback == &TitleMorvaneLogoMoreGamesSignLogic)
      pSign = static_cast<CSprite*>(p);
  ASSERT_NE(pSign, nullptr);
  EXPECT_EQ(pSign->m_nZ, 9);
  CollectFrames(1);
  EXPECT_NE(pSign->m_uDrawFlags & kVisualDrawHidden, 0u) << "hidden behind the button at first";
  const int32_t x0 = pSign->m_nX;
  const int32_t y0 = pSign->m_nY;
  EXPECT_EQ(x0, 929 - 28);
  EXPECT_EQ(y0, 713 + 30);
  CollectFrames(100);  // 2 s: out after 1.25 s and 0.4 s of moving
  EXPECT_EQ(pSign->m_uDrawFlags & kVisualDrawHidden, 0u);
  EXPECT_EQ(pSign->m_nX, x0 + 53);
  EXPECT_EQ(pSign->m_nY, y0 - 80);
  g_BuildSettings.m_bMoreGamesButton = false;
  g_BuildSettings.m_bMorvaneButton = false;
}

// On a computer the side column at the screen's right holds the buttons the build turns on (more games never, on
// a computer): none by default, tell-a-friend when the build asks for it, shown after its start delay and opening
// the tell-a-friend dialog; away from a computer there is no column.
TEST_F(TitleScreenTest, TheSideColumnHoldsTellAFriendWhenTheBuildTurnsItOn) {
  const BuildSettings saved = g_BuildSettings;
  ASSERT_NE(OpenTitle(), nullptr);
  EXPECT_EQ(g_TitleGuiList.FindCtrl(kTitleCmdTellFriend), nullptr) << "off by default";

  g_BuildSettings.m_bTellFriendButton = true;
  g_BuildSettings.m_bMoreGamesButton = true;
  ASSERT_NE(OpenTitle(), nullptr);
  EXPECT_EQ(g_TitleGuiList.FindCtrl(kTitleCmdMoreGames), nullptr);
  auto* pTell = dynamic_cast<CKivGuiWapButtonCtrl*>(g_TitleGuiList.FindCtrl(kTitleCmdTellFriend));
  ASSERT_NE(pTell, nullptr);
  EXPECT_NEAR(pTell->m_nCentreX, 1023 - 68, 1);
  EXPECT_NEAR(pTell->m_nCentreY, 570, 1);
  CollectFrames(50);  // 1 s: still waiting
  EXPECT_NE(pTell->GetSprite()->m_uDrawFlags & kVisualDrawHidden, 0u);
  CollectFrames(50);
  EXPECT_EQ(pTell->GetSprite()->m_uDrawFlags & kVisualDrawHidden, 0u);
  Click(pTell->m_nCentreX, pTell->m_nCentreY);
  Pump();
  ASSERT_TRUE(RunUntilInteractive());
  auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
  ASSERT_NE(pDialog, nullptr);
  EXPECT_EQ(pDialog->GetType(), 59);
  g_StateMgr.Term();
  g_StateMgr.Init(nullptr);

  g_nDeviceKindOverride = kDeviceKindTablet;
  g_nPlatformKindOverride = kPlatformKindHandheld;
  ASSERT_NE(OpenTitle(), nullptr);
  EXPECT_EQ(g_TitleGuiList.FindCtrl(kTitleCmdTellFriend), nullptr);
  g_BuildSettings = saved;
}

// The second logo stands with its left edge 30 pixels in and its foot on the street's edge, or where the build
// places it; a build that turns it off has none.
TEST_F(TitleScreenTest, TheSecondLogoStandsBottomLeftUnlessTheBuildPlacesItOrTurnsItOff) {
  const BuildSettings saved = g_BuildSettings;
  const struct {
    const char* pszCase;
    bool bDo;
    int32_t nX, nY;
  } kCases[] = {{"the default place", true, 0, 0}, {"placed by the build", true, 300, 650}, {"off", false, 0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    g_BuildSettings.m_bDoTitleLogo2 = c.bDo;
    g_BuildSettings.m_nTitleLogo2X = c.nX;
    g_BuildSettings.m_nTitleLogo2Y = c.nY;
    ASSERT_NE(OpenTitle(), nullptr);
    CSprite* pLogo2 = g_Wap.m_pDynamicMgr->FindSpriteById(kTitleLogo2SpriteId);
    if (!c.bDo) {
      EXPECT_EQ(pLogo2, nullptr);
    } else {
      ASSERT_NE(pLogo2, nullptr);
      CImage* pImage = g_Wap.m_pImageMgr->GetImage("TITLE_LOGO2", 1);
      ASSERT_NE(pImage, nullptr);
      EXPECT_EQ(pLogo2->m_nZ, 10);
      if (c.nX == 0) {
        EXPECT_EQ(pLogo2->m_nX - pImage->m_nCentreX, 30);
        EXPECT_EQ(pLogo2->m_nY - pImage->m_nCentreY + pImage->m_nHeight, 746);
      } else {
        EXPECT_EQ(pLogo2->m_nX, c.nX);
        EXPECT_EQ(pLogo2->m_nY, c.nY);
      }
    }
    g_StateMgr.Term();
    g_StateMgr.Init(nullptr);
  }
  g_BuildSettings = saved;
}

// The pixels of a frame of an image set.
std::vector<uint32_t> FramePixels(CImage* pImage) {
  std::vector<uint32_t> pixels;
  CKivTexLock lock;
  if (pImage == nullptr || pImage->GetTexture() == nullptr ||
      !pImage->GetTexture()->LockRect(&lock, kKivTexLockReadOnly, nullptr))
    return pixels;
  for (int32_t y = 0; y < lock.GetHeight(); ++y)
    for (int32_t x = 0; x < lock.GetWidth(); ++x)
      pixels.push_back(lock.GetRow(y)[x]);
  pImage->GetTexture()->UnlockRect(&lock);
  return pixels;
}

// An account the payment client learns while the title shows is written into the version line at the next
// frame, once: a later change waits for the next visit.
TEST_F(TitleScreenTest, AnAccountThatArrivesWhileTheTitleShowsIsWrittenIntoTheVersionLineOnce) {
  const CBillingInstallRecord saved = g_BillingMgr.m_Record;
  g_BillingMgr.m_Record.sInstallGuid = "4F1C2A7E-0000-4000-8000-000000000001";
  g_BillingMgr.m_Record.sAccountId.clear();
  ASSERT_NE(OpenTitle(), nullptr);
  CImage* pLine = g_Wap.m_pImageMgr->GetImage("TITLE_VERSION", 1);
  ASSERT_NE(pLine, nullptr);
  CollectFrames(3);
  const std::vector<uint32_t> without = FramePixels(pLine);
  ASSERT_FALSE(without.empty());
  g_BillingMgr.m_Record.sAccountId = "player-7731";
  CollectFrames(1);
  const std::vector<uint32_t> with = FramePixels(pLine);
  EXPECT_NE(with, without);
  EXPECT_NE(g_TitleGuiList.FindCtrl(kTitleCmdPlay), nullptr) << "the buttons are built anew";
  g_BillingMgr.m_Record.sAccountId = "someone-else-entirely";
  CollectFrames(3);
  EXPECT_EQ(FramePixels(pLine), with);
  g_BillingMgr.m_Record = saved;
}

// The connect button that comes late (after a failed automatic connect) waits the delay it was asked for.
TEST_F(TitleScreenTest, TheLateConnectButtonTakesTheStartDelayItIsGiven) {
  g_nDeviceKindOverride = kDeviceKindTablet;
  g_nPlatformKindOverride = kPlatformKindHandheld;
  const bool bAuto = g_GameOptions.m_bFacebookAutoConnect;
  g_GameOptions.m_bFacebookAutoConnect = true;
  ASSERT_NE(OpenTitle(), nullptr);
  ASSERT_EQ(g_TitleGuiList.FindCtrl(kTitleCmdFacebookConnect), nullptr);
  EXPECT_TRUE(m_Mgr.OnCommand(0, 43294, 700));
  auto* pButton = dynamic_cast<CKivGuiWapButtonCtrl*>(g_TitleGuiList.FindCtrl(kTitleCmdFacebookConnect));
  ASSERT_NE(pButton, nullptr);
  ASSERT_NE(pButton->GetSprite(), nullptr);
  ASSERT_NE(pButton->GetSprite()->m_pLogic, nullptr);
  EXPECT_EQ(pButton->GetSprite()->m_pLogic->m_uDelay, 700u);
  g_GameOptions.m_bFacebookAutoConnect = bAuto;
}

// ---- pictures// ---- pictures

void ExpectGolden(const char* pszName) {
  plat::GfxImage picture;
  ASSERT_EQ(g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
  EXPECT_TRUE(MatchesGolden(picture, std::string("screens/") + pszName, kTolerance));
}

TEST_F(TitleScreenTest, TheTitleAtRest) {
  std::snprintf(g_CurrentUser.Name, sizeof(g_CurrentUser.Name), "Ada");
  ASSERT_NE(OpenTitle(), nullptr);
  // Past the fade and both logos' entrances.
  CollectFrames(100);
  ExpectGolden("title_at_rest.png");
}

// Away from a computer the options button shares the bottom row with Connect, or with Play when there is no
// Connect: it stands beside that button, never over it. The tablet's title with Connect is the picture.
TEST_F(TitleScreenTest, TheTabletsOptionsStandBesideConnectOrPlayNotOverIt) {
  g_nDeviceKindOverride = kDeviceKindTablet;
  g_nPlatformKindOverride = kPlatformKindHandheld;
  const bool bAuto = g_GameOptions.m_bFacebookAutoConnect;
  std::snprintf(g_CurrentUser.Name, sizeof(g_CurrentUser.Name), "Ada");
  for (const bool bConnect : {false, true}) {
    SCOPED_TRACE(bConnect ? "with Connect" : "without Connect");
    g_GameOptions.m_bFacebookAutoConnect = !bConnect;
    ASSERT_NE(OpenTitle(), nullptr);
    const CKivGuiCtrl* pBeside = g_TitleGuiList.FindCtrl(bConnect ? kTitleCmdFacebookConnect : kTitleCmdPlay);
    const CKivGuiCtrl* pOptions = g_TitleGuiList.FindCtrl(0);
    ASSERT_NE(pBeside, nullptr);
    ASSERT_NE(pOptions, nullptr);
    EXPECT_GT(pOptions->m_nLeft, pBeside->m_nRight);
    EXPECT_LE(pOptions->m_nRight, 1023);
    EXPECT_EQ(pOptions->m_nCentreY, pBeside->m_nCentreY) << "in the same row";
    // The edition's seal stands clear of every button.
    const CSprite* pSeal = g_Wap.m_pDynamicMgr->FindSpriteById(kTitleLogo2SpriteId);
    ASSERT_TRUE(pSeal != nullptr && pSeal->GetImage() != nullptr);
    const CImage* pImage = pSeal->GetImage();
    const int32_t nSealLeft = pSeal->m_nX + pImage->m_nOffsetX - pImage->m_nCentreX;
    const int32_t nSealTop = pSeal->m_nY + pImage->m_nOffsetY - pImage->m_nCentreY;
    for (int32_t i = 0; i < g_TitleGuiList.GetCount(); ++i) {
      const CKivGuiCtrl* p = g_TitleGuiList.GetAt(i);
      EXPECT_FALSE(p->m_nLeft < nSealLeft + pImage->m_nWidth && nSealLeft < p->m_nRight &&
                   p->m_nTop < nSealTop + pImage->m_nHeight && nSealTop < p->m_nBottom)
          << "button " << p->m_nId << " stands over the seal";
    }
    if (bConnect) {
      CollectFrames(100);
      ExpectGolden("title_tablet_connect.png");
    }
    g_StateMgr.Term();
    g_StateMgr.Init(nullptr);
  }
  g_GameOptions.m_bFacebookAutoConnect = bAuto;
}

TEST_F(TitleScreenTest, TheUpdateNoticeOverTheTitle) {
  g_UpdateMgr.m_bUrl = true;
  g_UpdateMgr.m_sBuildUrl = "https://vellacor.invalid/update";
  g_UpdateMgr.m_sBuildText = "A new version of Vellacor is ready, with two new towns. Download it now?";
  ASSERT_NE(OpenTitle(), nullptr);
  Frames(100);
  ASSERT_TRUE(RunUntilInteractive());
  Frames(5);
  ExpectGolden("update_notice.png");
}

}  // namespace
}  // namespace kivtest
