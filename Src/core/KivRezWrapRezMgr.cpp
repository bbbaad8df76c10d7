// LoadFile over the archive tree: plain paths, wildcard patterns, size caps and name buffers.
#include "Src/core/KivRezWrapRezMgr.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Src/core/KivRezMgr.h"
#include "Src/core/KivStringCompare.h"

// Serves file-style loads from the archive tree of the wrapped manager, which is g_RezMgr here. A
// path containing '*' or '?' is split at its last separator into a directory found in the tree and
// an upper-cased pattern matched against each item's NAME.EXT; any other path is looked up
// directly as an item path. LoadFile then hands back the found name and up to the requested number
// of bytes. It mallocs buffers when the caller passes null pointers and frees what it allocated if
// the read fails. The base CKivRez answers false and gives no manager.
constinit CKivRezWrapRezMgr g_RezWrapRezMgr(&g_RezMgr);
constinit CKivRez* g_pRezWrapRezMgr = nullptr;

bool CKivRez::LoadFile(const char*, void**, uint32_t*, char**, uint32_t*) {
  return false;
}

CKivRezMgr* CKivRez::GetRezMgr() {
  return nullptr;
}

namespace {

std::string UpperCase(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z')
      c = char(c - 'a' + 'A');
  }
  return s;
}

// The first item of pDir, in table order, whose NAME.EXT matches the (upper-case) pattern.
CKivRezItem* FindMatch(CKivRezDir* pDir, const std::string& sPattern, std::string& sNameExt) {
  for (CKivRezType* pType = pDir->GetFirstType(); pType != nullptr; pType = pType->GetNextType()) {
    char szType[5];
    UnpackTypeCode(pType->GetTypeCode(), szType);
    for (CKivRezItem* pItem = pType->GetFirstItem(); pItem != nullptr; pItem = pItem->GetNextItem()) {
      // A type code of 0 unpacks to the empty text, so such an item is matched as "NAME.".
      sNameExt = UpperCase(pItem->GetName() + "." + szType);
      if (WildcardMatch(sPattern.c_str(), sNameExt.c_str()) == 1)
        return pItem;
    }
  }
  return nullptr;
}

// Hands sName to the caller: into its buffer cut to its capacity, or into a new one. Answers whether a
// new buffer was made.
bool GiveName(const std::string& sName, char** ppszName, uint32_t* pnNameCap) {
  // A null *ppszName gets a malloc'd copy of the whole name for the caller to free, and *pnNameCap
  // gets its size including the terminator. If malloc fails, no name is given and the load goes
  // on. A caller's buffer of capacity 4 receives "UI/" from "UI/A.PNG", and a zero or missing
  // capacity leaves the buffer untouched.
  if (*ppszName == nullptr) {
    char* psz = static_cast<char*>(std::malloc(sName.size() + 1));
    if (psz == nullptr)
      return false;
    std::memcpy(psz, sName.c_str(), sName.size() + 1);
    *ppszName = psz;
    if (pnNameCap != nullptr)
      *pnNameCap = uint32_t(sName.size() + 1);
    return true;
  }
  const uint32_t nCap = pnNameCap != nullptr ? *pnNameCap : 0;
  if (nCap > 0) {
    const size_t nCopy = sName.size() < nCap - 1 ? sName.size() : nCap - 1;
    std::memcpy(*ppszName, sName.data(), nCopy);
    (*ppszName)[nCopy] = '\0';
  }
  return false;
}

}  // namespace

bool CKivRezWrapRezMgr::LoadFile(const char* pszPath, void** ppData, uint32_t* pnSize, char** ppszName,
                                 uint32_t* pnNameCap) {
  if (pszPath == nullptr || m_pMgr == nullptr || m_pMgr->GetRootDir() == nullptr)
    return false;
  CKivRezDir* pRoot = m_pMgr->GetRootDir();
  CKivRezItem* pItem = nullptr;
  std::string sName;
  if (std::strpbrk(pszPath, "*?") != nullptr) {
    const std::string sPath(pszPath);
    // The last '/', ':' or '\' splits the path. A separator at index 0 leaves an empty directory
    // part and is refused like no separator.
    const size_t nSep = sPath.find_last_of("/:\\");
    // A pattern needs a directory part: nothing is listed at the root.
    if (nSep == std::string::npos || nSep == 0)
      return false;
    const std::string sDirPart = sPath.substr(0, nSep);
    const std::string sPattern = UpperCase(sPath.substr(nSep + 1));
    CKivRezDir* pDir = pRoot->FindDir(sDirPart.c_str());
    if (pDir == nullptr || sPattern.empty())
      return false;
    std::string sNameExt;
    pItem = FindMatch(pDir, sPattern, sNameExt);
    if (pItem == nullptr)
      return false;
    // The name handed back always joins with '/', whatever separator the caller used.
    sName = sDirPart + "/" + sNameExt;
  } else {
    pItem = pRoot->FindItemByPath(pszPath);
    if (pItem == nullptr)
      return false;
    sName = pszPath;
  }

  bool bNameAllocated = false;
  if (ppszName != nullptr)
    bNameAllocated = GiveName(sName, ppszName, pnNameCap);
  auto fail = [&] {
    if (bNameAllocated) {
      std::free(*ppszName);
      *ppszName = nullptr;
      if (pnNameCap != nullptr)
        *pnNameCap = 0;
    }
    return false;
  };

  // With no data pointer, or an empty item, only the size is reported and the call succeeds. Any
  // name allocated stays with the caller.
  if (ppData == nullptr || pItem->GetSize() == 0) {
    if (pnSize != nullptr)
      *pnSize = pItem->GetSize();
    return true;
  }
  // *pnSize on entry caps the read. A 100-byte item with *pnSize 40 reads 40 bytes and leaves 40.
  // A cap of 0 succeeds without reading.
  uint32_t nCount = pItem->GetSize();
  if (pnSize != nullptr && *pnSize < nCount)
    nCount = *pnSize;
  if (nCount == 0)
    return true;
  bool bDataAllocated = false;
  // A null *ppData gets a malloc'd buffer of exactly nCount bytes for the caller to free. A
  // caller's buffer must hold at least *pnSize bytes.
  if (*ppData == nullptr) {
    *ppData = std::malloc(nCount);
    if (*ppData == nullptr)
      return fail();
    bDataAllocated = true;
  } else if (pnSize == nullptr) {
    return fail();  // a caller's buffer of unknown size
  }
  // A short read frees only the buffers this call allocated, data here and the name through fail.
  if (pItem->ReadPrefix(nCount, *ppData) != nCount) {
    if (bDataAllocated) {
      std::free(*ppData);
      *ppData = nullptr;
    }
    return fail();
  }
  if (pnSize != nullptr)
    *pnSize = nCount;
  return true;
}
