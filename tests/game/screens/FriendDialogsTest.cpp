// The invite-friends dialog (the grid, the ticked five, the reward, Unselect, Invite) and the tell-a-friend
// dialog (the completeness rule, the run's sender values, and a typed entry sent through the loopback server).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivGuiCtrlButton.h"
#include "game/base/FeatureMgr.h"
#include "game/base/NumberSprites.h"
#include "game/base/UserMgr.h"
#include "game/screens/DialogParams.h"
#include "game/screens/Dialogs.h"
#include "game/screens/FriendDialogs.h"
#include "game/screens/StateMgr.h"
#include "game/world/FriendMgr.h"
#include "online/KivTellAFriend.h"
#include "online/OnlineHost.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/window/Window.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace kivtest {
namespace {

class InviteFriendsDialogTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // Gives each invited friend 10 world points, keeping the old value for TearDown. Seven
    // friends, Friend1 to Friend7 with avatars 1 to 7, are added before the dialog opens over the
    // title.
    m_nOldInvite = g_FeatureMgr.m_nWorldPointsFriendInvite;
    g_FeatureMgr.m_nWorldPointsFriendInvite = 10;
    g_FriendMgr.Reset();
    g_FriendMgr.CreateIterator();
    for (int i = 0; i < 7; ++i) {
      CFriend* pFriend = g_FriendMgr.AddFriend("F", ("Friend" + std::to_string(i + 1)).c_str(), "Test");
      pFriend->m_nAvatarIndex = i + 1;
    }
    ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
    ASSERT_TRUE(PushInviteFriendsDialog());
    ASSERT_TRUE(RunUntilInteractive());
    m_pDialog = dynamic_cast<CDialogInviteFriendsState*>(g_StateMgr.GetCurState());
    ASSERT_NE(m_pDialog, nullptr);
  }
  void TearDown() override {
    g_FeatureMgr.m_nWorldPointsFriendInvite = m_nOldInvite;
    g_FriendMgr.Reset();
    ScreensTest::TearDown();
  }
  // Box k, counted from 0, has control id 1002 + k; the result is null when there is no such
  // friend.
  CKivGuiRadioCtrl* Box(int32_t k) {
    return dynamic_cast<CKivGuiRadioCtrl*>(m_pDialog->GetCtrlList().FindCtrl(1002 + k));
  }
  // Posts the command to the window and pumps, so it takes the same message path as a button
  // press.
  void Command(int32_t nId) {
    ASSERT_TRUE(m_pSystem->PostMessage(m_Wnd.m_hWnd, plat::WM_COMMAND, static_cast<uintptr_t>(nId), 0));
    Pump();
  }

  CDialogInviteFriendsState* m_pDialog = nullptr;
  int32_t m_nOldInvite = 0;
};

TEST_F(InviteFriendsDialogTest, SevenFriendsInRowsOfFourWithTheFirstFiveTickedForFifty) {
  // The four columns are 152 pane units apart. Friends 0 to 3 are on the row at y 163 and friends
  // 4 to 6 on the row at y 221, so friend 5 sits in column 5 % 4 = 1.
  const int32_t aX[4] = {52, 204, 356, 508};
  for (int32_t k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    CKivGuiRadioCtrl* pBox = Box(k);
    ASSERT_NE(pBox, nullptr);
    int32_t x = 0, y = 0;
    m_pDialog->ScreenToPane(pBox->m_nCentreX, pBox->m_nCentreY, &x, &y);
    EXPECT_EQ(x, aX[k % 4]);
    EXPECT_EQ(y, k < 4 ? 163 : 221);
    // Only the first five boxes start ticked. Each box carries the friend's 1-based number and its
    // own unselect and select commands, 2002 + k and 3002 + k.
    EXPECT_EQ(pBox->m_nSelected != 0, k < 5);
    EXPECT_EQ(pBox->m_nUserValue, k + 1);
    EXPECT_EQ(pBox->m_nUnselectCommand, 2002 + k);
    EXPECT_EQ(pBox->m_nSelectCommand, 3002 + k);
  }
  EXPECT_EQ(Box(7), nullptr);
  // Five ticked friends at 10 points each give 50.
  EXPECT_EQ(m_pDialog->GetReward(), 50);
  // The reward number is checked only after a frame has run.
  Frames(1);
  ASSERT_NE(m_pDialog->m_pRewardNumber, nullptr);
  EXPECT_EQ(m_pDialog->m_pRewardNumber->m_nValue, 50);
}

