// Atlas descriptions (masters from XML, elements from XML or binary KAT) and the atlas manager that finds them.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionList.h"
#include "Src/core/KivCollectionMapHash.h"
#include "Src/core/KivMgr.h"
#include "Src/core/KivStringX.h"

class CKivImageAtlasMaster;
class CKivImageAtlasMgr;
class CKivLog;
class CKivRezItem;
class CKivRezMgr;
class CKivTexAtlas;
class CKivTexAtlasElem;

// Every master's importance, whatever its file says.
inline constexpr int32_t kKivAtlasImportance = 500;
inline constexpr int32_t kKivAtlasDefaultBorder = 1;
// A stored element turned by this many degrees.
inline constexpr int32_t kKivAtlasRotation90 = 90;
// Limits on description files, which come from archives and downloads.
inline constexpr uint32_t kKivAtlasMaxDescriptionSize = 1u << 20;
inline constexpr int32_t kKivAtlasMaxElemFiles = 65536;
inline constexpr uint32_t kKivAtlasMaxNameLength = 4096;

// One element of an atlas: its place and size inside the master image.
class CKivImageAtlasElem : public CKivObject {
public:
  CKivImageAtlasElem() = default;
  ~CKivImageAtlasElem() override;
  CKivImageAtlasElem(const CKivImageAtlasElem&) = delete;
  CKivImageAtlasElem& operator=(const CKivImageAtlasElem&) = delete;
  const CKivString* GetClassName() const override;
  CKivString* CopyClassName(CKivString* pOut, bool bClearFirst) const override;
  bool IsValid() const override { return m_bLoaded; }
  uint32_t GetHashKey() const override { return m_xName.GetHashKey(); }
  int32_t Compare(const CKivObject* pOther) const override;

  // Reads the binary form (bytes beginning "KAT ") or else the XML form; false for anything short,
  // malformed or missing.
  bool Read(const uint8_t* pData, uint32_t nSize);
  bool ReadBinary(const uint8_t* pData, uint32_t nSize);
  bool ReadXml(const char* pText, uint32_t nSize);

  CKivTexAtlasElem* m_pElemTex = nullptr;
  bool m_bOwnsElemTex = false;
  CKivStringX m_xName;
  CKivStringX m_xMasterFile;
  int32_t m_nIndex = 0;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  int32_t m_nRotation = 0;
  bool m_bHasAlpha = false;
  int32_t m_nUseCount = 0;
  CKivImageAtlasMaster* m_pMaster = nullptr;
  CKivCollectionMapInternalElem* m_pMapElem = nullptr;
  bool m_bLoaded = false;
};

// The master image of an atlas with the descriptions of its elements.
class CKivImageAtlasMaster : public CKivObject {
public:
  explicit CKivImageAtlasMaster(CKivImageAtlasMgr* pMgr) : m_pAtlasMgr(pMgr) {}
  ~CKivImageAtlasMaster() override;
  CKivImageAtlasMaster(const CKivImageAtlasMaster&) = delete;
  CKivImageAtlasMaster& operator=(const CKivImageAtlasMaster&) = delete;
  const CKivString* GetClassName() const override;
  CKivString* CopyClassName(CKivString* pOut, bool bClearFirst) const override;
  bool IsValid() const override { return m_bLoaded; }
  uint32_t GetHashKey() const override { return m_xName.GetHashKey(); }
  int32_t Compare(const CKivObject* pOther) const override;

  // Reads the XML; each listed element file becomes an (unread) element description in file order.
  bool ReadXml(const char* pText, uint32_t nSize);
  // Hands an atlas texture to this master, owned or only recorded.
  void SetAtlasTex(CKivTexAtlas* pTex, bool bOwns);
  // Forgets the atlas texture (it is going); an owned one is not released.
  void ForgetAtlasTex(const CKivTexAtlas* pTex);

