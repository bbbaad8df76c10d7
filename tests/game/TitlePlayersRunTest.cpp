// The title's way to the players, driven as a player drives it: a click on the welcome line opens the player list;
// a new player made there starts with its own balance, which the progress map's top bar shows, and switching back
// shows the first player's again; names as long as a player may type stay on their plates. Every player's balance
// outlives the program, whoever was chosen when it closed, and a settings file saved with a byte-order mark, or whose
// list cannot be read as written, keeps its players.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "game/base/FeatureMgr.h"
#include "game/base/MainWindow.h"
#include "game/base/NumberSprites.h"
#include "game/base/UserMgr.h"
#include "game/screens/DialogBase.h"
#include "game/screens/DialogParams.h"
#include "game/screens/Dialogs.h"
#include "game/screens/ProgressState.h"
#include "game/screens/StateMgr.h"
#include "game/screens/TitleScreen.h"
#include "platform/os/SystemInfo.h"
#include "tests/game/FrameClock.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/GoldenImage.h"

namespace {

constexpr uint32_t kWelcomeFrameMs = 50;
constexpr int32_t kUserListKind = 63;

class TitlePlayersRunTest : public kivtest::ProgramRunTest {};

TEST_F(TitlePlayersRunTest, AClickOnTheWelcomeLineOpensThePlayerList) {
  kivtest::CFrameClock clock;
  bool bClicked = false;
  int32_t nOpened = 0;
  kivtest::g_FrameScript = [&] {
    clock.Advance(kWelcomeFrameMs);
    kivtest::CloseDailySpinWheel();
    auto* pTitle = dynamic_cast<CTitleState*>(g_StateMgr.GetCurState());
    const CKivDisplayRenderViewFrame* pFrame = g_DisplayMgr != nullptr ? g_DisplayMgr->GetRenderViewFrame() : nullptr;
    if (!bClicked && pTitle != nullptr && (pFrame == nullptr || !pFrame->IsTransitionActive())) {
      const KivRect& rc = pTitle->GetWelcomeRect();
      ASSERT_LT(rc.nLeft, rc.nRight) << "the welcome line was drawn";
      kivtest::ClickAt((rc.nLeft + rc.nRight) / 2, (rc.nTop + rc.nBottom) / 2);
      bClicked = true;
      return;
    }
    auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
    if (bClicked && pDialog != nullptr && pDialog->IsInteractive()) {
      nOpened = pDialog->GetType();
      kivtest::CloseMainWindow();
    }
  };
  EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 3000, "null"), 0);
  kivtest::g_FrameScript = nullptr;
  EXPECT_TRUE(bClicked);
  EXPECT_EQ(nOpened, kUserListKind);
}

// The click on the centre of the list's control; false while it is not there.
bool ClickCtrl(CKivGuiCtrlList& list, int32_t nId) {
  const CKivGuiCtrl* pCtrl = list.FindCtrl(nId);
  if (pCtrl == nullptr)
    return false;
  kivtest::ClickAt(pCtrl->m_nCentreX, pCtrl->m_nCentreY);
  return true;
}

