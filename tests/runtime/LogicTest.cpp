// Tests of logics: callbacks, the save record with and without user data, temporary event states and templates.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/runtime/DynamicStreamTestSupport.h"
#include "tests/runtime/DynamicTestScene.h"

namespace kivtest {
namespace {

using LogicTest = DynamicSceneTest;

// A second callback, distinct from the recorder, so a replaced callback and a template can be told
// apart by the function pointer alone.
int32_t OtherLogic(CDynamic*) {
  return 1;
}

// A save hook that counts its phases.
class CCountingHook : public CWapSaveHook {
public:
  // Returns true so that a phase never fails because of the hook; the phases are kept in call
  // order.
  bool Serialize(CWapStream*, int32_t nPhase, intptr_t, intptr_t) override {
    m_Phases.push_back(nPhase);
    return true;
  }
  std::vector<int32_t> m_Phases;
};

TEST_F(LogicTest, RecordRoundTripWithAndWithoutUserData) {
  // Each pass builds a fresh saved and loaded pair, so the two sizes check both shapes of the
  // record: without a user-data block and with one.
  for (int32_t nUserSize : {0, 5}) {
    CLogic saved(&m_Wap, 1);
    ASSERT_TRUE(saved.SetCallback(&RecordingLogic, 0));
    saved.m_nState = 1234;
    saved.m_uDelay = 250;
    saved.m_uSkipCount = 3;
    saved.m_nGameValues[2] = -7;
    saved.m_nWorkA[36] = 11;
    saved.m_rcWork[5] = {1, 2, 3, 4};
    saved.m_nWorkB[13] = 99;
    if (nUserSize > 0) {
      auto* pData = new uint8_t[static_cast<size_t>(nUserSize)]{1, 2, 3, 4, 5};
      saved.SetUserData(pData, nUserSize);
    }
    CMemoryWapStream stream;
    // The fixed fields are written first and the user bytes after them, which gives 340 and 345
    // bytes for the two passes.
    ASSERT_TRUE(saved.Serialize(&stream, kWapPhaseSave, 0, 0));
    // The fields sum to 340 bytes before the user data.
    EXPECT_EQ(stream.m_Bytes.size(), 340u + static_cast<size_t>(nUserSize));

    // A second logic with a different id reads the record back; the checks below show that every
    // field set above comes through.
    CLogic loaded(&m_Wap, 2);
    ASSERT_TRUE(loaded.Serialize(&stream, kWapPhaseLoad, 0, 0));
    EXPECT_EQ(loaded.m_nState, 1234);
    EXPECT_EQ(loaded.m_uDelay, 250u);
    EXPECT_EQ(loaded.m_uSkipCount, 3u);
    EXPECT_EQ(loaded.m_nGameValues[2], -7);
    EXPECT_EQ(loaded.m_nWorkA[36], 11);
    EXPECT_EQ(loaded.m_rcWork[5], (KivRect{1, 2, 3, 4}));
    EXPECT_EQ(loaded.m_nWorkB[13], 99);
    EXPECT_EQ(loaded.m_nUserDataSize, nUserSize);
    if (nUserSize == 0) {
      EXPECT_EQ(loaded.m_pUserData, nullptr);
    } else {
      ASSERT_NE(loaded.m_pUserData, nullptr);
      EXPECT_EQ(std::memcmp(loaded.m_pUserData, saved.m_pUserData, 5), 0);
    }
  }
}

TEST_F(LogicTest, LoadRefusesShortAndOversizedRecords) {
  CLogic saved(&m_Wap, 1);
  ASSERT_TRUE(saved.SetCallback(&RecordingLogic, 0));
  saved.SetUserData(new uint8_t[8]{}, 8);
  CMemoryWapStream stream;
  ASSERT_TRUE(saved.Serialize(&stream, kWapPhaseSave, 0, 0));

  // A copy with only its last user byte cut off: the load must fail and must leave no user data
  // behind.
  CMemoryWapStream cutData = stream;
  cutData.m_Bytes.resize(cutData.m_Bytes.size() - 1);
  CLogic loaded(&m_Wap, 2);
  EXPECT_FALSE(loaded.Serialize(&cutData, kWapPhaseLoad, 0, 0));
  EXPECT_EQ(loaded.m_pUserData, nullptr);

  // A size far beyond the limit is refused before anything is allocated.
  CMemoryWapStream huge = stream;
  // The size field is the last four of the 340 fixed bytes; read low byte first, putting 0x7F in
  // its fourth byte makes it at least 0x7F000000.
  const uint32_t uSizeAt = 336;
  huge.m_Bytes[uSizeAt + 3] = 0x7F;
  EXPECT_FALSE(loaded.Serialize(&huge, kWapPhaseLoad, 0, 0));
  EXPECT_FALSE(loaded.Serialize(nullptr, kWapPhaseLoad, 0, 0));
}

TEST_F(LogicTest, SetCallbackKeepsStateAndWorkButFreesWhatItReplaces) {
  CLogic logic(&m_Wap, 1);
  // A logic has no callback until SetCallback succeeds, so a new one is not valid.
  EXPECT_FALSE(logic.IsValid());
  EXPECT_FALSE(logic.SetCallback(nullptr, 0));
  ASSERT_TRUE(logic.SetCallback(&RecordingLogic, 0x2));
  logic.m_nState = 5;
  logic.m_nWorkA[0] = 8;
  logic.m_uDelay = 9;
  logic.m_nGameValues[0] = 3;
  logic.SetUserData(new uint8_t[4]{}, 4);
  logic.SetSaveHook(new CCountingHook);
  // A refused callback changes nothing.
  EXPECT_FALSE(logic.SetCallback(nullptr, 0));
  EXPECT_EQ(logic.m_pCallback, &RecordingLogic);
  EXPECT_EQ(logic.m_nUserDataSize, 4);

  // A successful swap takes the new flags and keeps the state and work A, while the delay, game
  // values, user data and save hook are reset.
  ASSERT_TRUE(logic.SetCallback(&OtherLogic, 0x1));
  EXPECT_EQ(logic.m_uWapFlags, 0x1u);
  EXPECT_EQ(logic.m_nState, 5);
  EXPECT_EQ(logic.m_nWorkA[0], 8);
  EXPECT_EQ(logic.m_uDelay, 0u);
  EXPECT_EQ(logic.m_nGameValues[0], 0);
  EXPECT_EQ(logic.m_pUserData, nullptr);
  EXPECT_EQ(logic.m_pSaveHook, nullptr);
}

TEST_F(LogicTest, SaveHookRunsAfterEveryPhase) {
  CLogic logic(&m_Wap, 1);
  ASSERT_TRUE(logic.SetCallback(&RecordingLogic, 0));
  auto* pHook = new CCountingHook;
  logic.SetSaveHook(pHook);
  CMemoryWapStream stream;
  // Phase 5 has no named constant, yet the hook still runs for it.
  for (int32_t nPhase : {kWapPhasePrepare, kWapPhaseSave, 5})
    EXPECT_TRUE(logic.Serialize(&stream, nPhase, 0, 0));
  EXPECT_EQ(pHook->m_Phases, (std::vector<int32_t>{kWapPhasePrepare, kWapPhaseSave, 5}));
}

// The event state is put back only when the callback left it alone.
TEST_F(LogicTest, EventStateRule) {
  struct Case {
    int32_t nSetTo;  // -1: leave the state alone
    int32_t nExpected;
  };
  // State left alone comes back as 12; 0 and 44 are kept as the callback wrote them, so 0 counts
  // as a change.
  for (const Case& c : {Case{-1, 12}, Case{0, 0}, Case{44, 44}}) {
    CTestDynamic* pObject = Add(1, 0);
    pObject->m_pLogic->m_nState = 12;
    int32_t nSeen = -1;
    g_OnLogicCall = [&](CDynamic* p) {
      nSeen = p->m_pLogic->m_nState;
      if (c.nSetTo >= 0)
        p->m_pLogic->m_nState = c.nSetTo;
    };
    // During the call the state reads kLogicStateSave, as nSeen shows.
    EXPECT_TRUE(pObject->RunLogicEvent(kLogicStateSave));
    EXPECT_EQ(nSeen, kLogicStateSave);
    EXPECT_EQ(pObject->m_pLogic->m_nState, c.nExpected) << c.nSetTo;
  }
}

TEST_F(LogicTest, TemplatesAreFoundIgnoringCaseAndRegisteredOnce) {
  CLogicMgr* pMgr = m_Wap.m_pLogicMgr;
  CLogic* pFirst = pMgr->CreateTemplate(&OtherLogic, "Walker", 0x2);
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pFirst->m_nId, 1);  // the recorder came first
  // A name that differs only in case returns the existing template and ignores the new callback,
  // so the map still holds two entries.
  EXPECT_EQ(pMgr->CreateTemplate(&RecordingLogic, "WALKER", 0), pFirst);
  EXPECT_EQ(pMgr->m_NameMap.GetCount(), 2);
  EXPECT_EQ(FindWapObjByName("wAlKeR", pMgr), pFirst);
  EXPECT_EQ(FindWapObjByName("runner", pMgr), nullptr);
  // A template without a callback is refused and its name is never registered.
  EXPECT_EQ(pMgr->CreateTemplate(nullptr, "Nothing", 0), nullptr);
  EXPECT_EQ(FindWapObjByName("Nothing", pMgr), nullptr);
  // After RemoveAll, lookups by name find nothing.
  pMgr->RemoveAll();
  EXPECT_EQ(FindWapObjByName("Walker", pMgr), nullptr);
}

}  // namespace
}  // namespace kivtest
