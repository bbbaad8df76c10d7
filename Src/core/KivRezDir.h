// The in-memory tree of the open archives: directories (CKivRezDir), their per-type item tables (CKivRezType) and items
// (CKivRezItem).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Src/core/KivObject.h"
#include "Src/core/KivRezFormat.h"

class CKivBaseRezFile;
class CKivRezDir;
class CKivRezItem;
class CKivRezMgr;
class CKivRezType;
class CKivStringX;

// Names compare ignoring ASCII case; these key the lookup indexes.
struct KivRezNameHash {
  size_t operator()(std::string_view s) const;
};
struct KivRezNameEqual {
  bool operator()(std::string_view a, std::string_view b) const;
};

// Case folds by setting bit 5 of every byte: exact for the name characters (space through '.', digits and
// letters); other bytes may only collide, and equality is always checked in full. Fed a byte at a time, so
// that a path lookup hashes its names in the same pass that finds where they end.
class CKivRezNameHasher {
public:
  void Add(char c) {
    m_nWord |= uint64_t(uint8_t(c) | 0x20u) << m_nShift;
    m_nShift += 8;
    ++m_nLength;
    if (m_nShift == 64) {
      m_nHash = Mix(m_nHash, m_nWord);
      m_nWord = 0;
      m_nShift = 0;
    }
  }
  uint32_t Finish() const {
    uint64_t nHash = m_nShift != 0 ? Mix(m_nHash, m_nWord) : m_nHash;
    nHash = Mix(nHash, m_nLength);
    return uint32_t(nHash ^ (nHash >> 32));
  }

private:
  static uint64_t Mix(uint64_t nHash, uint64_t nWord) {
    nHash = (nHash ^ nWord) * 0xFF51AFD7ED558CCDULL;
    return nHash ^ (nHash >> 29);
  }

  uint64_t m_nHash = 0x9E3779B97F4A7C15ULL;
  uint64_t m_nWord = 0;
  uint64_t m_nLength = 0;
  uint32_t m_nShift = 0;
};

inline uint32_t Kiv_HashRezName(std::string_view s) {
  CKivRezNameHasher hasher;
  for (char c : s)
    hasher.Add(c);
  return hasher.Finish();
}

// The hash of a name below a directory, from the directory's path hash: directories chain their path hashes
// from the root this way, and items are indexed by it, so that a whole path hashes in one pass.
inline uint32_t Kiv_HashRezChild(uint32_t nParentHash, uint32_t nTypeCode, uint32_t nNameHash) {
  uint64_t nHash = ((uint64_t(nParentHash) << 32) | nNameHash) ^ (uint64_t(nTypeCode) * 0x9E3779B97F4A7C15ULL);
  nHash ^= nHash >> 33;
  nHash *= 0xFF51AFD7ED558CCDULL;
  nHash ^= nHash >> 33;
  return uint32_t(nHash);
}

// Open-addressing hash index of objects that the object's Traits key: one hash and usually one probe per
// lookup. Traits give Key, KeyOf(object), HashKey(key) and Matches(object, key).
template <class T, class Traits>
class CKivRezHashIndex {
public:
  using Key = typename Traits::Key;

  T* Find(const Key& key) const {
    return FindIf(Traits::HashKey(key), [&key](const T* p) { return Traits::Matches(p, key); });
  }
  // The entry of that key hash that bMatches accepts, for a caller that has the hash without the whole key.
  template <class Pred>
  T* FindIf(uint32_t nHash, Pred bMatches) const {
    if (m_Slots.empty())
      return nullptr;
    for (size_t i = nHash & m_nMask;; i = (i + 1) & m_nMask) {
      const Slot& slot = m_Slots[i];
      if (slot.p == nullptr)
        return nullptr;
      if (slot.p != Tomb() && slot.nHash == nHash && bMatches(slot.p))
        return slot.p;
    }
  }
  // Adds p, or puts it in the place of the entry with the same key.
  void Insert(T* p) {
    if ((m_nUsed + 1) * 2 > m_Slots.size())
      Rehash(m_nLive + 1);
    const Key key = Traits::KeyOf(p);
    const uint32_t nHash = Traits::HashKey(key);
    size_t nTomb = SIZE_MAX;
    for (size_t i = nHash & m_nMask;; i = (i + 1) & m_nMask) {
      Slot& slot = m_Slots[i];
      if (slot.p == nullptr) {
        if (nTomb != SIZE_MAX) {
          m_Slots[nTomb] = {nHash, p};
        } else {
          slot = {nHash, p};
          ++m_nUsed;
        }
        ++m_nLive;
        return;
      }
      if (slot.p == Tomb()) {
        if (nTomb == SIZE_MAX)
          nTomb = i;
      } else if (slot.nHash == nHash && Traits::Matches(slot.p, key)) {
        slot.p = p;
        return;
      }
    }
  }
  // Removes p itself; its key must be what it was at Insert.
  void Erase(const T* p) {
    if (m_Slots.empty())
      return;
    const uint32_t nHash = Traits::HashKey(Traits::KeyOf(p));
    for (size_t i = nHash & m_nMask;; i = (i + 1) & m_nMask) {
      Slot& slot = m_Slots[i];
      if (slot.p == nullptr)
        return;
      if (slot.p == p) {
        slot.p = Tomb();
        --m_nLive;
        return;
      }
    }
  }
  void Clear() {
    m_Slots.clear();
    m_Slots.shrink_to_fit();
    m_nMask = 0;
    m_nUsed = m_nLive = 0;
  }

private:
  struct Slot {
    uint32_t nHash = 0;
    T* p = nullptr;
  };
  static T* Tomb() { return reinterpret_cast<T*>(uintptr_t(1)); }

