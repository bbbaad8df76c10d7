// Lookups over the archive tree and the items' cached bytes.
#include "Src/core/KivRezDir.h"

#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "Src/core/KivRezFile.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivStringX.h"

namespace {

inline char FoldCase(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
inline char LowerCase(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Any byte that IsRezNameChar rejects splits a path, so '/' and '\' work alike, as does any other
// non-name byte.
bool IsSeparator(char c) {
  return !IsRezNameChar(c);
}

// Built at compile time so that the one-probe scan tests a byte with a single index; callers index
// it through uint8_t, so bytes above 127 land in 128..255 rather than at negative positions.
constexpr std::array<bool, 256> kNameChars = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[size_t(c)] = IsRezNameChar(c);
  return table;
}();

// Paths with up to this many directory names are looked up in one probe; deeper ones take the walk.
constexpr size_t kOneProbeMaxDirs = 32;

// Position of the last separator of s, or npos.
size_t FindLastSeparator(std::string_view s) {
  // Counts down from the size, so i - 1 never underflows on an empty view.
  for (size_t i = s.size(); i > 0; --i) {
    if (IsSeparator(s[i - 1]))
      return i - 1;
  }
  return std::string_view::npos;
}

// Splits name.ext at its last '.'; the type code is 0 without one.
void SplitNameExt(std::string_view sNameExt, std::string_view& sName, uint32_t& nTypeCode) {
  // The last '.' decides: "a.b.tga" gives the name "a.b" and PackTypeCode("tga"), while "readme"
  // gives "readme" with type code 0.
  const size_t nDot = sNameExt.rfind('.');
  if (nDot == std::string_view::npos) {
    sName = sNameExt;
    nTypeCode = 0;
    return;
  }
  sName = sNameExt.substr(0, nDot);
  nTypeCode = PackTypeCode(sNameExt.substr(nDot + 1));
}

// Skips one leading separator of a path longer than one character.
std::string_view SkipLeadingSeparator(std::string_view s) {
  // Only one separator goes: "/gfx" becomes "gfx" but "//gfx" becomes "/gfx", and a lone "/" stays
  // as it is.
  if (s.size() > 1 && IsSeparator(s[0]))
    s.remove_prefix(1);
  return s;
}

// Walks the names of sPath from pDir; null when one is missing.
CKivRezDir* FindDirFrom(CKivRezDir* pDir, std::string_view sPath) {
  // pDir must not be null on entry; each name is looked up case-insensitively in the name index of
  // the directory reached so far.
  sPath = SkipLeadingSeparator(sPath);
  size_t i = 0;
  while (true) {
    const size_t nStart = i;
    while (i < sPath.size() && !IsSeparator(sPath[i]) && i - nStart < kRezMaxPathLen)
      ++i;
    pDir = pDir->FindSubDir(sPath.substr(nStart, i - nStart));
    if (pDir == nullptr)
      return nullptr;
    // Runs of separators are skipped, so "a//b" and "a/b/" reach the same directory as "a/b".
    while (i < sPath.size() && IsSeparator(sPath[i]))
      ++i;
    if (i >= sPath.size())
      return pDir;
  }
}

}  // namespace

// The hasher sets bit 5 of each byte, so names that KivRezNameEqual calls equal also hash alike.
size_t KivRezNameHash::operator()(std::string_view s) const {
  return Kiv_HashRezName(s);
}

bool KivRezNameEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i]))
      return false;
  }
  return true;
}

// The same chaining that FindItemInOneProbe computes from the raw path text, so both reach the
// same run of slots.
uint32_t KivRezItemKeyTraits::HashKey(const KivRezItemKey& key) {
  return Kiv_HashRezChild(key.m_pDir->GetPathHash(), key.m_nTypeCode, Kiv_HashRezName(key.m_sName));
}

// The key views the item's own name, and Erase recomputes it, so directory, type code and name
// must not change while the item is indexed.
KivRezItemKey KivRezItemKeyTraits::KeyOf(const CKivRezItem* p) {
  return {p->GetDir(), p->GetTypeCode(), p->GetName()};
}

bool KivRezItemKeyTraits::Matches(const CKivRezItem* p, const KivRezItemKey& key) {
  return p->GetDir() == key.m_pDir && p->GetTypeCode() == key.m_nTypeCode &&
         KivRezNameEqual()(p->GetName(), key.m_sName);
}

// --- CKivRezItem ---

CKivRezItem::~CKivRezItem() = default;

