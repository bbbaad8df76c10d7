// The user list in the settings file, the default user, the user block and the level results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "tests/game/management/GameTestFixture.h"

namespace {

class UserMgrTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    SetOsUserName("");
  }
  static void SetOsUserName(const char* pszName) {
    s_pszOsUser = pszName;
    plat::SystemInfoOverrides overrides;
    overrides.pfnGetOsUserName = [] { return std::string(s_pszOsUser); };
    plat::SetSystemInfoOverrides(overrides);
  }
  static inline const char* s_pszOsUser = "";
};

TEST_F(UserMgrTest, LoadReadsAtMostFiveUsersAndTheirTips) {
  std::string sIni = "[Misc]\nNumUsers=9\nDefaultUserGuid=G3\n";
  for (int i = 0; i < 9; ++i)
    sIni += "[User" + std::to_string(i) + "]\nName=U" + std::to_string(i) + "\nGuid=G" + std::to_string(i) + "\n" +
            (i == 0 ? "AllTips=0102\nDidRateApp=7\nNumInviteConnectAsks=3\n" : "");
  WriteIni(sIni);
  EXPECT_EQ(LoadUsers(), 5);
  EXPECT_EQ(g_UserMgr.m_nCount, 5);
  const UserProfile& first = g_UserMgr.m_aUsers[0];
  EXPECT_EQ(first.TipStates[0], 1);
  EXPECT_EQ(first.TipStates[1], 2);
  for (int i = 2; i < kUserTipCount; ++i)
    EXPECT_EQ(first.TipStates[i], 0) << i;
  EXPECT_EQ(first.DidRateApp, 1);
  EXPECT_EQ(first.NumInviteConnectAsks, 3);
  EXPECT_STREQ(g_CurrentUser.Name, "U3");

  WriteIni("[Misc]\nNumUsers=-4\nDefaultUserGuid=None\n");
  EXPECT_EQ(LoadUsers(), 0);
  EXPECT_STREQ(g_CurrentUser.Name, "");
}

TEST_F(UserMgrTest, UnknownDefaultGuidLeavesNoCurrentUserUntilEnsureDefaultUser) {
  WriteIni(
      "[Misc]\nNumUsers=2\nDefaultUserGuid=None\n[User0]\nName=Ann\nScoreName=Annie\nGuid=A\n"
      "[User1]\nName=Bob\nGuid=B\n");
  EXPECT_EQ(LoadUsers(), 2);
  EXPECT_STREQ(g_CurrentUser.Name, "");
  EnsureDefaultUser();
  EXPECT_STREQ(g_CurrentUser.Name, "Ann");
  EXPECT_STREQ(g_CurrentUser.ScoreName, "");
  EXPECT_EQ(g_UserMgr.m_nCount, 2);
}

TEST_F(UserMgrTest, FirstStartNamesTheUserFromTheSystemTheTextOrGuest) {
  SetOsUserName("maria");
  EnsureDefaultUser();
  EXPECT_STREQ(g_CurrentUser.Name, "maria");
  EXPECT_STREQ(g_CurrentUser.ScoreName, "maria");

  ClearUserList();
  ResetUserProfile(&g_CurrentUser);
  SetOsUserName("");
  AddStrings("[string]\nID=KIS_USER_GUEST\nval=Visitor\n");
  EnsureDefaultUser();
  EXPECT_STREQ(g_CurrentUser.Name, "Visitor");
  EXPECT_STREQ(g_CurrentUser.ScoreName, "");
  EXPECT_STREQ(g_UserMgr.m_aUsers[0].ScoreName, "");

  // Before the texts are loaded there is neither a system name nor the guest text.
  ClearUserList();
  ResetUserProfile(&g_CurrentUser);
  ResetStringTable();
  EnsureDefaultUser();
  EXPECT_EQ(g_UserMgr.m_nCount, 1);
  EXPECT_STREQ(g_CurrentUser.Name, "Guest");
  EXPECT_STREQ(g_CurrentUser.ScoreName, "");
  EXPECT_NE(g_CurrentUser.Guid[0], '\0');
}

TEST_F(UserMgrTest, AddFindAndDeleteKeepTheListInOrder) {
  for (const char* pszName : {"One", "Two", "Three", "Four"})
    ASSERT_TRUE(AddUser(pszName));
  EXPECT_FALSE(AddUser(""));
  EXPECT_EQ(FindUserByName("tWO"), &g_UserMgr.m_aUsers[1]);
  std::string sGuid2 = g_UserMgr.m_aUsers[1].Guid;
  EXPECT_EQ(std::count(sGuid2.begin(), sGuid2.end(), '-'), 10);
  EXPECT_EQ(FindCurrentUserIndex(), 3);  // the last one added is current
  EXPECT_TRUE(DeleteUser(sGuid2.c_str()));
  EXPECT_FALSE(DeleteUser(sGuid2.c_str()));
  EXPECT_EQ(g_UserMgr.m_nCount, 3);
  EXPECT_STREQ(g_UserMgr.m_aUsers[0].Name, "One");
  EXPECT_STREQ(g_UserMgr.m_aUsers[1].Name, "Three");
  EXPECT_STREQ(g_UserMgr.m_aUsers[2].Name, "Four");
  EXPECT_EQ(FindCurrentUserIndex(), 2);

  ASSERT_TRUE(AddUser("Five"));
  ASSERT_TRUE(AddUser("Six"));
  UserProfile before = g_CurrentUser;
  EXPECT_FALSE(AddUser("Seven"));
  EXPECT_EQ(std::memcmp(&before, &g_CurrentUser, sizeof(before)), 0);
}

