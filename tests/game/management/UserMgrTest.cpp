// The user list in the settings file, the default user, the user block and the level results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivLog.h"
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

// A name from the settings file is outside text: the line about a user without an identifier of its own shows it
// escaped, so a backslash in it never reads as one of the log's escapes.
TEST_F(UserMgrTest, AUserWithoutAnIdentifierIsLoggedUnderItsEscapedName) {
  WriteIni("[Misc]\nNumUsers=1\nDefaultUserGuid=None\n[User0]\nName=Eve\\nUsers : forged\n");
  ASSERT_TRUE(g_Log.Open(m_TempDir.Path("users.log").c_str()));
  EXPECT_EQ(LoadUsers(), 1);
  g_Log.Close();
  EXPECT_NE(g_UserMgr.m_aUsers[0].Guid[0], '\0');
  const std::string sLog = m_TempDir.ReadFile("users.log");
  EXPECT_NE(sLog.find("Users : user 0 (Eve\\\\nUsers : forged) has no identifier of its own; it is given a new one\n"),
            std::string::npos)
      << sLog;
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

// Settings whose count of players cannot be read: the list is every player whose section is there, from User0 up,
// and the log says so; a start's write then gives no player's section to another, so the next start reads the same
// list. A mark at the start of a line is nothing. A file of which nothing can be read starts as a missing one does.
TEST_F(UserMgrTest, AListWhoseCountCannotBeReadIsReadFromItsSections) {
  SetOsUserName("Robin");
  const std::string kAnn = "[User0]\nName=Ann\nGuid=GA\n", kBob = "[User1]\nName=Bob\nGuid=GB\n",
                    kCy = "[User2]\nName=Cy\nGuid=GC\n";
  const std::string kMisc = "[Misc]\nNumUsers=3\nDefaultUserGuid=GB\n";
  const std::vector<std::string> kThree = {"Ann", "Bob", "Cy"}, kThreeGuids = {"GA", "GB", "GC"};
  const struct {
    const char* pszCase;
    std::string sFile;
    std::vector<std::string> names;
    std::vector<std::string> guids;  // empty: new ones
    const char* pszCurrent;
    bool bLogged;
  } kCases[] = {
      {"a doubled mark", "\xEF\xBB\xBF\xEF\xBB\xBF" + kMisc + kAnn + kBob + kCy, kThree, kThreeGuids, "Bob", false},
      {"a mark before a later section", kMisc + kAnn + "\xEF\xBB\xBF" + kBob + kCy, kThree, kThreeGuids, "Bob", false},
      {"a cut mark", "\xEF\xBB" + kMisc + kAnn + kBob + kCy, kThree, kThreeGuids, "Ann", true},
      {"a stray byte", "x" + kMisc + kAnn + kBob + kCy, kThree, kThreeGuids, "Ann", true},
      {"no [Misc]", kAnn + kBob + kCy, kThree, kThreeGuids, "Ann", true},
      {"a count that is no number", "[Misc]\nNumUsers=three\nDefaultUserGuid=GB\n" + kAnn + kBob + kCy, kThree,
       kThreeGuids, "Bob", true},
      // Cy moved down from User2 when Bob was deleted; User2 still holds her, User3 nothing of a player, User4 Eve.
      {"a gap, a copy left behind and an empty section",
       "x[Misc]\nNumUsers=2\n" + kAnn + "[User1]\nName=Cy\nGuid=GC\n" + kCy + "[User3]\nDidRateApp=1\n" +
           "[User4]\nName=Eve\nGuid=GE\n",
       {"Ann", "Cy", "Eve"},
       {"GA", "GC", "GE"},
       "Ann",
       true},
      {"UTF-16",
       std::string("\xFF\xFE[\0M\0i\0s\0c\0]\0\n\0[\0U\0s\0e\0r\0000\0]\0\n\0", 30),
       {"Robin"},
       {},
       "Robin",
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    WriteIni(c.sFile);
    std::vector<std::string> firstGuids;
    // Two starts: the second reads what the first wrote.
    for (int32_t nStart = 0; nStart < 2; ++nStart) {
      SCOPED_TRACE(nStart);
      ClearUserList();
      ResetUserProfile(&g_CurrentUser);
      const std::string sLogFile = m_TempDir.Path("users" + std::to_string(nStart) + ".log");
      ASSERT_TRUE(g_Log.Open(sLogFile.c_str()));
      LoadUsers();
      EnsureDefaultUser();
      g_Log.Close();
      std::vector<std::string> names, guids;
      for (int32_t i = 0; i < g_UserMgr.m_nCount; ++i) {
        names.emplace_back(g_UserMgr.m_aUsers[i].Name);
        guids.emplace_back(g_UserMgr.m_aUsers[i].Guid);
      }
      EXPECT_EQ(names, c.names);
      if (!c.guids.empty())
        EXPECT_EQ(guids, c.guids);
      else if (nStart == 1)
        EXPECT_EQ(guids, firstGuids) << "the new player keeps the identifier it was given";
      firstGuids = guids;
      EXPECT_STREQ(g_CurrentUser.Name, c.pszCurrent);
      const std::string sLog = m_TempDir.ReadFile("users" + std::to_string(nStart) + ".log");
      const bool bLogged =
          sLog.find("LoadUsers : the settings file gives no count of players; " + std::to_string(c.names.size()) +
                    " player(s) read from its sections User0 to User4") != std::string::npos;
      EXPECT_EQ(bLogged, c.bLogged && nStart == 0) << sLog;
      ASSERT_TRUE(StoreCurrentUserAndSaveUsers());
    }
  }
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

// Names are cut on a character: the account's to 24 whole characters the name field holds, a longer one in the
// settings before the character the field's end would split; a name an earlier version cut inside a character loses
// that character's first bytes, and a name of bytes no cut left is kept as it is.
TEST_F(UserMgrTest, NamesAreCutOnACharacter) {
  SetOsUserName("AAAAAAAAAAAAAAAAAAAAAAA\xE2\x82\xAC");
  EnsureDefaultUser();
  EXPECT_STREQ(g_CurrentUser.Name, "AAAAAAAAAAAAAAAAAAAAAAA");

  const struct {
    const char* pszWritten;
    const char* pszRead;
  } cases[] = {
      {"BBBBBBBBBBBBBBBBBBBBBBBB\xC3\xA9", "BBBBBBBBBBBBBBBBBBBBBBBB"},
      {"AAAAAAAAAAAAAAAAAAAAAAA\xE2", "AAAAAAAAAAAAAAAAAAAAAAA"},
      {"AAAAAAAAAAAAAAAAAAAAAA\xE2\x82", "AAAAAAAAAAAAAAAAAAAAAA"},
      {"AAAAAAAAAAAAAAAAAAAAA\xF0\x9F\x98", "AAAAAAAAAAAAAAAAAAAAA"},
      {"Ren\xC3\xA9\xE2\x82\xAC", "Ren\xC3\xA9\xE2\x82\xAC"},
      {"Odd\xC0\xAF\x80", "Odd\xC0\xAF\x80"},
  };
  for (const auto& c : cases) {
    WriteIni(std::string("[Misc]\nNumUsers=1\nDefaultUserGuid=A\n[User0]\nName=") + c.pszWritten +
             "\nScoreName=1234567" + c.pszWritten + "\nGuid=A\n");
    ASSERT_EQ(LoadUsers(), 1);
    EXPECT_STREQ(g_UserMgr.m_aUsers[0].Name, c.pszRead) << c.pszWritten;
    // The score name's field is seven bytes longer.
    EXPECT_EQ(std::string(g_UserMgr.m_aUsers[0].ScoreName), std::string("1234567") + c.pszRead) << c.pszWritten;
  }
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

// Every way another player becomes current first stores the one left, its balances with it; choosing the current
// player again keeps the working copy.
TEST_F(UserMgrTest, EveryWayToAnotherPlayerStoresTheOneLeft) {
  const struct {
    const char* pszWay;
    void (*pfnChoose)();
    const char* pszCurrent;
  } kCases[] = {
      {"a new player", [] { AddUser("Cy"); }, "Cy"},
      {"another listed player", [] { SwitchToUser(&g_UserMgr.m_aUsers[1]); }, "Bob"},
      {"the player itself", [] { SwitchToUser(&g_UserMgr.m_aUsers[0]); }, "Ann"},
      // The title's delete: the player chosen is deleted and the first one becomes current again.
      {"the first player after a delete",
       [] {
         SwitchToUser(&g_UserMgr.m_aUsers[1]);
         DeleteUser(g_CurrentUser.Guid);
         ResetUserProfile(&g_CurrentUser);
         EnsureDefaultUser();
       },
       "Ann"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszWay);
    ClearUserList();
    ResetUserProfile(&g_CurrentUser);
    ASSERT_TRUE(AddUser("Ann"));
    ASSERT_TRUE(AddUser("Bob"));
    SwitchToUser(&g_UserMgr.m_aUsers[0]);
    g_CurrentUser.WorldPoints = 600;
    g_CurrentUser.PurchasedFeatures[2] = 1;
    g_CurrentUser.UserBlockDirty = 0;
    c.pfnChoose();
    EXPECT_STREQ(g_CurrentUser.Name, c.pszCurrent);
    EXPECT_EQ(g_UserMgr.m_aUsers[0].WorldPoints, 600);
    EXPECT_EQ(g_UserMgr.m_aUsers[0].PurchasedFeatures[2], 1);
    EXPECT_EQ(g_CurrentUser.WorldPoints, std::string(c.pszCurrent) == "Ann" ? 600 : 0);
    EXPECT_EQ(g_CurrentUser.UserBlockDirty, 1) << "the profile is written with the balance left behind";
  }
}

// Every listed player's block is kept under its identifier in the profile's user area: the list's order and a
// deleted player change nothing for the others, and the deleted one's block goes.
TEST_F(UserMgrTest, TheUserAreaKeepsEachPlayersBlockUnderItsIdentifier) {
  for (const char* pszName : {"Ann", "Bob", "Cy"}) {
    ASSERT_TRUE(AddUser(pszName));
    g_CurrentUser.WorldPoints = 100 * (g_UserMgr.m_nCount);
    g_CurrentUser.PurchasedFeatures[g_UserMgr.m_nCount] = 1;
  }
  SwitchToUser(&g_UserMgr.m_aUsers[1]);  // Bob
  std::vector<uint8_t> area(1024, 0xEE);
  EXPECT_EQ(SaveUserArea(area.data(), kUserAreaSize - 1), nullptr);
  ASSERT_EQ(SaveUserArea(area.data(), area.size()), area.data() + kUserAreaEntriesOffset + 3 * kUserAreaEntrySize);
  // The first block is the current player's, as a profile of one block has it; the rest of the area is cleared.
  const std::vector<uint8_t> first(area.begin(), area.begin() + kUserBlockSize);
  ASSERT_NE(SaveUserBlock(area.data(), kUserBlockSize), nullptr);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), area.begin()));
  EXPECT_TRUE(std::all_of(area.begin() + kUserAreaEntriesOffset + 3 * kUserAreaEntrySize, area.end(),
                          [](uint8_t b) { return b == 0; }));

  // The next start reads the list in another order, with Cy current and no balances yet.
  const UserProfile ann = g_UserMgr.m_aUsers[0], bob = g_CurrentUser, cy = g_UserMgr.m_aUsers[2];
  const auto List = [](const UserProfile& user) {
    UserProfile& listed = g_UserMgr.m_aUsers[g_UserMgr.m_nCount++];
    ResetUserProfile(&listed);
    std::memcpy(listed.Guid, user.Guid, sizeof(listed.Guid));
  };
  ClearUserList();
  for (const UserProfile* p : {&cy, &ann, &bob})
    List(*p);
  g_CurrentUser = g_UserMgr.m_aUsers[0];
  ASSERT_NE(LoadUserArea(area.data(), area.size(), true), nullptr);
  EXPECT_EQ(g_CurrentUser.WorldPoints, 300);
  EXPECT_EQ(g_CurrentUser.PurchasedFeatures[3], 1);
  EXPECT_EQ(g_UserMgr.m_aUsers[1].WorldPoints, 100);
  EXPECT_EQ(g_UserMgr.m_aUsers[1].PurchasedFeatures[1], 1);
  EXPECT_EQ(g_UserMgr.m_aUsers[2].WorldPoints, 200);
  EXPECT_EQ(g_UserMgr.m_aUsers[2].PurchasedFeatures[2], 1);

  // Bob deleted and written again: a player listed later under his identifier starts with nothing.
  ASSERT_TRUE(DeleteUser(bob.Guid));
  EXPECT_EQ(g_CurrentUser.UserBlockDirty, 1);
  ASSERT_NE(SaveUserArea(area.data(), area.size()), nullptr);
  List(bob);
  ASSERT_NE(LoadUserArea(area.data(), area.size(), true), nullptr);
  EXPECT_EQ(g_UserMgr.m_aUsers[2].WorldPoints, 0);
  EXPECT_EQ(CountPurchasedFeatures(), 1);
  EXPECT_EQ(g_UserMgr.m_aUsers[1].WorldPoints, 100);
}

// A profile of one block gives it to the current player. So does the newer layout when the settings know none
// of its players (the list was lost): the block of the player last current is not dropped. A player the
// settings know and the profile does not (added, then the program stopped before the profile was written)
// starts with nothing, not with another's balance. The log says which of the two happened.
TEST_F(UserMgrTest, AnAreaOfOneBlockOrOfUnknownPlayersGivesItsFirstBlockToTheCurrentPlayer) {
  ASSERT_TRUE(AddUser("Ann"));
  g_CurrentUser.WorldPoints = 140;
  std::vector<uint8_t> oneBlock(1024, 0);
  ASSERT_NE(SaveUserBlock(oneBlock.data(), oneBlock.size()), nullptr);
  std::vector<uint8_t> keyed(1024, 0);
  ASSERT_NE(SaveUserArea(keyed.data(), keyed.size()), nullptr);
  const UserProfile ann = g_CurrentUser;

  const struct {
    const char* pszCase;
    const std::vector<uint8_t>* pArea;
    bool bAnnListed;
    bool bNewPlayerCurrent;
    int32_t nCurrentGets;
    int32_t nAnnGets;
    const char* pszLogged;  // the current player's line, if any
  } kCases[] = {
      {"one block, Ann current", &oneBlock, true, false, 140, 140, nullptr},
      {"one block, another player current", &oneBlock, true, true, 140, 0, nullptr},
      {"keyed, Ann current", &keyed, true, false, 140, 140, nullptr},
      {"keyed, the list lost", &keyed, false, true, 140, -1,
       "LoadUserArea : user 0 (Dee) has no block in the profile and no listed user has one; it takes the first "
       "block, the one of the user last current\n"},
      {"keyed, a new player beside Ann", &keyed, true, true, 0, 140,
       "LoadUserArea : user 1 (Dee) has no block in the profile; it starts with none\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    const std::string sLogName = std::string(c.pszCase) + ".log";
    ASSERT_TRUE(g_Log.Open(m_TempDir.Path(sLogName).c_str()));
    ClearUserList();
    ResetUserProfile(&g_CurrentUser);
    if (c.bAnnListed) {
      g_UserMgr.m_aUsers[g_UserMgr.m_nCount] = ann;
      g_UserMgr.m_aUsers[g_UserMgr.m_nCount++].WorldPoints = 0;
      SwitchToUser(&g_UserMgr.m_aUsers[0]);
    }
    if (c.bNewPlayerCurrent)
      ASSERT_TRUE(AddUser("Dee"));
    ASSERT_NE(LoadUserArea(c.pArea->data(), c.pArea->size(), true), nullptr);
    g_Log.Close();
    EXPECT_EQ(g_CurrentUser.WorldPoints, c.nCurrentGets);
    EXPECT_EQ(g_UserMgr.m_aUsers[FindCurrentUserIndex()].WorldPoints, c.nCurrentGets);
    if (c.bAnnListed)
      EXPECT_EQ(g_UserMgr.m_aUsers[0].WorldPoints, c.nAnnGets);
    const std::string sLog = m_TempDir.ReadFile(sLogName);
    if (c.pszLogged != nullptr)
      EXPECT_NE(sLog.find(c.pszLogged), std::string::npos) << sLog;
    // A player who takes a block is never said to start with none.
    if (c.nCurrentGets != 0)
      EXPECT_EQ(sLog.find("(Dee) has no block in the profile; it starts with none"), std::string::npos) << sLog;
  }
}

// A damaged or hand-edited list of blocks is never read past: the current player still takes the first block and
// the area is reported so that it is written anew.
TEST_F(UserMgrTest, ADamagedListOfBlocksIsReadWithinItsBounds) {
  ASSERT_TRUE(AddUser("Ann"));
  g_CurrentUser.WorldPoints = 321;
  std::vector<uint8_t> good(1024, 0);
  ASSERT_NE(SaveUserArea(good.data(), good.size()), nullptr);
  constexpr int64_t kKeep = -1;
  const struct {
    const char* pszCase;
    int64_t nCount;
    bool bEndlessGuid;
    size_t nSize;
  } kCases[] = {
      {"no blocks", 0, false, 1024},
      {"a count past the area", 0xFFFFFFFF, false, 1024},
      {"more blocks than players", 7, false, 1024},
      {"an identifier without its end", kKeep, true, 1024},
      {"the area ends inside a block", kKeep, false, kUserAreaEntriesOffset + kUserAreaEntrySize - 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    // Copied to exactly its size, so that a read past it is caught.
    std::vector<uint8_t> area(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(c.nSize));
    if (c.nCount != kKeep)
      for (size_t i = 0; i < 4; ++i)
        area[kUserAreaCountOffset + i] = static_cast<uint8_t>(static_cast<uint64_t>(c.nCount) >> (8 * i));
    if (c.bEndlessGuid)
      std::fill_n(area.begin() + kUserAreaEntriesOffset, kUserGuidSize, uint8_t{'A'});
    g_CurrentUser.WorldPoints = 5;
    EXPECT_EQ(LoadUserArea(area.data(), area.size(), true), nullptr);
    EXPECT_EQ(g_CurrentUser.WorldPoints, 321);
  }
  EXPECT_EQ(LoadUserArea(good.data(), kUserBlockSize - 1, true), nullptr);
}

// The first byte of an entry slot of a user area.
uint8_t* EntrySlot(std::vector<uint8_t>& area, uint32_t nSlot) {
  return area.data() + kUserAreaEntriesOffset + nSlot * kUserAreaEntrySize;
}

// Whether some whole entry slot of the area holds exactly these bytes.
bool HoldsEntryBytes(const std::vector<uint8_t>& area, const uint8_t* pEntry) {
  for (uint32_t n = 0; n < kMaxUserAreaEntries; ++n)
    if (std::equal(pEntry, pEntry + kUserAreaEntrySize, area.begin() + kUserAreaEntriesOffset + n * kUserAreaEntrySize))
      return true;
  return false;
}

// A list whose count or tag is damaged still gives every player the block under its identifier, and is written
// anew. Where one identifier holds two blocks, or (in a file without checksums) a block lies under no player's
// identifier while a player has none, whose balance is whose cannot be told: the area is reported untrusted, so
// that the profile is set aside whole instead of a balance being dropped. Under a checksum that holds, such a block
// is a player's the settings do not list: the listed player without one starts with none, and the block is kept
// and written back. No block the area held is missing from the area written again.
TEST_F(UserMgrTest, EveryWholeBlockIsReadUnderItsPlayersIdentifierWhateverTheListSays) {
  for (const char* pszName : {"Ann", "Bob", "Cy"}) {
    ASSERT_TRUE(AddUser(pszName));
    g_CurrentUser.WorldPoints = 100 * g_UserMgr.m_nCount;
    g_CurrentUser.PurchasedFeatures[g_UserMgr.m_nCount] = 1;
  }
  SwitchToUser(&g_UserMgr.m_aUsers[1]);  // Bob: written first, then Ann, then Cy
  std::vector<uint8_t> good(1024, 0);
  ASSERT_NE(SaveUserArea(good.data(), good.size()), nullptr);
  ASSERT_EQ(CheckUserArea(good.data(), good.size(), false), kUserAreaAsWritten);
  ASSERT_EQ(CheckUserArea(good.data(), good.size(), true), kUserAreaAsWritten);
  const UserProfile listed[] = {g_UserMgr.m_aUsers[0], g_UserMgr.m_aUsers[1], g_UserMgr.m_aUsers[2]};
  static constexpr uint32_t kAnnSlot = 1, kCySlot = 2;
  const struct {
    const char* pszCase;
    void (*pfnDamage)(std::vector<uint8_t>&);
    EUserAreaState eUnchecked;  // in a file without checksums
    EUserAreaState eChecked;    // under a checksum that holds
    bool bCyKeeps;
  } kCases[] = {
      {"a count past the area", [](std::vector<uint8_t>& a) { a[kUserAreaCountOffset] = 8; }, kUserAreaRepaired,
       kUserAreaRepaired, true},
      {"a count of 0", [](std::vector<uint8_t>& a) { a[kUserAreaCountOffset] = 0; }, kUserAreaRepaired,
       kUserAreaRepaired, true},
      {"a count of 1 before two more blocks", [](std::vector<uint8_t>& a) { a[kUserAreaCountOffset] = 1; },
       kUserAreaRepaired, kUserAreaRepaired, true},
      {"a damaged tag", [](std::vector<uint8_t>& a) { a[kUserAreaTagOffset + 2] ^= 0x10; }, kUserAreaRepaired,
       kUserAreaRepaired, true},
      {"a cleared tag and count",
       [](std::vector<uint8_t>& a) { std::fill_n(a.begin() + kUserAreaTagOffset, 8, uint8_t{0}); }, kUserAreaRepaired,
       kUserAreaRepaired, true},
      {"a cleared tag and count, no player's block behind",
       [](std::vector<uint8_t>& a) {
         std::fill_n(a.begin() + kUserAreaTagOffset, 8, uint8_t{0});
         for (uint32_t n = 0; n < 3; ++n)
           EntrySlot(a, n)[0] = 'z';
       },
       kUserAreaUntrusted, kUserAreaUntrusted, true},
      {"Cy's identifier damaged", [](std::vector<uint8_t>& a) { EntrySlot(a, kCySlot)[3] ^= 0x01; }, kUserAreaUntrusted,
       kUserAreaAsWritten, false},
      {"Cy's identifier without its end",
       [](std::vector<uint8_t>& a) { std::fill_n(EntrySlot(a, kCySlot), kUserGuidSize, uint8_t{'7'}); },
       kUserAreaUntrusted, kUserAreaRepaired, false},
      {"Ann's block twice",
       [](std::vector<uint8_t>& a) { std::copy_n(EntrySlot(a, kAnnSlot), kUserAreaEntrySize, EntrySlot(a, kCySlot)); },
       kUserAreaUntrusted, kUserAreaUntrusted, true},
      {"one unknown identifier twice",
       [](std::vector<uint8_t>& a) {
         for (uint32_t n : {3u, 4u}) {
           std::copy_n(EntrySlot(a, kAnnSlot), kUserAreaEntrySize, EntrySlot(a, n));
           EntrySlot(a, n)[0] = 'z';
         }
         a[kUserAreaCountOffset] = 5;
       },
       kUserAreaUntrusted, kUserAreaUntrusted, true},
      // A player deleted while the profile could not be written: everyone listed still has a block.
      {"a block of a player no longer listed beside everyone's",
       [](std::vector<uint8_t>& a) {
         std::copy_n(EntrySlot(a, kAnnSlot), kUserAreaEntrySize, EntrySlot(a, 3));
         EntrySlot(a, 3)[0] = 'z';
         a[kUserAreaCountOffset] = 4;
       },
       kUserAreaAsWritten, kUserAreaAsWritten, true},
  };
  for (const auto& c : kCases) {
    for (const bool bChecksumHeld : {false, true}) {
      SCOPED_TRACE(std::string(c.pszCase) + (bChecksumHeld ? ", under a checksum" : ", without checksums"));
      const EUserAreaState eState = bChecksumHeld ? c.eChecked : c.eUnchecked;
      std::vector<uint8_t> area = good;
      c.pfnDamage(area);
      EXPECT_EQ(CheckUserArea(area.data(), area.size(), bChecksumHeld), eState);
      for (UserProfile& user : g_UserMgr.m_aUsers)
        ClearUserBalances(user);
      ClearUserBalances(g_CurrentUser);
      EXPECT_EQ(LoadUserArea(area.data(), area.size(), bChecksumHeld) != nullptr, eState == kUserAreaAsWritten);
      // The first block is the current player's in either layout.
      EXPECT_EQ(g_CurrentUser.WorldPoints, 200);
      if (eState == kUserAreaUntrusted)
        continue;
      for (int32_t i = 0; i < 3; ++i) {
        const bool bKeeps = i != 2 || c.bCyKeeps;
        EXPECT_EQ(g_UserMgr.m_aUsers[i].WorldPoints, bKeeps ? listed[i].WorldPoints : 0) << i;
        EXPECT_EQ(g_UserMgr.m_aUsers[i].PurchasedFeatures[i + 1], bKeeps ? 1 : 0) << i;
      }
      // Written anew, the list is whole again and every block still there.
      std::vector<uint8_t> again(1024, 0);
      ASSERT_NE(SaveUserArea(again.data(), again.size()), nullptr);
      EXPECT_EQ(CheckUserArea(again.data(), again.size(), bChecksumHeld), kUserAreaAsWritten);
      if (g_UserMgr.m_nUnlisted == 0)
        EXPECT_TRUE(again == good);
      for (uint32_t n = 0; n < kMaxUserAreaEntries; ++n) {
        // An identifier is written with its end: one without it comes back with its last character cut.
        std::vector<uint8_t> entry(EntrySlot(area, n), EntrySlot(area, n) + kUserAreaEntrySize);
        entry[kUserGuidSize - 1] = 0;
        EXPECT_TRUE(std::all_of(entry.begin(), entry.end(), [](uint8_t b) { return b == 0; }) ||
                    HoldsEntryBytes(again, entry.data()))
            << "slot " << n;
      }
    }
  }
}

// The settings file lies outside the profile: put back from a backup, or with a player's identifier lost or given
// twice, it lists players the profile has no block for and misses ones it has. Under the profile's checksum every
// listed player whose block is there keeps it, one without starts with none, and every other block is kept and
// written back (a player deleted in the game has none left); two players never come to share one block.
TEST_F(UserMgrTest, ASettingsFileOutOfStepWithTheProfileCostsNoOtherPlayer) {
  for (const char* pszName : {"Ann", "Bob", "Cat", "Dee", "Eve"}) {
    ASSERT_TRUE(AddUser(pszName));
    g_CurrentUser.WorldPoints = 100 * g_UserMgr.m_nCount;
  }
  SwitchToUser(&g_UserMgr.m_aUsers[0]);
  ASSERT_TRUE(StoreCurrentUserAndSaveUsers());
  const std::string sBackup = ReadIni();
  const std::string sBob = g_UserMgr.m_aUsers[1].Guid, sDee = g_UserMgr.m_aUsers[3].Guid;
  std::vector<uint8_t> fivePlayers(1024, 0);
  ASSERT_NE(SaveUserArea(fivePlayers.data(), fivePlayers.size()), nullptr);
  // In the game Cat is deleted and Fay added with 600 points.
  ASSERT_TRUE(DeleteUser(g_UserMgr.m_aUsers[2].Guid));
  ASSERT_TRUE(AddUser("Fay"));
  g_CurrentUser.WorldPoints = 600;
  ASSERT_TRUE(StoreCurrentUserAndSaveUsers());
  const std::string sWithFay = ReadIni();
  std::vector<uint8_t> withFay(1024, 0);
  ASSERT_NE(SaveUserArea(withFay.data(), withFay.size()), nullptr);

  const auto Replaced = [](std::string s, const std::string& sFrom, const std::string& sTo) {
    const size_t n = s.find(sFrom);
    EXPECT_NE(n, std::string::npos) << sFrom;
    return n == std::string::npos ? s : s.replace(n, sFrom.size(), sTo);
  };
  const struct {
    const char* pszCase;
    std::string sIni;
    const std::vector<uint8_t>* pArea;
    int32_t anPoints[5];
  } kCases[] = {
      {"Cat deleted and Fay added, then the settings put back", sBackup, &withFay, {100, 200, 0, 400, 500}},
      {"Bob's Guid line lost", Replaced(sBackup, "Guid=" + sBob + "\n", ""), &fivePlayers, {100, 0, 300, 400, 500}},
      {"Dee given Bob's Guid",
       Replaced(sBackup, "Guid=" + sDee, "Guid=" + sBob),
       &fivePlayers,
       {100, 200, 300, 0, 500}},
  };
  std::vector<uint8_t> again(1024, 0);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    WriteIni(c.sIni);
    ASSERT_EQ(LoadUsers(), 5);
    ASSERT_STREQ(g_CurrentUser.Name, "Ann");
    EXPECT_EQ(CheckUserArea(c.pArea->data(), c.pArea->size(), false), kUserAreaUntrusted);
    ASSERT_EQ(CheckUserArea(c.pArea->data(), c.pArea->size(), true), kUserAreaAsWritten);
    ASSERT_NE(LoadUserArea(c.pArea->data(), c.pArea->size(), true), nullptr);
    EXPECT_EQ(g_UserMgr.m_nUnlisted, 1);
    for (int32_t i = 0; i < 5; ++i)
      EXPECT_EQ(g_UserMgr.m_aUsers[i].WorldPoints, c.anPoints[i]) << i;
    // Each player earns on its own; after a write and the next start every balance is still its own.
    for (int32_t i = 4; i >= 0; --i) {
      SwitchToUser(&g_UserMgr.m_aUsers[i]);
      g_CurrentUser.WorldPoints += 1 + i;
    }
    ASSERT_TRUE(StoreCurrentUserAndSaveUsers());
    ASSERT_NE(SaveUserArea(again.data(), again.size()), nullptr);
    ASSERT_EQ(LoadUsers(), 5);
    ASSERT_NE(LoadUserArea(again.data(), again.size(), true), nullptr);
    for (int32_t i = 0; i < 5; ++i)
      EXPECT_EQ(g_UserMgr.m_aUsers[i].WorldPoints, c.anPoints[i] + 1 + i) << i;
    EXPECT_EQ(g_UserMgr.m_nUnlisted, 1) << "the block no listed player has is written back";
    if (c.pArea == &withFay) {
      // The settings that list Fay again give her the 600 points back.
      WriteIni(sWithFay);
      ASSERT_EQ(LoadUsers(), 5);
      ASSERT_NE(LoadUserArea(again.data(), again.size(), true), nullptr);
      EXPECT_STREQ(g_UserMgr.m_aUsers[4].Name, "Fay");
      EXPECT_EQ(g_UserMgr.m_aUsers[4].WorldPoints, 600);
      EXPECT_EQ(g_UserMgr.m_aUsers[2].WorldPoints, c.anPoints[3] + 1 + 3);  // Dee
    }
  }
}

// Blocks of players the settings do not list fill the slots the listed players leave; those without a slot are
// handed out as an area of their own to be kept beside the profile, and forgotten once they are.
TEST_F(UserMgrTest, UnlistedBlocksWithoutASlotAreHandedOutWhole) {
  // A profile of five players read with settings that list none of them (a new player current).
  for (const char* pszName : {"Ann", "Bob", "Cat", "Dee", "Eve"}) {
    ASSERT_TRUE(AddUser(pszName));
    g_CurrentUser.WorldPoints = 100 * g_UserMgr.m_nCount;
  }
  std::vector<uint8_t> five(1024, 0);
  ASSERT_NE(SaveUserArea(five.data(), five.size()), nullptr);  // Eve first
  ClearUserList();
  ResetUserProfile(&g_CurrentUser);
  ASSERT_TRUE(AddUser("Gus"));
  ASSERT_EQ(CheckUserArea(five.data(), five.size(), true), kUserAreaAsWritten);
  ASSERT_NE(LoadUserArea(five.data(), five.size(), true), nullptr);
  EXPECT_EQ(g_CurrentUser.WorldPoints, 500) << "the player last current's balances go to the current player";
  ASSERT_EQ(g_UserMgr.m_nUnlisted, 4) << "Eve's entry went with them";
  std::vector<uint8_t> unplaced(1024, 0xEE);
  EXPECT_EQ(SaveUnplacedUserEntries(unplaced.data(), unplaced.size()), 0);
  EXPECT_EQ(unplaced[0], 0xEE);
  for (const char* pszName : {"Hal", "Ida", "Jo"})
    ASSERT_TRUE(AddUser(pszName));
  // Four listed players leave two slots: two of the four blocks have none.
  std::vector<uint8_t> area(1024, 0);
  ASSERT_NE(SaveUserArea(area.data(), area.size()), nullptr);
  ASSERT_EQ(SaveUnplacedUserEntries(unplaced.data(), unplaced.size()), 2);
  EXPECT_EQ(CheckUserArea(unplaced.data(), unplaced.size(), true), kUserAreaAsWritten);
  // Every one of the four blocks is in the area or in the unplaced ones, once.
  for (uint32_t n = 1; n < 5; ++n) {
    const uint8_t* pEntry = EntrySlot(five, n);
    EXPECT_NE(HoldsEntryBytes(area, pEntry), HoldsEntryBytes(unplaced, pEntry)) << n;
  }
  DropUnplacedUserEntries();
  EXPECT_EQ(g_UserMgr.m_nUnlisted, 2);
  EXPECT_EQ(SaveUnplacedUserEntries(unplaced.data(), unplaced.size()), 0);
  std::vector<uint8_t> written(1024, 0);
  ASSERT_NE(SaveUserArea(written.data(), written.size()), nullptr);
  EXPECT_TRUE(written == area);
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