// The path is saved before m_pDir is cleared because GetPathName walks the parents; a count above
// 1 means someone besides the tree still holds the item.
void CKivRezItem::Orphan() {
  // Only a holder still keeping the item can ask for its path later.
  if (m_pDir != nullptr && GetRefCount() > 1)
    m_sDetachedPath = GetPathName();
  m_pType = nullptr;
  m_pDir = nullptr;
  m_pRezFile = nullptr;
  m_pBinNext = m_pBinPrev = nullptr;
}

uint32_t CKivRezItem::GetTypeCode() const {
  return m_nTypeCode;
}

// Bytes are read into a local buffer and kept only after a full read, so a failed read leaves no
// cache and a later call tries again. An orphaned item with no cache answers null.
const uint8_t* CKivRezItem::GetData() {
  if (m_pData != nullptr)
    return m_pData.get();
  if (m_nSize == 0 || m_pRezFile == nullptr)
    return nullptr;
  std::unique_ptr<uint8_t[]> pData(new (std::nothrow) uint8_t[m_nSize]);
  if (pData == nullptr)
    return nullptr;
  if (m_pRezFile->ReadAt(m_nPos, 0, m_nSize, pData.get()) != m_nSize)
    return nullptr;
  m_pData = std::move(pData);
  return m_pData.get();
}

void CKivRezItem::FreeData() {
  m_pData.reset();
}

// pBuffer must hold GetSize bytes. Size 0 succeeds without touching it; false when there is
// neither a cache nor an open archive.
bool CKivRezItem::CopyData(void* pBuffer) {
  if (pBuffer == nullptr)
    return false;
  if (m_nSize == 0)
    return true;
  if (m_pData != nullptr) {
    std::memcpy(pBuffer, m_pData.get(), m_nSize);
    return true;
  }
  return m_pRezFile != nullptr && m_pRezFile->ReadAt(m_nPos, 0, m_nSize, pBuffer) == m_nSize;
}

// For a 100-byte item, asking for 300 copies 100; a short read answers 0 rather than a partial
// count.
uint32_t CKivRezItem::ReadPrefix(uint32_t nCount, void* pBuffer) {
  if (pBuffer == nullptr)
    return 0;
  const uint32_t nWant = nCount < m_nSize ? nCount : m_nSize;
  if (nWant == 0)
    return 0;
  if (m_pData != nullptr) {
    std::memcpy(pBuffer, m_pData.get(), nWant);
    return nWant;
  }
  if (m_pRezFile == nullptr)
    return 0;
  return m_pRezFile->ReadAt(m_nPos, 0, nWant, pBuffer) == nWant ? nWant : 0;
}

// The chain stops below the root, whose name never appears; for an item "Logo" in "Gfx/Ui" the
// result is "gfx/ui/logo" plus '.' and the extension when UnpackTypeCode yields one, all
// lower-cased.
std::string CKivRezItem::GetPathName() const {
  if (m_pDir == nullptr)
    return m_sDetachedPath;
  std::vector<const CKivRezDir*> chain;
  for (const CKivRezDir* pDir = m_pDir; pDir != nullptr && pDir->GetParent() != nullptr; pDir = pDir->GetParent())
    chain.push_back(pDir);
  std::string sPath;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    sPath += (*it)->GetName();
    sPath += '/';
  }
  sPath += m_sName;
  char szType[5];
  UnpackTypeCode(m_nTypeCode, szType);
  if (szType[0] != '\0') {
    sPath += '.';
    sPath += szType;
  }
  for (char& c : sPath)
    c = LowerCase(c);
  return sPath;
}

// The returned text lives in out, so out must outlive its use.
const char* CKivRezItem::GetPathName(CKivStringX& out) const {
  out.Set(GetPathName().c_str());
  return out.GetText();
}

// Null once the item is removed or orphaned, since m_pType is then null.
CKivRezItem* CKivRezItem::GetNextItem() const {
  return m_pType != nullptr ? m_pType->m_Items.Next(this) : nullptr;
}

// --- CKivRezType ---

CKivRezType::~CKivRezType() {
  // First is read again each round because Remove changes the bin heads. Orphan runs before
  // Release, because it reads the count to decide whether to keep the path and Release may delete
  // the item.
  while (CKivRezItem* pItem = m_Items.First()) {
    m_Items.Remove(pItem);
    pItem->Orphan();
    pItem->Release();
  }
}

CKivRezType* CKivRezType::GetNextType() const {
  return m_pDir->m_Types.Next(this);
}

// Goes through the manager's whole-tree index rather than this table's bins.
CKivRezItem* CKivRezType::FindItem(std::string_view sName) const {
  return m_pDir->m_pMgr->m_ItemIndex.Find({m_pDir, m_nTypeCode, sName});
}

