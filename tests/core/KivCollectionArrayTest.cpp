// The growable array: growth in steps of 100, ranges, the end marker, and references of cut or taken slots.
#include <gtest/gtest.h>

#include <vector>

#include "Src/core/KivCollectionArray.h"
#include "Src/core/KivIterator.h"
#include "tests/core/KivCollectionTestObjects.h"

namespace {

using kivtest::CCountedObject;
using kivtest::CKeyObject;
using kivtest::KeyOf;
using kivtest::NewOwned;

// Reads slots 0 to GetCount()-1 in order. KeyOf turns a null slot into -1, so a test can check the
// whole contents against one vector, for example {1, 5, -1}.
std::vector<int32_t> Slots(const CKivCollectionArray& array) {
  std::vector<int32_t> keys;
  for (int32_t i = 0; i < array.GetCount(); ++i)
    keys.push_back(KeyOf(array.GetAt(i)));
  return keys;
}

// Capacity grows in whole steps of 100. SetAt at index 250 on an empty array gives a count of 251,
// which rounds up to a capacity of 300.
TEST(KivCollectionArrayTest, SetAtPastTheEndGrowsWithNullSlotsInStepsOfAHundred) {
  CCountedObject x(1), y(2);
  CKivCollectionArray array;
  EXPECT_EQ(array.GetCapacity(), 0);
  EXPECT_TRUE(array.SetAt(&x, 250));
  EXPECT_EQ(array.GetCount(), 251);
  EXPECT_EQ(array.GetCapacity(), 300);
  for (int32_t i = 0; i < 250; ++i)
    ASSERT_EQ(array.GetAt(i), nullptr);
  EXPECT_EQ(array.GetAt(250), &x);
  EXPECT_EQ(array.GetAt(251), nullptr);
  EXPECT_EQ(array.GetAt(-1), nullptr);
  // One reference is x's own and the array's SetAt took the second.
  EXPECT_EQ(x.GetRefCount(), 2);

  // Over an occupied slot the old object is released and the new one referenced; over itself nothing changes.
  EXPECT_TRUE(array.SetAtIndex(250, &y));
  // SetAtIndex over an occupied slot gives x's array reference back (2 to 1) and takes one on y (1
  // to 2).
  EXPECT_EQ(x.GetRefCount(), 1);
  EXPECT_EQ(y.GetRefCount(), 2);
  // Storing y over itself keeps its count at 2, so no extra reference is taken and none is lost.
  EXPECT_TRUE(array.SetAt(&y, 250));
  EXPECT_EQ(y.GetRefCount(), 2);
  EXPECT_FALSE(array.SetAt(&x, -1));
  // IndexOf(nullptr) finds the first null slot, and slots 0 to 249 are all padding nulls.
  EXPECT_EQ(array.IndexOf(nullptr), 0);
  EXPECT_EQ(array.IndexOf(&y), 250);
}

TEST(KivCollectionArrayTest, InsertAndRemoveRangesWithTheEndMarker) {
  CCountedObject a(1), b(2), x(9);
  CKivCollectionArray array;
  array.Add(&a);
  array.Add(&b);
  // Three copies of x go in at index 1, each with a reference: {1, 2} becomes {1, 9, 9, 9, 2} and
  // x goes from 1 to 4.
  EXPECT_TRUE(array.InsertAt(&x, 1, 3, true));
  EXPECT_EQ(Slots(array), (std::vector<int32_t>{1, 9, 9, 9, 2}));
  EXPECT_EQ(x.GetRefCount(), 4);

  // Starting at the end marker with n of 2 removes the last two slots, one x and b. That drops x
  // to 3 and b to 1.
  array.RemoveRange(kKivArrayEndMarker, 2, true);
  EXPECT_EQ(Slots(array), (std::vector<int32_t>{1, 9, 9}));
  EXPECT_EQ(b.GetRefCount(), 1);
  EXPECT_EQ(x.GetRefCount(), 3);
  // An n beyond the remaining slots is cut to the end, so everything from index 1 goes.
  array.RemoveRange(1, 100, true);
  EXPECT_EQ(Slots(array), (std::vector<int32_t>{1}));
  EXPECT_EQ(x.GetRefCount(), 1);

  // Ignored: a negative start, n below 1, a start at or past the count.
  array.RemoveRange(-1, 1, true);
  array.RemoveRange(0, 0, true);
  array.RemoveRange(1, 1, true);
  EXPECT_FALSE(array.InsertAt(&x, -1, 1, true));
  EXPECT_FALSE(array.InsertAt(&x, 0, 0, true));
  EXPECT_EQ(Slots(array), (std::vector<int32_t>{1}));

  // Without add-reference the caller's reference moves in; null is stored without one.
  CCountedObject* pMoved = NewOwned(5);
  // The end marker as the start appends.
  EXPECT_TRUE(array.InsertAt(pMoved, kKivArrayEndMarker, 1, false));
  // Unlike the lists, the array accepts a null, which KeyOf shows as -1.
  EXPECT_TRUE(array.Add(nullptr));
  EXPECT_EQ(Slots(array), (std::vector<int32_t>{1, 5, -1}));
  // Only the NewOwned reference exists, now held by the array.
  EXPECT_EQ(pMoved->GetRefCount(), 1);
  const int nLive = CCountedObject::s_nLive;
  // Remove releases the array's only reference, so the heap-owned object is deleted.
  EXPECT_TRUE(array.Remove(pMoved));
  EXPECT_EQ(CCountedObject::s_nLive, nLive - 1);
  array.RemoveRange(kKivArrayEndMarker, 10, true);  // more than the count: everything goes
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(a.GetRefCount(), 1);
}

// Inserting at 150 on an empty array fills slots 0 to 149 with nulls, puts x at 150 and 151, and
// gives count 152 and capacity 200.
TEST(KivCollectionArrayTest, InsertPastTheCountPadsWithNullsInsteadOfWritingOutside) {
  CCountedObject x(9);
  CKivCollectionArray array;
  EXPECT_TRUE(array.InsertAt(&x, 150, 2, true));
  EXPECT_EQ(array.GetCount(), 152);
  EXPECT_EQ(array.GetCapacity(), 200);
  EXPECT_EQ(array.GetAt(149), nullptr);
  EXPECT_EQ(array.GetAt(150), &x);
  EXPECT_EQ(array.GetAt(151), &x);
  EXPECT_EQ(x.GetRefCount(), 3);
}

TEST(KivCollectionArrayTest, FailedGrowthIsReportedAndChangesNothing) {
  CCountedObject x(1);
  CKivCollectionArray array;
  array.Add(&x);
  // An index equal to kKivArrayMaxSlots would need max+1 slots, so it is refused.
  EXPECT_FALSE(array.SetAt(&x, kKivArrayMaxSlots));
  EXPECT_FALSE(array.SetAt(&x, kKivArrayEndMarker));
  EXPECT_FALSE(array.InsertAt(&x, kKivArrayEndMarker, kKivArrayEndMarker, true));
  EXPECT_FALSE(array.InsertAt(&x, 0, kKivArrayMaxSlots, true));
  EXPECT_FALSE(array.SetRange(&x, 0, kKivArrayEndMarker));
  EXPECT_FALSE(array.SetCount(kKivArrayMaxSlots + 1));
  EXPECT_FALSE(array.Reserve(kKivArrayMaxSlots + 1));
  EXPECT_EQ(array.GetCount(), 1);
  // Capacity 100 and x's count of 2 come only from the single Add, so no refused call left a
  // trace.
  EXPECT_EQ(array.GetCapacity(), 100);
  EXPECT_EQ(x.GetRefCount(), 2);
}

TEST(KivCollectionArrayTest, ShrinkingReleasesTheCutSlots) {
  const int nLiveBefore = CCountedObject::s_nLive;
  CKivCollectionArray array;
  for (int32_t i = 0; i < 5; ++i)
    array.AddOwned(NewOwned(i));
  // Cutting to 3 releases slots 3 and 4, and their last releases delete them.
  EXPECT_TRUE(array.SetCount(3));
  EXPECT_EQ(CCountedObject::s_nLive, nLiveBefore + 3);
  EXPECT_TRUE(array.SetCount(4));
  EXPECT_EQ(array.GetAt(3), nullptr) << "a regrown slot never shows a cut object";
  // A capacity below the count cuts the count to 2 and deletes the third object. The capacity
  // still reads 100, the smallest step.
  EXPECT_TRUE(array.SetCapacity(2));
  EXPECT_EQ(array.GetCount(), 2);
  EXPECT_EQ(array.GetCapacity(), 100);
  EXPECT_EQ(CCountedObject::s_nLive, nLiveBefore + 2);
  // Afterwards the capacity is 0 and every owned object is deleted.
  array.RemoveAllAndFree();
  EXPECT_EQ(array.GetCapacity(), 0);
  EXPECT_EQ(CCountedObject::s_nLive, nLiveBefore);
}

TEST(KivCollectionArrayTest, TakeAtNeverHandsBackAFreedObject) {
  CCountedObject shared(2);
  const int nLiveBefore = CCountedObject::s_nLive;
  CKivCollectionArray array;
  array.AddOwned(NewOwned(1));
  array.Add(&shared);
  array.AddOwned(NewOwned(3));

  // Released and deleted: null. Released but still held elsewhere: the object.
  EXPECT_EQ(array.TakeAt(0, true), nullptr);
  // Only the object keyed 3 is still alive.
  EXPECT_EQ(CCountedObject::s_nLive, nLiveBefore + 1);
  // Releasing shared returns the object because its own stack reference keeps it alive.
  EXPECT_EQ(array.TakeAt(1, true), &shared);
  EXPECT_EQ(shared.GetRefCount(), 1);
  EXPECT_EQ(array.GetCount(), 3) << "taking keeps the count";

  // Without release the caller takes the array's reference over.
  CKivObject* pTaken = array.RemoveAt(2, false);
  ASSERT_NE(pTaken, nullptr);
  EXPECT_EQ(KeyOf(pTaken), 3);
  EXPECT_EQ(array.GetCount(), 2);
  // Release returns null once it has deleted the object.
  EXPECT_EQ(pTaken->Release(), nullptr);
  // An index past the count yields null.
  EXPECT_EQ(array.TakeAt(5, true), nullptr);
  EXPECT_EQ(CCountedObject::s_nLive, nLiveBefore);
}

TEST(KivCollectionArrayTest, SearchesAndSlotClearing) {
  CKeyObject a(1), b(2), bTwin(2);
  CKivCollectionArray array;
  array.Add(&a);
  array.Add(&b);
  // IndexOf matches through Compare, so bTwin with the same key finds b at index 1.
  EXPECT_EQ(array.IndexOf(&bTwin), 1);
  EXPECT_EQ(array.FindElem(&a), nullptr) << "arrays have no elements";
  EXPECT_FALSE(array.RemoveElem(nullptr));
  // ClearSlotOf nulls the first slot equal to bTwin and releases b, leaving the count at 2.
  EXPECT_TRUE(array.ClearSlotOf(&bTwin));
  EXPECT_EQ(array.GetCount(), 2);
  EXPECT_EQ(b.GetRefCount(), 1);
  // The slot is null now, so nothing equal remains to clear.
  EXPECT_FALSE(array.ClearSlotOf(&bTwin));
  // A negative start counts as 0.
  EXPECT_TRUE(array.SetRange(&b, -5, 8));
  EXPECT_EQ(array.GetCount(), 8);
  EXPECT_EQ(b.GetRefCount(), 9);
  EXPECT_EQ(a.GetRefCount(), 1);
}

}  // namespace