// A name longer than a profile keeps is compared as it is kept: typed again, it finds the same player.
TEST_F(UserMgrTest, ALongNameIsFoundAsAProfileKeepsIt) {
  ASSERT_TRUE(AddUser("Wilhelmina Featherstonehaugh"));
  EXPECT_STREQ(g_UserMgr.m_aUsers[0].Name, "Wilhelmina Featherstoneha");
  EXPECT_EQ(FindUserByName("WILHELMINA FEATHERSTONEHAUGH"), &g_UserMgr.m_aUsers[0]);
  EXPECT_EQ(FindUserByName("Wilhelmina Featherstoneha"), &g_UserMgr.m_aUsers[0]);
  EXPECT_EQ(FindUserByName("Wilhelmina Featherstone"), nullptr);
}

TEST_F(UserMgrTest, SaveWritesOnlyTheWrittenKeysOfListedUsers) {
  WriteIni("[User3]\nName=Old\n");
  ASSERT_TRUE(AddUser("Ann"));
  ASSERT_TRUE(AddUser("Bob"));
  g_CurrentUser.TipStates[0] = 1;
  g_CurrentUser.TipStates[35] = 12;
  g_CurrentUser.DidVisitFacebook = 1;
  ASSERT_TRUE(StoreCurrentUserAndSaveUsers());
  EXPECT_EQ(IniValue("Misc", "NumUsers"), "2");
  EXPECT_EQ(IniValue("Misc", "DefaultUserGuid"), g_CurrentUser.Guid);
  EXPECT_EQ(IniValue("User1", "AllTips"), "01" + std::string(68, '0') + "12");
  EXPECT_EQ(IniValue("User1", "DidVisitFacebook"), "1");
  EXPECT_EQ(IniValue("User1", "ScoreName"), "<missing>");
  EXPECT_EQ(IniValue("User3", "Name"), "Old");  // stays, no longer read

  // Read back: the same users, the current one found by its GUID.
  const std::string sGuid = g_CurrentUser.Guid;
  ClearUserList();
  ResetUserProfile(&g_CurrentUser);
  EXPECT_EQ(LoadUsers(), 2);
  EXPECT_EQ(sGuid, g_CurrentUser.Guid);
  EXPECT_EQ(g_CurrentUser.TipStates[35], 12);

  g_CurrentUser.NumInviteConnectAsks = 4;
  WriteUserNumInviteConnectAsks();
  EXPECT_EQ(IniValue("User1", "NumInviteConnectAsks"), "4");
  WriteServerMessageSerial(17);
  EXPECT_EQ(IniValue("Misc", "ServerMessageSerial"), "17");
  ASSERT_TRUE(SaveUsers(nullptr));
  EXPECT_EQ(IniValue("Misc", "DefaultUserGuid"), "None");
}

TEST_F(UserMgrTest, UserBlockIsLittleEndianFieldByField) {
  g_CurrentUser.GamePlays = 0x01020304;
  g_CurrentUser.WorldEarnings = 0x000000E8D4A50FFFLL;  // 999,999,999,999
  g_CurrentUser.WorldPoints = 99999999;
  g_CurrentUser.Jumpstarts = -1;
  g_CurrentUser.StartingGrantsGiven = 1;
  g_CurrentUser.PurchasedFeatures[0] = 1;
  g_CurrentUser.PurchasedFeatures[31] = 1;
  uint8_t block[kUserBlockSize + 4] = {};
  EXPECT_EQ(SaveUserBlock(block, kUserBlockSize - 1), nullptr);
  ASSERT_EQ(SaveUserBlock(block, sizeof(block)), block + kUserBlockSize);
  const uint8_t expected[kUserBlockSize] = {0x04, 0x03, 0x02, 0x01, 0xFF, 0x0F, 0xA5, 0xD4, 0xE8, 0, 0, 0, 0xFF, 0xE0,
                                            0xF5, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 1,    0,    0,    0, 1, 0, 0,    0,
                                            0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0,    0,
                                            0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0,    1};
  EXPECT_EQ(std::memcmp(block, expected, kUserBlockSize), 0);
  EXPECT_EQ(CountPurchasedFeatures(), 2);

  ResetUserProfile(&g_CurrentUser);
  block[20] = 9;  // any non-zero value counts as given
  ASSERT_EQ(LoadUserBlock(block, kUserBlockSize), block + kUserBlockSize);
  EXPECT_EQ(g_CurrentUser.WorldEarnings, 999999999999LL);
  EXPECT_EQ(g_CurrentUser.Jumpstarts, 0);  // a negative count reads as none
  EXPECT_EQ(g_CurrentUser.StartingGrantsGiven, 1);
  EXPECT_EQ(LoadUserBlock(block, 10), nullptr);
  ClearPurchasedFeatures();
  EXPECT_EQ(CountPurchasedFeatures(), 0);
  EXPECT_EQ(g_CurrentUser.UserBlockDirty, 1);
}

