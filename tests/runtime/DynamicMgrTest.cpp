// Tests of the dynamic manager: z order with ties, update order, deferred deletion and re-sorting, delays and
// skip counts, the frame delta, searches and teardown.
#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <vector>

#include "Src/runtime/Sprite.h"
#include "Src/runtime/SpriteRender.h"
#include "tests/runtime/DynamicTestScene.h"

namespace kivtest {
namespace {

using DynamicMgrTest = DynamicSceneTest;

// Tied z values stay in insertion order and lower z goes first. So ids 1 to 4 at z 5 sit between 5
// (z 4) and 6 (z 9), with 7 (z 0) in front, and both the logic walk and drawing follow that list
// order.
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
  // The logic changes z and sets flags during the walk; the manager acts on the flags only after
  // every object has had its call.
  g_OnLogicCall = [&](CDynamic* p) {
    if (p->m_nId == c.nMovingId) {
      p->m_nZ = c.nNewZ;
      p->AddWapFlags(c.uFlagsSet);
    }
  };
  Mgr()->Update(false);
  // The walk itself keeps the old places.
  EXPECT_EQ(g_LogicCalls, (std::vector<int32_t>{1, 2, 3, 4}));
  // Tracing case one: 2 drops to z 1 and is put back before the first entry of higher z, which is
  // 3 at z 10. It lands behind 1, so the order does not change.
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
    // Indexed by object id; -1 leaves that object alone.
    const int32_t nNew[] = {-1, 45, -1, -1, 15, 15};
    if (nNew[p->m_nId] >= 0) {
      p->m_nZ = nNew[p->m_nId];
      p->AddWapFlags(kDynFlagResort);
    }
  };
  Mgr()->Update(false);
  // Re-sorts run in walk order 1, 4, 5. 1 (z 45) goes to the end. 4 (z 15) goes before 2 (z 20),
  // passing 5, which is still flagged. 5 (z 15) then stops before 2 as well and lands behind 4.
  EXPECT_EQ(ListOrder(), (std::vector<int32_t>{0, 4, 5, 2, 3, 1}));
  // Each re-sort clears its flag, so none is left over for the next update.
  for (CDynamic* p = Mgr()->GetFirst(); p != nullptr; p = Mgr()->GetNext())
    EXPECT_FALSE(p->HasWapFlags(kDynFlagResort));
}

TEST_F(DynamicMgrTest, ObjectAwaitingResortIsNoInsertionAnchor) {
  Add(1, 10);
  CTestDynamic* pWaiting = Add(2, 50);
  pWaiting->AddWapFlags(kDynFlagResort);
  // Insertion stops at the first entry of higher z that is not flagged. 2 at z 50 is flagged, so 3
  // at z 20 goes to the end.
  Add(3, 20);  // passes over the waiting object of higher z
  EXPECT_EQ(ListOrder(), (std::vector<int32_t>{1, 2, 3}));
}

// The list as a plain model: insertion walks from the front to the first object of higher z that is not waiting to
// be re-sorted, and the update replays what each logic call did, in the order of the calls.
struct ModelEntry {
  int32_t nId;
  int32_t z;
  bool bResort;
  bool bDelete;
};
using ListModel = std::list<ModelEntry>;

// Mirrors the manager's insertion rule: a flagged entry is never the anchor, so a new entry may
// land after it even with lower z.
void ModelInsert(ListModel& model, const ModelEntry& entry) {
  auto it = model.begin();
  while (it != model.end() && !(it->z > entry.z && !it->bResort))
    ++it;
  model.insert(it, entry);
}

struct LogicAct {
  enum Kind { kMove, kMoveUnflagged, kDelete, kCreate } eKind;
  int32_t nId;  // the created object's
  int32_t z;
  bool bResort;
};
struct LogicCallRecord {
  int32_t nId;
  std::vector<LogicAct> acts;
};

