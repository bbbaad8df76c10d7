// The player dialogs as a player uses them: the e-mail capture typed into and submitted (the address at the
// loopback server), the new player's name with good and blank names, and the player list's buttons, clicks
// and double clicks, its rebuilt name plate and the list as drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivTex.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "game/base/GameSettings.h"
#include "game/base/UserMgr.h"
#include "game/screens/Dialogs.h"
#include "game/screens/StateMgr.h"
#include "game/screens/WebLinks.h"
#include "game/world/SoundCues.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/Random.h"
#include "platform/window/Window.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LoopbackHttpServer.h"

namespace kivtest {
namespace {

constexpr int kTolerance = 3;

bool BadClickPlayed() {
  return std::find(g_SoundCueCalls.begin(), g_SoundCueCalls.end(), "PlayBadClickSound") != g_SoundCueCalls.end();
}

class UserDialogsTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ClearUserList();
    ResetUserProfile(&g_CurrentUser);
    for (const char* pszName : {"Ada", "Bertrand", "Cleo"})
      ASSERT_TRUE(AddUser(pszName));
    CopyUserProfile(&g_CurrentUser, &g_UserMgr.m_aUsers[0]);
    g_GameOptions = GameOptions{};
    g_SoundCueCalls.clear();
    // The dialogs open over the title at rest, as in the game.
    // The title's twinkles come from the program's generator: the same ones whatever ran before.
    plat::SeedRandom(7);
    ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
    Frames(50);
    m_Delivered.clear();
  }

  void TearDown() override {
    ClearUserList();
    ResetUserProfile(&g_CurrentUser);
    g_GameOptions = GameOptions{};
    ScreensTest::TearDown();
  }

  template <typename T>
  T* Open(int32_t nKind) {
    if (!PushDialogOfKind(nKind, 1, 1) || !RunUntilInteractive())
      return nullptr;
    return dynamic_cast<T*>(g_StateMgr.GetCurState());
  }

  void Type(const std::string& sText) {
    for (char c : sText)
      m_Mgr.OnChar(static_cast<uint8_t>(c), 0);
  }

  void Press(int nKey) {
    m_Mgr.OnKeyDown(static_cast<uintptr_t>(nKey), 0);
    Pump();
  }

  // A click on a control of the open dialog, at its centre.
  bool ClickControl(int32_t nId) {
    auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
    CKivGuiCtrl* pCtrl = pDialog != nullptr ? pDialog->GetCtrlList().FindCtrl(nId) : nullptr;
    if (pCtrl == nullptr)
      return false;
    Click(pCtrl->m_nCentreX, pCtrl->m_nCentreY);
    Pump();
    return true;
  }

  // Runs frames until the command was delivered (at most three seconds).
  bool RunUntilDelivered(uintptr_t nCommand, intptr_t nParam) {
    for (int i = 0; i < 150 && !Delivered(nCommand, nParam); ++i)
      Frames(1);
    return Delivered(nCommand, nParam);
  }

  // Escape on every dialog the title opens in answer, until none is up.
  void DismissDialogs() {
    for (int n = 0; n < 6; ++n) {
      auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
      if (pDialog == nullptr)
        return;
      ASSERT_TRUE(RunUntilInteractive());
      Press(plat::VK_ESCAPE);
      for (int i = 0; i < 100 && g_StateMgr.GetCurState() == pDialog; ++i)
        Frames(1);
    }
  }

  bool Delivered(uintptr_t nCommand, intptr_t nParam) const { return WasDelivered(plat::WM_COMMAND, nCommand, nParam); }