TEST_F(TitlePlayersRunTest, ANewPlayerShowsItsOwnBalanceAndSwitchingBackShowsTheFirstPlayers) {
  constexpr int32_t kNameKind = 62;
  constexpr int32_t kListNew = 53118;
  constexpr int32_t kFirstPlate = 37501;
  constexpr int32_t kFirstBalance = 7777;
  kivtest::CFrameClock clock;
  enum { kTitle, kList, kName, kNamed, kMap, kBackToTitle, kListAgain, kChosen, kDone } eStep = kTitle;
  std::string sFirst, sNamed;
  int32_t nNamedBalance = -1, nMapShows = -1, nBackBalance = -1, nStarting = -1;
  kivtest::g_FrameScript = [&] {
    clock.Advance(kWelcomeFrameMs);
    kivtest::CloseDailySpinWheel();
    auto* pTitle = dynamic_cast<CTitleState*>(g_StateMgr.GetCurState());
    auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
    const bool bReady = pDialog != nullptr && pDialog->IsInteractive();
    const CKivDisplayRenderViewFrame* pFrame = g_DisplayMgr != nullptr ? g_DisplayMgr->GetRenderViewFrame() : nullptr;
    const bool bTitleReady = pTitle != nullptr && (pFrame == nullptr || !pFrame->IsTransitionActive());
    switch (eStep) {
      case kTitle:
        if (bTitleReady) {
          // What the first player has earned in earlier sessions.
          g_CurrentUser.WorldPoints = kFirstBalance;
          sFirst = g_CurrentUser.Name;
          StoreCurrentUserAndSaveUsers();
          const KivRect& rc = pTitle->GetWelcomeRect();
          kivtest::ClickAt((rc.nLeft + rc.nRight) / 2, (rc.nTop + rc.nBottom) / 2);
          eStep = kList;
        }
        break;
      case kList:
        if (bReady && ClickCtrl(pDialog->GetCtrlList(), kListNew))
          eStep = kName;
        break;
      case kName:
        if (bReady && pDialog->GetType() == kNameKind) {
          for (char c : std::string("Bea"))
            plat::GetActiveWindowSystem()->PostMessage(g_hWnd, plat::WM_CHAR, static_cast<uint8_t>(c), 0);
          eStep = kNamed;
        }
        break;
      case kNamed:
        if (auto* pEdit = dynamic_cast<CDialogEditBase*>(pDialog); pEdit != nullptr && pEdit->IsInteractive() &&
                                                                   pEdit->GetFieldCount() > 0 &&
                                                                   std::string(pEdit->GetField(0)->szText) == "Bea")
          ClickCtrl(pEdit->GetCtrlList(), kDialogButtonOk);
        if (bTitleReady) {
          sNamed = g_CurrentUser.Name;
          nNamedBalance = g_CurrentUser.WorldPoints;
          nStarting = g_FeatureMgr.m_nWorldPointsStarting;
          ClickCtrl(g_TitleGuiList, kTitleCmdPlay);
          eStep = kMap;
        }
        break;
      case kMap:
        if (auto* pMap = dynamic_cast<CProgressState*>(g_StateMgr.GetCurState());
            pMap != nullptr && pMap->GetWorldPointsNumber() != nullptr) {
          nMapShows = pMap->GetWorldPointsNumber()->m_nValue;
          kivtest::PostWindowCommand(kCmdSwitchState, kStateIdTitle);
          eStep = kBackToTitle;
        }
        break;
      case kBackToTitle:
        if (bTitleReady) {
          const KivRect& rc = pTitle->GetWelcomeRect();
          kivtest::ClickAt((rc.nLeft + rc.nRight) / 2, (rc.nTop + rc.nBottom) / 2);
          eStep = kListAgain;
        }
        break;
      case kListAgain:
        // The first player's plate, then OK.
        if (bReady && ClickCtrl(pDialog->GetCtrlList(), kFirstPlate))
          eStep = kChosen;
        break;
      case kChosen:
        if (bReady)
          ClickCtrl(pDialog->GetCtrlList(), kDialogButtonOk);
        if (bTitleReady) {
          nBackBalance = g_CurrentUser.Name == sFirst ? g_CurrentUser.WorldPoints : -2;
          eStep = kDone;
          kivtest::CloseMainWindow();
        }
        break;
      default:
        break;
    }
  };
  EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 6000, "null"), 0);
  kivtest::g_FrameScript = nullptr;
  ASSERT_EQ(eStep, kDone);
  EXPECT_EQ(sNamed, "Bea");
  EXPECT_GT(nStarting, 0);
  EXPECT_EQ(nNamedBalance, nStarting);
  EXPECT_NE(nNamedBalance, kFirstBalance);
  EXPECT_EQ(nMapShows, nNamedBalance) << "the map's top bar shows the new player's balance";
  EXPECT_EQ(nBackBalance, kFirstBalance);
}