// The bin is the name length mod 19, so "logo" and a 23-character name share bin 4. Insert puts
// the item in place of any indexed item with the same directory, type code and name.
void CKivRezType::AddItem(CKivRezItem* pItem) {
  pItem->m_pType = this;
  m_Items.AddFront(pItem, pItem->m_sName.size());
  m_pDir->m_pMgr->m_ItemIndex.Insert(pItem);
}

// Erase recomputes the key from directory, type code and name, so those must still be set here;
// only m_pType is cleared afterwards.
void CKivRezType::RemoveItem(CKivRezItem* pItem) {
  m_Items.Remove(pItem);
  m_pDir->m_pMgr->m_ItemIndex.Erase(pItem);
  pItem->m_pType = nullptr;
}

// --- CKivRezDir ---

CKivRezDir::~CKivRezDir() {
  // Children first: an orphaned item still reads its path through its parents.
  m_SubDirsByName.Clear();
  while (CKivRezDir* pSub = m_SubDirs.First()) {
    m_SubDirs.Remove(pSub);
    delete pSub;
  }
  while (CKivRezType* pType = m_Types.First()) {
    m_Types.Remove(pType);
    delete pType;
  }
}

CKivRezDir* CKivRezDir::FindSubDir(std::string_view sName) const {
  return m_SubDirsByName.Find(sName);
}

// Types are binned by type code mod 9 (see FindOrAddType), so one bin is walked: code 20 lives in
// bin 2.
CKivRezType* CKivRezDir::FindType(uint32_t nTypeCode) const {
  for (CKivRezType* pType = m_Types.FirstInBin(nTypeCode % kRezTypeBins); pType != nullptr; pType = pType->m_pBinNext) {
    if (pType->m_nTypeCode == nTypeCode)
      return pType;
  }
  return nullptr;
}

CKivRezDir* CKivRezDir::FindDir(const char* pszPath) {
  if (pszPath == nullptr)
    return nullptr;
  return FindDirFrom(this, pszPath);
}

CKivRezItem* CKivRezDir::FindItemInDir(uint32_t nTypeCode, std::string_view sName) {
  return m_pMgr->m_ItemIndex.Find({this, nTypeCode, sName});
}

CKivRezItem* CKivRezDir::FindItemInDir(uint32_t nTypeCode, const char* pszName) {
  return pszName != nullptr ? FindItemInDir(nTypeCode, std::string_view(pszName)) : nullptr;
}

CKivRezItem* CKivRezDir::FindItemByName(const char* pszNameExt) {
  return pszNameExt != nullptr ? FindItemByName(std::string_view(pszNameExt)) : nullptr;
}

// "logo.tga" becomes FindItemInDir(PackTypeCode("tga"), "logo").
CKivRezItem* CKivRezDir::FindItemByName(std::string_view sNameExt) {
  std::string_view sName;
  uint32_t nTypeCode = 0;
  SplitNameExt(sNameExt, sName, nTypeCode);
  return FindItemInDir(nTypeCode, sName);
}

