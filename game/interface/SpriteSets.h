// Sprite sets: decorative sprites listed by an info file (the town map's cut-outs), made and killed together.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"

class CKivWap;

inline constexpr int32_t kSpriteSetKind = 6401;
inline constexpr int32_t kSpriteSetDepth = 3;
inline constexpr int32_t kSpriteSetNameBytes = 64;
// More elements than this in one file are not read: the file is outside input.
inline constexpr int32_t kSpriteSetMaxElems = 1024;

class CSpriteSetElem : public CKivBaseListElem {
public:
  char m_szImageSet[kSpriteSetNameBytes] = {};  // always "MAPCOVERSPRITES"
  char m_szPrefix[kSpriteSetNameBytes] = {};    // the archive folder holding the pictures
  int32_t m_nFrame = 0;
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  uint32_t m_uSpriteSerial = 0;  // 0: none was made
};

class CSpriteSet {
public:
  CSpriteSet() = default;
  ~CSpriteSet();
  CSpriteSet(const CSpriteSet&) = delete;
  CSpriteSet& operator=(const CSpriteSet&) = delete;

  CSpriteSetElem* GetFirstElem() const { return static_cast<CSpriteSetElem*>(m_Elems.m_pFirst); }
  int32_t GetElemCount() const { return m_nElems; }

  CKivBaseList m_Elems;
  int32_t m_nElems = 0;
  CKivWap* m_pWap = nullptr;
  int32_t m_nDepth = kSpriteSetDepth;
  int32_t m_nKind = kSpriteSetKind;
  char m_szLogic[kSpriteSetNameBytes] = "DoNothing";
  bool m_bLoaded = false;
};

// The town map's cut-outs.
extern CSpriteSet g_SpriteSet;

// Reads the info item pszFile of the archive folder pszFolder (XML or text form) and makes one sprite for
// every "SPRITE" element, showing frame "imagenum" of "MAPCOVERSPRITES" loaded from the archive folder
// pszPrefix. A loaded set is cleared first. The set counts as loaded even when the file is missing or bad
// (which is logged); false only for missing arguments.
bool LoadSpriteSet(CSpriteSet& set, const char* pszFile, const char* pszFolder, const char* pszPrefix);
// When loaded: optionally kills every sprite of the set's kind, then deletes every element.
void ClearSpriteSet(CSpriteSet& set, bool bKillSprites);
