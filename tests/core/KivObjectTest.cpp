// Tests of the object root: release rules, validity bits, identity comparison and the intrusive chain.
#include "Src/core/KivObject.h"

#include <gtest/gtest.h>

namespace {

// Counts destructions so a test can see whether Release deleted the object.
class CCountedObject : public CKivObject {
public:
  // Keeps only a pointer to the caller's counter, so the counter must outlive the object.
  explicit CCountedObject(int* pnDeleted) : m_pnDeleted(pnDeleted) {}
  // Bumps the counter on every destruction, whether it comes from Release or from leaving scope.
  ~CCountedObject() override { ++*m_pnDeleted; }

private:
  int* m_pnDeleted;
};

// This object is never marked heap-owned. Each Release returns the object itself and leaves the
// count at 1, and the object dies only at the end of the block.
TEST(KivObjectTest, ReleaseOfStackObjectNeverDeletesOrDropsBelowOne) {
  int nDeleted = 0;
  {
    CCountedObject obj(&nDeleted);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(obj.Release(), &obj);
    }
    EXPECT_EQ(obj.GetRefCount(), 1);
    EXPECT_EQ(nDeleted, 0);
  }
  EXPECT_EQ(nDeleted, 1);
}

// After SetHeapOwned(true) and one AddRef the count is 2. The first Release brings it to 1 and
// returns the object. The second deletes it and returns null, so pObj must not be used afterwards.
TEST(KivObjectTest, ReleaseOfHeapOwnedObjectDeletesAtLastReference) {
  int nDeleted = 0;
  auto* pObj = new CCountedObject(&nDeleted);
  pObj->SetHeapOwned(true);
  pObj->AddRef();
  EXPECT_EQ(pObj->Release(), pObj);
  EXPECT_EQ(pObj->GetRefCount(), 1);
  EXPECT_EQ(nDeleted, 0);
  EXPECT_EQ(pObj->Release(), nullptr);
  EXPECT_EQ(nDeleted, 1);
}

TEST(KivObjectTest, IsValidIgnoresOnlyLowAndHighFlagBits) {
  struct Case {
    uint32_t uFlags;
    bool bValid;
  };
  // Bits in the low four and the top four positions are tolerated: 0xF000000E is valid. A bit in
  // between makes the object invalid, whether on its own (0x10, 0x08000000) or next to tolerated
  // bits (0x10000011).
  const Case aCases[] = {
      {0x00000000u, true},  {0x10000001u, true},  {0xF000000Eu, true},
      {0x00000010u, false}, {0x08000000u, false}, {0x10000011u, false},
  };
  for (const Case& c : aCases) {
    CKivObject obj;
    obj.SetFlags(c.uFlags);
    EXPECT_EQ(Kiv_IsValidObject(&obj), c.bValid) << std::hex << c.uFlags;
  }
  EXPECT_FALSE(Kiv_IsValidObject(nullptr));
}

TEST(KivObjectTest, CompareIsIdentityAndAntisymmetric) {
  CKivObject aObjs[2];
  // Element 0 compares as lower than element 1, matching their address order in the array. The
  // reversed call gives +1 and a self-compare gives 0.
  EXPECT_EQ(aObjs[0].Compare(&aObjs[1]), -1);
  EXPECT_EQ(aObjs[1].Compare(&aObjs[0]), 1);
  EXPECT_EQ(aObjs[0].Compare(&aObjs[0]), 0);
  // Two distinct objects must not share a hash key.
  EXPECT_NE(aObjs[0].GetHashKey(), aObjs[1].GetHashKey());
  // The base hooks all report false when given zero arguments.
  EXPECT_FALSE(aObjs[0].Hook1(0) || aObjs[0].Hook2(0, 0) || aObjs[0].Hook3(0, 0, 0) || aObjs[0].Hook4(0, 0));
}

TEST(KivBaseListTest, AddsAndRemovesKeepBothEndsLinked) {
  CKivBaseList list;
  CKivBaseListElem a, b, c;
  list.AddTail(&a);
  list.AddTail(&b);
  list.AddTail(&c);
  EXPECT_EQ(list.m_pFirst, &a);
  EXPECT_EQ(list.m_pLast, &c);
  EXPECT_EQ(b.m_pPrev, &a);
  EXPECT_EQ(b.m_pNext, &c);

  // Removing a middle element joins its neighbours directly to each other.
  list.Remove(&b);  // middle
  EXPECT_EQ(a.m_pNext, &c);
  EXPECT_EQ(c.m_pPrev, &a);
  list.Remove(&a);  // head
  EXPECT_EQ(list.m_pFirst, &c);
  EXPECT_EQ(c.m_pPrev, nullptr);
  list.Remove(&c);  // last one
  EXPECT_EQ(list.m_pFirst, nullptr);
  EXPECT_EQ(list.m_pLast, nullptr);

  // AddHead on an empty list sets both ends; the next one goes in front.
  list.AddHead(&b);
  EXPECT_EQ(list.m_pFirst, &b);
  EXPECT_EQ(list.m_pLast, &b);
  list.AddHead(&a);
  // AddTail after two AddHead calls puts c behind b, so the expected order is a, b, c.
  list.AddTail(&c);
  EXPECT_EQ(list.m_pFirst, &a);
  EXPECT_EQ(a.m_pPrev, nullptr);
  EXPECT_EQ(a.m_pNext, &b);
  EXPECT_EQ(b.m_pPrev, &a);
  EXPECT_EQ(list.m_pLast, &c);
}

}  // namespace
