// Iterators: removal behind the position, insertion next to the last returned element, container references.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Src/core/KivIterator.h"
#include "tests/core/KivCollectionTestObjects.h"

namespace {

using kivtest::CCountedObject;
using kivtest::KeyOf;

// Walks the raw m_pNext links instead of an iterator, so list contents are checked without
// depending on the code under test.
std::vector<int32_t> KeysOf(const CKivCollectionList& list) {
  std::vector<int32_t> keys;
  for (CKivCollectionList::CElem* p = list.GetHeadElem(); p != nullptr; p = p->m_pNext)
    keys.push_back(KeyOf(p->m_pObject));
  return keys;
}

TEST(KivIteratorTest, RemovingBehindEachNextEmptiesTheListInBothDirections) {
  CCountedObject a(1), b(2), c(3);
  for (bool bReverse : {false, true}) {
    CKivCollectionList list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    // Each factory returns a heap iterator that holds a reference on the list: the count is 2
    // while it lives and back to 1 after reset.
    std::unique_ptr<CKivIterator> it(bReverse ? static_cast<CKivIterator*>(list.NewIteratorListReverse())
                                              : static_cast<CKivIterator*>(list.NewIteratorList()));
    EXPECT_EQ(list.GetRefCount(), 2) << "the iterator holds the list";
    EXPECT_FALSE(it->RemoveLast()) << "nothing returned yet";
    std::vector<int32_t> seen;
    while (it->HasMore()) {
      seen.push_back(KeyOf(it->Next()));
      // Removing the element just returned must leave the position valid, so the next Next still
      // continues in order.
      EXPECT_TRUE(it->RemoveLast());
    }
    EXPECT_EQ(seen, bReverse ? (std::vector<int32_t>{3, 2, 1}) : (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(it->Next(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(it->RemoveLast());
    it.reset();
    EXPECT_EQ(list.GetRefCount(), 1);
  }
  // Every object's reference count returns to 1 after removal, so the list released what it held.
  EXPECT_EQ(a.GetRefCount(), 1);
}

TEST(KivIteratorTest, SecondRemoveLastTakesTheElementBeforeAndResetStartsOver) {
  CCountedObject a(1), b(2), c(3);
  CKivCollectionList list;
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  CKivIteratorList it(&list);
  it.Next();
  it.Next();
  EXPECT_EQ(it.GetLastElem()->GetObject(), &b);
  // The first call removes b, the last returned. The second removes a, the element before it, and
  // the third fails because nothing is left before.
  EXPECT_TRUE(it.RemoveLast());
  EXPECT_TRUE(it.RemoveLast());
  EXPECT_FALSE(it.RemoveLast());
  EXPECT_EQ(KeysOf(list), (std::vector<int32_t>{3}));
  EXPECT_EQ(KeyOf(it.Next()), 3);
  EXPECT_EQ(it.GetLastElem(), nullptr) << "past the end nothing counts as last returned";
  it.Reset();
  // After Reset, iteration starts again at the head, which is now 3.
  EXPECT_EQ(KeyOf(it.Next()), 3);
}

// Where InsertBeforeLast / InsertAfterLast put x (key 9), for each kind of position, on [1, 2, 3] or [].
TEST(KivIteratorTest, InsertNextToLastFollowsThePositionTable) {
  struct Case {
    const char* pszName;
    bool bReverse;
    int nNexts;  // -1: step past the end
    bool bEmpty;
    std::vector<int32_t> before, after;
  };
  const Case cases[] = {
      {"forward, last exists", false, 2, false, {1, 9, 2, 3}, {1, 2, 9, 3}},
      {"forward, nothing returned", false, 0, false, {9, 1, 2, 3}, {1, 9, 2, 3}},
      {"forward, past the end", false, -1, false, {1, 2, 9, 3}, {1, 2, 3, 9}},
      {"forward, empty", false, 0, true, {9}, {9}},
      {"backward, last exists", true, 2, false, {1, 9, 2, 3}, {1, 2, 9, 3}},
      {"backward, nothing returned", true, 0, false, {1, 2, 9, 3}, {1, 2, 3, 9}},
      {"backward, past the end", true, -1, false, {9, 1, 2, 3}, {1, 9, 2, 3}},
      {"backward, empty", true, 0, true, {9}, {9}},
  };
  CCountedObject a(1), b(2), c(3), x(9);
  for (const Case& test : cases) {
    for (bool bBefore : {true, false}) {
      CKivCollectionList list;
      if (!test.bEmpty) {
        list.Add(&a);
        list.Add(&b);
        list.Add(&c);
      }
      CKivIteratorList forward(&list);
      CKivIteratorListReverse backward(&list);
      CKivIterator& it = test.bReverse ? static_cast<CKivIterator&>(backward) : forward;
      // With nNexts -1 the loop runs until HasMore is false; otherwise it makes exactly nNexts
      // calls.
      for (int i = 0; test.nNexts < 0 ? it.HasMore() : i < test.nNexts; ++i)
        it.Next();
      // Both iterators share the list, but only the chosen one has been stepped. Before and after
      // are in list order, not walking order. Walking backward, two Nexts return 3 then 2, so x
      // goes before or after 2, matching the forward case.
      const bool bDone = test.bReverse ? (bBefore ? backward.InsertBeforeLast(&x) : backward.InsertAfterLast(&x))
                                       : (bBefore ? forward.InsertBeforeLast(&x) : forward.InsertAfterLast(&x));
      EXPECT_TRUE(bDone) << test.pszName;
      EXPECT_EQ(KeysOf(list), bBefore ? test.before : test.after) << test.pszName << (bBefore ? ", before" : ", after");
    }
  }
  // Each inserted x is released when its list is destroyed, leaving only the local reference.
  EXPECT_EQ(x.GetRefCount(), 1);
}

TEST(KivIteratorTest, ArrayIteratorEmptiesSlotsWithoutClosingGaps) {
  CCountedObject a(1), b(2);
  CKivCollectionArray array;
  array.Add(&a);
  array.Add(nullptr);
  array.Add(&b);
  std::unique_ptr<CKivIteratorArray> it(array.NewIteratorArray());
  EXPECT_FALSE(it->RemoveLast());
  std::vector<int32_t> seen;
  while (it->HasMore())
    seen.push_back(KeyOf(it->Next()));
  // The empty slot comes back as a null object, which KeyOf shows as -1.
  EXPECT_EQ(seen, (std::vector<int32_t>{1, -1, 2}));
  EXPECT_EQ(it->Next(), nullptr);
  // Even past the end, RemoveLast takes b, the last returned element. It empties slot 2 without
  // shifting slots, releases b, and then no last element remains.
  EXPECT_TRUE(it->RemoveLast());
  EXPECT_EQ(array.GetCount(), 3);
  EXPECT_EQ(array.GetAt(2), nullptr);
  EXPECT_EQ(b.GetRefCount(), 1);
  EXPECT_EQ(it->GetLastElem(), nullptr);
  EXPECT_EQ(it->GetCollection(), &array);
  it->Reset();
  EXPECT_EQ(it->Next(), &a);
}

}  // namespace