  CKivTexAtlas* m_pAtlasTex = nullptr;
  bool m_bOwnsAtlasTex = false;
  CKivStringX m_xName;
  CKivStringX m_xImageFile;
  int32_t m_nBorder = kKivAtlasDefaultBorder;
  int32_t m_nElemCount = 0;
  CKivCollectionList m_Elems;  // of CKivImageAtlasElem, owned
  CKivImageAtlasMgr* m_pAtlasMgr;
  CKivCollectionMapInternalElem* m_pMapElem = nullptr;
  bool m_bLoaded = false;
  int32_t m_nImportance = kKivAtlasImportance;
};

class CKivImageAtlasMgr : public CKivMgr {
public:
  CKivImageAtlasMgr() = default;
  ~CKivImageAtlasMgr() override;
  CKivImageAtlasMgr(const CKivImageAtlasMgr&) = delete;
  CKivImageAtlasMgr& operator=(const CKivImageAtlasMgr&) = delete;
  const CKivString* GetClassName() const override;

  void Term() override;
  // False when already initialised. A null archive manager keeps the previous one; a null log means
  // a silent one.
  virtual bool Init(int32_t nValue, CKivRezMgr* pRezMgr, CKivLog* pLog, const char* pszName);
  virtual void ClearSources();

  // Look-ups read a description on first use; bFromFile reads from disk instead of the archive.
  CKivImageAtlasMaster* FindMasterByName(const char* pszName, bool bFromFile);
  CKivImageAtlasMaster* FindMasterByRezItem(CKivRezItem* pItem);
  CKivImageAtlasElem* FindElemByName(const char* pszName, bool bFromFile);
  CKivImageAtlasElem* FindElemByRezItem(CKivRezItem* pItem);
  // Unregisters the master; it goes unless another reference keeps it.
  void ReleaseMaster(CKivImageAtlasMaster* pMaster);
  // Releases every master description (each takes its element descriptions along).
  void RemoveAllMasters();

  bool IsInitialized() const { return m_bInitialized; }
  CKivRezMgr* GetRezMgr() const { return m_pRezMgr; }
  void SetRezMgr(CKivRezMgr* pRezMgr) { m_pRezMgr = pRezMgr; }
  CKivLog* GetLog() const { return m_pLog; }
  int32_t GetMasterCount() const { return m_Masters.GetCount(); }
  int32_t GetElemCount() const { return m_Elems.GetCount(); }
  // Called by a master that goes: its elements leave the element map.
  void UnregisterElem(CKivImageAtlasElem* pElem);

private:
  CKivImageAtlasMaster* RegisterMaster(const char* pText, uint32_t nSize, const char* pszName, bool bFromFile);
  // The bytes of a description, from disk or from the archive; freed with FreeBytes.
  struct CBytes {
    const uint8_t* pData = nullptr;
    uint32_t nSize = 0;
    char* pFileText = nullptr;     // from disk
    CKivRezItem* pItem = nullptr;  // from the archive
  };
  bool ReadBytes(const char* pszName, bool bFromFile, CBytes& bytes) const;
  static bool ReadItemBytes(CKivRezItem* pItem, CBytes& bytes);
  static void FreeBytes(CBytes& bytes);
  // Reads the element description in bytes (and frees them), then finds the element through its master.
  CKivImageAtlasElem* FindElemAfterRead(const CKivStringX& xKey, CBytes& bytes, bool bFromFile);
  static bool AddToMap(CKivCollectionMapHash& map, const CKivStringX& xKey, CKivObject* pValue,
                       CKivCollectionMapInternalElem** ppElem);

  bool m_bInitialized = false;
  CKivCollectionMapHash m_Masters;
  CKivCollectionMapHash m_Elems;
  CKivStringX m_xName;
  int32_t m_nValue = 0;
  CKivRezMgr* m_pRezMgr = nullptr;
  CKivLog* m_pLog = nullptr;
};
