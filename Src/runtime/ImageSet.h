// A named set of images indexed by frame number (CImageSet), usually one archive directory.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionArray.h"
#include "Src/core/KivString.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/WapObj.h"

class CImageMgr;
class CKivRezDir;
class CKivRezMgr;

// The 8-bit name holds at most this many characters.
inline constexpr int32_t kImageSetNameMax = 63;
// First and last frame of a set that never held an image.
inline constexpr int32_t kImageSetEmptyFirst = 99999;
inline constexpr int32_t kImageSetEmptyLast = 0;

class CImageSet : public CWapObj {
public:
  explicit CImageSet(CKivWap* pWap, int32_t nId = 0) : CWapObj(pWap, nId, 0) {}
  ~CImageSet() override;
  const CKivString* GetClassName() const override;
  uint32_t GetHashKey() const override { return m_sName.GetHashKey(); }

  // Destroys every image, empties the frames and clears the name. Sprites that still hold the set see
  // IsRemoved and let it go instead of drawing from it.
  void Term() override;
  int32_t GetType() const override { return kWapTypeImageSet; }
  // False for a null, empty or over-long name.
  virtual bool SetName(const char* pszName);
  virtual int32_t AddFramesFromRezDir(CKivRezDir* pDir);
  virtual CImage* AddFrameFromRezDir(CKivRezDir* pDir, int32_t nFrame, int32_t nValue);
  virtual CImage* AddImageBlank(int32_t nWidth, int32_t nHeight, int32_t nFrame, bool bAlpha);
  virtual CImage* AddImageFromMemory(const uint8_t* pBytes, CKivTexLoader* pLoader, int32_t nFrame, uint32_t nSize);
  virtual CImage* AddImageFromFile(const char* pszFileName, int32_t nFrame, int32_t nValue);
  virtual CImage* AddImageFromRezItem(CKivRezItem* pItem, int32_t nFrame, int32_t nValue, bool bLoadLater);
  virtual CImage* AddImageFromMemory2(const uint8_t* pBytes, CKivTexLoader* pLoader, uint32_t nSize, int32_t nFrame,
                                      int32_t nValue);
  virtual CImage* LoadFrameOnDemand(int32_t nFrame, CKivRezMgr* pRezMgr, const char* pszDirPath);
  // Per-frame forwarders to the image's hooks and reloads.
  virtual bool FrameHook1(int32_t nValue, int32_t nFrame, intptr_t nArg);
  virtual bool FrameReload(int32_t nValue, int32_t nFrame, intptr_t nArg);
  // Reload keeps the textures (the images' reload hook); Recreate makes them again from the items.
  virtual int32_t ReloadFromRezDir(CKivRezDir* pDir);
  virtual int32_t RecreateFromRezDir(CKivRezDir* pDir);
  virtual bool FrameReloadFromFile(int32_t nValue, int32_t nFrame, const char* pszFileName);
  virtual bool FrameReloadFromRezItem(int32_t nValue, int32_t nFrame, CKivRezItem* pItem);

  // The image at the frame when first <= frame <= last (the frame array grows to reach it), else null.
  CImage* GetImage(int32_t nFrame);
  CImage* GetFirstImage() { return GetImage(m_nFirst); }
  // Non-empty entries between first and last, and images that have a texture.
  int32_t CountImages() const;
  int32_t CountLoadedImages() const;
  // Every image lets its texture go; the archive items stay for the next use.
  void UnloadImages();
  // Every image not drawn since the time lets its pixels go where it can (CImage::ReleasePixelsIdleSince);
  // answers the bytes let go.
  int64_t ReleasePixelsIdleSince(int64_t nTime);

  const char* GetNameText() const { return m_szName; }
  const CKivStringIgnoreCase& GetName() const { return m_sName; }
  int32_t GetFirst() const { return m_nFirst; }
  int32_t GetLast() const { return m_nLast; }
  bool IsRemoved() const { return m_bRemoved; }
  // The manager whose name map holds the set, or null once it is removed from it (or was never listed).
  const CImageMgr* GetListedIn() const { return m_pListedIn; }

  bool m_bKeepWhenEmpty = false;

private:
  friend class CImageMgr;

  // Stores a made image at the frame; a taken frame or a failed make destroys it and answers null.
  CImage* Store(CImage* pImage, bool bMade, int32_t nFrame);
  bool IsFrameFree(int32_t nFrame) const;
  int32_t WalkReload(CKivRezDir* pDir, bool bRecreate);

  CKivCollectionArray m_Frames;
  char m_szName[kImageSetNameMax + 1] = {};
  CKivStringIgnoreCase m_sName;
  int32_t m_nFirst = kImageSetEmptyFirst;
  int32_t m_nLast = kImageSetEmptyLast;
  bool m_bRemoved = false;
  const CImageMgr* m_pListedIn = nullptr;
};
