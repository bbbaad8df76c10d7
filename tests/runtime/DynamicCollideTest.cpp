// Tests of the collision pass: box overlap, masks and flags, every ordered pair and an object with itself, event
// logics.
#include <gtest/gtest.h>

#include "tests/runtime/DynamicTestScene.h"

namespace kivtest {
namespace {

using DynamicCollideTest = DynamicSceneTest;

struct OverlapCase {
  const char* pszName;
  KivRect rcHit;   // hitter at (0, 0)
  KivRect rcBody;  // target at (10, 0)
  bool bOverlap;
};

TEST_F(DynamicCollideTest, BoxOverlapTable) {
  const KivRect kUnset{kWapUnset, 0, 0, 0};
  const OverlapCase cases[] = {
      {"touching right edge", {0, 0, 10, 5}, {0, 0, 4, 4}, true},
      {"one short", {0, 0, 9, 5}, {0, 0, 4, 4}, false},
      {"inside", {5, 1, 20, 2}, {0, 0, 4, 4}, true},
      {"just below the body", {10, 5, 12, 9}, {0, 0, 4, 4}, false},
      {"touching top edge", {10, -3, 12, 0}, {0, 0, 4, 4}, true},
      {"left of the body", {-5, 0, 9, 5}, {0, 0, 4, 4}, false},
      {"unset hit area", kUnset, {0, 0, 4, 4}, false},
      {"unset body", {0, 0, 100, 100}, kUnset, false},
  };
  CTestDynamic* pHitter = Add(1, 0);
  CTestDynamic* pTarget = Add(2, 0);
  pTarget->m_nX = 10;
  for (const OverlapCase& c : cases) {
    pHitter->m_rcBox[kDynBoxHitArea] = c.rcHit;
    pTarget->m_rcBox[kDynBoxBody] = c.rcBody;
    EXPECT_EQ(CDynamicMgr::BoxesOverlap(pHitter, pTarget), c.bOverlap) << c.pszName;
  }
  // Never placed: the sums must not overflow.
  pHitter->m_nX = kWapUnset;
  pHitter->m_rcBox[kDynBoxHitArea] = {-10, 0, -1, 5};
  pTarget->m_rcBox[kDynBoxBody] = {0, 0, 4, 4};
  EXPECT_FALSE(CDynamicMgr::BoxesOverlap(pHitter, pTarget));
}

class DynamicHitPointsTest : public DynamicSceneTest {
protected:
  void SetUp() override {
    DynamicSceneTest::SetUp();
    m_pVictim = Add(1, 0, kDynFlagHitPoints);
    m_pVictim->m_nUser[kDynUserHitPoints] = 3;
    m_pVictim->m_uHurtByMask = 0x1;
    m_pVictim->m_rcBox[kDynBoxBody] = {0, 0, 10, 10};
    m_pAttacker = Add(2, 0);
    m_pAttacker->m_nUser[kDynUserPower] = 2;
    m_pAttacker->m_uKindMask = 0x1;
    m_pAttacker->m_rcBox[kDynBoxHitArea] = {5, 5, 6, 6};
  }
  CTestDynamic* m_pVictim = nullptr;
  CTestDynamic* m_pAttacker = nullptr;
};

TEST_F(DynamicHitPointsTest, EachPairComesUpInBothOrders) {
  Mgr()->Collide();
  EXPECT_EQ(m_pVictim->GetHitPoints(), -1);
  EXPECT_EQ(m_pVictim->m_pLogic->m_nState, kLogicStateNoHitPoints);
  // No callback ran in the pass; the logic sees the state on its next call.
  EXPECT_TRUE(g_LogicCalls.empty());
  // Whichever of the two comes first in the list.
  m_pVictim->m_nUser[kDynUserHitPoints] = 3;
  m_pVictim->m_nZ = 9;
  m_pVictim->AddWapFlags(kDynFlagResort);
  Mgr()->Update(false);
  ASSERT_EQ(ListOrder(), (std::vector<int32_t>{2, 1}));
  Mgr()->Collide();
  EXPECT_EQ(m_pVictim->GetHitPoints(), -1);
}

TEST_F(DynamicHitPointsTest, FlagsAndGroupsKeepObjectsApart) {
  const uint32_t flagCases[][2] = {{kDynFlagBodyImmune, 0},
                                   {0, kDynFlagHitsNothing},
                                   {kDynFlagNoCollide, 0},
                                   {0, kDynFlagNoCollide},
                                   {kDynFlagCollisionGroup, 0}};
  for (const auto& flags : flagCases) {
    m_pVictim->m_nUser[kDynUserHitPoints] = 3;
    m_pVictim->AddWapFlags(flags[0]);
    m_pAttacker->AddWapFlags(flags[1]);
    Mgr()->Collide();
    EXPECT_EQ(m_pVictim->GetHitPoints(), 3) << flags[0] << " " << flags[1];
    m_pVictim->ClearWapFlags(flags[0]);
    m_pAttacker->ClearWapFlags(flags[1]);
  }
  // The same group on both sides collides again.
  m_pVictim->AddWapFlags(kDynFlagCollisionGroup);
  m_pAttacker->AddWapFlags(kDynFlagCollisionGroup);
  Mgr()->Collide();
  EXPECT_EQ(m_pVictim->GetHitPoints(), -1);
}

TEST_F(DynamicHitPointsTest, ObjectIsPairedWithItself) {
  m_pAttacker->m_uHurtByMask = 0x1;
  m_pAttacker->AddWapFlags(kDynFlagHitPoints);
  m_pAttacker->m_nUser[kDynUserHitPoints] = 5;
  m_pAttacker->m_rcBox[kDynBoxBody] = {5, 5, 6, 6};
  m_pVictim->m_nX = 500;  // out of reach
  // Its one pair with itself runs both directions.
  Mgr()->Collide();
  EXPECT_EQ(m_pAttacker->GetHitPoints(), 1);
  m_pAttacker->AddWapFlags(kDynFlagHitsNothing);
  Mgr()->Collide();
  EXPECT_EQ(m_pAttacker->GetHitPoints(), 1);
}

// Hurt and hit logics record the object they were called with and its partner.
std::vector<std::pair<int32_t, int32_t>> g_EventCalls;
int32_t HurtLogic(CDynamic* p) {
  g_EventCalls.emplace_back(p->m_nId, p->m_pHurtPartner != nullptr ? p->m_pHurtPartner->m_nId : 0);
  return 0;
}
int32_t HitLogic(CDynamic* p) {
  g_EventCalls.emplace_back(-p->m_nId, p->m_pHitPartner != nullptr ? p->m_pHitPartner->m_nId : 0);
  return 0;
}

TEST_F(DynamicHitPointsTest, HitAndHurtLogicsRunWithTheirPartners) {
  g_EventCalls.clear();
  m_pVictim->ClearWapFlags(kDynFlagHitPoints);
  ASSERT_TRUE(m_pVictim->SetHurtLogic(m_Wap.m_pLogicMgr->CreateTemplate(&HurtLogic, "Hurt", 0)));
  ASSERT_TRUE(m_pAttacker->SetHitLogic(m_Wap.m_pLogicMgr->CreateTemplate(&HitLogic, "Hit", 0)));
  m_pAttacker->m_uHitsMask = 0x4;
  m_pVictim->m_uKindMask = 0x4;
  EXPECT_FALSE(m_pAttacker->SetThirdLogic(nullptr));
  Mgr()->Collide();
  // The attacker scores first, then the victim is hurt; once for each order of the pair.
  EXPECT_EQ(g_EventCalls, (std::vector<std::pair<int32_t, int32_t>>{{-2, 1}, {1, 2}, {-2, 1}, {1, 2}}));
  EXPECT_EQ(m_pVictim->GetHitPoints(), 3);
}

TEST_F(DynamicHitPointsTest, DeletionFromAnEventLogicWaitsForThePassEnd) {
  g_OnLogicCall = nullptr;
  m_pVictim->ClearWapFlags(kDynFlagHitPoints);
  static CDynamicMgr* s_pMgr = nullptr;
  s_pMgr = Mgr();
  ASSERT_TRUE(m_pVictim->SetHurtLogic(m_Wap.m_pLogicMgr->CreateTemplate(
      [](CDynamic* p) -> int32_t {
        s_pMgr->DeleteDynamic(p->m_pHurtPartner);
        s_pMgr->DeleteDynamic(p);
        return 0;
      },
      "Vanish", 0)));
  Add(3, 0);
  Mgr()->Collide();
  EXPECT_EQ(ListOrder(), (std::vector<int32_t>{3}));
}

}  // namespace
}  // namespace kivtest
