// A texture in main memory: the lockable system copy, the device copy that drawing reads, dirty rectangles.
#include "platform/gfx/CpuTexture.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace plat {

namespace {

// Past this many separate dirty rectangles they are merged into their bounding box.
constexpr size_t kMaxDirtyRects = 16;

// Rectangles are half-open (the copy loops stop before nRight and nBottom), so a rectangle
// contains itself and any rectangle lying wholly inside it.
bool Contains(const GfxRect& outer, const GfxRect& inner) {
  return inner.nLeft >= outer.nLeft && inner.nTop >= outer.nTop && inner.nRight <= outer.nRight &&
         inner.nBottom <= outer.nBottom;
}

// x * a / 255 rounded to nearest, for 8-bit x and a.
inline uint32_t MulDiv255(uint32_t x, uint32_t a) {
  // Adding t>>8 turns the shift by 8 into a rounded division by 255; for x=200 and a=100, t=20128
  // and (20128+78)>>8 is 78, while 20000/255 is 78.4.
  const uint32_t t = x * a + 128u;
  return (t + (t >> 8)) >> 8;
}

// Changes remembered per texture: enough for a few frames of drawing between two reads.
constexpr size_t kMaxChanges = 8;

}  // namespace

bool PixelBlock::MakeZeroed(size_t nPixels) {
  // The old pixels are freed first, so after a failure, or for zero pixels (which counts as
  // success), the block is empty.
  Release();
  if (nPixels == 0)
    return true;
  m_pPixels = static_cast<uint32_t*>(std::calloc(nPixels, sizeof(uint32_t)));
  m_nPixels = m_pPixels != nullptr ? nPixels : 0;
  return m_pPixels != nullptr;
}

bool PixelBlock::MakeUncleared(size_t nPixels) {
  Release();
  if (nPixels == 0)
    return true;
  // The contents are indeterminate, so the caller must write every pixel before it is read.
  m_pPixels = static_cast<uint32_t*>(std::malloc(nPixels * sizeof(uint32_t)));
  m_nPixels = m_pPixels != nullptr ? nPixels : 0;
  return m_pPixels != nullptr;
}

void PixelBlock::Release() {
  std::free(m_pPixels);
  m_pPixels = nullptr;
  m_nPixels = 0;
}

void CpuTexture::NoteContentChanged() {
  // A change of unknown extent empties the ring and moves m_nKnownSince to the new version, so
  // GetChangesSince then answers only for the current version, with no rectangles.
  ++m_nContentVersion;
  m_changes.clear();
  m_nOldestChange = 0;
  m_nKnownSince = m_nContentVersion;
}

void CpuTexture::NoteContentChanged(const GfxRect* pRects, size_t nRects, bool bDisjoint) {
  ++m_nContentVersion;
  Change* pSlot = nullptr;
  // Slots are appended until eight are held; after that the oldest is reused, and m_nKnownSince
  // becomes its version because any older query would need the rectangles just dropped.
  if (m_changes.size() < kMaxChanges) {
    pSlot = &m_changes.emplace_back();
  } else {
    pSlot = &m_changes[m_nOldestChange];
    m_nKnownSince = pSlot->nVersion;
    m_nOldestChange = (m_nOldestChange + 1) % m_changes.size();
  }
  pSlot->nVersion = m_nContentVersion;
  pSlot->rects.assign(pRects, pRects + nRects);
  // One rectangle or none cannot overlap another, so the change counts as disjoint whatever the
  // caller passed.
  pSlot->bDisjoint = bDisjoint || nRects <= 1;
}

bool CpuTexture::GetChangesSince(uint64_t nVersion, std::vector<GfxRect>& out, bool* pDisjoint) const {
  // A version ahead of the texture, or older than the ring reaches, is unknown; with m_nKnownSince
  // 5 and the current version 12, version 4 fails and version 5 returns the changes made at 6
  // through 12.
  if (nVersion > m_nContentVersion || nVersion < m_nKnownSince)
    return false;
  const size_t nBefore = out.size();
  size_t nChanges = 0;
  bool bDisjoint = true;
  // Oldest first, as they were made.
  for (size_t i = 0; i < m_changes.size(); ++i) {
    const Change& change = m_changes[(m_nOldestChange + i) % m_changes.size()];
    // Changes at or before nVersion were already seen, and empty ones moved the version without
    // naming any pixels.
    if (change.nVersion > nVersion && !change.rects.empty()) {
      out.insert(out.end(), change.rects.begin(), change.rects.end());
      ++nChanges;
      bDisjoint = bDisjoint && change.bDisjoint;
    }
  }
  if (pDisjoint != nullptr)
    *pDisjoint = nBefore == 0 && (nChanges == 0 || (nChanges == 1 && bDisjoint));
  return true;
}