// Three players, each with its own points, jump-starts and bought partnership; the program is closed with each of
// them chosen in the list in turn and started again: every player's balance comes back each time.
TEST_F(TitlePlayersRunTest, EveryPlayersBalanceComesBackWhoeverWasChosenWhenTheGameClosed) {
  constexpr int32_t kFirstPlate = 37501;
  constexpr int32_t kFramesAfterChoice = 5;
  struct Balance {
    int32_t nPoints;
    int32_t nJumpstarts;
    int32_t nFeature;
  };
  constexpr Balance kBalances[] = {{140, 3, 1}, {15100, 9, 4}, {600, 0, 7}};
  constexpr int32_t kPlayers = 3;
  const auto Has = [](const UserProfile& user, const Balance& b) {
    return user.WorldPoints == b.nPoints && user.Jumpstarts == b.nJumpstarts &&
           user.PurchasedFeatures[b.nFeature] == 1 &&
           std::count(std::begin(user.PurchasedFeatures), std::end(user.PurchasedFeatures), 1) == 1;
  };
  kivtest::CFrameClock clock;
  std::vector<std::string> guids;
  // Run 0 gives the players their balances and closes with the first chosen; run k checks every balance and
  // closes with player k chosen; the last run only checks.
  for (int32_t nRun = 0; nRun <= kPlayers; ++nRun) {
    SCOPED_TRACE(nRun);
    enum { kTitle, kList, kChosen, kSaved, kDone } eStep = kTitle;
    std::vector<bool> balancesBack;
    std::string sCurrentAtStart;
    int32_t nFramesLeft = kFramesAfterChoice;
    kivtest::g_FrameScript = [&] {
      clock.Advance(kWelcomeFrameMs);
      kivtest::CloseDailySpinWheel();
      auto* pTitle = dynamic_cast<CTitleState*>(g_StateMgr.GetCurState());
      auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
      const bool bReady = pDialog != nullptr && pDialog->IsInteractive();
      const CKivDisplayRenderViewFrame* pFrame = g_DisplayMgr != nullptr ? g_DisplayMgr->GetRenderViewFrame() : nullptr;
      const bool bTitleReady = pTitle != nullptr && (pFrame == nullptr || !pFrame->IsTransitionActive());
      switch (eStep) {
        case kTitle:
          if (!bTitleReady)
            break;
          if (nRun == 0) {
            // What the players earned and bought in earlier sessions.
            while (g_UserMgr.m_nCount < kPlayers)
              AddUser(("Player " + std::to_string(g_UserMgr.m_nCount + 1)).c_str());
            for (int32_t i = 0; i < kPlayers; ++i) {
              SwitchToUser(&g_UserMgr.m_aUsers[i]);
              g_CurrentUser.WorldPoints = kBalances[i].nPoints;
              g_CurrentUser.Jumpstarts = kBalances[i].nJumpstarts;
              g_CurrentUser.StartingGrantsGiven = 1;
              g_CurrentUser.PurchasedFeatures[kBalances[i].nFeature] = 1;
              guids.emplace_back(g_CurrentUser.Guid);
            }
          } else {
            sCurrentAtStart = g_CurrentUser.Guid;
            for (int32_t i = 0; i < kPlayers; ++i) {
              const UserProfile* pUser = FindUserByGuid(guids[static_cast<size_t>(i)].c_str());
              if (pUser != nullptr && guids[static_cast<size_t>(i)] == g_CurrentUser.Guid)
                pUser = &g_CurrentUser;
              balancesBack.push_back(pUser != nullptr && Has(*pUser, kBalances[i]));
            }
          }
          if (nRun == kPlayers) {
            eStep = kDone;
            kivtest::CloseMainWindow();
            break;
          }
          {
            const KivRect& rc = pTitle->GetWelcomeRect();
            kivtest::ClickAt((rc.nLeft + rc.nRight) / 2, (rc.nTop + rc.nBottom) / 2);
          }
          eStep = kList;
          break;
        case kList:
          // The plate of the player to leave chosen, then OK.
          if (bReady && ClickCtrl(pDialog->GetCtrlList(), kFirstPlate + nRun))
            eStep = kChosen;
          break;
        case kChosen:
          if (bReady)
            ClickCtrl(pDialog->GetCtrlList(), kDialogButtonOk);
          if (bTitleReady)
            eStep = kSaved;
          break;
        case kSaved:
          // A few frames at the title, as a player's hand goes to the window's close box.
          if (--nFramesLeft == 0) {
            EXPECT_EQ(guids[static_cast<size_t>(nRun)], g_CurrentUser.Guid);
            eStep = kDone;
            kivtest::CloseMainWindow();
          }
          break;
        default:
          break;
      }
    };
    EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 3000, "null"), 0);
    kivtest::g_FrameScript = nullptr;
    ASSERT_EQ(eStep, kDone);
    if (nRun > 0) {
      EXPECT_EQ(sCurrentAtStart, guids[static_cast<size_t>(nRun - 1)]) << "the player chosen when the game closed";
      EXPECT_EQ(balancesBack, std::vector<bool>(kPlayers, true));
    }
  }
}