TEST_F(InviteFriendsDialogTest, UnselectThenOneTickedBoxShowsOneFriendsReward) {
  // Command 4002 clears every box and then turns inert, since nothing is left to unselect.
  Command(4002);
  for (int32_t k = 0; k < 7; ++k)
    EXPECT_EQ(Box(k)->m_nSelected, 0) << k;
  CKivGuiCtrl* pUnselect = m_pDialog->GetCtrlList().FindCtrl(4002);
  ASSERT_NE(pUnselect, nullptr);
  EXPECT_TRUE(pUnselect->HasFlags(kKivGuiInert));
  // The player ticks the sixth friend by clicking on the name beside its box.
  Click(Box(5)->m_nCentreX + 60, Box(5)->m_nCentreY);
  Pump();
  Frames(1);
  EXPECT_NE(Box(5)->m_nSelected, 0);
  // One ticked friend at 10 points gives a reward of 10.
  EXPECT_EQ(m_pDialog->GetReward(), 10);
  EXPECT_EQ(m_pDialog->m_pRewardNumber->m_nValue, 10);
  EXPECT_FALSE(pUnselect->HasFlags(kKivGuiInert)) << "a ticked box makes Unselect live again";
}

TEST_F(InviteFriendsDialogTest, InviteChoosesTheTickedFriendsAgainWithNewNumbersAndCreditsTheReward) {
  // The second friend was invited before: it gets a new number and stays chosen.
  CFriend* pSecond = g_FriendMgr.GetFriend(1);
  // Inviting the second friend here gives it invite number 1, so the dialog's numbering carries on
  // from 2.
  g_FriendMgr.Invite(pSecond);
  ASSERT_EQ(pSecond->m_nInviteNumber, 1);
  g_CurrentUser.WorldPoints = 100;
  // With the first five ticked, command 4001 numbers them 2 to 6 in order and marks them chosen,
  // while the others stay free. Their 5 × 10 = 50 points go on top of 100.
  Command(4001);
  ASSERT_TRUE(RunUntilClosed());
  for (int32_t i = 0; i < 7; ++i)
    EXPECT_EQ(g_FriendMgr.GetFriend(i)->m_nState, i < 5 ? kFriendChosen : kFriendFree) << i;
  EXPECT_EQ(g_FriendMgr.GetFriend(0)->m_nInviteNumber, 2);
  EXPECT_EQ(pSecond->m_nInviteNumber, 3);
  EXPECT_EQ(g_FriendMgr.GetFriend(4)->m_nInviteNumber, 6);
  EXPECT_EQ(g_CurrentUser.WorldPoints, 150);
  EXPECT_EQ(g_LastDialogButton, 4001);
}

TEST_F(InviteFriendsDialogTest, TwoInvitesBeforeTheDialogClosesCreditTheRewardOnce) {
  g_CurrentUser.WorldPoints = 100;
  // One 4001 is queued, and Command posts a second before pumping, so both arrive before the
  // dialog closes. The points rise only once, to 150, and the first friend is numbered only once,
  // as 1.
  ASSERT_TRUE(m_pSystem->PostMessage(m_Wnd.m_hWnd, plat::WM_COMMAND, 4001, 0));
  Command(4001);
  ASSERT_TRUE(RunUntilClosed());
  EXPECT_EQ(g_CurrentUser.WorldPoints, 150);
  EXPECT_EQ(g_FriendMgr.GetFriend(0)->m_nInviteNumber, 1);
}

// ------------------------------------------------------------------------------------------------------------

constexpr const char* kTellPath = "/KivTellAFriendServer/KivTellAFriendServer";
// This host is the one the check's reply lists after servers= and the one the ini names for
// sending; requests to it are counted as sends.
constexpr const char* kSendHost = "send.vellacor.test";

class TellFriendDialogTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    m_OldHost = GetOnlineHost();
    COnlineHost host = m_OldHost;
    // Points the online host at an ini in the temporary folder that names the tell-a-friend domain
    // and the send host. Every host routes to the loopback server, whose reply on the check path
    // says ok and names kSendHost.
    host.sIniFile = m_TempDir.WriteFile(
        "Vellacor.ini",
        std::string("[Net]\nTellAFriendDomain=taf.vellacor.test\nTellAFriendSendHosts=") + kSendHost + "\n");
    SetOnlineHost(host);
    m_Server.RouteAllHosts();
    m_Server.SetReply(kTellPath, {200, std::string("retval=ok&check=ok&servers=") + kSendHost});
    // Clears the entry kept between openings, so every test starts with empty fields.
    g_TellAFriendEntry = TellAFriendEntry{};
    ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
  }
  void TearDown() override {
    g_TellAFriendMgr.Term();
    SetOnlineHost(m_OldHost);
    g_TellAFriendEntry = TellAFriendEntry{};
    ScreensTest::TearDown();
  }
  CDialogTellFriendState* Open() {
    // The title's Tell-a-friend button.
    EXPECT_TRUE(m_pSystem->PostMessage(m_Wnd.m_hWnd, plat::WM_COMMAND, 40217, 0));
    Pump();
    EXPECT_TRUE(RunUntilInteractive());
    return dynamic_cast<CDialogTellFriendState*>(g_StateMgr.GetCurState());
  }
  // Types each text into its field in turn, moving on with Tab.
  void Fill(const std::vector<std::string>& texts) {
    for (const std::string& sText : texts) {
      for (char c : sText)
        m_Mgr.OnChar(static_cast<uint8_t>(c), 0);
      // A Tab follows each text, the last one included, so the focus ends on the field after the
      // last one typed.
      m_Mgr.OnKeyDown(plat::VK_TAB, 0);
    }
  }
  void Send() {
    ASSERT_TRUE(m_pSystem->PostMessage(m_Wnd.m_hWnd, plat::WM_COMMAND, 53111, 0));
    Pump();
  }
  // Polls up to 5000 times, 2 ms apart, for requests to the send host. It stops early once one is
  // seen, or when the manager is uninitialized or has no requests left, since no send can come
  // then.
  std::vector<LoopbackRequest> SendsReceived() {
    std::vector<LoopbackRequest> sends;
    for (int i = 0; i < 5000; ++i) {
      sends.clear();
      for (const LoopbackRequest& request : m_Server.GetRequests())
        if (request.sHost == kSendHost)
          sends.push_back(request);
      if (!sends.empty() || !g_TellAFriendMgr.IsInitialized() || g_TellAFriendMgr.CountRequests() == 0)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return sends;
  }

  TempDir m_TempDir;
  LoopbackHttpServer m_Server;
  COnlineHost m_OldHost;
};

TEST_F(TellFriendDialogTest, ATypedEntryIsCheckedThenSentWithEachTextOneFormValue) {
  CDialogTellFriendState* pDialog = Open();
  ASSERT_NE(pDialog, nullptr);
  // The six fields are the sender's name, the sender's address and four friends' addresses.
  ASSERT_EQ(pDialog->GetFieldCount(), 6);
  Fill({"Ann & Bo", "ann@example.test", "one@example.test", "two@example.test", "three@example.test",
        "four+x@example.test"});
  Send();
  // The dialog closes at once; the service works on.
  ASSERT_TRUE(RunUntilClosed());
  // Command 40220 is what the title gets for an incomplete entry, as the next test shows, so a
  // complete entry must not send it.
  EXPECT_FALSE(WasDelivered(plat::WM_COMMAND, 40220, 0));
  const std::vector<LoopbackRequest> sends = SendsReceived();
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].sPath, kTellPath);
  const std::string& sBody = sends[0].sBody;
  // rfind from position 0 checks that the body starts with this text. The space, '&', '@' and '+'
  // in the typed values go out as %20, %26, %40 and %2B, each field as its own form value.
  EXPECT_EQ(sBody.rfind("action=tellfriend&game=Vellacor&name=Ann%20%26%20Bo&fromemail=ann%40example.test"
                        "&toemail1=one%40example.test&toemail2=two%40example.test"
                        "&toemail3=three%40example.test&toemail4=four%2Bx%40example.test&version=",
                        0),
            0u)
      << sBody;
  EXPECT_NE(sBody.find("&language=english&region=northamerica"), std::string::npos) << sBody;
  // The check went to the tell-a-friend domain first.
  const std::vector<LoopbackRequest> all = m_Server.GetRequests();
  ASSERT_GE(all.size(), 2u);
  // The first request the server saw went to the ini's tell-a-friend domain, as the check before
  // the send.
  EXPECT_NE(all.front().sHost.find("taf.vellacor.test"), std::string::npos);
  // The sender's values fill the next opening.
  pDialog = Open();
  ASSERT_NE(pDialog, nullptr);
  // On reopening, the sender's name and address come back filled in, while the friend fields start
  // empty.
  EXPECT_STREQ(pDialog->GetFieldText(0), "Ann & Bo");
  EXPECT_STREQ(pDialog->GetFieldText(1), "ann@example.test");
  EXPECT_STREQ(pDialog->GetFieldText(2), "");
}