// Paths as game code writes them ("dir/sub/name.ext", any case, either slash) hash name by name in one pass,
// chained as the directories chain their path hashes, and the index entry of that hash is checked name by
// name back up to this directory. Sub-directory names are unique within a directory, so the one item that
// passes is the one the walk would reach. Paths with empty names (doubled, leading or trailing separators)
// are left to the walk, which has its own rules for them: false then.
bool CKivRezDir::FindItemInOneProbe(std::string_view sPath, bool bWithExt, uint32_t nTypeCode,
                                    CKivRezItem*& pItem) const {
  const char* const p = sPath.data();
  const size_t n = sPath.size();
  // One leading separator is skipped, as SkipLeadingSeparator does, so the probe and the walk read
  // the same names.
  size_t i = n > 1 && IsSeparator(p[0]) ? 1 : 0;
  // Where each directory name starts and ends; filled as far as nDirs, so left uninitialised.
  uint32_t nDirStarts[kOneProbeMaxDirs];
  uint32_t nDirEnds[kOneProbeMaxDirs];
  size_t nDirs = 0;
  // Starts from this directory's path hash, so the probe works below any directory, not only the
  // root.
  uint32_t nDirHash = m_nPathHash;
  while (true) {
    const size_t nStart = i;
    CKivRezNameHasher hasher;
    CKivRezNameHasher beforeDot;
    size_t nDot = std::string_view::npos;
    for (; i < n && kNameChars[uint8_t(p[i])]; ++i) {
      // The hasher is copied at each '.', so beforeDot holds the hash of the name up to the last
      // dot: for "logo.tga" it finishes as Kiv_HashRezName("logo").
      if (p[i] == '.') {
        nDot = i;
        beforeDot = hasher;
      }
      hasher.Add(p[i]);
    }
    // An empty name (empty path, doubled or trailing separator) leaves the path to the walk.
    if (i == nStart)
      return false;
    // Ended at a separator, so this name is a directory: its place is kept for the check below and
    // it is chained with type code 0, as the directory constructor does. Exactly one separator is
    // skipped, so a doubled one gives an empty name next round.
    if (i < n) {
      if (nDirs == kOneProbeMaxDirs)
        return false;
      nDirStarts[nDirs] = uint32_t(nStart);
      nDirEnds[nDirs++] = uint32_t(i);
      nDirHash = Kiv_HashRezChild(nDirHash, 0, hasher.Finish());
      ++i;
      continue;
    }
    std::string_view sName(p + nStart, i - nStart);
    uint32_t nNameHash;
    // Without bWithExt the caller's type code stands and dots stay part of the name; with it and
    // no dot, type code 0 matches SplitNameExt.
    if (bWithExt && nDot != std::string_view::npos) {
      sName = std::string_view(p + nStart, nDot - nStart);
      nTypeCode = PackTypeCode(std::string_view(p + nDot + 1, i - nDot - 1));
      nNameHash = beforeDot.Finish();
    } else {
      if (bWithExt)
        nTypeCode = 0;
      nNameHash = hasher.Finish();
    }
    const uint32_t nHash = Kiv_HashRezChild(nDirHash, nTypeCode, nNameHash);
    pItem = m_pMgr->m_ItemIndex.FindIf(nHash, [&](const CKivRezItem* pCandidate) {
      if (pCandidate->m_nTypeCode != nTypeCode || !KivRezNameEqual()(pCandidate->m_sName, sName))
        return false;
      const CKivRezDir* pDir = pCandidate->m_pDir;
      // The recorded directory names are checked innermost first, climbing m_pParent once per
      // name.
      for (size_t k = nDirs; k-- > 0;) {
        if (pDir == nullptr ||
            !KivRezNameEqual()(pDir->m_sName, std::string_view(p + nDirStarts[k], nDirEnds[k] - nDirStarts[k])))
          return false;
        pDir = pDir->m_pParent;
      }
      return pDir == this;
    });
    // True even when nothing matched: the probe's miss is final, and FindItemAt answers null
    // without walking.
    return true;
  }
}

CKivRezItem* CKivRezDir::FindItemAt(std::string_view sPath, bool bWithExt, uint32_t nTypeCode) {
  if (sPath.size() >= kRezMaxPathLen)
    return nullptr;
  if (CKivRezItem* pItem = nullptr; FindItemInOneProbe(sPath, bWithExt, nTypeCode, pItem))
    return pItem;
  sPath = SkipLeadingSeparator(sPath);
  const size_t nSep = FindLastSeparator(sPath);
  std::string_view sItem = nSep == std::string_view::npos ? sPath : sPath.substr(nSep + 1);
  CKivRezDir* pDir = this;
  // Only an empty directory part means "here": a one-letter directory is a directory like any other.
  if (nSep != std::string_view::npos && nSep > 0) {
    pDir = FindDirFrom(this, sPath.substr(0, nSep));
    if (pDir == nullptr)
      return nullptr;
  }
  // SplitNameExt takes its input by value, so sItem can be both the input and the name it writes.
  if (bWithExt)
    SplitNameExt(sItem, sItem, nTypeCode);
  return pDir->FindItemInDir(nTypeCode, sItem);
}

CKivRezItem* CKivRezDir::FindItem(const char* pszPath, uint32_t nTypeCode) {
  return pszPath != nullptr ? FindItemAt(pszPath, false, nTypeCode) : nullptr;
}

CKivRezItem* CKivRezDir::FindItemByPath(const char* pszPath) {
  return pszPath != nullptr ? FindItemAt(pszPath, true, 0) : nullptr;
}