uint32_t CpuTexture::Premultiply(uint32_t nArgb) {
  const uint32_t a = nArgb >> 24;
  // Opaque and fully transparent pixels skip the arithmetic; a transparent pixel becomes 0 in
  // every channel.
  if (a == 255u)
    return nArgb;
  if (a == 0u)
    return 0u;
  return (a << 24) | (MulDiv255((nArgb >> 16) & 0xffu, a) << 16) | (MulDiv255((nArgb >> 8) & 0xffu, a) << 8) |
         MulDiv255(nArgb & 0xffu, a);
}

uint32_t CpuTexture::Unpremultiply(uint32_t nPremul) {
  const uint32_t a = nPremul >> 24;
  if (a == 255u)
    return nPremul;
  if (a == 0u)
    return 0u;
  // c*255/a is rounded to nearest and clamped for channels larger than alpha; for a=128 and c=128,
  // (32640+64)/128 is 255.
  auto channel = [a](uint32_t c) { return std::min(255u, (c * 255u + a / 2u) / a); };
  return (a << 24) | (channel((nPremul >> 16) & 0xffu) << 16) | (channel((nPremul >> 8) & 0xffu) << 8) |
         channel(nPremul & 0xffu);
}

GfxResult CpuTexture::Make(const std::shared_ptr<TexturePool>& pPool, int nWidth, int nHeight, GfxFormat eFormat,
                           GfxPool ePool, DeviceCopyKind eCopyKind, bool bCountAsTarget,
                           std::unique_ptr<CpuTexture>& pOut) {
  pOut.reset();
  // A missing pool, or a size outside 1 to kGfxMaxTextureSize, fails before anything is allocated.
  if (!pPool || nWidth < 1 || nHeight < 1 || nWidth > kGfxMaxTextureSize || nHeight > kGfxMaxTextureSize)
    return GfxResult::InvalidCall;
  std::unique_ptr<CpuTexture> pTex(new (std::nothrow) CpuTexture());
  if (!pTex)
    return GfxResult::OutOfVideoMemory;
  pTex->m_nWidth = nWidth;
  pTex->m_nHeight = nHeight;
  pTex->m_eFormat = eFormat;
  pTex->m_ePool = ePool;
  pTex->m_eCopyKind = eCopyKind;
  const uint64_t nBytes = pTex->GetBytes();
  // A budget of 0 means no limit; a budget of 1,000,000 with 600,000 used admits a 256x256 texture
  // (262,144 bytes) but refuses a 512x512 one (1,048,576).
  if (pPool->nBudget != 0 && pPool->nUsed + nBytes > pPool->nBudget)
    return GfxResult::OutOfVideoMemory;

  const size_t nPixels = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
  // A fresh texture is transparent black; without alpha it shows as opaque black.
  const uint32_t nFreshDevice = eFormat == GfxFormat::Xrgb8888 ? 0xff000000u : 0u;
  // Only a managed texture gets a lockable system copy.
  if (ePool == GfxPool::Managed && !pTex->m_system.MakeZeroed(nPixels))
    return GfxResult::OutOfVideoMemory;
  // A managed texture's device copy is made when it is first drawn: many are loaded and never shown.
  if (eCopyKind != DeviceCopyKind::None && ePool != GfxPool::Managed) {
    // Alpha formats start from zeroed memory, while Xrgb8888 skips the zeroing because every texel
    // is filled with opaque black right after.
    if (nFreshDevice == 0u ? !pTex->m_device.MakeZeroed(nPixels) : !pTex->m_device.MakeUncleared(nPixels))
      return GfxResult::OutOfVideoMemory;
    if (nFreshDevice != 0u)
      std::fill_n(pTex->m_device.data(), nPixels, nFreshDevice);
  }
  pTex->m_bOpaque = eFormat == GfxFormat::Xrgb8888;
  pTex->m_bDeviceDeferred = eCopyKind != DeviceCopyKind::None && ePool == GfxPool::Managed;
  static std::atomic<uint64_t> s_nSerials{0};
  // The atomic counter is shared by all threads and incremented before use, so serials start at 1
  // and never repeat within the process.
  pTex->m_nSerial = ++s_nSerials;
  // The pool is attached only after every allocation has succeeded, so a texture dropped on an
  // earlier failure runs a destructor that leaves the pool's counts alone.
  pTex->m_pPool = pPool;
  pTex->m_bCountsAsTarget = bCountAsTarget && ePool == GfxPool::RenderTarget;
  pPool->nUsed += nBytes;
  if (pTex->m_bCountsAsTarget)
    ++pPool->nRenderTargets;
  pOut = std::move(pTex);
  return GfxResult::Ok;
}