// Replays one update on the model: the walk takes the following entry before the call's acts, then deletions, then
// re-sorts one by one.
void ModelUpdate(ListModel& model, const std::vector<LogicCallRecord>& calls) {
  std::vector<int32_t> resorts;
  size_t nCall = 0;
  for (auto it = model.begin(); it != model.end();) {
    // Taken before the acts, so an entry this call creates between the current one and the next is
    // not walked in this pass, while one placed further on is.
    const auto next = std::next(it);
    ASSERT_LT(nCall, calls.size());
    ASSERT_EQ(calls[nCall].nId, it->nId) << "walk order at call " << nCall;
    for (const LogicAct& act : calls[nCall].acts) {
      if (act.eKind == LogicAct::kMove) {
        it->z = act.z;
        it->bResort = true;
      } else if (act.eKind == LogicAct::kMoveUnflagged) {
        it->z = act.z;
      } else if (act.eKind == LogicAct::kDelete) {
        it->bDelete = true;
      } else {
        ModelInsert(model, {act.nId, act.z, act.bResort, false});
      }
    }
    // An entry still flagged when its call ends is re-sorted, whether its own logic set the flag
    // or it was set before the update; deleted entries are not.
    if (!it->bDelete && it->bResort)
      resorts.push_back(it->nId);
    it = next;
    ++nCall;
  }
  EXPECT_EQ(nCall, calls.size());
  // Deletions happen before re-sorts, so a deleted entry is never an anchor for them.
  model.remove_if([](const ModelEntry& e) { return e.bDelete; });
  for (int32_t nId : resorts) {
    for (auto it = model.begin(); it != model.end(); ++it) {
      if (it->nId == nId) {
        ModelEntry entry = *it;
        model.erase(it);
        // Clearing the flag before reinsertion lets this entry anchor the re-sorts that come after
        // it.
        entry.bResort = false;
        ModelInsert(model, entry);
        break;
      }
    }
  }
}

// Random rounds compare the manager with the model above. The generator is a fixed-seed linear
// congruential one, also drawn from inside logic calls, so a failing round repeats exactly; rnd(n)
// gives 0 to n - 1.
TEST_F(DynamicMgrTest, InsertionAndResortingMatchThePlainWalk) {
  uint32_t uSeed = 2024;
  auto rnd = [&](uint32_t n) {
    uSeed = uSeed * 1103515245u + 12345u;
    return static_cast<int32_t>((uSeed >> 16) % n);
  };
  ListModel model;
  std::vector<LogicCallRecord> calls;
  int32_t nNextId = 1;
  auto create = [&](int32_t z, bool bResort) {
    const int32_t nId = nNextId++;
    Add(nId, z, bResort ? kDynFlagResort : 0);
    return nId;
  };
  auto modelIds = [&] {
    std::vector<int32_t> ids;
    for (const ModelEntry& e : model)
      ids.push_back(e.nId);
    return ids;
  };
  g_OnLogicCall = [&](CDynamic* p) {
    LogicCallRecord record{p->m_nId, {}};
    const int32_t nRoll = rnd(20);
    // Out of 20 rolls: 0 moves without the flag, 1 to 4 move with it, 5 to 7 delete, and the rest
    // do nothing. Except after roll 0, one call in 8 also creates an object while fewer than 80
    // exist.
    if (nRoll == 0) {
      // Outside the rule: z changes without a re-sort, which the walk still reads.
      p->m_nZ = rnd(8);
      record.acts.push_back({LogicAct::kMoveUnflagged, 0, p->m_nZ, false});
    } else {
      if (nRoll < 5) {
        p->m_nZ = rnd(8);
        p->AddWapFlags(kDynFlagResort);
        record.acts.push_back({LogicAct::kMove, 0, p->m_nZ, true});
      } else if (nRoll < 8) {
        p->AddWapFlags(kDynFlagDelete);
        record.acts.push_back({LogicAct::kDelete, 0, 0, false});
      }
      if (rnd(8) == 0 && Mgr()->GetCount() < 80) {
        const int32_t z = rnd(8);
        const bool bResort = rnd(4) == 0;
        record.acts.push_back({LogicAct::kCreate, create(z, bResort), z, bResort});
      }
    }
    calls.push_back(record);
  };
  for (int nRound = 0; nRound < 150; ++nRound) {
    // Waiting to be re-sorted while objects are created.
    if (!model.empty() && rnd(3) == 0) {
      auto it = std::next(model.begin(), rnd(static_cast<uint32_t>(model.size())));
      CDynamic* pObject = Mgr()->FindDynamicById(it->nId);
      ASSERT_NE(pObject, nullptr);
      // The chained assignment keeps the object and the model at the same z.
      pObject->m_nZ = it->z = rnd(8);
      pObject->AddWapFlags(kDynFlagResort);
      it->bResort = true;
    }
    for (int i = rnd(4); i > 0; --i) {
      const int32_t z = rnd(8);
      const bool bResort = rnd(5) == 0;
      ModelInsert(model, {create(z, bResort), z, bResort, false});
    }
    ASSERT_EQ(ListOrder(), modelIds()) << "round " << nRound << " before the update";
    calls.clear();
    g_LogicCalls.clear();
    Mgr()->Update(false);
    // ModelUpdate replays the recorded calls; its assertions also check that the manager called
    // objects in the model's walk order.
    ModelUpdate(model, calls);
    ASSERT_EQ(ListOrder(), modelIds()) << "round " << nRound << " after the update";
  }
  // The list must grow over the rounds and hold more than 20 entries at the end.
  EXPECT_GT(model.size(), 20u);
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
  // The first timed update only starts the frame time with a delta of 0. Its call is cleared from
  // the record before the delay and skip are set.
  Mgr()->Update(true);  // starts the frame time
  g_LogicCalls.clear();
  pObject->m_pLogic->m_uDelay = c.uDelay;
  pObject->m_pLogic->m_uSkipCount = c.uSkip;
  for (int i = 0; i < c.nUpdates; ++i) {
    // Each timed update reads the advanced clock as its frame delta.
    m_Clock.Advance(c.uDeltaMs);
    Mgr()->Update(true);
  }
  EXPECT_EQ(static_cast<int>(g_LogicCalls.size()), c.nExpectedCalls);
  EXPECT_EQ(pObject->m_pLogic->m_uDelay, c.uDelayAfter);
}

