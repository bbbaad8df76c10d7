// The friends list: the pick order and its stamps, the rest after a level, jobs no plot runs any more, the
// random helper for a truck, the made-up friends with their avatars, and the connect notice on the title.
#include "game/world/FriendMgr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/Sprite.h"
#include "game/base/FeatureMgr.h"
#include "game/world/MapMgr.h"
#include "game/world/PlotJobs.h"
#include "platform/os/Random.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/FakeClock.h"

namespace kivtest {
namespace {

// Fixture for the friends tests. It resets the global friend manager and map manager before and
// after each test, and saves and restores the rest-time feature setting, because all three are
// globals shared between tests.
class FriendMgrTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_FriendMgr.Reset();
    // The iterator has to exist before friends can be picked. The second test shows that after
    // Reset, without a new iterator, PickFriends returns 0.
    ASSERT_TRUE(g_FriendMgr.CreateIterator());
    ResetMapMgr();
    // Saved here so a test that sets its own rest time, such as 60 minutes, does not carry it into
    // later tests; TearDown writes it back.
    m_nOldRest = g_FeatureMgr.m_nFriendsRestTimeInMinutes;
  }
  void TearDown() override {
    g_FriendMgr.Reset();
    ResetMapMgr();
    g_FeatureMgr.m_nFriendsRestTimeInMinutes = m_nOldRest;
  }
  // Friend i gets the id "F<i+1>", the name "Friend<i+1>" and avatar index i+1. Later tests map a
  // picked friend back to its list slot with m_nAvatarIndex - 1.
  void AddFriends(int n) {
    for (int i = 0; i < n; ++i) {
      const std::string sName = "Friend" + std::to_string(i + 1);
      CFriend* pFriend = g_FriendMgr.AddFriend(("F" + std::to_string(i + 1)).c_str(), sName.c_str(), "Test");
      ASSERT_NE(pFriend, nullptr);
      pFriend->m_nAvatarIndex = i + 1;
    }
  }

  int32_t m_nOldRest = 0;
};

// The pick counter is not reset between calls. The first call stamps pick numbers 1 to 20 in list
// order, and the second continues from 21.
TEST_F(FriendMgrTest, PicksFreshFriendsInListOrderThenLeavesTheAskedOnesOut) {
  AddFriends(20);
  std::vector<CFriend*> first;
  ASSERT_EQ(g_FriendMgr.PickFriends(20, first), 20);
  for (int32_t i = 0; i < 20; ++i) {
    EXPECT_EQ(first[static_cast<size_t>(i)], g_FriendMgr.GetFriend(i));
    EXPECT_EQ(first[static_cast<size_t>(i)]->m_nPickNumber, i + 1);
  }
  // Five invited and then asked after a passed level: they rest and are not offered.
  for (int32_t i : {0, 3, 7, 11, 19})
    g_FriendMgr.Invite(g_FriendMgr.GetFriend(i));
  g_FriendMgr.MarkChosenAsked();
  std::vector<CFriend*> second;
  // 20 friends minus the 5 marked asked leaves 15 to offer.
  ASSERT_EQ(g_FriendMgr.PickFriends(20, second), 15);
  for (const CFriend* pFriend : second)
    EXPECT_NE(pFriend->m_nState, kFriendAsked) << pFriend->m_sFirstName;
  // Slot 0 was asked, so slot 1 is the first friend still free.
  EXPECT_EQ(second.front(), g_FriendMgr.GetFriend(1));
  EXPECT_EQ(second.front()->m_nPickNumber, 21);
  // The 15 second-round picks take the numbers 21 to 35.
  EXPECT_EQ(second.back()->m_nPickNumber, 35);
}

