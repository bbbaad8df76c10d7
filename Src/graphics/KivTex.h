// Engine textures: size, format, flags and source of a texture, its rectangle operations, and texture locks.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"
#include "Src/graphics/KivPixelFormat.h"

namespace plat {
class KitImage;
}

class CKivCollectionBagInternalElem;
class CKivLog;
class CKivRezItem;
class CKivTex;
class CKivTexLoaderSourceBase;
class CKivTexMgr;

// Texture flags.
inline constexpr uint32_t KivTexFlagSourceNotOwned = 0x2;
inline constexpr uint32_t KivTexFlagDisplayModeOnly = 0x4;
inline constexpr uint32_t KivTexFlagNeverPurge = 0x20;
inline constexpr uint32_t KivTexFlagAtlasElement = 0x800;

// Keep flags: bit 0 makes the purge skip the texture.
inline constexpr uint32_t kKivTexKeepFromPurge = 0x1;

// Lock modes.
inline constexpr int32_t kKivTexLockReadOnly = 1;
inline constexpr int32_t kKivTexLockReadWrite = 3;

// An engine rectangle: left, top, right, bottom. The rectangle operations take both corners inclusive;
// a lock's own rectangle is in the platform's form, right and bottom one past the last pixel.
struct KivRect {
  int32_t nLeft = 0;
  int32_t nTop = 0;
  int32_t nRight = 0;
  int32_t nBottom = 0;
  bool operator==(const KivRect&) const = default;
};

// One locked rectangle, built on the stack by whoever locks; unlocks itself when it goes.
class CKivTexLock : public CKivObject {
public:
  CKivTexLock() = default;
  ~CKivTexLock() override;
  CKivTexLock(const CKivTexLock&) = delete;
  CKivTexLock& operator=(const CKivTexLock&) = delete;
  const CKivString* GetClassName() const override;

  // Row nRow of the locked rectangle as pixel words.
  uint32_t* GetRow(int32_t nRow) const {
    return reinterpret_cast<uint32_t*>(m_pBits + static_cast<intptr_t>(nRow) * m_nPitch);
  }
  int32_t GetWidth() const { return m_Rect.nRight - m_Rect.nLeft; }
  int32_t GetHeight() const { return m_Rect.nBottom - m_Rect.nTop; }

  bool m_bLocked = false;
  uint8_t* m_pBits = nullptr;
  int32_t m_nPitch = 0;
  KivRect* m_pRect = nullptr;  // &m_Rect when a rectangle was locked, null for the whole texture
  KivRect m_Rect;
  int32_t m_nMode = 0;
  CKivTex* m_pTex = nullptr;  // the texture that performed the lock; not owned
};

// A rectangle of 32-bit pixels (0xAARRGGBB) on the display device. This class does the rectangle work
// over a few platform operations (create, lock, unlock, free) that a platform texture supplies.
class CKivTex : public CKivObject {
public:
  explicit CKivTex(CKivTexMgr* pMgr);
  ~CKivTex() override;
  CKivTex(const CKivTex&) = delete;
  CKivTex& operator=(const CKivTex&) = delete;
  const CKivString* GetClassName() const override;
  // Purge order: lower priority first, then the older last use.
  int32_t Compare(const CKivObject* pOther) const override;

  // Rectangle operations: true when they ran, false after a logged failure.
  virtual bool CopyRect(CKivTex* pSrcTex, const KivRect* pSrcRect, int32_t x, int32_t y, uint32_t uSrcMask,
                        uint32_t uDestMask, bool bAlphaMax);
  // Blends the source over this texture; the colour's channels say how much of the destination stays.
  virtual bool BlitRect(CKivTex* pSrcTex, const KivRect* pSrcRect, int32_t x, int32_t y, uint32_t uColor);
  virtual bool FillRegion(uint32_t uColor, uint32_t uMask, const KivRect* pRect);
  // True when a pixel of the rectangle matches the colour under the mask.
  virtual bool CheckRect(uint32_t uColor, uint32_t uMask, const KivRect* pRect);
  // Raises this texture's alpha to the source's where the source's is higher.
  virtual bool CombineMaskRect(CKivTex* pSrcTex, const KivRect* pSrcRect, int32_t x, int32_t y);
  // Alpha from brightness: (red + green + blue) / 3.
  virtual bool CreateMaskFromColors(const KivRect* pRect);
  // The pixel word; 0 on failure.
  virtual uint32_t GetPixel(int32_t x, int32_t y);
  virtual bool SetPixel(int32_t x, int32_t y, uint32_t uColor, uint32_t uMask);
  // The same fill with the corners given in any order.
  virtual bool FillRegion(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t uColor, uint32_t uMask);
  virtual bool HasAlpha() const;
  // Switches the format to its alpha or no-alpha variant; false without a format.
  virtual bool SetAlpha(bool bAlpha);

