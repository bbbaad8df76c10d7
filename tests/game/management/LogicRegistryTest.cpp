// The named sprite logics: every name found ignoring case with its callback, shared callbacks shared, and
// nothing found that the table does not name.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "Src/runtime/KivWap.h"
#include "Src/runtime/LogicMgr.h"
#include "game/play/LogicRegistry.h"
#include "game/world/HouseLogics.h"

namespace {

// Swaps the global logic manager for the fresh m_Logics, so RegisterLogics fills an empty map the
// test owns; TearDown puts the game's manager back.
class LogicRegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_pSaved = g_Wap.m_pLogicMgr;
    g_Wap.m_pLogicMgr = &m_Logics;
  }
  void TearDown() override { g_Wap.m_pLogicMgr = m_pSaved; }

  CLogicMgr m_Logics{&g_Wap, 1};
  CLogicMgr* m_pSaved = nullptr;
};

TEST_F(LogicRegistryTest, EveryNameIsFoundIgnoringCaseWithItsCallback) {
  RegisterLogics();
  EXPECT_EQ(m_Logics.m_NameMap.GetCount(), kGameLogicCount);

  // A lowercase name finds the logic, and the stored name keeps the table's own spelling.
  CLogic* pTouch = FindWapObjByName("housetouchlogic", &m_Logics);
  ASSERT_NE(pTouch, nullptr);
  EXPECT_EQ(pTouch->m_pCallback, &HouseTouchLogic);
  char szName[64];
  ASSERT_TRUE(pTouch->m_sName.ToUtf8(szName, sizeof(szName)));
  EXPECT_STREQ(szName, "HouseTouchLogic");

  const GameLogicName* pNames = GetGameLogicNames();
  std::set<WapLogicFunc> callbacks;
  // Each table name, uppercased, must find a logic with the table's callback and a state of 0; the
  // set collects the distinct callbacks.
  for (int32_t i = 0; i < kGameLogicCount; ++i) {
    std::string sUpper = pNames[i].pszName;
    for (char& c : sUpper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    CLogic* pLogic = FindWapObjByName(sUpper.c_str(), &m_Logics);
    ASSERT_NE(pLogic, nullptr) << pNames[i].pszName;
    EXPECT_EQ(pLogic->m_pCallback, pNames[i].pfnCallback) << pNames[i].pszName;
    EXPECT_EQ(pLogic->m_nState, 0);
    callbacks.insert(pLogic->m_pCallback);
  }
  // Two names share the do-nothing callback and two the connection's "done" callback.
  EXPECT_EQ(callbacks.size(), static_cast<size_t>(kGameLogicCount - 2));
  for (const char* pszName : {"DoNothing", "BarTabHeaderLogic"})
    EXPECT_EQ(FindWapObjByName(pszName, &m_Logics)->m_pCallback, &DoNothing) << pszName;
  EXPECT_EQ(FindWapObjByName("FacebookPublishRequestDoneLogic", &m_Logics)->m_pCallback,
            FindWapObjByName("FacebookConnectDoneLogic", &m_Logics)->m_pCallback);
  EXPECT_EQ(DoNothing(nullptr), 1);

  // The table's order, first and last of a few groups.
  EXPECT_STREQ(pNames[0].pszName, "AniCycle");
  EXPECT_STREQ(pNames[26].pszName, "LogoBallLogic");
  EXPECT_STREQ(pNames[kGameLogicCount - 1].pszName, "AlertWorldGoalLogic");

  // Lookup matches whole names only: a prefix, a name with a suffix, the empty string and an
  // unknown name all give nullptr.
  for (const char* pszName : {"HouseTouch", "HouseTouchLogic2", "", "NoSuchLogic"})
    EXPECT_EQ(FindWapObjByName(pszName, &m_Logics), nullptr) << pszName;
}

TEST_F(LogicRegistryTest, WithoutALogicManagerNothingIsRegistered) {
  // With no manager on g_Wap, RegisterLogics adds nothing and RegisterLogicsInto(nullptr) reports
  // 0. m_Logics was not installed, so it stays empty.
  g_Wap.m_pLogicMgr = nullptr;
  RegisterLogics();
  EXPECT_EQ(RegisterLogicsInto(nullptr), 0);
  EXPECT_EQ(m_Logics.m_NameMap.GetCount(), 0);
}

}  // namespace
