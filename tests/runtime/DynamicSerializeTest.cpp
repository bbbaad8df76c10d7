// Tests of the save phases of dynamic objects: the 820-byte record round trip, logic events, relinking and bad records.
#include <gtest/gtest.h>

#include <vector>

#include "Src/runtime/Sprite.h"
#include "tests/runtime/DynamicStreamTestSupport.h"
#include "tests/runtime/DynamicTestScene.h"

namespace kivtest {
namespace {

// Does nothing; the round trip only checks which callback the loaded event logics point to.
int32_t EventLogic(CDynamic*) {
  return 0;
}

class DynamicSerializeTest : public DynamicSceneTest {
protected:
  void SetUp() override {
    DynamicSceneTest::SetUp();
    // Both event templates are registered here; after the logic manager's RemoveAll, the same
    // record fails to load.
    m_pHurt = m_Wap.m_pLogicMgr->CreateTemplate(&EventLogic, "OnHurt", 0);
    m_pHit = m_Wap.m_pLogicMgr->CreateTemplate(&EventLogic, "OnHit", 0);
  }

  // An object with a value in every saved field.
  CTestDynamic* AddFilled(int32_t nId) {
    // Added at z 7, which comes back as the loaded object's start z while its own z stays 0.
    CTestDynamic* p = Add(nId, 7);
    p->m_sName = CKivStringIgnoreCase("Tower");
    p->m_uKindMask = 0x11;
    p->m_uHurtByMask = 0x22;
    p->m_uHitsMask = 0x44;
    p->m_uFourthMask = 0x88;
    for (int i = 0; i < kDynUserValueCount; ++i)
      p->m_nUser[i] = 100 + i;
    p->m_rcBox[kDynBoxBody] = {1, 2, 3, 4};
    p->m_nGameValues[4] = -9;
    p->m_nOffsetX = 6;
    p->m_Drawn.nWidth = 33;
    p->m_PrevDrawn.nHeight = 44;
    p->m_uDrawFlags = kVisualDrawBlink;
    p->m_rcClip = {0, 0, 99, 99};
    p->m_fRotation = 1.5f;
    p->m_fPivotY = -2.25f;
    EXPECT_TRUE(p->SetHurtLogic(m_pHurt));
    EXPECT_TRUE(p->SetHitLogic(m_pHit));
    return p;
  }