// Each Invite hands out the next invite number, even to a friend who is already chosen. The
// never-invited friend comes first, then the lower number 2. Friend 0, which now holds number 3,
// is left out of a pick of 2.
TEST_F(FriendMgrTest, AmongEqualPicksTheOneInvitedLongestAgoComesFirst) {
  AddFriends(3);
  g_FriendMgr.Invite(g_FriendMgr.GetFriend(0));  // invite number 1
  g_FriendMgr.Invite(g_FriendMgr.GetFriend(2));  // invite number 2
  g_FriendMgr.Invite(g_FriendMgr.GetFriend(0));  // again: a new number 3, still chosen
  EXPECT_EQ(g_FriendMgr.GetFriend(0)->m_nInviteNumber, 3);
  EXPECT_EQ(g_FriendMgr.GetFriend(0)->m_nState, kFriendChosen);
  std::vector<CFriend*> out;
  ASSERT_EQ(g_FriendMgr.PickFriends(2, out), 2);
  EXPECT_EQ(out[0], g_FriendMgr.GetFriend(1));  // never invited
  EXPECT_EQ(out[1], g_FriendMgr.GetFriend(2));
  // Without an iterator nothing is picked.
  g_FriendMgr.Reset();
  AddFriends(2);
  std::vector<CFriend*> none;
  EXPECT_EQ(g_FriendMgr.PickFriends(20, none), 0);
}

// 36,000,000,000 ticks of 100 ns make one hour, so the integer division and multiplication round
// the stamp down to a whole hour.
TEST_F(FriendMgrTest, AnAskedFriendIsFreeAtTheFirstUpdateOnceTheRestIsOver) {
  // 10:00 on some day, as 100 ns since 1601.
  constexpr uint64_t kTenOClock = 133000000000000000ULL / 36000000000ULL * 36000000000ULL;
  FakeClock clock(0, kTenOClock);
  g_FeatureMgr.m_nFriendsRestTimeInMinutes = 60;
  AddFriends(1);
  CFriend* pFriend = g_FriendMgr.GetFriend(0);
  g_FriendMgr.Invite(pFriend);
  // A zero job serial keeps the friend from being held by a plot job during Update.
  pFriend->m_nJobSerial = 0;
  g_FriendMgr.MarkChosenAsked();
  // The ask time is stored in seconds: 100 ns ticks divided by 10,000,000.
  EXPECT_EQ(pFriend->m_nAskTime, static_cast<int64_t>(kTenOClock / 10000000));
  // One second short of the 60-minute rest. The friend is still asked, with 1 minute reported as
  // left.
  clock.Advance(59 * 60 * 1000 + 59 * 1000);
  g_FriendMgr.Update();
  EXPECT_EQ(pFriend->m_nState, kFriendAsked);
  EXPECT_EQ(pFriend->m_nRestLeft, 1);
  clock.Advance(1000);
  g_FriendMgr.Update();
  EXPECT_EQ(pFriend->m_nState, kFriendFree);
  EXPECT_EQ(pFriend->m_nRestLeft, 0);
}

TEST_F(FriendMgrTest, AChosenFriendWhoseJobEndedIsAvailableAgainAndNoneChosenGivesNull) {
  AddFriends(3);
  // With no friend invited, no one is available and the helper returns null.
  EXPECT_EQ(g_FriendMgr.GetRandomAvailableFriend(), nullptr);
  CFriend* pFriend = g_FriendMgr.GetFriend(1);
  g_FriendMgr.Invite(pFriend);
  // A plot runs job 7: the friend helping with it stays busy.
  g_MapMgr.m_nPlots = 1;
  g_Plots[0].Job.nType = kJobRepair;
  g_Plots[0].Job.nSerial = 7;
  pFriend->m_nJobSerial = 7;
  g_FriendMgr.Update();
  EXPECT_EQ(pFriend->m_nJobSerial, 7);
  EXPECT_EQ(g_FriendMgr.GetRandomAvailableFriend(), nullptr);
  // The job is gone: the serial is cleared and the friend can ride again.
  ClearPlotJob(&g_Plots[0]);
  // The plot's job is cleared, so this Update zeroes the friend's serial and the friend becomes
  // available again.
  g_FriendMgr.Update();
  EXPECT_EQ(pFriend->m_nJobSerial, 0);
  EXPECT_EQ(g_FriendMgr.GetRandomAvailableFriend(), pFriend);
}