// A balance changed in the very frame the window is closed is in the profile at the next start.
TEST_F(TitlePlayersRunTest, ABalanceChangedAsTheWindowClosesIsThereAtTheNextStart) {
  constexpr int32_t kPoints = 4321;
  kivtest::CFrameClock clock;
  for (int32_t nRun = 0; nRun < 2; ++nRun) {
    SCOPED_TRACE(nRun);
    bool bDone = false;
    int32_t nPointsAtStart = -1;
    kivtest::g_FrameScript = [&] {
      clock.Advance(kWelcomeFrameMs);
      kivtest::CloseDailySpinWheel();
      if (bDone || dynamic_cast<CTitleState*>(g_StateMgr.GetCurState()) == nullptr)
        return;
      bDone = true;
      nPointsAtStart = g_CurrentUser.WorldPoints;
      if (nRun == 0) {
        g_CurrentUser.WorldPoints = kPoints;
        g_CurrentUser.UserBlockDirty = 1;
      }
      kivtest::CloseMainWindow();
    };
    EXPECT_EQ(kivtest::RunProgram(VELLACOR_GAME_DIR, 3000, "null"), 0);
    kivtest::g_FrameScript = nullptr;
    ASSERT_TRUE(bDone);
    if (nRun == 1)
      EXPECT_EQ(nPointsAtStart, kPoints);
  }
}