  CLogic* m_pHurt = nullptr;
  CLogic* m_pHit = nullptr;
};

TEST_F(DynamicSerializeTest, RecordRoundTripsEveryField) {
  CTestDynamic* pSaved = AddFilled(42001);
  CMemoryWapStream stream;
  ASSERT_TRUE(pSaved->Serialize(&stream, kWapPhaseSave, 0, 0));
  // A save writes one dynamic record followed by one logic record, and a load consumes exactly
  // that much.
  EXPECT_EQ(stream.m_Bytes.size(), kDynRecordBytes + kLogicRecordBytes);

  CTestDynamic* pLoaded = Add(1, 0);
  // The object being loaded had id 1; the record overwrites it with 42001.
  ASSERT_TRUE(pLoaded->Serialize(&stream, kWapPhaseLoad, 0, 0));
  EXPECT_EQ(stream.Remaining(), 0u);
  EXPECT_EQ(pLoaded->m_nId, 42001);
  EXPECT_EQ(pLoaded->m_sName.Compare(&pSaved->m_sName), 0);
  EXPECT_EQ(pLoaded->m_uFourthMask, 0x88u);
  EXPECT_EQ(pLoaded->m_nUser[7], 107);
  EXPECT_EQ(pLoaded->m_rcBox[kDynBoxBody], (KivRect{1, 2, 3, 4}));
  // The hit area was never set and comes back unset.
  EXPECT_EQ(pLoaded->m_rcBox[kDynBoxHitArea].nLeft, kWapUnset);
  EXPECT_EQ(pLoaded->m_nGameValues[4], -9);
  EXPECT_EQ(pLoaded->m_Drawn.nWidth, 33);
  EXPECT_EQ(pLoaded->m_PrevDrawn.nHeight, 44);
  EXPECT_EQ(pLoaded->m_rcClip, (KivRect{0, 0, 99, 99}));
  EXPECT_EQ(pLoaded->m_fPivotY, -2.25f);
  EXPECT_EQ(pLoaded->m_nStartZ, 7);
  ASSERT_NE(pLoaded->m_pHurtLogic, nullptr);
  EXPECT_EQ(pLoaded->m_pHurtLogic->m_pCallback, &EventLogic);
  ASSERT_NE(pLoaded->m_pHitLogic, nullptr);
  EXPECT_EQ(pLoaded->m_pThirdLogic, nullptr);
  // Position, z and serial are not in the record.
  EXPECT_NE(pLoaded->GetSerial(), pSaved->GetSerial());
  EXPECT_EQ(pLoaded->m_nZ, 0);
}

TEST_F(DynamicSerializeTest, PhasesRunTheLogicEventsAndRelinkBySerial) {
  CTestDynamic* pTarget = Add(1, 0);
  CTestDynamic* pObject = Add(2, 0);
  pObject->m_pLinked = pTarget;
  std::vector<int32_t> states;
  g_OnLogicCall = [&](CDynamic* p) { states.push_back(p->m_pLogic->m_nState); };
  CMemoryWapStream stream;
  // Prepare stores the linked object's serial in the link key.
  ASSERT_TRUE(pObject->Serialize(&stream, kWapPhasePrepare, 0, 0));
  EXPECT_EQ(pObject->m_LinkKey.m_uValue, pTarget->GetSerial());
  pObject->m_pLinked = nullptr;
  // Relink finds the object by that serial; with a key of 0, it sets no link.
  ASSERT_TRUE(pObject->Serialize(&stream, kWapPhaseRelink, 0, 0));
  EXPECT_EQ(pObject->m_pLinked, pTarget);
  pObject->m_LinkKey.m_uValue = 0;
  ASSERT_TRUE(pObject->Serialize(&stream, kWapPhaseRelink, 0, 0));
  EXPECT_EQ(pObject->m_pLinked, nullptr);
  // Each phase calls the logic once in that phase's state and then returns it to the start state.
  EXPECT_EQ(states, (std::vector<int32_t>{kLogicStatePrepare, kLogicStateRelink, kLogicStateRelink}));
  EXPECT_EQ(pObject->m_pLogic->m_nState, kLogicStateStart);
  // Without a stream, the save fails.
  EXPECT_FALSE(pObject->Serialize(nullptr, kWapPhaseSave, 0, 0));
}

TEST_F(DynamicSerializeTest, LinksToADeletedObjectAreCleared) {
  CTestDynamic* pTarget = Add(1, 0);
  CTestDynamic* pObject = Add(2, 0);
  pObject->m_pLinked = pTarget;
  pObject->m_pLogic->m_pLinked = pTarget;
  pObject->m_pHurtPartner = pTarget;
  pObject->m_pHitPartner = pTarget;
  pTarget->m_pLinked = pTarget;
  pTarget->m_pThirdPartner = pObject;
  pTarget->AddWapFlags(kDynFlagDelete);
  // The update deletes the target while the object still points at it in four places.
  Mgr()->Update(false);
  ASSERT_EQ(ListOrder(), (std::vector<int32_t>{2}));

  CMemoryWapStream stream;
  // Prepare clears the link key, the logic's link serial and both partners, because the target is
  // gone.
  ASSERT_TRUE(pObject->Serialize(&stream, kWapPhasePrepare, 0, 0));
  EXPECT_EQ(pObject->m_LinkKey.m_uValue, 0u);
  EXPECT_EQ(pObject->m_pLogic->m_uLinkSerial, 0u);
  EXPECT_EQ(pObject->m_pHurtPartner, nullptr);
  EXPECT_EQ(pObject->m_pHitPartner, nullptr);

  // Links made by the relink phase are cleared the same way.
  CTestDynamic* pNew = Add(3, 0);
  pObject->m_LinkKey.m_uValue = pNew->GetSerial();
  pObject->m_pLogic->m_uLinkSerial = pNew->GetSerial();
  ASSERT_TRUE(pObject->Serialize(&stream, kWapPhaseRelink, 0, 0));
  ASSERT_EQ(pObject->m_pLinked, pNew);
  ASSERT_EQ(pObject->m_pLogic->m_pLinked, pNew);
  // Deleting outside an update takes effect at once, so the next prepare already finds no target.
  Mgr()->DeleteDynamic(pNew);
  ASSERT_TRUE(pObject->Serialize(&stream, kWapPhasePrepare, 0, 0));
  EXPECT_EQ(pObject->m_LinkKey.m_uValue, 0u);
  EXPECT_EQ(pObject->m_pLogic->m_uLinkSerial, 0u);
}

TEST_F(DynamicSerializeTest, BadRecordsFailWithoutHarm) {
  CTestDynamic* pSaved = AddFilled(5);
  CMemoryWapStream good;
  ASSERT_TRUE(pSaved->Serialize(&good, kWapPhaseSave, 0, 0));

  // Every truncation fails cleanly.
  for (size_t nCut : {size_t{0}, size_t{35}, size_t{300}, size_t{kDynRecordBytes - 1}, size_t{kDynRecordBytes + 10}}) {
    CMemoryWapStream cut;
    // The cuts are: empty, 35 bytes (just before the name field), midway, one byte short, and 10
    // bytes into the logic record. A whole dynamic record does not save a cut logic record.
    cut.m_Bytes.assign(good.m_Bytes.begin(), good.m_Bytes.begin() + static_cast<std::ptrdiff_t>(nCut));
    CTestDynamic* pLoaded = Add(6, 0);
    EXPECT_FALSE(pLoaded->Serialize(&cut, kWapPhaseLoad, 0, 0)) << nCut;
  }

  // A name that fills its whole field is cut at the last byte.
  CMemoryWapStream unterminated = good;
  // The name field starts at byte 36. Filled with 'A' it has no terminating zero, and the load
  // keeps one byte less than the field.
  std::fill(unterminated.m_Bytes.begin() + 36, unterminated.m_Bytes.begin() + 36 + kDynRecordNameBytes, 'A');
  CTestDynamic* pLoaded = Add(7, 0);
  ASSERT_TRUE(pLoaded->Serialize(&unterminated, kWapPhaseLoad, 0, 0));
  EXPECT_EQ(pLoaded->m_sName.GetLength(), static_cast<int32_t>(kDynRecordNameBytes) - 1);

  // A record cannot turn a listed object into an unmanaged one that the manager would forget to unlink.
  CMemoryWapStream unmanaged = good;
  // Byte 401 is the second byte of the flags word stored at 400, so bit 0x08 there is 0x800. The
  // load leaves the unmanaged flag clear, and deletion still unlinks the object.
  unmanaged.m_Bytes[400 + 1] |= 0x08;  // the flags word holds 0x800
  CTestDynamic* pListed = Add(9, 0);
  ASSERT_TRUE(pListed->Serialize(&unmanaged, kWapPhaseLoad, 0, 0));
  EXPECT_FALSE(pListed->HasWapFlags(kDynFlagUnmanaged));
  const uint32_t uSerial = pListed->GetSerial();
  Mgr()->DeleteDynamic(pListed);
  EXPECT_EQ(Mgr()->FindDynamicBySerial(uSerial), nullptr);

  // An event logic that is not registered fails the load.
  CTestDynamic* pOrphan = Add(8, 0);
  // With the event templates gone, the record's hurt and hit logics cannot be resolved.
  m_Wap.m_pLogicMgr->RemoveAll();
  CMemoryWapStream again = good;
  EXPECT_FALSE(pOrphan->Serialize(&again, kWapPhaseLoad, 0, 0));
}

// Sprites fail the save phase and write nothing to the stream.
TEST_F(DynamicSerializeTest, SpritesRefuseTheSavePhases) {
  CSprite* pSprite = Mgr()->CreateSprite(3, 0, 0, 0, m_pTemplate, 0);
  ASSERT_NE(pSprite, nullptr);
  CMemoryWapStream stream;
  EXPECT_FALSE(pSprite->Serialize(&stream, kWapPhaseSave, 0, 0));
  EXPECT_TRUE(stream.m_Bytes.empty());
}

}  // namespace
}  // namespace kivtest