  void Rehash(size_t nLive) {
    size_t nSize = 8;
    while (nSize < nLive * 2)
      nSize *= 2;
    std::vector<Slot> old = std::move(m_Slots);
    m_Slots.assign(nSize, Slot{});
    m_nMask = nSize - 1;
    m_nUsed = m_nLive = 0;
    for (const Slot& slot : old) {
      if (slot.p != nullptr && slot.p != Tomb()) {
        size_t i = slot.nHash & m_nMask;
        while (m_Slots[i].p != nullptr)
          i = (i + 1) & m_nMask;
        m_Slots[i] = slot;
        ++m_nUsed;
        ++m_nLive;
      }
    }
  }

  std::vector<Slot> m_Slots;
  size_t m_nMask = 0;
  size_t m_nUsed = 0;  // live entries and tombstones
  size_t m_nLive = 0;
};

// Sub-directories of one directory, by name.
template <class T>
struct KivRezByNameTraits {
  using Key = std::string_view;
  static Key KeyOf(const T* p) { return p->GetName(); }
  static uint32_t HashKey(Key sName) { return Kiv_HashRezName(sName); }
  static bool Matches(const T* p, Key sName) { return KivRezNameEqual()(p->GetName(), sName); }
};

// Every item of the tree, by directory, type code and name, hashed with the directory's path hash: a lookup
// ends in one probe of this index, and a whole path needs no other.
struct KivRezItemKey {
  const CKivRezDir* m_pDir;
  uint32_t m_nTypeCode;
  std::string_view m_sName;
};
struct KivRezItemKeyTraits {
  using Key = KivRezItemKey;
  static Key KeyOf(const CKivRezItem* p);
  static uint32_t HashKey(const Key& key);
  static bool Matches(const CKivRezItem* p, const Key& key);
};
using CKivRezItemIndex = CKivRezHashIndex<CKivRezItem, KivRezItemKeyTraits>;

// Enumeration walks bins in ascending order, and within a bin the most recently added entry first. Each
// table also keeps a name index, so that a lookup is one hash probe whatever the bin lengths.
template <class T, size_t kBins>
class CKivRezBinTable {
public:
  void AddFront(T* p, size_t nBin) {
    p->m_nBin = nBin % kBins;
    p->m_pBinPrev = nullptr;
    p->m_pBinNext = m_Heads[p->m_nBin];
    if (p->m_pBinNext != nullptr)
      p->m_pBinNext->m_pBinPrev = p;
    m_Heads[p->m_nBin] = p;
  }
  void Remove(T* p) {
    if (p->m_pBinPrev != nullptr)
      p->m_pBinPrev->m_pBinNext = p->m_pBinNext;
    else
      m_Heads[p->m_nBin] = p->m_pBinNext;
    if (p->m_pBinNext != nullptr)
      p->m_pBinNext->m_pBinPrev = p->m_pBinPrev;
    p->m_pBinNext = p->m_pBinPrev = nullptr;
  }
  T* First() const { return FirstFrom(0); }
  T* Next(const T* p) const { return p->m_pBinNext != nullptr ? p->m_pBinNext : FirstFrom(p->m_nBin + 1); }
  T* FirstInBin(size_t nBin) const { return m_Heads[nBin % kBins]; }
  bool IsEmpty() const { return First() == nullptr; }

private:
  T* FirstFrom(size_t nBin) const {
    for (; nBin < kBins; ++nBin) {
      if (m_Heads[nBin] != nullptr)
        return m_Heads[nBin];
    }
    return nullptr;
  }

  std::array<T*, kBins> m_Heads{};
};