  // Platform operations; the base class has no device pixels.
  virtual bool IsLoaded() const { return false; }
  virtual bool IsCreated() const { return false; }
  // Locks a rectangle (null: the whole texture) in mode 1 or 3.
  virtual bool LockRect(CKivTexLock* pLock, int32_t nMode, const KivRect* pRect) { return false; }
  virtual bool UnlockRect(CKivTexLock* pLock) { return false; }
  virtual bool IsLocked() const { return false; }
  virtual bool AddDirtyRect(const KivRect* pRect) { return false; }
  virtual bool PlatformCheck() { return false; }
  virtual bool Create(int32_t nWidth, int32_t nHeight, KivPixelFormat nFormat, uint32_t uFlags) { return false; }
  // Fills the whole texture from a decoded kit image (which may be converted to 24 bits in place).
  virtual bool CopyFromCxImage(plat::KitImage* pImage) { return false; }
  // Decode hooks a platform texture may take over; nothing here does.
  virtual bool LoadEncodedBytes(const uint8_t* pBytes, uint32_t nSize, KivPixelFormat nFormat, uint32_t uFlags,
                                int32_t nTypeCode) {
    return false;
  }
  virtual bool LoadImageData(const uint8_t* pBytes, uint32_t nSize, KivPixelFormat nFormat, uint32_t uFlags,
                             int32_t nTypeCode) {
    return false;
  }
  // Takes the size and format of a picture and the archive item that holds it, and makes the texture
  // when its pixels are first needed (drawn, locked or copied), decoding the item with the loader of its
  // kind then. False where the platform texture cannot wait (the caller creates and decodes at once).
  virtual bool CreateOnFirstUse(int32_t nWidth, int32_t nHeight, KivPixelFormat nFormat, uint32_t uFlags,
                                CKivRezItem* pItem) {
    return false;
  }
  virtual bool HasPendingFill() const { return false; }
  // Lets go of the pixels when the texture can make them again as they are: a picture decoded from an archive
  // item that can still be read, unchanged since, and not KivTexFlagNeverPurge. It then waits for its next use as
  // it waited for its first (CreateOnFirstUse). True when pixels were let go.
  virtual bool ReleasePixels() { return false; }
  virtual bool Unload() { return false; }
  virtual bool Reload() { return false; }
  // Releases the device texture; true when something was released.
  virtual bool Free() { return false; }
  virtual bool Recreate() { return false; }
  virtual bool SetFormat(KivPixelFormat nFormat) { return false; }
  virtual bool LoadFromSource() { return false; }
  virtual int32_t PlatformHook() { return 0; }
  virtual int64_t GetMemorySize() const;
  virtual bool EnsureCreated();
  virtual bool EnsureLoaded();

  // Releases the current source (unless KivTexFlagSourceNotOwned) and takes over the caller's reference.
  void SetSource(CKivTexLoaderSourceBase* pSource);
  CKivTexLoaderSourceBase* GetSource() const { return m_pSource; }
  // Stamps the last use with the frame's last drawing time.
  void Touch();

  // Clips a rectangle (null: the whole texture) to this texture; false with a log line when it misses.
  bool CreateRect(const KivRect* pRect, KivRect* pOut) const;
  // Clips a copy of pSrcRect of the source to x, y of this texture; both results end the same size.
  bool CreateRects(const CKivTex* pSrcTex, const KivRect* pSrcRect, int32_t x, int32_t y, KivRect* pSrcOut,
                   KivRect* pDestOut) const;