CpuTexture::~CpuTexture() {
  if (!m_pPool)
    return;
  // Pending draws involving this texture are composited before it goes, and the byte count is
  // clamped so usage cannot wrap below zero.
  m_pPool->FlushDraws(this);
  m_pPool->nUsed -= std::min(m_pPool->nUsed, GetBytes());
  if (m_bCountsAsTarget)
    --m_pPool->nRenderTargets;
}

GfxResult CpuTexture::Lock(const GfxRect* pRect, GfxLockMode eMode, GfxLockedRect& out) {
  out = {};
  // Only managed textures can be locked, and only one lock at a time.
  if (m_ePool != GfxPool::Managed || m_bLocked)
    return GfxResult::InvalidCall;
  // Draws still pending on this texture are composited before its pixels are handed out.
  m_pPool->FlushDraws(this);
  const GfxRect whole{0, 0, m_nWidth, m_nHeight};
  const GfxRect rect = pRect ? *pRect : whole;
  // Unlike in AddDirtyRect, the rectangle is not clipped: it must be non-empty and lie inside the
  // texture.
  if (rect.IsEmpty() || !Contains(whole, rect))
    return GfxResult::InvalidCall;
  RestoreSystemCopy();
  // An empty system copy here means RestoreSystemCopy could not get memory.
  if (m_system.empty())
    return GfxResult::OutOfVideoMemory;
  m_bLocked = true;
  // Texels written through a read-only lock wait in the system copy for a dirty mark.
  if (eMode == GfxLockMode::ReadOnly)
    m_bSystemAhead = true;
  m_eLockMode = eMode;
  m_lockRect = rect;
  // The offset is in pixels to the rectangle's top-left corner, and the pitch stays a full texture
  // row in bytes (a width of 64 gives 256).
  const size_t nOffset =
      static_cast<size_t>(rect.nTop) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(rect.nLeft);
  out.pBits = reinterpret_cast<uint8_t*>(m_system.data() + nOffset);
  out.nPitch = m_nWidth * 4;
  return GfxResult::Ok;
}

GfxResult CpuTexture::Unlock() {
  if (!m_bLocked)
    return GfxResult::InvalidCall;
  m_bLocked = false;
  // Only a read-write lock marks its rectangle dirty.
  if (m_eLockMode == GfxLockMode::ReadWrite)
    AddDirty(m_lockRect);
  return GfxResult::Ok;
}

GfxResult CpuTexture::AddDirtyRect(const GfxRect* pRect) {
  if (m_ePool != GfxPool::Managed)
    return GfxResult::InvalidCall;
  // A null rectangle means the whole texture; a given one is clipped to the texture, and one that
  // clips to nothing is accepted with no effect.
  GfxRect rect{0, 0, m_nWidth, m_nHeight};
  if (pRect) {
    rect.nLeft = std::max(pRect->nLeft, 0);
    rect.nTop = std::max(pRect->nTop, 0);
    rect.nRight = std::min(pRect->nRight, m_nWidth);
    rect.nBottom = std::min(pRect->nBottom, m_nHeight);
    if (rect.IsEmpty())
      return GfxResult::Ok;
  }
  // The system copy is made again first, so the next SyncDeviceCopy has source pixels for the
  // dirty area.
  RestoreSystemCopy();
  AddDirty(rect);
  return GfxResult::Ok;
}

void CpuTexture::ReleaseSystemCopyWhenExact() {
  // The copy is let go only when nothing can still need it: no lock, no pending dirty rectangles
  // or read-only writes, both copies present, and not already made again once.
  if (m_ePool != GfxPool::Managed || m_bLocked || m_bSystemAhead || m_bSystemWanted || !m_dirty.empty() ||
      m_device.empty() || m_system.empty())
    return;
  // Without alpha the fourth byte means nothing and reads back as 0xff.
  if (m_eFormat == GfxFormat::Argb8888 && m_eCopyKind == DeviceCopyKind::Premultiplied && !m_bOpaque)
    return;
  m_system.Release();
  m_bSystemReleased = true;
}

void CpuTexture::RestoreSystemCopy() {
  if (!m_bSystemReleased)
    return;
  // If memory cannot be had, the copy stays released and empty, which Lock reports as out of
  // memory.
  if (!m_system.MakeUncleared(m_device.size()))
    return;
  // The device pixels are copied verbatim, which is exact because the release happened only when
  // they matched the system copy.
  std::copy_n(m_device.data(), m_device.size(), m_system.data());
  m_bSystemReleased = false;
  // Locked again after it was let go: a texture that is written while it is shown keeps its system copy.
  m_bSystemWanted = true;
}