inline constexpr size_t kRezDirBins = 5;
inline constexpr size_t kRezTypeBins = 9;
inline constexpr size_t kRezItemBins = 19;

// Attribute defaults of a new item: value 1 and flag bit 1 set.
inline constexpr int32_t kRezDefaultAttrValue = 1;
inline constexpr uint32_t kRezDefaultAttrFlags = 2;

// One file of an archive. The tree holds one reference; holders may take more with AddRef. An item that an
// overlay replaces, or that outlives CloseAll in a holder's hands, stays a valid object (see CKivRezMgr).
class CKivRezItem : public CKivObject {
public:
  CKivRezItem() = default;
  ~CKivRezItem() override;

  // The item's bytes, read once and cached; null for size 0, no memory or a short read.
  const uint8_t* GetData();
  // Frees the cached bytes; a later GetData reads again.
  void FreeData();
  // Copies all the item's bytes into pBuffer (from the cache when present).
  bool CopyData(void* pBuffer);
  // Copies the first min(nCount, size) bytes; answers the number copied (0 on a read failure).
  uint32_t ReadPrefix(uint32_t nCount, void* pBuffer);
  // "dir/sub/name.ext" from below the root, lower case.
  std::string GetPathName() const;
  const char* GetPathName(CKivStringX& out) const;

  const std::string& GetName() const { return m_sName; }
  uint32_t GetTypeCode() const;
  CKivRezType* GetRezType() const { return m_pType; }
  CKivRezDir* GetDir() const { return m_pDir; }
  uint32_t GetTime() const { return m_nTime; }
  uint32_t GetSize() const { return m_nSize; }
  uint32_t GetPos() const { return m_nPos; }
  int32_t GetKind() const { return m_nKind; }
  bool HasCachedData() const { return m_pData != nullptr; }
  // Whether the bytes can still be had: cached, or the archive they lie in is still open.
  bool CanRead() const { return m_pData != nullptr || m_pRezFile != nullptr; }
  int32_t GetAttrValue() const { return m_nAttrValue; }
  void SetAttrValue(int32_t nValue) { m_nAttrValue = nValue; }
  uint32_t GetAttrFlags() const { return m_uAttrFlags; }
  void SetAttrFlags(uint32_t uFlags) { m_uAttrFlags = uFlags; }
  // The next item of the same type table, in table order.
  CKivRezItem* GetNextItem() const;

private:
  friend class CKivRezMgr;
  friend class CKivRezType;
  friend class CKivRezDir;
  template <class, size_t>
  friend class CKivRezBinTable;

  // Cuts the item loose from the tree and its back end, which are about to go; cached bytes stay.
  void Orphan();

  // Name, type code and directory first and together: a path lookup checks these three and nothing else.
  std::string m_sName;
  uint32_t m_nTypeCode = 0;  // kept here too, so that a detached item still names its type
  CKivRezDir* m_pDir = nullptr;
  CKivRezType* m_pType = nullptr;
  uint32_t m_nTime = 0;
  uint32_t m_nSize = 0;
  uint32_t m_nPos = 0;
  CKivBaseRezFile* m_pRezFile = nullptr;
  std::unique_ptr<uint8_t[]> m_pData;
  int32_t m_nKind = kRezKindOther;
  int32_t m_nAttrValue = kRezDefaultAttrValue;
  uint32_t m_uAttrFlags = kRezDefaultAttrFlags;
  std::string m_sDetachedPath;  // the path name, kept once the tree above the item is gone

  CKivRezItem* m_pBinNext = nullptr;
  CKivRezItem* m_pBinPrev = nullptr;
  size_t m_nBin = 0;
};

// The items of one type code within one directory.
class CKivRezType : public CKivObject {
public:
  CKivRezType(uint32_t nTypeCode, CKivRezDir* pDir) : m_nTypeCode(nTypeCode), m_pDir(pDir) {}
  ~CKivRezType() override;

  uint32_t GetTypeCode() const { return m_nTypeCode; }
  CKivRezDir* GetDir() const { return m_pDir; }
  // The next type of the directory, in table order.
  CKivRezType* GetNextType() const;
  CKivRezItem* GetFirstItem() const { return m_Items.First(); }
  // The item of that name, ignoring case.
  CKivRezItem* FindItem(std::string_view sName) const;

private:
  friend class CKivRezMgr;
  friend class CKivRezDir;
  friend class CKivRezItem;
  template <class, size_t>
  friend class CKivRezBinTable;

  void AddItem(CKivRezItem* pItem);
  void RemoveItem(CKivRezItem* pItem);