// Two players named as long as the name field lets a player type, one in wide letters, made on the title's list as
// a player makes them: each name is drawn between the plate's person icon and its right end (the list's pane looks
// as its golden picture), the first player's short name as before; the name field shows the end of a name typed
// to its last letter inside its frame.
TEST_F(TitlePlayersRunTest, LongNamesAreFittedToTheirPlates) {
  constexpr int32_t kNameKind = 62;
  constexpr int32_t kListNew = 53118;
  constexpr int32_t kRestFrames = 10;
  const std::string kNames[] = {"MAXIMILIAN WOLFGANG MOORE", std::string(kUserNameSize - 1, 'W')};
  ASSERT_EQ(kNames[0].size(), static_cast<size_t>(kUserNameSize - 1));
  // The first player is the account's: the same on every machine.
  plat::SystemInfoOverrides overrides;
  overrides.pfnGetOsUserName = [] { return std::string("Robin"); };
  plat::SetSystemInfoOverrides(overrides);
  kivtest::CFrameClock clock;
  enum { kTitle, kList, kName, kNamed, kShown, kDone } eStep = kTitle;
  size_t nMade = 0;
  int32_t nRest = 0;
  plat::GfxImage list;
  plat::GfxImage named;
  kivtest::g_FrameScript = [&] {
    clock.Advance(kWelcomeFrameMs);
    kivtest::CloseDailySpinWheel();
    auto* pTitle = dynamic_cast<CTitleState*>(g_StateMgr.GetCurState());
    auto* pDialog = dynamic_cast<CDialogBaseState*>(g_StateMgr.GetCurState());
    const bool bReady = pDialog != nullptr && pDialog->IsInteractive();
    const CKivDisplayRenderViewFrame* pFrame = g_DisplayMgr != nullptr ? g_DisplayMgr->GetRenderViewFrame() : nullptr;
    switch (eStep) {
      case kTitle:
        if (pTitle != nullptr && (pFrame == nullptr || !pFrame->IsTransitionActive())) {
          const KivRect& rc = pTitle->GetWelcomeRect();
          kivtest::ClickAt((rc.nLeft + rc.nRight) / 2, (rc.nTop + rc.nBottom) / 2);
          eStep = nMade < std::size(kNames) ? kList : kShown;
          nRest = 0;
        }
        break;
      case kList:
        if (bReady && ClickCtrl(pDialog->GetCtrlList(), kListNew))
          eStep = kName;
        break;
      case kName:
        if (bReady && pDialog->GetType() == kNameKind) {
          for (char c : kNames[nMade])
            plat::GetActiveWindowSystem()->PostMessage(g_hWnd, plat::WM_CHAR, static_cast<uint8_t>(c), 0);
          eStep = kNamed;
        }
        break;
      case kNamed:
        if (auto* pEdit = dynamic_cast<CDialogEditBase*>(pDialog); pEdit != nullptr && pEdit->IsInteractive() &&
                                                                   pEdit->GetFieldCount() > 0 &&
                                                                   pEdit->GetField(0)->szText == kNames[nMade]) {
          if (nMade == 1)
            named = kivtest::ReadDialogPane();
          ClickCtrl(pEdit->GetCtrlList(), kDialogButtonOk);
          ++nMade;
          eStep = kTitle;
        }
        break;
      case kShown:
        if (bReady && pDialog->GetType() == kUserListKind && ++nRest > kRestFrames) {
          list = kivtest::ReadDialogPane();
          eStep = kDone;
          kivtest::CloseMainWindow();
        }
        break;
      default:
        break;
    }
  };
  const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, 6000, "memory");
  kivtest::g_FrameScript = nullptr;
  plat::SetSystemInfoOverrides({});
  ASSERT_EQ(nExit, 0);
  ASSERT_EQ(eStep, kDone) << "the run stopped at step " << eStep << " with " << nMade << " players made";
  ASSERT_FALSE(list.pixels.empty());
  EXPECT_TRUE(kivtest::MatchesGolden(list, "game/user_list_long_names.png", 3));
  ASSERT_FALSE(named.pixels.empty());
  EXPECT_TRUE(kivtest::MatchesGolden(named, "game/user_name_long_name.png", 3));
}

// A settings file an editor saved with a byte-order mark before its first section: the game reads its players as
// they are (the list, the current one, the one installation identifier) and no new player is made from the account's
// name over the first; the file keeps its mark.
TEST_F(TitlePlayersRunTest, ASettingsFileSavedWithAByteOrderMarkKeepsItsPlayersAndTheCurrentOne) {
  constexpr const char* kAnnGuid = "0A1B2C3D-0001-4000-81-01-02-03-04-05-06-07";
  constexpr const char* kBobGuid = "0A1B2C3D-0002-4000-81-01-02-03-04-05-06-08";
  plat::SystemInfoOverrides overrides;
  overrides.pfnGetOsUserName = [] { return std::string("Robin"); };
  plat::SetSystemInfoOverrides(overrides);
  const std::string sSettings = m_TempDir.Path("data/Morvane/Vellacor/Vellacor.ini");
  std::filesystem::create_directories(m_TempDir.Path("data/Morvane/Vellacor"));
  std::ofstream(sSettings, std::ios::binary) << "\xEF\xBB\xBF[Misc]\r\nNumUsers=2\r\nDefaultUserGuid=" << kBobGuid
                                             << "\r\n\r\n[User0]\r\nName=Ann\r\nGuid=" << kAnnGuid
                                             << "\r\n\r\n[User1]\r\nName=Bob\r\nGuid=" << kBobGuid << "\r\n";
  kivtest::CFrameClock clock;
  std::string sCurrent;
  std::vector<std::string> listed;
  int32_t nRest = 0;
  kivtest::g_FrameScript = [&] {
    clock.Advance(kWelcomeFrameMs);
    kivtest::CloseDailySpinWheel();
    if (dynamic_cast<CTitleState*>(g_StateMgr.GetCurState()) == nullptr || ++nRest < 10)
      return;
    sCurrent = g_CurrentUser.Name;
    for (int32_t i = 0; i < g_UserMgr.m_nCount; ++i)
      listed.emplace_back(g_UserMgr.m_aUsers[i].Name);
    kivtest::CloseMainWindow();
  };
  const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, 3000, "null");
  kivtest::g_FrameScript = nullptr;
  plat::SetSystemInfoOverrides({});
  ASSERT_EQ(nExit, 0);
  EXPECT_EQ(sCurrent, "Bob");
  EXPECT_EQ(listed, (std::vector<std::string>{"Ann", "Bob"}));
  std::ifstream in(sSettings, std::ios::binary);
  const std::string sWritten{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(sWritten.rfind("\xEF\xBB\xBF[Misc]\n", 0), 0u) << sWritten;
  const size_t nDefault = sWritten.find("DefaultUserGuid=");
  ASSERT_NE(nDefault, std::string::npos) << sWritten;
  EXPECT_EQ(sWritten.find("DefaultUserGuid=", nDefault + 1), std::string::npos) << "a second one\n" << sWritten;
  EXPECT_EQ(sWritten.compare(nDefault, std::strlen("DefaultUserGuid=") + std::strlen(kBobGuid) + 1,
                             std::string("DefaultUserGuid=") + kBobGuid + "\n"),
            0)
      << sWritten;
  EXPECT_NE(sWritten.find(std::string("[User0]\nName=Ann\nGuid=") + kAnnGuid + "\n"), std::string::npos) << sWritten;
  EXPECT_NE(sWritten.find(std::string("[User1]\nName=Bob\nGuid=") + kBobGuid + "\n"), std::string::npos) << sWritten;
  EXPECT_EQ(sWritten.find("Robin"), std::string::npos) << sWritten;
}

