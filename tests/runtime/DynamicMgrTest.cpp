// Tests of the dynamic manager: z order with ties, update order, deferred deletion and re-sorting, delays and
// skip counts, the frame delta, searches and teardown.
#include <gtest/gtest.h>

#include <vector>

#include "Src/runtime/Sprite.h"
#include "Src/runtime/SpriteRender.h"
#include "tests/runtime/DynamicTestScene.h"

namespace kivtest {
namespace {

using DynamicMgrTest = DynamicSceneTest;

TEST_F(DynamicMgrTest, EqualZKeepsInsertionOrderAndLowerZGoesFirst) {
  Add(1, 5);
  Add(2, 5);
  Add(3, 5);
  Add(4, 5);
  Add(5, 4);
  Add(6, 9);
  Add(7, 0);
  EXPECT_EQ(ListOrder(), (std::vector<int32_t>{7, 5, 1, 2, 3, 4, 6}));

  Mgr()->Update(false);
  EXPECT_EQ(g_LogicCalls, (std::vector<int32_t>{7, 5, 1, 2, 3, 4, 6}));
  Mgr()->Draw(nullptr);
  EXPECT_EQ(g_DrawOrder, g_LogicCalls);
}

// Each case: the z an object moves to with its re-sort flag, and the order after the update.
struct ResortCase {
  int32_t nMovingId;
  int32_t nNewZ;
  uint32_t uFlagsSet;
  std::vector<int32_t> expected;
};

class DynamicMgrResortTest : public DynamicSceneTest, public ::testing::WithParamInterface<ResortCase> {};

TEST_P(DynamicMgrResortTest, RequestsAreCarriedOutAfterTheWalk) {
  const ResortCase& c = GetParam();
  Add(1, 1);
  Add(2, 10);
  Add(3, 10);
  Add(4, 20);
  g_OnLogicCall = [&](CDynamic* p) {
    if (p->m_nId == c.nMovingId) {
      p->m_nZ = c.nNewZ;
      p->AddWapFlags(c.uFlagsSet);
    }
  };
  Mgr()->Update(false);
  // The walk itself keeps the old places.
  EXPECT_EQ(g_LogicCalls, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(ListOrder(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DynamicMgrResortTest,
    ::testing::Values(ResortCase{2, 1, kDynFlagResort, {1, 2, 3, 4}},                  // a tie goes behind the others
                      ResortCase{2, 0, kDynFlagResort, {2, 1, 3, 4}},                  // to the front
                      ResortCase{1, 10, kDynFlagResort, {2, 3, 1, 4}},                 // behind its equals
                      ResortCase{3, 99, kDynFlagResort, {1, 2, 4, 3}},                 // to the end
                      ResortCase{2, 0, 0, {1, 2, 3, 4}},                               // no flag, no move
                      ResortCase{2, 0, kDynFlagResort | kDynFlagDelete, {1, 3, 4}}));  // deletion wins

TEST_F(DynamicMgrTest, SeveralResortsInOnePassMatchOneByOneInsertion) {
  for (int32_t i = 0; i < 6; ++i)
    Add(i, i * 10);
  // 5 -> 15 and 1 -> 45 and 4 -> 15: ties among the moved ones keep the order in which they were walked.
  g_OnLogicCall = [](CDynamic* p) {
    const int32_t nNew[] = {-1, 45, -1, -1, 15, 15};
    if (nNew[p->m_nId] >= 0) {
      p->m_nZ = nNew[p->m_nId];
      p->AddWapFlags(kDynFlagResort);
    }
  };
  Mgr()->Update(false);
  EXPECT_EQ(ListOrder(), (std::vector<int32_t>{0, 4, 5, 2, 3, 1}));
  for (CDynamic* p = Mgr()->GetFirst(); p != nullptr; p = Mgr()->GetNext())
    EXPECT_FALSE(p->HasWapFlags(kDynFlagResort));
}

TEST_F(DynamicMgrTest, ObjectAwaitingResortIsNoInsertionAnchor) {
  Add(1, 10);
  CTestDynamic* pWaiting = Add(2, 50);
  pWaiting->AddWapFlags(kDynFlagResort);
  Add(3, 20);  // passes over the waiting object of higher z
  EXPECT_EQ(ListOrder(), (std::vector<int32_t>{1, 2, 3}));
}

// Delay and skip count against the frame delta, with and without the scene's clamp.
struct DelayCase {
  uint32_t uDelay;
  uint32_t uSkip;
  uint32_t uDeltaMs;
  bool bClamp;
  int nUpdates;
  int nExpectedCalls;
  uint32_t uDelayAfter;
};

class DynamicMgrDelayTest : public DynamicSceneTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DynamicMgrDelayTest, DelayAndSkipHoldTheCallback) {
  const DelayCase& c = GetParam();
  if (c.bClamp)
    m_Wap.m_uWapFlags |= kWapFlagClampDelta;
  CTestDynamic* pObject = Add(1, 0);
  Mgr()->Update(true);  // starts the frame time
  g_LogicCalls.clear();
  pObject->m_pLogic->m_uDelay = c.uDelay;
  pObject->m_pLogic->m_uSkipCount = c.uSkip;
  for (int i = 0; i < c.nUpdates; ++i) {
    m_Clock.Advance(c.uDeltaMs);
    Mgr()->Update(true);
  }
  EXPECT_EQ(static_cast<int>(g_LogicCalls.size()), c.nExpectedCalls);
  EXPECT_EQ(pObject->m_pLogic->m_uDelay, c.uDelayAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, DynamicMgrDelayTest,
                         ::testing::Values(DelayCase{250, 0, 400, false, 1, 1, 0},   // runs out and calls at once
                                           DelayCase{250, 0, 400, true, 1, 0, 150},  // the delta counts as 100
                                           DelayCase{250, 0, 100, true, 3, 1, 0},
                                           DelayCase{0, 2, 16, false, 2, 0, 0},     // two updates skipped
                                           DelayCase{0, 2, 16, false, 3, 1, 0},     // the third calls
                                           DelayCase{50, 1, 60, false, 2, 1, 0}));  // the delay then the skip

TEST_F(DynamicMgrTest, FirstTimedUpdateHasNoDelta) {
  Mgr()->Update(true);
  EXPECT_EQ(g_WapFrameTime, 5000u);
  EXPECT_EQ(g_WapFrameDelta, 0u);
  m_Clock.Advance(16);
  Mgr()->Update(true);
  EXPECT_EQ(g_WapFrameDelta, 16u);
  Mgr()->Update(false);
  EXPECT_EQ(g_WapFrameDelta, 16u);
  EXPECT_EQ(g_WapFrameTime, 5016u);
}

TEST_F(DynamicMgrTest, DeletionWaitsForTheWalkAndRunsTheDeathCall) {
  Add(1, 0);
  CTestDynamic* pDying = Add(2, 1, kDynFlagDeathCall);
  const uint32_t uSerial = pDying->GetSerial();
  Add(3, 2);
  std::vector<int32_t> states;
  g_OnLogicCall = [&](CDynamic* p) {
    if (p->m_nId == 2) {
      states.push_back(p->m_pLogic->m_nState);
      p->AddWapFlags(kDynFlagDelete);
    }
  };
  Mgr()->Update(false);
  EXPECT_EQ(g_LogicCalls, (std::vector<int32_t>{1, 2, 3, 2}));
  EXPECT_EQ(states, (std::vector<int32_t>{kLogicStateStart, kLogicStateDeleting}));
  EXPECT_EQ(ListOrder(), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Mgr()->FindDynamicBySerial(uSerial), nullptr);
  EXPECT_EQ(Mgr()->FindForRelink(uSerial), nullptr);
}

TEST_F(DynamicMgrTest, DeletingOthersFromALogicLeavesNoDanglingObject) {
  Add(1, 0);
  CTestDynamic* pNext = Add(2, 1, kDynFlagDeathCall);
  Add(3, 2);
  // Object 1 deletes the object the walk goes to next, and 2's death call deletes 3 while the update
  // still holds 3 in its re-sort array.
  CDynamic* pThird = Mgr()->FindDynamicById(3);
  g_OnLogicCall = [&](CDynamic* p) {
    if (p->m_nId == 1)
      Mgr()->DeleteDynamic(pNext);
    if (p->m_nId == 3)
      p->AddWapFlags(kDynFlagResort);
    if (p->m_nId == 2 && p->m_pLogic->m_nState == kLogicStateDeleting)
      Mgr()->DeleteDynamic(pThird);
  };
  Mgr()->Update(false);
  EXPECT_EQ(ListOrder(), (std::vector<int32_t>{1}));
  EXPECT_EQ(Mgr()->GetCount(), 1);
}

TEST_F(DynamicMgrTest, ClearAndDeleteFlaggedNow) {
  Add(1, 0, kDynFlagDeathCall);
  Add(2, 0);
  Add(3, 0, kDynFlagDeathCall);
  Mgr()->FindDynamicById(2)->AddWapFlags(kDynFlagDelete);
  Mgr()->DeleteFlaggedNow();
  EXPECT_EQ(ListOrder(), (std::vector<int32_t>{1, 3}));
  EXPECT_TRUE(g_LogicCalls.empty());

  Mgr()->Clear();
  EXPECT_EQ(Mgr()->GetCount(), 0);
  EXPECT_EQ(g_LogicCalls, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Mgr()->m_SerialMap1.GetCount(), 0);
  EXPECT_EQ(Mgr()->m_SerialMap2.GetCount(), 0);
}

TEST_F(DynamicMgrTest, UnmanagedObjectsAreNeverListedAndDeletingOnlyDestroysThem) {
  auto* pLoose = new CTestDynamic(9, kDynFlagUnmanaged | kDynFlagDeathCall, &m_Wap);
  ASSERT_TRUE(pLoose->Init(0, 0, 0, m_pTemplate));
  EXPECT_FALSE(Mgr()->AddDynamic(pLoose, true));
  EXPECT_EQ(Mgr()->GetCount(), 0);
  Mgr()->DeleteDynamic(pLoose);
  EXPECT_EQ(g_LogicCalls, (std::vector<int32_t>{9}));
}

TEST_F(DynamicMgrTest, SearchesAnswerNothingUntilTheSceneIsReady) {
  CTestDynamic* pObject = Add(42001, 3);
  EXPECT_EQ(Mgr()->FindDynamicById(42001), pObject);
  EXPECT_EQ(Mgr()->FindDynamicBySerial(pObject->GetSerial()), pObject);
  EXPECT_EQ(Mgr()->FindDynamicById(7), nullptr);
  m_Wap.m_bReady = false;
  EXPECT_EQ(Mgr()->FindDynamicById(42001), nullptr);
  EXPECT_EQ(Mgr()->FindDynamicBySerial(pObject->GetSerial()), nullptr);
}

TEST_F(DynamicMgrTest, SerialsAreUniqueAndRising) {
  CTestDynamic* pA = Add(1, 0);
  CTestDynamic* pB = Add(1, 0);
  EXPECT_GT(pB->GetSerial(), pA->GetSerial());
  EXPECT_EQ(Mgr()->FindForRelink(pB->GetSerial()), pB);
}

TEST_F(DynamicMgrTest, NullTemplateIsRefusedBeforeAnythingChanges) {
  CTestDynamic object(1, 0, &m_Wap);
  object.m_nZ = 77;
  EXPECT_FALSE(object.Init(1, 2, 3, nullptr));
  CLogic noCallback(&m_Wap, 0);
  EXPECT_FALSE(object.Init(1, 2, 3, &noCallback));
  EXPECT_EQ(object.m_nZ, 77);
  EXPECT_EQ(object.m_nX, kWapUnset);
  EXPECT_EQ(Mgr()->CreateSprite(1, 0, 0, 0, nullptr, 0), nullptr);
  EXPECT_EQ(Mgr()->CreateSpriteWithLogicName("missing", 1, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(Mgr()->GetCount(), 0);
}

TEST_F(DynamicMgrTest, CreateSpriteRunsTheCreationCallAndTemplateFlags) {
  m_Wap.m_pLogicMgr->CreateTemplate(&RecordingLogic, "FlagOne", 0x1);
  CSprite* pSprite = Mgr()->CreateSpriteWithLogicName("FLAGONE", 42, 10, 20, 3, kDynFlagRunOnCreate);
  ASSERT_NE(pSprite, nullptr);
  EXPECT_EQ(g_LogicCalls, (std::vector<int32_t>{42}));
  EXPECT_TRUE(pSprite->HasWapFlags(kDynFlagTemplateBit0));
  EXPECT_EQ(pSprite->m_nStartZ, 3);
  EXPECT_EQ(pSprite->m_nTens[0], 10);
  EXPECT_EQ(pSprite->m_fScaleX, 1.0f);
  EXPECT_EQ(pSprite->m_rcBox[kDynBoxBody].nLeft, kWapUnset);
}

TEST_F(DynamicMgrTest, FindSpriteByIdSkipsMultiSpritesThatTheSpriteWalkReturns) {
  auto* pMulti = new CMultiSprite(500, 0, &m_Wap);
  ASSERT_TRUE(pMulti->Init(0, 0, 1, m_pTemplate));
  ASSERT_TRUE(Mgr()->AddDynamic(pMulti, true));
  Add(500, 0);  // not a sprite kind
  EXPECT_EQ(Mgr()->FindSpriteById(500), nullptr);
  EXPECT_EQ(Mgr()->GetFirstSprite(), pMulti);
  EXPECT_EQ(Mgr()->GetNextSprite(), nullptr);
  CSprite* pSprite = Mgr()->CreateSprite(500, 0, 0, 2, m_pTemplate, 0);
  EXPECT_EQ(Mgr()->FindSpriteById(500), pSprite);
}

TEST_F(DynamicMgrTest, RenderSpritesAreFoundByKindAndSkippedBySpriteSearches) {
  EXPECT_EQ(Mgr()->CreateRenderSprite(nullptr), nullptr);
  CRenderSprite* pRender = Mgr()->CreateRenderSprite(m_pTemplate);
  ASSERT_NE(pRender, nullptr);
  EXPECT_EQ(pRender->m_nId, kRenderSpriteId);
  EXPECT_EQ(pRender->m_nZ, kRenderSpritePosition);
  CSprite* pSprite = Mgr()->CreateSprite(1, 0, 0, 0, m_pTemplate, 0);
  EXPECT_EQ(Mgr()->FindRenderSpriteBySerial(pRender->GetSerial()), pRender);
  EXPECT_EQ(Mgr()->FindRenderSpriteBySerial(pSprite->GetSerial()), nullptr);
  EXPECT_EQ(Mgr()->FindSpriteBySerial(pRender->GetSerial()), nullptr);
  EXPECT_EQ(Mgr()->FindSpriteBySerial(pSprite->GetSerial()), pSprite);
  EXPECT_EQ(Mgr()->GetFirstSprite(), pSprite);
}

}  // namespace
}  // namespace kivtest