void CpuTexture::AddDirty(const GfxRect& rect) {
  NoteContentChanged(&rect, 1);
  // Without a device copy there is nothing to sync, so only the version and the change ring move.
  if (m_eCopyKind == DeviceCopyKind::None)
    return;
  // A rectangle inside an existing dirty one adds nothing, and existing ones inside the new one
  // are dropped before it is appended.
  for (const GfxRect& existing : m_dirty) {
    if (Contains(existing, rect))
      return;
  }
  std::erase_if(m_dirty, [&rect](const GfxRect& existing) { return Contains(rect, existing); });
  m_dirty.push_back(rect);
  // A seventeenth rectangle collapses the list into one bounding box, which may also cover texels
  // that were never dirty.
  if (m_dirty.size() > kMaxDirtyRects) {
    GfxRect box = m_dirty.front();
    for (const GfxRect& r : m_dirty) {
      box.nLeft = std::min(box.nLeft, r.nLeft);
      box.nTop = std::min(box.nTop, r.nTop);
      box.nRight = std::max(box.nRight, r.nRight);
      box.nBottom = std::max(box.nBottom, r.nBottom);
    }
    m_dirty.assign(1, box);
  }
}

void CpuTexture::SyncDeviceCopy() {
  if (m_bDeviceDeferred) {
    // Texels the system copy is about to overwrite whole need no clearing first.
    const size_t nPixels = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight);
    // The case applies only when a system copy exists to supply every texel; without one, the
    // uncleared block would be shown as allocated.
    const bool bWholeDirty =
        !m_system.empty() && std::any_of(m_dirty.begin(), m_dirty.end(), [this](const GfxRect& rect) {
          return rect.Width() == m_nWidth && rect.Height() == m_nHeight;
        });
    if (bWholeDirty) {
      if (!m_device.MakeUncleared(nPixels))
        return;
    } else if (m_eFormat == GfxFormat::Xrgb8888) {
      if (!m_device.MakeUncleared(nPixels))
        return;
      std::fill_n(m_device.data(), nPixels, 0xff000000u);
    } else if (!m_device.MakeZeroed(nPixels)) {
      // On allocation failure the device copy stays deferred, and the next call tries again.
      return;
    }
    m_bDeviceDeferred = false;
  }
  if (m_dirty.empty() || m_device.empty() || m_system.empty())
    return;
  // Pending draws that read the old device pixels are composited before those pixels are
  // overwritten.
  m_pPool->FlushDraws(this);
  bool bAllOpaque = true;
  bool bWhole = false;
  for (const GfxRect& rect : m_dirty) {
    bWhole = bWhole || (rect.Width() == m_nWidth && rect.Height() == m_nHeight);
    for (int y = rect.nTop; y < rect.nBottom; ++y) {
      const size_t nRow = static_cast<size_t>(y) * static_cast<size_t>(m_nWidth);
      const uint32_t* pSrc = m_system.data() + nRow;
      uint32_t* pDst = m_device.data() + nRow;
      if (m_eFormat == GfxFormat::Xrgb8888) {
        // Xrgb8888 forces the alpha byte to 0xff, so its device copy always reads as opaque.
        for (int x = rect.nLeft; x < rect.nRight; ++x)
          pDst[x] = pSrc[x] | 0xff000000u;
      } else if (m_eCopyKind == DeviceCopyKind::Premultiplied) {
        for (int x = rect.nLeft; x < rect.nRight; ++x) {
          bAllOpaque = bAllOpaque && (pSrc[x] >> 24) == 255u;
          pDst[x] = Premultiply(pSrc[x]);
        }
      } else {
        for (int x = rect.nLeft; x < rect.nRight; ++x) {
          bAllOpaque = bAllOpaque && (pSrc[x] >> 24) == 255u;
          pDst[x] = pSrc[x];
        }
      }
    }
  }
  m_dirty.clear();
  // Only a rectangle covering the whole texture ensures that texels left by read-only locks were
  // copied too.
  if (bWhole)
    m_bSystemAhead = false;
  // A partial update can only prove that something became translucent; a whole one decides either way.
  if (m_eFormat != GfxFormat::Xrgb8888) {
    if (bWhole)
      m_bOpaque = bAllOpaque;
    else if (!bAllOpaque)
      m_bOpaque = false;
  }
  // The two copies may now match, so the system copy may be let go.
  ReleaseSystemCopyWhenExact();
}

void CpuTexture::ReadDeviceCopy(GfxImage& out) const {
  out.nWidth = m_nWidth;
  out.nHeight = m_nHeight;
  out.pixels.assign(m_device.data(), m_device.data() + m_device.size());
  // Without a device copy the image reads as zeros, which the loop below turns into opaque black
  // for Xrgb8888.
  if (out.pixels.empty())
    out.pixels.assign(static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight), 0u);
  for (uint32_t& nPixel : out.pixels) {
    if (m_eFormat == GfxFormat::Xrgb8888)
      nPixel |= 0xff000000u;
    else if (m_eCopyKind == DeviceCopyKind::Premultiplied)
      nPixel = Unpremultiply(nPixel);
  }
}

}  // namespace plat