// Five players the game made, each with her own balances, Bob current; then the settings file damaged at its start, so
// that the list's count cannot be read, or by a byte-order mark where two files were joined. Each shape is started
// twice, the second start reading what the first wrote: every player is listed with her name, identifier and
// balances, and no block of the profile is left to a player the list has lost.
TEST_F(TitlePlayersRunTest, ASettingsFileWhoseListIsDamagedCostsNoPlayer) {
  namespace fs = std::filesystem;
  struct Player {
    const char* pszName;
    int32_t nPoints;
    int64_t nEarnings;
    int32_t nJumpstarts;
    int32_t nFeature;
  };
  constexpr Player kPlayers[] = {{"Ann", 140, 5200, 3, 1},
                                 {"Bob", 15100, 880000, 9, 4},
                                 {"Cy", 600, 12, 0, 7},
                                 {"Dee", 7, 31000, 1, 2},
                                 {"\xC3\x89lodie", 99000, 4500000, 12, 5}};
  constexpr int32_t kCurrent = 1;
  static const char* s_pszOsUser = "Ann";
  plat::SystemInfoOverrides overrides;
  overrides.pfnGetOsUserName = [] { return std::string(s_pszOsUser); };
  plat::SetSystemInfoOverrides(overrides);
  // Each player as "name guid points earnings jump-starts features", in the list's order.
  const auto Listed = [] {
    std::vector<std::string> listed;
    for (int32_t i = 0; i < g_UserMgr.m_nCount; ++i) {
      const bool bCurrent = std::strcmp(g_UserMgr.m_aUsers[i].Guid, g_CurrentUser.Guid) == 0;
      const UserProfile& u = bCurrent ? g_CurrentUser : g_UserMgr.m_aUsers[i];
      std::string sFeatures;
      for (int32_t f = 0; f < kPurchasedFeatureCount; ++f)
        if (u.PurchasedFeatures[f] != 0)
          sFeatures += std::to_string(f) + ",";
      listed.push_back(std::string(u.Name) + " " + u.Guid + " " + std::to_string(u.WorldPoints) + " " +
                       std::to_string(u.WorldEarnings) + " " + std::to_string(u.Jumpstarts) + " " + sFeatures);
    }
    return listed;
  };
  kivtest::CFrameClock clock;
  // One start to the title: bMake gives the players their balances there; what the title lists and the blocks left
  // unlisted.
  const auto Start = [&](bool bMake, std::vector<std::string>& listed, int32_t& nUnlisted) {
    int32_t nRest = 0;
    kivtest::g_FrameScript = [&] {
      clock.Advance(kWelcomeFrameMs);
      kivtest::CloseDailySpinWheel();
      if (dynamic_cast<CTitleState*>(g_StateMgr.GetCurState()) == nullptr || ++nRest != 10)
        return;
      if (bMake) {
        for (const Player& p : kPlayers)
          if (FindUserByName(p.pszName) == nullptr)
            AddUser(p.pszName);
        for (int32_t i = 0; i < g_UserMgr.m_nCount; ++i) {
          SwitchToUser(&g_UserMgr.m_aUsers[i]);
          g_CurrentUser.WorldPoints = kPlayers[i].nPoints;
          g_CurrentUser.WorldEarnings = kPlayers[i].nEarnings;
          g_CurrentUser.Jumpstarts = kPlayers[i].nJumpstarts;
          g_CurrentUser.StartingGrantsGiven = 1;
          std::memset(g_CurrentUser.PurchasedFeatures, 0, sizeof(g_CurrentUser.PurchasedFeatures));
          g_CurrentUser.PurchasedFeatures[kPlayers[i].nFeature] = 1;
        }
        SwitchToUser(&g_UserMgr.m_aUsers[kCurrent]);
      }
      listed = Listed();
      nUnlisted = g_UserMgr.m_nUnlisted;
      kivtest::CloseMainWindow();
    };
    const int nExit = kivtest::RunProgram(VELLACOR_GAME_DIR, 3000, "null");
    kivtest::g_FrameScript = nullptr;
    return nExit == 0 && nRest >= 10;
  };
  std::vector<std::string> made;
  int32_t nUnlisted = 0;
  ASSERT_TRUE(Start(true, made, nUnlisted));
  // The folder as the game left it, and what a start of it lists.
  const fs::path data = m_TempDir.Path("data"), undamaged = m_TempDir.Path("undamaged");
  fs::copy(data, undamaged, fs::copy_options::recursive);
  const fs::path settings = data / "Morvane/Vellacor/Vellacor.ini";
  std::vector<std::string> expected;
  ASSERT_TRUE(Start(false, expected, nUnlisted));
  ASSERT_EQ(expected.size(), std::size(kPlayers));
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(expected[i].substr(0, expected[i].find(' ')), kPlayers[i].pszName);
  EXPECT_EQ(expected, made);
  EXPECT_EQ(nUnlisted, 0);
  const std::string sGood = m_TempDir.ReadFile("data/Morvane/Vellacor/Vellacor.ini");
  ASSERT_EQ(sGood.rfind("[Misc]\n", 0), 0u) << sGood;
  const size_t nUser2 = sGood.find("[User2]\n");
  ASSERT_NE(nUser2, std::string::npos) << sGood;
  const struct {
    const char* pszShape;
    std::string sFile;
  } kShapes[] = {
      {"a doubled mark", "\xEF\xBB\xBF\xEF\xBB\xBF" + sGood},
      {"a cut mark", "\xEF\xBB" + sGood},
      {"a stray byte", "x" + sGood},
      {"no [Misc]", sGood.substr(std::strlen("[Misc]\n"))},
      {"a mark before a later section", sGood.substr(0, nUser2) + "\xEF\xBB\xBF" + sGood.substr(nUser2)},
  };
  // Now the account's name is another's: a lost list would take it for a new player.
  s_pszOsUser = "Robin";
  for (const auto& shape : kShapes) {
    SCOPED_TRACE(shape.pszShape);
    fs::remove_all(data);
    fs::copy(undamaged, data, fs::copy_options::recursive);
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << shape.sFile;
    for (int32_t nStart = 0; nStart < 2; ++nStart) {
      SCOPED_TRACE(nStart);
      std::vector<std::string> listed;
      ASSERT_TRUE(Start(false, listed, nUnlisted));
      EXPECT_EQ(listed, expected);
      EXPECT_EQ(nUnlisted, 0);
    }
  }
  plat::SetSystemInfoOverrides({});
}
}  // namespace
