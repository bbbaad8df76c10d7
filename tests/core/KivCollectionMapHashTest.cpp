// The hash map: duplicate refusal, bin order, bin-count changes, owned values and iterator removal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/core/KivCollectionList.h"
#include "Src/core/KivCollectionMapHash.h"
#include "Src/core/KivIterator.h"
#include "Src/core/KivString.h"
#include "tests/core/KivCollectionTestObjects.h"

namespace {

using kivtest::CCountedObject;
using kivtest::CKeyObject;
using kivtest::KeyOf;
using kivtest::NewOwned;

// Next returns keys, in bin order, which lets tests check placement.
std::vector<int32_t> KeysInOrder(CKivCollectionMapHash& map) {
  std::vector<int32_t> keys;
  CKivIteratorMapHash it(&map);
  while (it.HasMore())
    keys.push_back(KeyOf(it.Next()));
  return keys;
}

TEST(KivCollectionMapHashTest, KeysAndValuesAreReferencedAndEqualKeysAreRefused) {
  // key and twin share key 1 and hash 7, so they are equal. other shares the hash, so it shares
  // the bin, but differs by key.
  CKeyObject key(1, 7), twin(1, 7), other(2, 7);
  CCountedObject value(10), value2(11);
  CKivCollectionMapHash map;
  EXPECT_EQ(map.GetBinCount(), kKivMapHashDefaultBins);
  EXPECT_TRUE(map.Add(&key, &value));
  EXPECT_FALSE(map.Add(&twin, &value2)) << "an equal key is refused, never replaced";
  EXPECT_FALSE(map.Add(nullptr, &value2));
  // Refused adds took no references on twin or value2.
  EXPECT_EQ(twin.GetRefCount(), 1);
  EXPECT_EQ(value2.GetRefCount(), 1);
  // A null value is accepted. Contains tells it apart from an absent key.
  EXPECT_TRUE(map.Add(&other, nullptr));
  EXPECT_EQ(map.GetCount(), 2);
  // The map holds one reference on each stored key and value.
  EXPECT_EQ(key.GetRefCount(), 2);
  EXPECT_EQ(value.GetRefCount(), 2);

  EXPECT_EQ(map.Lookup(&twin), &value);
  EXPECT_EQ(map.Lookup(&other), nullptr) << "a null value looks like an absent key";
  EXPECT_TRUE(map.Contains(&other));
  EXPECT_EQ(map.Lookup(nullptr), nullptr);
  // FindElem gives the stored pair, whose key is the original object and not the probe.
  ASSERT_NE(map.FindElem(&key), nullptr);
  EXPECT_EQ(map.FindElem(&key)->GetKey(), &key);

  // Removal by an equal key releases both the key and the value.
  EXPECT_TRUE(map.Remove(&twin));
  EXPECT_FALSE(map.Remove(&twin));
  EXPECT_EQ(key.GetRefCount(), 1);
  EXPECT_EQ(value.GetRefCount(), 1);
  EXPECT_TRUE(map.RemoveElem(map.FindElem(&other)));
  EXPECT_FALSE(map.RemoveElem(nullptr));
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(other.GetRefCount(), 1);
}

TEST(KivCollectionMapHashTest, IterationRunsBinsUpwardsNewestFirstInABin) {
  CKivCollectionMapHash map;
  CKeyObject a(1, 5), b(2, 105), c(3, 205), d(4, 3), e(5, 99);
  // By the comment below, hashes 5, 105 and 205 share bin 5 under the default bin count.
  for (CKeyObject* pKey : {&a, &b, &c, &d, &e})
    map.Add(pKey, nullptr);
  // Bin 3: d; bin 5: c, b, a (newest first); bin 99: e.
  EXPECT_EQ(KeysInOrder(map), (std::vector<int32_t>{4, 3, 2, 1, 5}));
  map.RemoveAll();
  EXPECT_EQ(a.GetRefCount(), 1);
}

TEST(KivCollectionMapHashTest, BinCountChangesOnlyWhileEmpty) {
  CKivCollectionMapHash map;
  CKeyObject low(1, 1), wrap(2, 37);
  map.Add(&low, nullptr);
  // A map holding a pair refuses a bin count change.
  EXPECT_FALSE(map.SetBinCount(37));
  map.RemoveAll();
  EXPECT_FALSE(map.SetBinCount(0));
  // The default count, which is also the current one, is refused.
  EXPECT_FALSE(map.SetBinCount(kKivMapHashDefaultBins));
  EXPECT_TRUE(map.SetBinCount(37));
  EXPECT_EQ(map.GetBinCount(), 37u);
  map.Add(&low, nullptr);
  map.Add(&wrap, nullptr);
  // 37 % 37 is 0 and 1 % 37 is 1, so wrap's bin comes before low's.
  EXPECT_EQ(KeysInOrder(map), (std::vector<int32_t>{2, 1})) << "hash 37 lands in bin 0 of 37";
  map.RemoveAll();
}

TEST(KivCollectionMapHashTest, OwnedValuesLiveExactlyAsLongAsTheirPair) {
  CKeyObject key(1, 1);
  const int nLiveBefore = CCountedObject::s_nLive;
  {
    CKivCollectionMapHash map;
    // The key gains a reference, and the value's creation reference passes to the map.
    EXPECT_TRUE(map.AddOwned(&key, NewOwned(10)));
    EXPECT_EQ(key.GetRefCount(), 2) << "the key stays the caller's";
    EXPECT_EQ(CCountedObject::s_nLive, nLiveBefore + 1);
    EXPECT_FALSE(map.AddOwned(&key, NewOwned(11)));
    EXPECT_EQ(CCountedObject::s_nLive, nLiveBefore + 1) << "a refused value is deleted at once";
    // A null key is refused.
    EXPECT_FALSE(map.AddOwned(nullptr, nullptr));
    EXPECT_EQ(KeyOf(map.Lookup(&key)), 10);
  }
  // Leaving the scope destroys the map, which deletes the owned value and releases the key.
  EXPECT_EQ(CCountedObject::s_nLive, nLiveBefore);
  EXPECT_EQ(key.GetRefCount(), 1);
}

TEST(KivCollectionMapHashTest, RemoveLastAfterEachNextEmptiesTheMap) {
  const int nLiveBefore = CCountedObject::s_nLive;
  CKivCollectionMapHash map;
  CKeyObject keys[] = {CKeyObject(1, 4), CKeyObject(2, 4), CKeyObject(3, 50), CKeyObject(4, 99)};
  for (CKeyObject& key : keys)
    map.AddOwned(&key, NewOwned(key.m_nKey * 10));
  std::unique_ptr<CKivIteratorMap> it(map.NewMapIterator());
  // Before any Next there is no last pair to remove.
  EXPECT_FALSE(it->RemoveLast());
  int nSeen = 0;
  while (it->HasMore()) {
    CKivObject* pKey = it->Next();
    // GetValue belongs to the key Next just returned.
    EXPECT_EQ(KeyOf(it->GetValue()), KeyOf(pKey) * 10);
    EXPECT_TRUE(it->RemoveLast());
    // Once the pair is removed, the iterator shows no value.
    EXPECT_EQ(it->GetValue(), nullptr);
    ++nSeen;
  }
  EXPECT_EQ(nSeen, 4);
  EXPECT_EQ(map.GetCount(), 0);
  // The four keys were built after the snapshot, so +4 counts them. Their values are gone.
  EXPECT_EQ(CCountedObject::s_nLive, nLiveBefore + 4) << "only the values were deleted; the keys are locals";
  for (CKeyObject& key : keys)
    EXPECT_EQ(key.GetRefCount(), 1);
}

TEST(KivCollectionMapHashTest, LookupAfterFreeingBinsAndTheNextAddRebuildsThem) {
  CKeyObject key(1, 1);
  CKivCollectionMapHash map;
  // key is also its own value, so it holds two extra references.
  map.Add(&key, &key);
  map.RemoveAllAndFree();
  EXPECT_EQ(map.Lookup(&key), nullptr);
  EXPECT_FALSE(map.Remove(&key));
  CKivIteratorMapHash it(&map);
  // With the bins freed, the iterator reports nothing and Next gives null.
  EXPECT_FALSE(it.HasMore());
  EXPECT_EQ(it.Next(), nullptr);
  // The next Add builds bins again, so lookups work.
  EXPECT_TRUE(map.Add(&key, &key));
  EXPECT_EQ(map.Lookup(&key), &key);
  map.RemoveAll();
  EXPECT_EQ(key.GetRefCount(), 1);
}

TEST(KivCollectionMapHashTest, SetOperationsCopyPairsAndCompareKeys) {
  CKeyObject k1(1, 1), k2(2, 2), k3(3, 3);
  CCountedObject v1(10), v2(20);
  CKivCollectionMapHash source, target;
  source.Add(&k1, &v1);
  source.Add(&k2, &v2);
  // AddAll copies pairs with new references: k1's own, source's and target's make 3.
  EXPECT_TRUE(target.AddAll(&source));
  EXPECT_EQ(target.GetCount(), 2);
  EXPECT_EQ(target.Lookup(&k2), &v2);
  EXPECT_EQ(k1.GetRefCount(), 3);
  EXPECT_EQ(v1.GetRefCount(), 3);
  EXPECT_TRUE(target.ContainsAll(&source));
  // k3's value is null. ContainsAll checks keys, so k3 alone makes it false.
  source.Add(&k3, nullptr);
  EXPECT_FALSE(target.ContainsAll(&source));
  EXPECT_EQ(target.CountContained(&source), 2);

  // Any collection works for ContainsAny and CountContained.
  CKivCollectionList list;
  list.Add(&k3);
  EXPECT_FALSE(target.ContainsAny(&list));
  list.Add(&k1);
  EXPECT_TRUE(target.ContainsAny(&list));

  // The pairs are removed by source's keys.
  EXPECT_TRUE(target.RemoveAllOf(&source));
  EXPECT_TRUE(target.IsEmpty());
  source.RemoveAll();
  list.RemoveAll();
  EXPECT_EQ(k1.GetRefCount(), 1);
  EXPECT_EQ(v1.GetRefCount(), 1);
}

TEST(KivCollectionMapHashTest, StringKeysHashByCharacterSumAndMatchByText) {
  CKivCollectionMapHash map;
  CKivString logo("Logo"), logoAgain("Logo"), lower("logo");
  // A plain CKivObject serves as a value.
  CKivObject value;
  EXPECT_TRUE(map.Add(&logo, &value));
  // Equal text makes an equal key, so the add is refused.
  EXPECT_FALSE(map.Add(&logoAgain, &value));
  EXPECT_EQ(map.GetCount(), 1);
  EXPECT_TRUE(map.Add(&lower, &value)) << "plain strings keep case";

  CKivCollectionMapHash noCase;
  CKivStringIgnoreCase ncLogo("Logo"), ncLower("logo"), ncUpper("LOGO");
  CKivString plainUpper("LOGO");
  // Ignore-case keys treat "Logo", "logo" and "LOGO" as one key.
  EXPECT_TRUE(noCase.Add(&ncLogo, &value));
  EXPECT_FALSE(noCase.Add(&ncLower, &value));
  EXPECT_EQ(noCase.Lookup(&ncUpper), &value);
  EXPECT_EQ(noCase.Lookup(&plainUpper), nullptr) << "a plain key hashes into another bin";

  // Same character sum, same bin, told apart by their text.
  CKivString ab("ab"), ba("ba");
  CKivObject vAb, vBa;
  // "ab" and "ba" have the same character sum, so they land in the same bin.
  EXPECT_EQ(ab.GetHashKey() % kKivMapHashDefaultBins, ba.GetHashKey() % kKivMapHashDefaultBins);
  EXPECT_TRUE(map.Add(&ab, &vAb));
  EXPECT_TRUE(map.Add(&ba, &vBa));
  const CKivString abAgain("ab");
  // A separate string with equal text finds vAb.
  EXPECT_EQ(map.Lookup(&abAgain), &vAb);
  EXPECT_EQ(map.Lookup(&ba), &vBa);
  map.RemoveAll();
  noCase.RemoveAll();
  EXPECT_EQ(logo.GetRefCount(), 1);
  EXPECT_EQ(value.GetRefCount(), 1);
}

TEST(KivCollectionMapHashTest, ContainersAndElementsAnswerTheirClassNames) {
  // Copies the class name as UTF-8 into a 64-byte zeroed buffer. A missing name gives an empty
  // string.
  auto NameOf = [](const CKivObject& object) {
    const CKivString* pName = object.GetClassName();
    char szName[64] = {};
    if (pName != nullptr)
      pName->CopyUtf8To(szName, sizeof(szName));
    return std::string(szName);
  };
  CKivObject item;
  CKivCollectionListSorted sorted;
  sorted.Add(&item);
  CKivCollectionMapHash map;
  map.Add(&item, nullptr);
  CKivIteratorMapHash it(&map);
  EXPECT_EQ(NameOf(sorted), "CKivCollectionListSorted");
  // A sorted list's elements report the bag's internal element class.
  EXPECT_EQ(NameOf(*sorted.GetHeadElem()), "CKivCollectionBagInternalElem");
  EXPECT_EQ(NameOf(map), "CKivCollectionMapHash");
  EXPECT_EQ(NameOf(*map.FindElem(&item)), "CKivCollectionMapInternalElem");
  // A bin reports itself as a plain CKivObject.
  EXPECT_EQ(NameOf(map.GetBins()[0]), "CKivObject");
  EXPECT_EQ(NameOf(it), "CKivIteratorMapHash");
  EXPECT_EQ(NameOf(CKivCollectionArray()), "CKivCollectionArray");
}

}  // namespace