CKivRezItem* CKivRezDir::FindItemAnyType(const char* pszPath) {
  if (pszPath == nullptr)
    return nullptr;
  std::string_view sPath(pszPath);
  // Paths of 0 or 1 character, or kRezMaxPathLen and longer, are refused.
  if (sPath.size() <= 1 || sPath.size() >= kRezMaxPathLen)
    return nullptr;
  // The last '.' that is not the final character; a name cannot be an extension alone.
  size_t nDot = sPath.find_last_of('.', sPath.size() - 2);
  // A name starting with '.', as in "gfx/.tga", is refused.
  if (nDot != std::string_view::npos && (nDot == 0 || IsSeparator(sPath[nDot - 1])))
    return nullptr;

  if (IsSeparator(sPath[0])) {
    sPath.remove_prefix(1);
    // Keeps nDot on the same '.' after the leading separator is dropped.
    if (nDot != std::string_view::npos)
      --nDot;
  }
  const size_t nSep = FindLastSeparator(sPath);
  const size_t nCompStart = nSep == std::string_view::npos ? 0 : nSep + 1;
  std::string_view sComp = sPath.substr(nCompStart);
  if (nDot != std::string_view::npos && nDot < nCompStart)
    nDot = std::string_view::npos;  // a '.' in a directory name is no extension

  if (nSep == std::string_view::npos || nSep == 0) {
    // Without a directory part only name.ext here is tried.
    return FindItemByName(sComp);
  }
  CKivRezDir* pDir = FindDirFrom(this, sPath.substr(0, nSep));
  if (pDir == nullptr)
    return nullptr;
  // "gfx/logo.tga" tries logo.tga first, then "logo" in each image-kind type of gfx; "gfx/logo"
  // goes straight to the image types.
  if (nDot != std::string_view::npos) {
    if (CKivRezItem* pItem = pDir->FindItemByName(sComp))
      return pItem;
    sComp = sComp.substr(0, nDot - nCompStart);
  }
  // Types are tried in table order, so when several image types hold the name, the first in bin
  // order wins.
  for (CKivRezType* pType = pDir->GetFirstType(); pType != nullptr; pType = pType->GetNextType()) {
    if (GetTypeCodeKind(pType->GetTypeCode()) != kRezKindImage)
      continue;
    if (CKivRezItem* pItem = pType->FindItem(sComp))
      return pItem;
  }
  return nullptr;
}

int32_t CKivRezDir::SetItemAttributes(int32_t nKind, bool bSetValue, int32_t nValue, bool bSetBit0, bool bBit0,
                                      bool bSetBit1, bool bBit1) {
  int32_t nCount = 0;
  // An explicit stack walks the tree without recursion; matched items are counted even when no
  // attribute is set.
  std::vector<CKivRezDir*> stack{this};
  while (!stack.empty()) {
    CKivRezDir* pDir = stack.back();
    stack.pop_back();
    for (CKivRezType* pType = pDir->GetFirstType(); pType != nullptr; pType = pType->GetNextType()) {
      for (CKivRezItem* pItem = pType->GetFirstItem(); pItem != nullptr; pItem = pItem->GetNextItem()) {
        if (nKind != kRezKindAll && pItem->m_nKind != nKind)
          continue;
        if (bSetValue)
          pItem->m_nAttrValue = nValue;
        if (bSetBit0)
          pItem->m_uAttrFlags = bBit0 ? (pItem->m_uAttrFlags | 1u) : (pItem->m_uAttrFlags & ~1u);
        if (bSetBit1)
          pItem->m_uAttrFlags = bBit1 ? (pItem->m_uAttrFlags | 2u) : (pItem->m_uAttrFlags & ~2u);
        ++nCount;
      }
    }
    for (CKivRezDir* pSub = pDir->GetFirstDir(); pSub != nullptr; pSub = pSub->GetNextDir())
      stack.push_back(pSub);
  }
  return nCount;
}

// The path hash is chained from this directory's in the constructor; the bin is the name length
// mod 5. Insert puts the new directory in place of an indexed one of the same name.
CKivRezDir* CKivRezDir::AddSubDir(std::string_view sName, uint32_t nPos, uint32_t nSize, uint32_t nTime) {
  CKivRezDir* pDir = new CKivRezDir(sName, this, m_pMgr);
  pDir->m_nBlockPos = nPos;
  pDir->m_nBlockSize = nSize;
  pDir->m_nTime = nTime;
  m_SubDirs.AddFront(pDir, pDir->m_sName.size());
  m_SubDirsByName.Insert(pDir);
  return pDir;
}

// Binned by type code so that FindType's single-bin walk finds it.
CKivRezType* CKivRezDir::FindOrAddType(uint32_t nTypeCode) {
  if (CKivRezType* pType = FindType(nTypeCode))
    return pType;
  CKivRezType* pType = new CKivRezType(nTypeCode, this);
  m_Types.AddFront(pType, nTypeCode);
  return pType;
}