  CKivTexMgr* GetMgr() const { return m_pMgr; }
  void SetMgr(CKivTexMgr* pMgr) { m_pMgr = pMgr; }
  int32_t GetXSizeInt() const { return m_nXSize; }
  int32_t GetYSizeInt() const { return m_nYSize; }
  float GetXSize() const { return m_fXSize; }
  float GetYSize() const { return m_fYSize; }
  KivPixelFormat GetFormat() const { return m_nFormat; }
  int32_t GetBytesPerPixel() const { return m_nBytesPerPixel; }
  uint32_t GetTexFlags() const { return m_uTexFlags; }
  void SetTexFlags(uint32_t uFlags) { m_uTexFlags = uFlags; }
  void AddTexFlags(uint32_t uFlags) { m_uTexFlags |= uFlags; }
  CKivCollectionBagInternalElem* GetMgrElem() const { return m_pMgrElem; }
  void SetMgrElem(CKivCollectionBagInternalElem* pElem) { m_pMgrElem = pElem; }
  int32_t GetDrawCounter() const { return m_nDrawCounter; }
  void SetDrawCounter(int32_t nCount) { m_nDrawCounter = nCount; }
  uint32_t GetKeepFlags() const { return m_uKeepFlags; }
  void SetKeepFlags(uint32_t uFlags) { m_uKeepFlags = uFlags; }
  int64_t GetLastUseTime() const { return m_nLastUseTime; }
  void SetLastUseTime(int64_t nTime) { m_nLastUseTime = nTime; }
  int32_t GetPriority() const { return m_nPriority; }
  void SetPriority(int32_t nPriority) { m_nPriority = nPriority; }

  // Bytes per pixel of a format code by its family (4, 3, 2, 1 or 0).
  static int32_t GetBytesPerPixelOf(KivPixelFormat nFormat);

protected:
  // The owner manager's log (null: no logging).
  CKivLog* GetLog() const;
  void Log(const char* pszLine) const;
  // Locks exactly the clipped rectangle; a lock that came back smaller is undone and refused, so the
  // pixel loops never step outside what was locked.
  bool LockExact(CKivTexLock* pLock, int32_t nMode, const KivRect& rect);
  // Logs "CKivTex::<op> failed <what>".
  void LogFailure(const char* pszOp, const char* pszWhat) const;
  // The frame of the two-texture operations (used by KivTex.cpp only, where it is defined): clips, locks
  // the source for reading and this texture for writing, hands fnRow(source row, destination row, width)
  // every row and unlocks. pszClipFailed is the operation's own log text for a rectangle that misses.
  template <class FRow>
  bool ForEachRowPair(const char* pszOp, const char* pszClipFailed, CKivTex* pSrcTex, const KivRect* pSrcRect,
                      int32_t x, int32_t y, FRow fnRow);
  // The same over one clipped rectangle of this texture locked in nMode: fnRow(row, width).
  template <class FRow>
  bool ForEachRow(const char* pszOp, int32_t nMode, const KivRect* pRect, FRow fnRow);
  // The bounds test of the pixel operations, with its log line.
  bool IsPixelInRange(const char* pszOp, int32_t x, int32_t y) const;

  CKivTexMgr* m_pMgr;
  int32_t m_nXSize = 0;
  int32_t m_nYSize = 0;
  float m_fXSize = 0.0f;
  float m_fYSize = 0.0f;
  KivPixelFormat m_nFormat = 0;
  int32_t m_nBytesPerPixel = 4;
  uint32_t m_uTexFlags = 0;
  CKivTexLoaderSourceBase* m_pSource = nullptr;
  CKivCollectionBagInternalElem* m_pMgrElem = nullptr;
  int32_t m_nDrawCounter = 0;
  uint32_t m_uKeepFlags = 0;
  int64_t m_nLastUseTime = 0;
  int32_t m_nPriority = 0;
};