  void ExpectScreenGolden(const char* pszName) {
    plat::GfxImage picture;
    ASSERT_EQ(g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
    EXPECT_TRUE(MatchesGolden(picture, std::string("screens/") + pszName, kTolerance));
  }
};

// ---- e-mail capture

TEST_F(UserDialogsTest, TheEmailCaptureTakesOnlyAValidAddress) {
  const struct {
    const char* pszTyped;
    bool bValid;
  } kCases[] = {
      {"ann@town.io", true},
      {"a@b.c", false},          // five characters
      {"ann@town", false},       // no dot
      {"ann town@x.io", false},  // a blank
      {"ann,b@x.io", false},     // a comma
      {"", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszTyped);
    g_GameOptions.m_szEmail[0] = '\0';
    g_SoundCueCalls.clear();
    m_Delivered.clear();
    auto* pDialog = Open<CDialogEmailCaptureState>(58);
    ASSERT_NE(pDialog, nullptr);
    ASSERT_EQ(pDialog->GetFieldCount(), 1);
    EXPECT_TRUE(pDialog->GetField(0)->bFocused);
    Type(c.pszTyped);
    EXPECT_STREQ(pDialog->GetFieldText(1), c.pszTyped);
    Press(plat::VK_RETURN);
    Frames(2);
    if (c.bValid) {
      ASSERT_TRUE(RunUntilClosed());
      EXPECT_FALSE(BadClickPlayed());
      EXPECT_STREQ(g_GameOptions.m_szEmail, c.pszTyped);
      EXPECT_TRUE(std::any_of(m_Delivered.begin(), m_Delivered.end(),
                              [](const kivtest::Delivered& d) { return d.wParam == 40087; }));
    } else {
      EXPECT_TRUE(BadClickPlayed());
      EXPECT_EQ(g_StateMgr.GetCurState(), pDialog);
      EXPECT_STREQ(g_GameOptions.m_szEmail, "");
      // No thanks closes it with the default result and stores nothing.
      ASSERT_TRUE(ClickControl(53117));
      ASSERT_TRUE(RunUntilClosed());
      EXPECT_TRUE(Delivered(53000, 53117));
      EXPECT_STREQ(g_GameOptions.m_szEmail, "");
    }
  }
}

class EmailCaptureRunTest : public UserDialogsTest {
protected:
  void SetUp() override {
    UserDialogsTest::SetUp();
    ASSERT_TRUE(m_Server.IsListening());
    m_SavedBuild = g_BuildSettings;
    g_BuildSettings.SetDefaults();
    g_BuildSettings.m_bDoEmailCapture = true;
    g_BuildSettings.m_bRedundantEmailPost = false;
    std::snprintf(g_BuildSettings.m_szEmailServer, kBuildTextSize, "%s", "mail.vellacor.test");
    m_Server.RouteHost("mail.vellacor.test");
    m_Server.SetDefaultReply({200, "OK"});
  }
  void TearDown() override {
    g_EmailPost.Term();
    g_BuildSettings = m_SavedBuild;
    UserDialogsTest::TearDown();
  }

