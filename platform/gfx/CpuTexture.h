// A texture in main memory: the lockable system copy, the device copy that drawing reads, dirty rectangles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gfx/GfxDevice.h"

namespace plat {

// How a device keeps the pixels it draws from: not at all (null device), premultiplied (the compositor)
// or straight alpha (the reference compositor).
enum class DeviceCopyKind : uint8_t { None, Premultiplied, Straight };

class CpuTexture;

// Memory and render-target counts shared by a device and its textures; textures may outlive the device.
struct TexturePool {
  uint64_t nBudget = 0;  // bytes, 0 for none
  uint64_t nUsed = 0;
  int nRenderTargets = 0;
  // Set by a device that defers drawing: composites what is pending before a texture's pixels change or go.
  // pTouched: the texture about to change or go, when only it is (null: anything may).
  void (*pfnFlushDraws)(void*, const CpuTexture*) = nullptr;
  void* pFlushContext = nullptr;
  void FlushDraws(const CpuTexture* pTouched = nullptr) const {
    if (pfnFlushDraws)
      pfnFlushDraws(pFlushContext, pTouched);
  }
};

// Pixels in one block from the C allocator: a zeroed block costs no clearing pass (fresh pages come zeroed), and
// a block the caller fills whole is not cleared at all.
class PixelBlock {
public:
  PixelBlock() = default;
  ~PixelBlock() { std::free(m_pPixels); }
  PixelBlock(const PixelBlock&) = delete;
  PixelBlock& operator=(const PixelBlock&) = delete;
  // False when the memory cannot be had; the block is then empty.
  bool MakeZeroed(size_t nPixels);
  bool MakeUncleared(size_t nPixels);
  void Release();
  uint32_t* data() { return m_pPixels; }
  const uint32_t* data() const { return m_pPixels; }
  size_t size() const { return m_nPixels; }
  bool empty() const { return m_nPixels == 0; }

private:
  uint32_t* m_pPixels = nullptr;
  size_t m_nPixels = 0;
};

class CpuTexture final : public GfxTexture {
public:
  // bCountAsTarget: a render target that blocks a reset until released (every one but the back buffer).
  static GfxResult Make(const std::shared_ptr<TexturePool>& pPool, int nWidth, int nHeight, GfxFormat eFormat,
                        GfxPool ePool, DeviceCopyKind eCopyKind, bool bCountAsTarget,
                        std::unique_ptr<CpuTexture>& pOut);
  ~CpuTexture() override;

  int GetWidth() const override { return m_nWidth; }
  int GetHeight() const override { return m_nHeight; }
  GfxFormat GetFormat() const override { return m_eFormat; }
  GfxPool GetPool() const override { return m_ePool; }
  GfxResult Lock(const GfxRect* pRect, GfxLockMode eMode, GfxLockedRect& out) override;
  GfxResult Unlock() override;
  bool IsLocked() const override { return m_bLocked; }
  GfxResult AddDirtyRect(const GfxRect* pRect) override;

  const TexturePool* GetOwnerPool() const { return m_pPool.get(); }
  // Tells textures apart for the life of the process (an address may be taken again by a later texture).
  uint64_t GetSerial() const { return m_nSerial; }
  // Moves on whenever the pixels may have changed: written through a lock, marked dirty, or drawn into.
  uint64_t GetContentVersion() const { return m_nContentVersion; }
  // A change anywhere; what it touched is not known.
  void NoteContentChanged();
  // A change inside these rectangles only (none: the version moves on with the pixels as they were); bDisjoint: no
  // two of them overlap.
  void NoteContentChanged(const GfxRect* pRects, size_t nRects, bool bDisjoint = false);
  // The rectangles that may have changed since nVersion, appended to out; false when that is not known (the
  // version is too old, or a change of unknown extent came since), and then anything may have changed. pDisjoint,
  // when not null, tells whether the rectangles appended are known not to overlap (they came in one change so
  // noted).
  bool GetChangesSince(uint64_t nVersion, std::vector<GfxRect>& out, bool* pDisjoint = nullptr) const;
  DeviceCopyKind GetCopyKind() const { return m_eCopyKind; }

  // Brings the device copy up to date with the dirty parts of the system copy (making it at the first call).
  void SyncDeviceCopy();
  bool HasDirtyRects() const { return !m_dirty.empty(); }
  // The device copy, m_nWidth pixels a row; empty for the null device.
  uint32_t* GetDevicePixels() { return m_device.empty() ? nullptr : m_device.data(); }
  const uint32_t* GetDevicePixels() const { return m_device.empty() ? nullptr : m_device.data(); }
  // Every texel of the device copy is opaque (always so without alpha); lets drawing take a plain copy.
  bool IsOpaque() const { return m_bOpaque; }
  // The device copy as straight alpha; a format without alpha reads as opaque.
  void ReadDeviceCopy(GfxImage& out) const;

  // Converts one straight-alpha pixel to premultiplied and back, rounding to nearest.
  static uint32_t Premultiply(uint32_t nArgb);
  static uint32_t Unpremultiply(uint32_t nPremul);

private:
  CpuTexture() = default;
  void AddDirty(const GfxRect& rect);
  // Once the device copy holds every texel exactly as the system copy does (opaque premultiplied texels, or
  // straight ones), the system copy is let go; a lock or a dirty mark makes it again from the device copy.
  void ReleaseSystemCopyWhenExact();
  void RestoreSystemCopy();
  uint64_t GetBytes() const { return static_cast<uint64_t>(m_nWidth) * static_cast<uint64_t>(m_nHeight) * 4u; }

  std::shared_ptr<TexturePool> m_pPool;
  int m_nWidth = 0;
  int m_nHeight = 0;
  GfxFormat m_eFormat = GfxFormat::Argb8888;
  GfxPool m_ePool = GfxPool::Managed;
  DeviceCopyKind m_eCopyKind = DeviceCopyKind::None;
  bool m_bCountsAsTarget = false;
  bool m_bOpaque = false;
  uint64_t m_nSerial = 0;
  uint64_t m_nContentVersion = 0;
  // The last few known changes, a ring whose oldest is at m_nOldestChange once it is full: each the version it
  // made and what it touched. A full ring's slots are written over in place, so noting a change of a target
  // (every draw into it) allocates nothing once its slots have room. Changes since a version before
  // m_nKnownSince are not known.
  struct Change {
    uint64_t nVersion = 0;
    std::vector<GfxRect> rects;
    bool bDisjoint = false;
  };
  std::vector<Change> m_changes;
  size_t m_nOldestChange = 0;
  uint64_t m_nKnownSince = 0;
  PixelBlock m_system;             // straight 0xAARRGGBB, managed textures only
  bool m_bSystemReleased = false;  // m_system is empty until a lock or a dirty mark needs it
  bool m_bDeviceDeferred = false;  // m_device is made at the first draw
  bool m_bSystemAhead = false;     // a read-only lock may have left texels the device copy lacks
  bool m_bSystemWanted = false;    // made again after it was let go: kept from then on
  PixelBlock m_device;
  std::vector<GfxRect> m_dirty;
  bool m_bLocked = false;
  GfxLockMode m_eLockMode = GfxLockMode::ReadOnly;
  GfxRect m_lockRect;
};

}  // namespace plat
