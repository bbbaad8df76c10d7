// The texture manager (g_TexMgr): creates and registers every texture, owns the loaders and the atlas manager, purges.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionList.h"
#include "Src/core/KivMgr.h"
#include "Src/graphics/KivPixelFormat.h"
#include "Src/graphics/KivTexHost.h"
#include "platform/gfx/GfxDevice.h"

namespace plat {
class KitImage;
}

class CKivImageAtlasMgr;
class CKivLog;
class CKivRez;
class CKivRezItem;
class CKivRezMgr;
class CKivString;
class CKivStringX;
class CKivTex;
class CKivTexLoader;
class CKivTexLoaderSourceBase;

// A buffer lent to one load at a time.
class CKivScratchBuffer {
public:
  CKivScratchBuffer() = default;
  ~CKivScratchBuffer();
  CKivScratchBuffer(const CKivScratchBuffer&) = delete;
  CKivScratchBuffer& operator=(const CKivScratchBuffer&) = delete;

  // Refused while in use or for size 0; replaces the old data.
  bool Allocate(uint32_t nSize);
  // The data, marked in use; null when there is none or it is lent already.
  uint8_t* Acquire();
  void Release() { m_bInUse = false; }
  void Free();

  uint8_t* GetData() const { return m_pData; }
  int32_t GetCapacity() const { return m_nCapacity; }
  bool IsInUse() const { return m_bInUse; }

private:
  uint8_t* m_pData = nullptr;
  int32_t m_nCapacity = 0;
  bool m_bInUse = false;
};

// Count field's start value; nothing reads it.
inline constexpr int32_t kKivTexMgrDefaultCount = 256;
// Init flag bit 0: allocate the scratch buffers.
inline constexpr uint32_t kKivTexMgrInitScratchBuffers = 0x1;

class CKivTexMgr : public CKivMgr {
public:
  CKivTexMgr() = default;
  ~CKivTexMgr() override;
  CKivTexMgr(const CKivTexMgr&) = delete;
  CKivTexMgr& operator=(const CKivTexMgr&) = delete;
  const CKivString* GetClassName() const override;

  void Term() override;
  virtual bool Init(CKivTexHost* pHost, uint32_t uFlags);
  // Width, height and format must be above 0.
  virtual CKivTex* CreateSolidTex(int32_t nWidth, int32_t nHeight, uint32_t uColor, KivPixelFormat nFormat,
                                  uint32_t uFlags);
  virtual CKivTex* CreateEmptyTex(int32_t nWidth, int32_t nHeight, KivPixelFormat nFormat, uint32_t uFlags);
  // Builds a texture from the source, which it takes over (released on failure).
  virtual CKivTex* LoadFromSource(CKivTexLoaderSourceBase* pSource);
  virtual CKivTex* CreateTexFromFile(const CKivStringX* pName, KivPixelFormat nFormat, uint32_t uFlags);
  virtual CKivTex* CreateTexFromFile(const CKivString* pName, KivPixelFormat nFormat, uint32_t uFlags);
  virtual CKivTex* CreateTexFromFile(const char* pszName, KivPixelFormat nFormat, uint32_t uFlags);
  // The item at the path (any image type when the path has no extension) from the archive's root.
  virtual CKivTex* CreateTexFromRezItem(CKivRezMgr* pRezMgr, const char* pszPath, KivPixelFormat nFormat,
                                        uint32_t uFlags);
  // The source's name is pszName, or the item's path name when null.
  virtual CKivTex* CreateTexFromRezItem(CKivRezItem* pItem, KivPixelFormat nFormat, uint32_t uFlags,
                                        const char* pszName);
  // The type name is a loader extension such as ".png". With bOwnsBytes the texture frees them (delete[]).
  virtual CKivTex* CreateTexFromMemory(const uint8_t* pBytes, uint32_t nSize, const CKivStringX* pTypeName,
                                       bool bOwnsBytes, KivPixelFormat nFormat, uint32_t uFlags);
  virtual CKivTex* CreateTexFromMemory(const uint8_t* pBytes, uint32_t nSize, const CKivString* pTypeName,
                                       bool bOwnsBytes, KivPixelFormat nFormat, uint32_t uFlags);
  // With bOwnsImage the texture deletes the image.
  virtual CKivTex* CreateTexFromCxImage(plat::KitImage* pImage, bool bOwnsImage, KivPixelFormat nFormat,
                                        uint32_t uFlags);
  // A new empty platform texture owned by this manager (count 1, heap-owned), not registered.
  virtual CKivTex* CreateTex() = 0;
  // Unregisters the texture, releasing the list's reference.
  virtual bool RemoveTex(CKivTex* pTex);
  virtual bool InitPlatform() { return true; }
  virtual void TermPlatform() {}
  // FreeTexMemory of (memory in use x percent + 50) / 100 bytes.
  virtual int64_t FreeTexMemoryPercent(int32_t nPercent, int32_t nReserved, int64_t nMinSize, int64_t nMaxSize,
                                       int32_t nMaxPriority, int64_t nOldestTime, int64_t nNewestTime);
  // Frees device textures of eligible textures until nBytes are freed; answers the bytes freed.
  virtual int64_t FreeTexMemory(int64_t nBytes, int32_t nReserved, int64_t nMinSize, int64_t nMaxSize,
                                int32_t nMaxPriority, int64_t nOldestTime, int64_t nNewestTime);
  // Registers the texture, the list taking a reference of its own; true at once when already listed.
  virtual bool AddTex(CKivTex* pTex);
  // The same, refusing an invalid texture; the list takes over the caller's reference.
  virtual bool AddTexOwned(CKivTex* pTex);
  // False for none or when a loader of the same extension (ignoring case) is registered.
  virtual bool AddLoader(CKivTexLoader* pLoader);
  // The same, the list taking over the caller's reference (a refused loader is released).
  virtual bool AddLoaderOwned(CKivTexLoader* pLoader);
  // The first loader whose extension (dot included) equals the text ignoring case.
  virtual CKivTexLoader* FindLoader(const CKivStringX* pExtension) const;
  virtual CKivTexLoader* FindLoader(const CKivString* pExtension) const;
  virtual CKivTexLoader* FindLoader(const char* pszExtension) const;

