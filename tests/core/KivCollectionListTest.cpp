// Lists and sorted lists: reference bookkeeping, placement, equality by Compare and sorted ties.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Src/core/KivCollectionArray.h"
#include "Src/core/KivCollectionList.h"
#include "Src/core/KivIterator.h"
#include "tests/core/KivCollectionTestObjects.h"

namespace {

using kivtest::CCountedObject;
using kivtest::CKeyObject;
using kivtest::KeyOf;
using kivtest::NewOwned;

// The iterator from NewIterator belongs to the caller, and unique_ptr deletes it.
std::vector<int32_t> KeysOf(CKivCollection& collection) {
  std::vector<int32_t> keys;
  std::unique_ptr<CKivIterator> it(collection.NewIterator());
  while (it->HasMore())
    keys.push_back(KeyOf(it->Next()));
  return keys;
}

// The same reference ledger holds for every bag kind.
TEST(KivCollectionListTest, EveryBagKeepsAnExactReferenceLedger) {
  // The snapshot lets the final check prove that every heap object made in the loop was deleted.
  const int nLiveBefore = CCountedObject::s_nLive;
  // Each bag kind is driven through the CKivCollectionBag base, so the same sequence checks all
  // three.
  std::unique_ptr<CKivCollectionBag> bags[] = {std::make_unique<CKivCollectionList>(),
                                               std::make_unique<CKivCollectionListSorted>(),
                                               std::make_unique<CKivCollectionArray>()};
  for (auto& pBag : bags) {
    CCountedObject* pKept = NewOwned(1);
    ASSERT_TRUE(pBag->Add(pKept));
    ASSERT_TRUE(pBag->Add(pKept));
    EXPECT_EQ(pKept->GetRefCount(), 3) << "each stored copy takes a reference";
    EXPECT_EQ(pBag->GetCount(), 2);
    EXPECT_TRUE(pBag->Contains(pKept));

    CCountedObject* pOwned = NewOwned(2);
    ASSERT_TRUE(pBag->AddOwned(pOwned));
    EXPECT_EQ(pOwned->GetRefCount(), 1) << "the caller's reference was handed over";

    EXPECT_TRUE(pBag->Remove(pKept));
    EXPECT_EQ(pKept->GetRefCount(), 2);
    // RemoveCount stops at the copies present: 5 are asked for, and the one left goes.
    EXPECT_EQ(pBag->RemoveCount(pKept, 5), 1);
    EXPECT_EQ(pKept->GetRefCount(), 1);
    EXPECT_FALSE(pBag->Contains(pKept));

    const int nLive = CCountedObject::s_nLive;
    // pOwned held only the handed-over reference, so its removal is its last release.
    EXPECT_TRUE(pBag->Remove(pOwned));
    EXPECT_EQ(CCountedObject::s_nLive, nLive - 1) << "removing an owned object deletes it";

    // The destructor releases what is still held.
    pBag->Add(pKept);
    pBag->AddOwned(NewOwned(3));
    // The destructor releases pKept's copy and deletes the object keyed 3.
    pBag.reset();
    EXPECT_EQ(pKept->GetRefCount(), 1);
    // Dropping the NewOwned reference deletes pKept, which keeps the live count balanced by the
    // end.
    pKept->Release();
  }
  EXPECT_EQ(CCountedObject::s_nLive, nLiveBefore);
}

TEST(KivCollectionListTest, NullIsRefusedAndEqualityIsDecidedByCompare) {
  CKivCollectionList list;
  // Every add form refuses null and stores nothing.
  EXPECT_FALSE(list.Add(nullptr));
  EXPECT_FALSE(list.AddHead(nullptr));
  EXPECT_FALSE(list.InsertBefore(nullptr, nullptr));
  EXPECT_FALSE(list.AddOwned(nullptr));
  EXPECT_EQ(list.GetCount(), 0);

  // Plain objects are equal only to themselves; keyed objects to any object with the same key.
  CCountedObject plain(5), plainTwin(5);
  CKeyObject keyed(7), keyedTwin(7);
  list.Add(&plain);
  list.Add(&keyed);
  // CCountedObject does not override Compare, so an equal m_nKey does not match and only identity
  // does.
  EXPECT_FALSE(list.Remove(&plainTwin));
  // CKeyObject compares by m_nKey, so the twin finds and removes keyed.
  EXPECT_TRUE(list.Remove(&keyedTwin));
  EXPECT_EQ(keyed.GetRefCount(), 1);
  EXPECT_EQ(KeysOf(list), (std::vector<int32_t>{5}));
  list.RemoveAll();
  EXPECT_EQ(plain.GetRefCount(), 1);
}

TEST(KivCollectionListTest, InsertsFallBackToHeadOrTailWhenTheAnchorIsMissing) {
  CCountedObject a(1), b(2), x(8), y(9), z(10), missing(99);
  CKivCollectionList list;
  list.Add(&a);
  list.Add(&b);
  // The anchor is not in the list, so x goes to the head.
  EXPECT_TRUE(list.InsertBefore(&x, &missing));
  // A null anchor puts y at the tail.
  EXPECT_TRUE(list.InsertAfter(&y, nullptr));
  EXPECT_TRUE(list.InsertAfter(&z, &a));
  EXPECT_EQ(KeysOf(list), (std::vector<int32_t>{8, 1, 10, 2, 9}));
  CKivCollectionList::CElem* pElem = nullptr;
  // InsertBeforeEx also hands back the new element through its out parameter.
  EXPECT_TRUE(list.InsertBeforeEx(&x, &b, &pElem));
  ASSERT_NE(pElem, nullptr);
  EXPECT_EQ(pElem->GetObject(), &x);
  EXPECT_EQ(KeysOf(list), (std::vector<int32_t>{8, 1, 10, 8, 2, 9}));
  // Two stored copies plus x's own reference make 3.
  EXPECT_EQ(x.GetRefCount(), 3);
}

TEST(KivCollectionListTest, RemoveHeadAndTailHandTheReferenceToTheCaller) {
  const int nLiveBefore = CCountedObject::s_nLive;
  CKivCollectionList list;
  list.AddOwned(NewOwned(1));
  list.AddOwned(NewOwned(2));
  // RemoveHead and RemoveTail unlink without releasing, so both objects stay alive.
  CKivObject* pHead = list.RemoveHead();
  CKivObject* pTail = list.RemoveTail();
  ASSERT_NE(pHead, nullptr);
  ASSERT_NE(pTail, nullptr);
  // The objects are still alive, since the list's reference now belongs to the caller.
  EXPECT_EQ(KeyOf(pHead), 1);
  EXPECT_EQ(KeyOf(pTail), 2);
  EXPECT_EQ(list.GetCount(), 0);
  // An empty list yields null.
  EXPECT_EQ(list.RemoveHead(), nullptr);
  EXPECT_EQ(pHead->Release(), nullptr);
  EXPECT_EQ(pTail->Release(), nullptr);
  EXPECT_EQ(CCountedObject::s_nLive, nLiveBefore);
}

TEST(KivCollectionListTest, SortedListKeepsOrderAndPutsTheNewestOfEqualsFirst) {
  CKivCollectionListSorted sorted;
  CKeyObject three(3), one(1), two(2);
  sorted.Add(&three);
  sorted.Add(&one);
  sorted.Add(&two);
  EXPECT_EQ(KeysOf(sorted), (std::vector<int32_t>{1, 2, 3}));

  CKeyObject a(2), b(2);
  // Both a and b tie with two. The order check below shows b, then a, then two: each new equal
  // goes before the existing ones.
  sorted.Add(&a);
  sorted.Add(&b);
  std::vector<const CKivObject*> order;
  // Tied keys cannot be told apart by KeysOf, so the elements are walked to compare object
  // identities.
  for (CKivCollectionList::CElem* p = sorted.GetHeadElem(); p != nullptr; p = p->m_pNext)
    order.push_back(p->m_pObject);
  EXPECT_EQ(order, (std::vector<const CKivObject*>{&one, &b, &a, &two, &three}));

  // AddOwned and AddAll go through the sorting Add; AddHead places where told.
  sorted.AddOwned(new CKeyObject(0));
  CKeyObject nine(9), five(5);
  CKivCollectionList source;
  source.Add(&nine);
  source.Add(&five);
  EXPECT_TRUE(sorted.AddAll(&source));
  // AddHead ignores order and puts nine before key 0.
  sorted.AddHead(&nine);
  EXPECT_EQ(KeysOf(sorted), (std::vector<int32_t>{9, 0, 1, 2, 2, 2, 3, 5, 9}));
  sorted.RemoveAll();
  // Own reference plus source's copy make 2 once the sorted list has released both of its copies.
  EXPECT_EQ(nine.GetRefCount(), 2) << "the source list still holds it";
}

TEST(KivCollectionListTest, SetOperationsAcrossKinds) {
  CCountedObject a(1), b(2), c(3);
  CKivCollectionList list;
  CKivCollectionArray array;
  list.Add(&a);
  list.Add(&b);
  array.Add(&b);
  array.Add(&c);
  EXPECT_TRUE(list.ContainsAny(&array));
  EXPECT_FALSE(list.ContainsAll(&array));
  // Only b is in both.
  EXPECT_EQ(list.CountContained(&array), 1);
  EXPECT_FALSE(list.ContainsAll(nullptr));
  // Only b matches, so {1} is left.
  EXPECT_TRUE(list.RemoveAllOf(&array));
  EXPECT_EQ(KeysOf(list), (std::vector<int32_t>{1}));
  CKivCollectionList empty;
  // An empty argument makes ContainsAll true and ContainsAny false.
  EXPECT_TRUE(list.ContainsAll(&empty));
  EXPECT_FALSE(list.ContainsAny(&empty));

  // A collection added to itself doubles once instead of growing without end; removed from itself it empties.
  EXPECT_TRUE(array.AddAll(&array));
  EXPECT_EQ(KeysOf(array), (std::vector<int32_t>{2, 3, 2, 3}));
  // list holds {1} and doubles to 2 entries.
  EXPECT_TRUE(list.AddAll(&list));
  EXPECT_EQ(list.GetCount(), 2);
  // A collection removing itself ends up empty.
  EXPECT_TRUE(array.RemoveAllOf(&array));
  EXPECT_EQ(array.GetCount(), 0);
  list.RemoveAll();
  EXPECT_EQ(a.GetRefCount(), 1);
  EXPECT_EQ(b.GetRefCount(), 1);
}

}  // namespace