// With the clamp, a 400 ms delta counts as 100: 250 - 100 leaves 150 and no call. At 100 ms per
// update, the third update uses up the last 50 and calls. In the last case, the 60 ms delta uses
// up the 50 ms delay, and with one skip, two updates make exactly one call.
INSTANTIATE_TEST_SUITE_P(Cases, DynamicMgrDelayTest,
                         ::testing::Values(DelayCase{250, 0, 400, false, 1, 1, 0},   // runs out and calls at once
                                           DelayCase{250, 0, 400, true, 1, 0, 150},  // the delta counts as 100
                                           DelayCase{250, 0, 100, true, 3, 1, 0},
                                           DelayCase{0, 2, 16, false, 2, 0, 0},     // two updates skipped
                                           DelayCase{0, 2, 16, false, 3, 1, 0},     // the third calls
                                           DelayCase{50, 1, 60, false, 2, 1, 0}));  // the delay then the skip

TEST_F(DynamicMgrTest, FirstTimedUpdateHasNoDelta) {
  Mgr()->Update(true);
  // The first timed update takes the frame time from the clock, 5000 here, with a delta of 0. An
  // untimed update leaves both time and delta as they were.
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
  // Object 2 flags itself during the walk, and the walk still reaches 3. Only afterwards is 2
  // deleted, and its death call runs its logic a second time in the deleting state.
  EXPECT_EQ(g_LogicCalls, (std::vector<int32_t>{1, 2, 3, 2}));
  EXPECT_EQ(states, (std::vector<int32_t>{kLogicStateStart, kLogicStateDeleting}));
  EXPECT_EQ(ListOrder(), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Mgr()->FindDynamicBySerial(uSerial), nullptr);
  // Once deleted, the object is gone from both serial lookups.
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
  // 1 deletes 2 before the walk reaches it, 3 flags itself for re-sorting, and 2's death call
  // deletes 3. A count of one shows that no deleted object stayed listed or was put back by the
  // re-sort.
  EXPECT_EQ(ListOrder(), (std::vector<int32_t>{1}));
  EXPECT_EQ(Mgr()->GetCount(), 1);
}

TEST_F(DynamicMgrTest, ClearAndDeleteFlaggedNow) {
  Add(1, 0, kDynFlagDeathCall);
  Add(2, 0);
  Add(3, 0, kDynFlagDeathCall);
  Mgr()->FindDynamicById(2)->AddWapFlags(kDynFlagDelete);
  // Removes flagged objects at once; 2 has no death call, so no logic runs.
  Mgr()->DeleteFlaggedNow();
  EXPECT_EQ(ListOrder(), (std::vector<int32_t>{1, 3}));
  EXPECT_TRUE(g_LogicCalls.empty());

  // Clear deletes the rest, runs the death calls of 1 and 3 in list order, and empties both serial
  // maps.
  Mgr()->Clear();
  EXPECT_EQ(Mgr()->GetCount(), 0);
  EXPECT_EQ(g_LogicCalls, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Mgr()->m_SerialMap1.GetCount(), 0);
  EXPECT_EQ(Mgr()->m_SerialMap2.GetCount(), 0);
}