// Seeding with 1 makes the 200 draws repeatable. Friend 2 has a nonzero job serial, so it must
// never be drawn, while the other three each turn up.
TEST_F(FriendMgrTest, TheRandomHelperDrawsAmongEveryAvailableFriend) {
  AddFriends(4);
  for (int32_t i = 0; i < 4; ++i)
    g_FriendMgr.Invite(g_FriendMgr.GetFriend(i));
  g_FriendMgr.GetFriend(2)->m_nJobSerial = 3;  // busy
  plat::SeedRandom(1);
  bool abSeen[4] = {};
  for (int i = 0; i < 200; ++i) {
    CFriend* pFriend = g_FriendMgr.GetRandomAvailableFriend();
    ASSERT_NE(pFriend, nullptr);
    abSeen[pFriend->m_nAvatarIndex - 1] = true;
  }
  EXPECT_TRUE(abSeen[0] && abSeen[1] && abSeen[3]);
  EXPECT_FALSE(abSeen[2]);
}

// Rows added without the packed archive get ids "FAKE" plus a four-digit number counted from 1,
// and avatar 0. Even the row with an empty first name is added, so the call returns 3. Levels fall
// between 4 and 99.
TEST_F(FriendMgrTest, MadeUpFriendsWithoutArchiveAreListedWithAvatarZero) {
  plat::SeedRandom(5);
  const std::vector<FakeFriendRow> rows = {{"Ann", "Lee"}, {"Bo", "Park"}, {"", "Nobody"}};
  ASSERT_EQ(g_FriendMgr.AddFakeFriends(rows), 3);
  EXPECT_EQ(g_FriendMgr.GetFriend(0)->m_sId, "FAKE0001");
  EXPECT_EQ(g_FriendMgr.GetFriend(2)->m_sId, "FAKE0003");
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g_FriendMgr.GetFriend(i)->m_nAvatarIndex, 0);
    EXPECT_GE(g_FriendMgr.GetFriend(i)->m_nLevel, 4);
    EXPECT_LE(g_FriendMgr.GetFriend(i)->m_nLevel, 99);
  }
}

// The row with no First and the row under [Other] are dropped, and the 40-character first name is
// cut to 31. The long row plus F0 to F18 fill kMaxFakeFriends, so F19 to F24 are left out.
TEST_F(FriendMgrTest, TheFriendsTableKeepsTwentyNamedRowsWithShortFirstNames) {
  std::string sText;
  sText += "[Friend]\nLast=NoFirst\n[Other]\nFirst=Elsewhere\n";
  sText += "[Friend]\nFirst=" + std::string(40, 'Q') + "\nLast=Long\n";
  for (int i = 0; i < 25; ++i)
    sText += "[Friend]\nFirst=F" + std::to_string(i) + "\n";
  CKivInfo info;
  ASSERT_TRUE(info.ParseText(sText.c_str(), static_cast<int32_t>(sText.size()), nullptr));
  const std::vector<FakeFriendRow> rows = ReadFakeFriendRows(info);
  ASSERT_EQ(rows.size(), static_cast<size_t>(kMaxFakeFriends));
  EXPECT_EQ(rows[0].sFirstName, std::string(31, 'Q'));
  EXPECT_EQ(rows[0].sLastName, "Long");
  EXPECT_EQ(rows[1].sFirstName, "F0");
  EXPECT_EQ(rows[1].sLastName, "");
  EXPECT_EQ(rows.back().sFirstName, "F18");
}

// With the archive the build packs: the twenty made-up friends bring their pictures as new avatar frames.
class FriendContentTest : public ScreensTest {
protected:
  // Friends are reset first, while the base fixture's objects still exist.
  void TearDown() override {
    g_FriendMgr.Reset();
    ScreensTest::TearDown();
  }
};

