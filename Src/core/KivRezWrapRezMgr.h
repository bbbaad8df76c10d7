// Reading named files into memory (CKivRez), and its implementation over the archive manager (g_RezWrapRezMgr).
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"

class CKivRezMgr;

// A source of named files. Buffers that LoadFile allocates (data and name) are the caller's, freed with
// std::free.
class CKivRez : public CKivObject {
public:
  // Reads the file at pszPath (see CKivRezWrapRezMgr::LoadFile); the base class has no files.
  virtual bool LoadFile(const char* pszPath, void** ppData, uint32_t* pnSize, char** ppszName, uint32_t* pnNameCap);
  virtual CKivRezMgr* GetRezMgr();
};

class CKivRezWrapRezMgr : public CKivRez {
public:
  explicit constexpr CKivRezWrapRezMgr(CKivRezMgr* pMgr) : m_pMgr(pMgr) {}

  // Finds an item by path from the root, or the first item matching a "*"/"?" pattern in the path's last
  // name (never at the root), and reads it:
  // - ppszName (optional) receives the path, or for a pattern the directory, "/" and the item's NAME.EXT:
  //   into *ppszName cut to *pnNameCap bytes, or into a new buffer when *ppszName is null (its size into
  //   *pnNameCap);
  // - without ppData, or for an empty item, only the item's size goes to *pnSize;
  // - else at most *pnSize bytes (when pnSize is given) are read into *ppData, or into a new buffer when
  //   *ppData is null, and the count read goes to *pnSize. A caller's buffer needs pnSize.
  // On failure a name buffer allocated here is freed again and *ppszName set to null.
  bool LoadFile(const char* pszPath, void** ppData, uint32_t* pnSize, char** ppszName, uint32_t* pnNameCap) override;
  CKivRezMgr* GetRezMgr() override { return m_pMgr; }

private:
  CKivRezMgr* m_pMgr;
};

// The archive source over g_RezMgr.
extern CKivRezWrapRezMgr g_RezWrapRezMgr;

// The archive source that text lookups, fonts and the translation table read through; null until the
// game's start-up points it at g_RezWrapRezMgr.
extern CKivRez* g_pRezWrapRezMgr;