  // What the display manager answers, with standalone defaults when there is none.
  KivPixelFormat GetDefaultTexFormat(bool bAlpha) const;
  int64_t GetLastDrawTime() const;
  plat::GfxDevice* GetGfxDevice() const;
  void OnDeviceError(const char* pszCall, const char* pszFile, uint32_t nLine, plat::GfxResult eResult,
                     EKivDeviceCounter eCounter);

  bool IsInitialized() const { return m_bInitialized; }
  CKivTexHost* GetHost() const { return m_pHost; }
  CKivImageAtlasMgr* GetAtlasMgr() const { return m_pAtlasMgr; }
  CKivScratchBuffer* GetLoadBuffer() const { return m_pLoadBuffer; }
  CKivScratchBuffer* GetDecompBuffer() const { return m_pDecompBuffer; }
  void SetLoadBufferSize(uint32_t nSize) { m_nLoadBufferSize = nSize; }
  int64_t GetTexMemoryInUse() const { return m_nTexMemoryInUse; }
  int64_t GetTexMemoryInUse2() const { return m_nTexMemoryInUse2; }
  // The platform texture keeps both counters in step: + at Create, - at Free.
  void AddTexMemory(int64_t nBytes) {
    m_nTexMemoryInUse += nBytes;
    m_nTexMemoryInUse2 += nBytes;
  }
  CKivRez* GetRezSource() const { return m_pRezSource; }
  void SetRezSource(CKivRez* pRez) { m_pRezSource = pRez; }
  void* GetScriptTextSource() const { return m_pScriptTextSource; }
  void SetScriptTextSource(void* pSource) { m_pScriptTextSource = pSource; }
  CKivLog* GetLog() const { return m_pLog; }
  void SetLog(CKivLog* pLog) { m_pLog = pLog; }
  // Pictures from archives whose header tells their size are decoded when their pixels are first
  // needed (drawn, locked or copied) rather than when they are loaded; on unless turned off.
  bool DecodesOnFirstUse() const { return m_bDecodeOnFirstUse; }
  void SetDecodeOnFirstUse(bool bOn) { m_bDecodeOnFirstUse = bOn; }
  CKivCollectionList& GetTexList() { return m_Textures; }
  CKivCollectionList& GetLoaderList() { return m_Loaders; }

protected:
  bool IsEligibleForPurge(CKivTex* pTex, int64_t nMinSize, int64_t nMaxSize, int32_t nMaxPriority, int64_t nOldestTime,
                          int64_t nNewestTime) const;
  void CreateScratchBuffer(CKivScratchBuffer** ppBuffer, uint32_t nSize, const char* pszLogFormat);

  bool m_bInitialized = false;
  bool m_bDecodeOnFirstUse = true;
  CKivTexHost* m_pHost = nullptr;
  CKivImageAtlasMgr* m_pAtlasMgr = nullptr;
  uint32_t m_uInitFlags = 0;
  CKivScratchBuffer* m_pLoadBuffer = nullptr;
  CKivScratchBuffer* m_pDecompBuffer = nullptr;
  uint32_t m_nLoadBufferSize = 0;
  uint32_t m_nDecompBufferSize = 0;
  int32_t m_nCount = kKivTexMgrDefaultCount;
  int64_t m_nTexMemoryInUse = 0;
  int64_t m_nTexMemoryInUse2 = 0;
  CKivRez* m_pRezSource = nullptr;
  void* m_pScriptTextSource = nullptr;  // the font list that image scripts draw text with
  CKivLog* m_pLog = nullptr;
  CKivCollectionList m_Textures;
  CKivCollectionList m_Loaders;
};

// The program's texture manager, set by Init.
extern CKivTexMgr* g_TexMgr;