// Each shipped friend's picture becomes a new frame after the set's existing ones. With nBefore
// frames, friend i gets index nBefore + 1 + i.
TEST_F(FriendContentTest, TheShippedFriendsAppendTheirAvatarsAfterTheTrucksFrames) {
  CImageSet* pAvatars = g_Wap.m_pImageMgr->FindImageSet(kFriendAvatarSet);
  ASSERT_NE(pAvatars, nullptr);
  const int32_t nBefore = pAvatars->CountImages();
  g_FriendMgr.Reset();
  g_FriendMgr.CreateIterator();
  ASSERT_EQ(g_FriendMgr.AddFakeFriends(), kMaxFakeFriends);
  EXPECT_EQ(pAvatars->CountImages(), nBefore + kMaxFakeFriends);
  for (int32_t i = 0; i < kMaxFakeFriends; ++i) {
    const CFriend* pFriend = g_FriendMgr.GetFriend(i);
    EXPECT_EQ(pFriend->m_nAvatarIndex, nBefore + 1 + i) << pFriend->m_sFirstName;
    EXPECT_NE(pAvatars->GetImage(pFriend->m_nAvatarIndex), nullptr);
    EXPECT_FALSE(pFriend->m_sFirstName.empty());
  }
  // A name without a picture keeps frame 0 and is listed all the same.
  CFriend* pLone = g_FriendMgr.AddFriend("X", "Nopicture", "Here");
  // With no picture, loading fails and the avatar index stays 0.
  EXPECT_FALSE(LoadFriendAvatar("FRIENDS_FAKE_NOPICTURE", pLone));
  EXPECT_EQ(pLone->m_nAvatarIndex, 0);
}

// Both notices are created off screen at -999, -999 with z 1000, and the first frame moves them to
// the title's bottom edge.
TEST_F(FriendContentTest, TheNoticesFadeInAtTheTitlesBottomThenGiveWayToTheirDoneBadges) {
  ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
  CSprite* pConnect = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("FacebookConnectLogic", 2133, -999, -999, 1000, 0);
  CSprite* pPublish =
      g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("FacebookPublishRequestLogic", 2135, -999, -999, 1000, 0);
  ASSERT_NE(pConnect, nullptr);
  ASSERT_NE(pPublish, nullptr);
  Frames(1);
  EXPECT_EQ(pConnect->m_nX, 140);
  EXPECT_EQ(pConnect->m_nY, 767 - 60);
  EXPECT_EQ(pPublish->m_nX, 512);
  EXPECT_EQ(pPublish->m_nY, 767 - 39);
  // After a single frame the connect notice has not yet told the title.
  EXPECT_FALSE(WasDelivered(plat::WM_COMMAND, 43294, 5000));
  // At 20 ms a frame, 70 frames make 1.4 s.
  Frames(70);  // 1.4 s: shown long enough
  // Only the connect notice tells the title.
  int nTold = 0;
  for (const Delivered& d : m_Delivered)
    nTold += d.nMsg == plat::WM_COMMAND && d.wParam == 43294 && d.lParam == 5000 ? 1 : 0;
  EXPECT_EQ(nTold, 1);
  // Counts the live sprites driven by the given logic callback, skipping any marked for deletion.
  auto Count = [](WapLogicFunc pfn) {
    int32_t n = 0;
    for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
      if (p->m_pLogic != nullptr && p->m_pLogic->m_pCallback == pfn && !p->HasWapFlags(kDynFlagDelete))
        ++n;
    return n;
  };
  // One done badge for each, one step above its notice.
  EXPECT_EQ(Count(&FacebookConnectDoneLogic), 2);
  for (CDynamic* p = g_Wap.m_pDynamicMgr->GetFirstSprite(); p != nullptr; p = g_Wap.m_pDynamicMgr->GetNextSprite())
    if (p->m_pLogic != nullptr && p->m_pLogic->m_pCallback == &FacebookConnectDoneLogic) {
      EXPECT_TRUE(p->m_nX == 140 || p->m_nX == 512) << p->m_nX;
      // Each badge sits at z 1001, one step above its notice's 1000.
      EXPECT_EQ(p->m_nZ, 1001);
    }
  // Two seconds later every notice and badge has gone.
  Frames(100);
  EXPECT_EQ(Count(&FacebookConnectLogic) + Count(&FacebookPublishRequestLogic) + Count(&FacebookConnectDoneLogic), 0);
}

}  // namespace
}  // namespace kivtest