  LoopbackHttpServer m_Server;
  BuildSettings m_SavedBuild{};
};

TEST_F(EmailCaptureRunTest, SubmitPostsTheAddressOnceEncodedAndOfflineClosesAtOnce) {
  for (const bool bOnline : {true, false}) {
    SCOPED_TRACE(bOnline ? "online" : "offline");
    g_GameOptions = GameOptions{};
    if (bOnline)
      ASSERT_TRUE(g_EmailPost.InitManual("curl"));
    else
      g_EmailPost.Term();
    const size_t nBefore = m_Server.CountRequests();
    // The game manager opens the dialog on 40088.
    m_Mgr.OnCommand(0, 40088, 0);
    ASSERT_TRUE(RunUntilInteractive());
    Type("ann+b&c@town.io");
    ASSERT_TRUE(ClickControl(53112));
    // The dialog closes in its own slide, whatever the network does; 40087 posts the address.
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_TRUE(g_GameOptions.m_bEmailPosted);
    if (!bOnline) {
      EXPECT_EQ(m_Server.CountRequests(), nBefore);
      continue;
    }
    for (int i = 0; i < 5000 && m_Server.CountRequests() < nBefore + 1; ++i) {
      g_EmailPost.DoUpdateThread();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 50; ++i)
      g_EmailPost.DoUpdateThread();
    const std::vector<LoopbackRequest> requests = m_Server.GetRequests();
    ASSERT_EQ(requests.size(), nBefore + 1);
    EXPECT_EQ(requests.back().sMethod, "POST");
    EXPECT_NE(requests.back().sBody.find("email=ann%2Bb%26c%40town.io&"), std::string::npos) << requests.back().sBody;
  }
}

// ---- the new player's name

TEST_F(UserDialogsTest, ANameSelectsOrAddsThePlayerAndABlankOneGoesBackToTheList) {
  const struct {
    const char* pszTyped;
    intptr_t nResult;
    bool bBadClick;
    int32_t nUsers;
    const char* pszCurrent;
  } kCases[] = {
      {"", 40042, true, 3, "Ada"},
      {"   ", 40042, true, 3, "Ada"},
      {"cleo", 40180, false, 3, "Cleo"},  // names compare ignoring case
      {"Dora", 40180, false, 4, "Dora"},
      // The field stops where a profile's name does, so the same long name typed again is the same player.
      {"Wilhelmina Featherstonehaugh", 40180, false, 5, "Wilhelmina Featherstoneha"},
      {"Wilhelmina Featherstonehaugh", 40180, false, 5, "Wilhelmina Featherstoneha"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("\"") + c.pszTyped + "\"");
    CopyUserProfile(&g_CurrentUser, &g_UserMgr.m_aUsers[0]);
    g_SoundCueCalls.clear();
    m_Delivered.clear();
    auto* pDialog = Open<CDialogUserNameState>(62);
    ASSERT_NE(pDialog, nullptr);
    Type(c.pszTyped);
    EXPECT_EQ(std::string(pDialog->GetFieldText(1)), std::string(c.pszTyped).substr(0, kUserNameSize - 1));
    ASSERT_TRUE(ClickControl(kDialogButtonOk));
    ASSERT_TRUE(RunUntilDelivered(40179, c.nResult));
    EXPECT_EQ(BadClickPlayed(), c.bBadClick);
    EXPECT_EQ(g_UserMgr.m_nCount, c.nUsers);
    EXPECT_STREQ(g_CurrentUser.Name, c.pszCurrent);
    // The title answers a blank name with the list again.
    Frames(2);
    EXPECT_EQ(GetCurrentStateType(), c.nResult == 40042 ? 63 : kStateIdTitle);
    DismissDialogs();
  }
  // Cancel goes back to the list as well.
  m_Delivered.clear();
  ASSERT_NE(Open<CDialogUserNameState>(62), nullptr);
  Type("Eve");
  Press(plat::VK_ESCAPE);
  EXPECT_TRUE(RunUntilDelivered(40179, 40042));
  EXPECT_EQ(g_UserMgr.m_nCount, 5);
  DismissDialogs();
}

// A player chosen by typing a name, an existing one or a new one, leaves the player who was current with what it
// had: chosen again by name, it has it back.
TEST_F(UserDialogsTest, ATypedNameKeepsWhatTheLeavingPlayerHad) {
  for (const char* pszTyped : {"Bertrand", "Dora"}) {
    SCOPED_TRACE(pszTyped);
    for (const char* pszName : {pszTyped, "ada"}) {
      if (pszName != pszTyped) {
        EXPECT_EQ(g_CurrentUser.WorldPoints, 0) << "the chosen player has its own balance";
        EXPECT_EQ(g_CurrentUser.PurchasedFeatures[4], 0);
      } else {
        SwitchToUser(&g_UserMgr.m_aUsers[0]);
        g_CurrentUser.WorldPoints = 600;
        g_CurrentUser.PurchasedFeatures[4] = 1;
        g_CurrentUser.UserBlockDirty = 0;
      }
      m_Delivered.clear();
      auto* pDialog = Open<CDialogUserNameState>(62);
      ASSERT_NE(pDialog, nullptr);
      Type(pszName);
      ASSERT_TRUE(ClickControl(kDialogButtonOk));
      ASSERT_TRUE(RunUntilDelivered(40179, 40180));
      EXPECT_EQ(g_CurrentUser.UserBlockDirty, 1) << "the profile is written with the balance left";
      Frames(2);
      DismissDialogs();
    }
    EXPECT_STREQ(g_CurrentUser.Name, "Ada");
    EXPECT_EQ(g_CurrentUser.WorldPoints, 600);
    EXPECT_EQ(g_CurrentUser.PurchasedFeatures[4], 1);
  }
}

// ---- the player list

TEST_F(UserDialogsTest, ThePlayerListHasAButtonPerPlayerAndNewAndDeleteAnswerTheTitle) {
  for (const auto& [nButton, nResult] : {std::pair{53118, 40183}, std::pair{53119, 40182}, std::pair{53104, 53104}}) {
    SCOPED_TRACE(nButton);
    m_Delivered.clear();
    auto* pDialog = Open<CDialogUserListState>(63);
    ASSERT_NE(pDialog, nullptr);
    for (int32_t i = 0; i < 5; ++i) {
      CKivGuiCtrl* pButton = pDialog->GetCtrlList().FindCtrl(37501 + i);
      ASSERT_EQ(pButton != nullptr, i < 3) << i;
      if (pButton == nullptr)
        continue;
      EXPECT_EQ(pButton->m_uFlags & 0x10080u, 0x10080u);
      int32_t x = 0, y = 0;
      pDialog->PaneToScreen(253, 202 + 60 * i, &x, &y);
      EXPECT_EQ(pButton->m_nCentreX, x);
      EXPECT_EQ(pButton->m_nCentreY, y);
    }
    ASSERT_TRUE(ClickControl(nButton));
    EXPECT_TRUE(RunUntilDelivered(40184, nResult));
    DismissDialogs();
  }
}

// Enter picks nothing on the player list: it stays open until a button or Escape closes it.
TEST_F(UserDialogsTest, ThePlayerListIgnoresEnter) {
  auto* pDialog = Open<CDialogUserListState>(63);
  ASSERT_NE(pDialog, nullptr);
  Press(plat::VK_RETURN);
  Frames(10);
  EXPECT_EQ(g_StateMgr.GetCurState(), pDialog);
  EXPECT_FALSE(Delivered(40184, 53104));
  DismissDialogs();
}

TEST_F(UserDialogsTest, TwoClicks300MsApartAcceptTheListAnd400MsApartSelectTwice) {
  const struct {
    int nFrames;  // 20 ms each
    bool bAccepted;
  } kCases[] = {{15, true}, {20, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.nFrames * 20);
    CopyUserProfile(&g_CurrentUser, &g_UserMgr.m_aUsers[0]);
    m_Delivered.clear();
    auto* pDialog = Open<CDialogUserListState>(63);
    ASSERT_NE(pDialog, nullptr);
    CKivGuiCtrl* pOk = pDialog->GetCtrlList().FindCtrl(kDialogButtonOk);
    ASSERT_NE(pOk, nullptr);
    EXPECT_FALSE(pOk->IsBlinking());
    ASSERT_TRUE(ClickControl(37502));
    EXPECT_STREQ(g_CurrentUser.Name, "Bertrand");
    EXPECT_EQ(pDialog->m_nSelections, 1);
    // The first selection makes OK blink.
    pOk = pDialog->GetCtrlList().FindCtrl(kDialogButtonOk);
    EXPECT_TRUE(pOk->IsBlinking());
    // The plates are built again where they stood, in pane coordinates.
    int32_t x = 0, y = 0;
    pDialog->PaneToScreen(253, 262, &x, &y);
    CKivGuiCtrl* pPlate = pDialog->GetCtrlList().FindCtrl(37502);
    ASSERT_NE(pPlate, nullptr);
    EXPECT_EQ(pPlate->m_nCentreX, x);
    EXPECT_EQ(pPlate->m_nCentreY, y);
    // Only the first selection blinks it.
    pOk->StopBlink();
    Frames(c.nFrames);
    ASSERT_TRUE(ClickControl(37502));
    Frames(1);
    if (c.bAccepted) {
      EXPECT_TRUE(RunUntilDelivered(40184, 53104));
      EXPECT_STREQ(g_CurrentUser.Name, "Bertrand");
      DismissDialogs();
      continue;
    }
    EXPECT_EQ(g_StateMgr.GetCurState(), pDialog);
    EXPECT_EQ(pDialog->m_nSelections, 2);
    EXPECT_FALSE(pDialog->GetCtrlList().FindCtrl(kDialogButtonOk)->IsBlinking());
    // A quick click on another player selects it instead of accepting.
    ASSERT_TRUE(ClickControl(37503));
    Frames(1);
    EXPECT_EQ(g_StateMgr.GetCurState(), pDialog);
    EXPECT_STREQ(g_CurrentUser.Name, "Cleo");
    DismissDialogs();
  }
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

TEST_F(UserDialogsTest, ASelectedPlayersPlateIsRebuiltWithTheNameLit) {
  // 23 characters: the name is drawn smaller.
  std::snprintf(g_UserMgr.m_aUsers[1].Name, kUserNameSize, "%s", "Bertrand of Vellacorton");
  auto* pDialog = Open<CDialogUserListState>(63);
  ASSERT_NE(pDialog, nullptr);
  ASSERT_TRUE(ClickControl(37502));
  CImageSet* pSet = pDialog->GetScene()->m_pImageMgr->FindImageSet("DIALOGS_USERLIST_BUTTONS_USER1");
  ASSERT_NE(pSet, nullptr);
  for (int nFrame : {1, 4}) {
    CImage* pFrame = pSet->GetImage(nFrame);
    ASSERT_NE(pFrame, nullptr);
    const std::vector<uint32_t> pixels = FramePixels(pFrame);
    ASSERT_EQ(pixels.size(), size_t(pFrame->m_nWidth) * pFrame->m_nHeight);
    EXPECT_TRUE(MatchesGolden(pixels, pFrame->m_nWidth, pFrame->m_nHeight,
                              "screens/user_plate_selected_" + std::to_string(nFrame) + ".png", kTolerance));
  }
}

class UserListGoldenTest : public UserDialogsTest {};

TEST_F(UserListGoldenTest, ThePlayerListOverTheTitleAfterAPlayerWasChosen) {
  // The title's command that every way to the list takes.
  m_Mgr.OnCommand(0, 40185, 0);
  Pump();
  ASSERT_TRUE(RunUntilInteractive());
  ASSERT_EQ(GetCurrentStateType(), 63);
  ASSERT_TRUE(ClickControl(37503));
  Frames(5);
  ExpectScreenGolden("user_list.png");
}

}  // namespace
}  // namespace kivtest