TEST_F(DynamicMgrTest, UnmanagedObjectsAreNeverListedAndDeletingOnlyDestroysThem) {
  auto* pLoose = new CTestDynamic(9, kDynFlagUnmanaged | kDynFlagDeathCall, &m_Wap);
  ASSERT_TRUE(pLoose->Init(0, 0, 0, m_pTemplate));
  // The manager refuses an unmanaged object, so it stays with the caller.
  EXPECT_FALSE(Mgr()->AddDynamic(pLoose, true));
  EXPECT_EQ(Mgr()->GetCount(), 0);
  // Deleting it runs its death call (id 9) and destroys it, so pLoose must not be used afterwards.
  Mgr()->DeleteDynamic(pLoose);
  EXPECT_EQ(g_LogicCalls, (std::vector<int32_t>{9}));
}

TEST_F(DynamicMgrTest, SearchesAnswerNothingUntilTheSceneIsReady) {
  CTestDynamic* pObject = Add(42001, 3);
  EXPECT_EQ(Mgr()->FindDynamicById(42001), pObject);
  EXPECT_EQ(Mgr()->FindDynamicBySerial(pObject->GetSerial()), pObject);
  EXPECT_EQ(Mgr()->FindDynamicById(7), nullptr);
  // The object is still listed, but both searches answer null while the scene is not ready.
  m_Wap.m_bReady = false;
  EXPECT_EQ(Mgr()->FindDynamicById(42001), nullptr);
  EXPECT_EQ(Mgr()->FindDynamicBySerial(pObject->GetSerial()), nullptr);
}

TEST_F(DynamicMgrTest, SerialsAreUniqueAndRising) {
  CTestDynamic* pA = Add(1, 0);
  // A repeated id is accepted; serials still differ and rise, and FindForRelink looks objects up
  // by serial.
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
  // Neither refused Init touched the z or the unset x.
  EXPECT_EQ(object.m_nZ, 77);
  EXPECT_EQ(object.m_nX, kWapUnset);
  EXPECT_EQ(Mgr()->CreateSprite(1, 0, 0, 0, nullptr, 0), nullptr);
  // A null template, or a logic name with no registered template, creates nothing.
  EXPECT_EQ(Mgr()->CreateSpriteWithLogicName("missing", 1, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(Mgr()->GetCount(), 0);
}

TEST_F(DynamicMgrTest, CreateSpriteRunsTheCreationCallAndTemplateFlags) {
  m_Wap.m_pLogicMgr->CreateTemplate(&RecordingLogic, "FlagOne", 0x1);
  // The name lookup ignores case. The template's flag 0x1 appears as kDynFlagTemplateBit0, and
  // kDynFlagRunOnCreate runs the logic once during creation.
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
  // Neither the multi-sprite nor the plain object with id 500 counts for FindSpriteById, though
  // the sprite walk returns the multi-sprite and then nothing.
  EXPECT_EQ(Mgr()->FindSpriteById(500), nullptr);
  EXPECT_EQ(Mgr()->GetFirstSprite(), pMulti);
  EXPECT_EQ(Mgr()->GetNextSprite(), nullptr);
  CSprite* pSprite = Mgr()->CreateSprite(500, 0, 0, 2, m_pTemplate, 0);
  EXPECT_EQ(Mgr()->FindSpriteById(500), pSprite);
}

TEST_F(DynamicMgrTest, RenderSpritesAreFoundByKindAndSkippedBySpriteSearches) {
  // A null template gives no render sprite.
  EXPECT_EQ(Mgr()->CreateRenderSprite(nullptr), nullptr);
  CRenderSprite* pRender = Mgr()->CreateRenderSprite(m_pTemplate);
  ASSERT_NE(pRender, nullptr);
  // A render sprite gets fixed id and z constants. Each serial search matches only its own kind,
  // and the sprite walk skips it.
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