  uint32_t m_nTypeCode;
  CKivRezDir* m_pDir;
  CKivRezBinTable<CKivRezItem, kRezItemBins> m_Items;

  CKivRezType* m_pBinNext = nullptr;
  CKivRezType* m_pBinPrev = nullptr;
  size_t m_nBin = 0;
};

// One directory of the merged tree. Every lookup starts from a directory, normally g_RezMgr's root.
class CKivRezDir : public CKivObject {
public:
  CKivRezDir(std::string_view sName, CKivRezDir* pParent, CKivRezMgr* pMgr)
      : m_sName(sName),
        m_pParent(pParent),
        m_pMgr(pMgr),
        m_nPathHash(pParent != nullptr ? Kiv_HashRezChild(pParent->m_nPathHash, 0, Kiv_HashRezName(sName))
                                       : kRootPathHash) {}
  ~CKivRezDir() override;

  // The directory at a path of names split at every non-name character.
  CKivRezDir* FindDir(const char* pszPath);
  // The item at a path whose last name is the item's, with that type code.
  CKivRezItem* FindItem(const char* pszPath, uint32_t nTypeCode);
  // The item at a path ending in name.ext.
  CKivRezItem* FindItemByPath(const char* pszPath);
  // The item at an image path with or without extension: name.ext first, else an image of any type.
  CKivRezItem* FindItemAnyType(const char* pszPath);
  // The item of this directory with that type code and name.
  CKivRezItem* FindItemInDir(uint32_t nTypeCode, const char* pszName);
  CKivRezItem* FindItemInDir(uint32_t nTypeCode, std::string_view sName);
  // The item of this directory named name.ext.
  CKivRezItem* FindItemByName(const char* pszNameExt);
  CKivRezItem* FindItemByName(std::string_view sNameExt);
  // Sets attributes on the items of this tree of kind nKind (kRezKindAll: every kind); answers how many matched.
  int32_t SetItemAttributes(int32_t nKind, bool bSetValue, int32_t nValue, bool bSetBit0, bool bBit0, bool bSetBit1,
                            bool bBit1);

  CKivRezType* GetFirstType() const { return m_Types.First(); }
  CKivRezType* FindType(uint32_t nTypeCode) const;
  CKivRezDir* GetFirstDir() const { return m_SubDirs.First(); }
  // The next sibling, in the parent's table order.
  CKivRezDir* GetNextDir() const { return m_pParent != nullptr ? m_pParent->m_SubDirs.Next(this) : nullptr; }
  // The sub-directory of that name (one name, no separators), ignoring case.
  CKivRezDir* FindSubDir(std::string_view sName) const;

  const std::string& GetName() const { return m_sName; }
  CKivRezDir* GetParent() const { return m_pParent; }
  CKivRezMgr* GetRezMgr() const { return m_pMgr; }
  uint32_t GetTime() const { return m_nTime; }
  uint32_t GetBlockPos() const { return m_nBlockPos; }
  uint32_t GetBlockSize() const { return m_nBlockSize; }
  uint64_t GetTotalSize() const { return m_nTotalSize; }
  // The hash of the names from the root down to this directory, ignoring case.
  uint32_t GetPathHash() const { return m_nPathHash; }

private:
  friend class CKivRezMgr;
  friend class CKivRezItem;
  friend class CKivRezType;
  template <class, size_t>
  friend class CKivRezBinTable;

  CKivRezDir* AddSubDir(std::string_view sName, uint32_t nPos, uint32_t nSize, uint32_t nTime);
  CKivRezType* FindOrAddType(uint32_t nTypeCode);
  CKivRezItem* FindItemAt(std::string_view sPath, bool bWithExt, uint32_t nTypeCode);
  bool FindItemInOneProbe(std::string_view sPath, bool bWithExt, uint32_t nTypeCode, CKivRezItem*& pItem) const;

  static constexpr uint32_t kRootPathHash = 0x52455A31u;

  std::string m_sName;
  CKivRezDir* m_pParent;
  CKivRezMgr* m_pMgr;
  uint32_t m_nPathHash;
  uint32_t m_nBlockPos = 0;
  uint32_t m_nBlockSize = 0;
  uint32_t m_nTime = 0;
  uint64_t m_nTotalSize = 0;
  CKivRezBinTable<CKivRezDir, kRezDirBins> m_SubDirs;
  CKivRezHashIndex<CKivRezDir, KivRezByNameTraits<CKivRezDir>> m_SubDirsByName;
  CKivRezBinTable<CKivRezType, kRezTypeBins> m_Types;

  CKivRezDir* m_pBinNext = nullptr;
  CKivRezDir* m_pBinPrev = nullptr;
  size_t m_nBin = 0;
};
