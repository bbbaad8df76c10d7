// The scene's image manager (CImageMgr): image sets by name, made from archive directories or image by image.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionMapHash.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/WapObj.h"

class CKivRezDir;
class CKivRezItem;
class CKivRezMgr;
class CKivTexLoader;

class CImageMgr : public CWapObj {
public:
  explicit CImageMgr(CKivWap* pWap, int32_t nId = 0) : CWapObj(pWap, nId, 0) {}
  ~CImageMgr() override;
  const CKivString* GetClassName() const override;
  bool IsValid() const override { return HasSceneAndId(); }

  void Term() override { RemoveAll(); }
  int32_t GetType() const override { return kWapTypeImageMgr; }

  // Adding single images by set name; a missing set is made (and destroyed again when it cannot be named).
  CImage* AddImageBlank(int32_t nWidth, int32_t nHeight, const char* pszSetName, int32_t nFrame, bool bAlpha);
  CImage* AddImageFromMemory(const uint8_t* pBytes, CKivTexLoader* pLoader, const char* pszSetName, int32_t nFrame,
                             uint32_t nSize);
  CImage* AddImageFromRezItem(CKivRezItem* pItem, const char* pszSetName, int32_t nFrame, int32_t nValue);
  CImage* AddImageFromFile(const char* pszFileName, const char* pszSetName, int32_t nFrame, int32_t nValue);
  CImage* AddImageFromMemory2(const uint8_t* pBytes, CKivTexLoader* pLoader, uint32_t nSize, const char* pszSetName,
                              int32_t nFrame, int32_t nValue);

  // Making sets from the archive: each directory below the start becomes a set named by its path's names
  // joined with the separator. Answers the number of sets made or filled.
  int32_t AddImageSetsFromRezPath(CKivRezMgr* pRezMgr, const char* pszPath);
  int32_t AddImageSetsFromRezDir(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator);
  int32_t AddImagesFromRezDir(CKivRezDir* pDir, const char* pszSetName);
  CImage* GetImageOnDemand(const char* pszSetName, int32_t nFrame, CKivRezMgr* pRezMgr, const char* pszDirPath);
  int32_t ReloadImageSets(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator);
  int32_t RecreateImageSets(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator);

  // Finding. A name asked for and not found is noted as a lookup miss; HasImageSet is a probe and notes none.
  CImageSet* FindImageSet(const char* pszName);
  // The same answer, but a set the caller already holds (its sprite's current set, say) is answered without a
  // lookup while this manager still lists it under that name: logics that name their set every frame then
  // pay a short compare instead of a hash of the converted name.
  CImageSet* FindImageSet(const char* pszName, CImageSet* pHeld);
  bool HasImageSet(const char* pszName) { return LookupImageSet(pszName) != nullptr; }
  CImage* GetImage(const char* pszSetName, int32_t nFrame);
  int32_t GetImageSetCount() const { return m_SetMap.GetCount(); }

  // Removing and unloading.
  bool RemoveImageSet(CImageSet* pSet);
  bool RemoveImageSetByName(const char* pszName);
  virtual void RemoveAll();
  // Sets named prefix + "_" + anything (case ignored).
  int32_t RemoveImageSetsByPrefix(const char* pszPrefix);
  // Sets whose name begins with the prefix (case ignored) let their textures go.
  int32_t UnloadImageSetsByPrefix(const char* pszPrefix);
  // The pictures of every set not drawn since nTime (the texture manager's draw time) let their pixels go where
  // they can decode them again unchanged from their archive items, which they then do at their next use: what a
  // screen left loaded and the next one does not show is held no longer. Answers the bytes let go.
  int64_t ReleasePixelsIdleSince(int64_t nTime);

  // The set of that name, made and registered when missing; null when the name cannot be taken.
  CImageSet* FindOrCreateImageSet(const char* pszName, bool* pbCreated);

  CKivCollectionMapHash m_SetMap;

private:
  // The set of that name, or null, without noting a miss.
  CImageSet* LookupImageSet(const char* pszName);
  int32_t AddImageSetsFromRezDirAt(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator, int nDepth);
  int32_t WalkReload(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator, bool bRecreate, int nDepth);
  // Drops a set made for an add that left it empty.
  void DropIfEmpty(CImageSet* pSet, bool bCreated);
};