TEST_F(UserMgrTest, UserBlockCountsAreBoundedAsTheyAreRead) {
  uint8_t block[kUserBlockSize] = {};
  const auto Put = [&block](size_t n, uint32_t u) {
    for (int i = 0; i < 4; ++i)
      block[n + static_cast<size_t>(i)] = static_cast<uint8_t>(u >> (8 * i));
  };
  Put(0, 0x80000000u);  // game plays
  Put(4, 0xFFFFFFFFu);  // world earnings, low and high word
  Put(8, 0x7FFFFFFFu);
  Put(12, 0x7FFFFFFFu);  // world points
  Put(16, 0x7FFFFFFFu);  // jumpstarts
  ASSERT_NE(LoadUserBlock(block, sizeof(block)), nullptr);
  EXPECT_EQ(g_CurrentUser.GamePlays, 0);
  EXPECT_EQ(g_CurrentUser.WorldEarnings, kMaxWorldEarnings);
  EXPECT_EQ(g_CurrentUser.WorldPoints, kMaxWorldPoints);
  EXPECT_EQ(g_CurrentUser.Jumpstarts, kMaxJumpstarts);
}

TEST_F(UserMgrTest, LevelResultsRecordOnlyTheMainTrack) {
  g_CurrentUser.LevelResults[1][4] = 2;
  EXPECT_TRUE(RecordLevelResult(1, 1, 4));
  EXPECT_EQ(g_CurrentUser.LevelResults[1][4], 2);
  EXPECT_FALSE(RecordLevelResult(2, 2, 4));
  EXPECT_EQ(g_CurrentUser.LevelResults[0][4], 0);
  EXPECT_TRUE(RecordLevelResult(1, 1, 1));  // level 1 counts as started
  EXPECT_EQ(g_CurrentUser.LevelResults[1][1], 0);
  EXPECT_TRUE(RecordLevelResult(2, 1, 1));
  EXPECT_EQ(g_CurrentUser.LevelResults[1][1], 2);
  EXPECT_FALSE(RecordLevelResult(2, 1, 50));

  ResetUserProfile(&g_CurrentUser);
  EXPECT_EQ(GetReachedLevel(1), 1);
  EXPECT_EQ(GetReachedLevel(3), 1);
  g_CurrentUser.LevelResults[1][2] = 1;
  g_CurrentUser.LevelResults[1][3] = 2;
  g_CurrentUser.LevelResults[1][5] = 2;
  EXPECT_EQ(GetReachedLevel(1), 3);
  for (int i = 2; i < kLevelResultCount; ++i)
    g_CurrentUser.LevelResults[1][i] = 2;
  EXPECT_EQ(GetReachedLevel(1), 45);

  g_Track = 1;
  g_nCurrentLevel = 7;
  ResetUserProfile(&g_CurrentUser);
  EXPECT_TRUE(RecordLevelResult(1));
  EXPECT_EQ(g_CurrentUser.LevelResults[1][7], 1);
}

TEST_F(UserMgrTest, PartnershipsAndStartingGrants) {
  EXPECT_STREQ(GetPartnershipName(207), "Tech");
  EXPECT_STREQ(GetPartnershipName(204), "Bank");
  EXPECT_EQ(GetPartnershipName(205), nullptr);
  EXPECT_EQ(GetPartnershipItemId(4), 207);
  EXPECT_EQ(GetPartnershipItemId(9), 200);

  g_FeatureMgr.m_nWorldPointsStarting = 200000000;
  g_FeatureMgr.m_nJumpstartsStarting = 3;
  g_CurrentUser.Jumpstarts = 1;
  ApplyStartingGrants();
  EXPECT_EQ(g_CurrentUser.WorldPoints, kMaxWorldPoints);
  EXPECT_EQ(g_CurrentUser.Jumpstarts, 1);
  g_CurrentUser.WorldPoints = 0;
  ApplyStartingGrants();  // only once
  EXPECT_EQ(g_CurrentUser.WorldPoints, 0);
}

}  // namespace