TEST_F(TellFriendDialogTest, AnIncompleteEntrySendsNothingAndTheNextCompleteOneIsSent) {
  CDialogTellFriendState* pDialog = Open();
  ASSERT_NE(pDialog, nullptr);
  // No friend's address holds an "@".
  Fill({"Ann", "ann@example.test", "one.example.test"});
  Send();
  ASSERT_TRUE(RunUntilClosed());
  // The entry is marked invalid and no request is made, neither queued in the manager nor seen by
  // the server.
  EXPECT_TRUE(g_TellAFriendEntry.bInvalid);
  EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, 40220, 0)) << "the title hears of the incomplete entry";
  EXPECT_EQ(g_TellAFriendMgr.CountRequests(), 0u);
  EXPECT_EQ(m_Server.CountRequests(), 0u);

  pDialog = Open();
  ASSERT_NE(pDialog, nullptr);
  // Two Tabs step over the refilled name and address, so the friend's address goes into the third
  // field.
  m_Mgr.OnKeyDown(plat::VK_TAB, 0);
  m_Mgr.OnKeyDown(plat::VK_TAB, 0);
  Fill({"one@example.test"});
  Send();
  ASSERT_TRUE(RunUntilClosed());
  EXPECT_FALSE(g_TellAFriendEntry.bInvalid);
  EXPECT_EQ(SendsReceived().size(), 1u);
}

TEST_F(TellFriendDialogTest, TwoSendsBeforeTheDialogClosesSendTheEntryOnce) {
  ASSERT_NE(Open(), nullptr);
  Fill({"Ann", "ann@example.test", "one@example.test"});
  // One send is posted, and Send posts and pumps another, so two reach the dialog before it
  // closes.
  ASSERT_TRUE(m_pSystem->PostMessage(m_Wnd.m_hWnd, plat::WM_COMMAND, 53111, 0));
  Send();
  ASSERT_TRUE(RunUntilClosed());
  // Every request made has run its course before the sends are counted.
  for (int i = 0; i < 5000 && g_TellAFriendMgr.CountRequests() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // The count of sends is final only once the manager has no requests left.
  ASSERT_EQ(g_TellAFriendMgr.CountRequests(), 0u);
  size_t nSends = 0;
  for (const LoopbackRequest& request : m_Server.GetRequests())
    nSends += request.sHost == kSendHost ? 1 : 0;
  EXPECT_EQ(nSends, 1u);
}

TEST_F(TellFriendDialogTest, TheTypedEntryAsThePlayerSeesIt) {
  Frames(50);  // the title at rest under the dialog
  ASSERT_NE(Open(), nullptr);
  Fill({"Ann & Bo", "ann@example.test", "one@example.test", "two@example.test"});
  // Five frames let the typed text draw before the back buffer is read.
  Frames(5);
  plat::GfxImage picture;
  ASSERT_EQ(g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
  EXPECT_TRUE(MatchesGolden(picture, "screens/tell_friend_dialog.png", 3));
}

TEST_F(TellFriendDialogTest, OfflineSendClosesAtOnce) {
  // No server answers: the dialog still closes within its own slide, and nothing waits on the request.
  m_Server.SetReply(kTellPath, {503, ""});
  CDialogTellFriendState* pDialog = Open();
  ASSERT_NE(pDialog, nullptr);
  Fill({"Ann", "ann@example.test", "one@example.test"});
  Send();
  EXPECT_TRUE(RunUntilClosed());
  // Even with the 503 reply, the title is the current state again once the dialog has closed.
  EXPECT_EQ(GetCurrentStateType(), kStateIdTitle);
}

}  // namespace
}  // namespace kivtest
