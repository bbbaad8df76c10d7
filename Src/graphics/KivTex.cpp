// Engine textures: clipping, the rectangle operations over locks, pixel access, purge order and texture locks.
#include "Src/graphics/KivTex.h"

#include <algorithm>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivLog.h"
#include "Src/graphics/KivTexLoaderSource.h"
#include "Src/graphics/KivTexMgr.h"

namespace {

constexpr uint32_t kAlphaMask = 0xFF000000u;
constexpr uint32_t kColorMask = 0x00FFFFFFu;
constexpr uint32_t kNoFormat = 0xFFFFFFFFu;

// Alpha is the top byte of the 0xAARRGGBB pixel.
inline uint32_t AlphaOf(uint32_t uPixel) {
  return uPixel >> 24;
}
inline uint32_t Channel(uint32_t uPixel, int nShift) {
  return (uPixel >> nShift) & 0xFFu;
}

// Rectangles are inclusive at both ends. After ordering, left <= right and top <= bottom hold,
// whatever order the caller gave the corners in.
void OrderRect(KivRect& rect) {
  if (rect.nLeft > rect.nRight)
    std::swap(rect.nLeft, rect.nRight);
  if (rect.nTop > rect.nBottom)
    std::swap(rect.nTop, rect.nBottom);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CKivTexLock

CKivTexLock::~CKivTexLock() {
  // A lock still held when it goes out of scope is released through its texture. The operations
  // below still unlock explicitly as soon as their work is done.
  if (m_bLocked && m_pTex != nullptr)
    m_pTex->UnlockRect(this);
}

const CKivString* CKivTexLock::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTexLock);
}

// ---------------------------------------------------------------------------------------------------------
// CKivTex: life, source, bookkeeping

CKivTex::CKivTex(CKivTexMgr* pMgr) : m_pMgr(pMgr) {}

CKivTex::~CKivTex() {
  // The source is released only when the texture owns it, that is when KivTexFlagSourceNotOwned is
  // clear.
  if (m_pSource != nullptr && (m_uTexFlags & KivTexFlagSourceNotOwned) == 0)
    m_pSource->Release();
  m_pSource = nullptr;
}

const CKivString* CKivTex::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivTex);
}

// Orders textures by priority, then by last use time, the smaller value first. Textures equal in
// both compare as 0, and a non-texture falls back to the base comparison.
int32_t CKivTex::Compare(const CKivObject* pOther) const {
  const auto* pTex = dynamic_cast<const CKivTex*>(pOther);
  if (pTex == nullptr)
    return CKivObject::Compare(pOther);
  if (m_nPriority != pTex->m_nPriority)
    return m_nPriority < pTex->m_nPriority ? -1 : 1;
  if (m_nLastUseTime != pTex->m_nLastUseTime)
    return m_nLastUseTime < pTex->m_nLastUseTime ? -1 : 1;
  return 0;
}

// The old source is released under the same ownership rule as in the destructor. The new one is
// stored without changing the flags.
void CKivTex::SetSource(CKivTexLoaderSourceBase* pSource) {
  if (m_pSource != nullptr && (m_uTexFlags & KivTexFlagSourceNotOwned) == 0)
    m_pSource->Release();
  m_pSource = pSource;
}

void CKivTex::Touch() {
  // The use time is the manager's last draw time, not a clock reading. Without a manager it is 0,
  // which sorts first among textures of equal priority.
  m_nLastUseTime = m_pMgr != nullptr ? m_pMgr->GetLastDrawTime() : 0;
}

CKivLog* CKivTex::GetLog() const {
  return m_pMgr != nullptr ? m_pMgr->GetLog() : nullptr;
}

void CKivTex::Log(const char* pszLine) const {
  CKivLog::PrintfChecked(GetLog(), "%s", pszLine);
}

int32_t CKivTex::GetBytesPerPixelOf(KivPixelFormat nFormat) {
  return static_cast<int32_t>(Kiv_PixelFormatBytesPerPixel(Kiv_PixelFormatNormalize(nFormat)));
}

int64_t CKivTex::GetMemorySize() const {
  // The product is formed in 64 bits: 40000 x 40000 x 4 is 6.4e9 bytes, past the 32-bit range.
  return static_cast<int64_t>(m_nXSize) * static_cast<int64_t>(m_nYSize) * static_cast<int64_t>(m_nBytesPerPixel);
}

bool CKivTex::EnsureCreated() {
  return IsCreated() || Recreate();
}

// Loading needs a created texture, so a missing texture is recreated before its source is loaded.
// A failed recreate stops here.
bool CKivTex::EnsureLoaded() {
  if (IsLoaded())
    return true;
  if (!IsCreated() && !Recreate())
    return false;
  return LoadFromSource();
}

// Only codes of family 2 or above with variant 2 count as having alpha, and 0 and 0xFFFFFFFF mean
// no format. ARGB8888 0x2000102 gives true, and ARGB4444 0x4000100 (variant 0) gives false.
bool CKivTex::HasAlpha() const {
  if (m_nFormat == 0 || m_nFormat == kNoFormat)
    return false;
  return (m_nFormat >> 24) >= 2 && (m_nFormat & 0xFFu) == 2;
}

// Only the variant byte changes, and codes with variant 3 or 4 are left as they are. The result is
// false only when there is no format.
bool CKivTex::SetAlpha(bool bAlpha) {
  if (m_nFormat == 0 || m_nFormat == kNoFormat)
    return false;
  m_nFormat = bAlpha ? Kiv_PixelFormatWithAlpha(m_nFormat) : Kiv_PixelFormatNoAlpha(m_nFormat);
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Clipping

bool CKivTex::CreateRect(const KivRect* pRect, KivRect* pOut) const {
  // Null selects the whole texture without logging. A texture of size 0 gets {0, 0, -1, -1}.
  if (pRect == nullptr) {
    *pOut = {0, 0, m_nXSize - 1, m_nYSize - 1};
    return true;
  }
  KivRect rect = *pRect;
  OrderRect(rect);
  // A rectangle must overlap the texture to be kept. On a 64x32 texture, {-5, 10, 100, 3} is
  // ordered to {-5, 3, 100, 10} and clipped to {0, 3, 63, 10}.
  if (rect.nLeft >= m_nXSize) {
    Log("CKivTex::CreateRect failed destRect.left >= GetXSizeInt()\n");
    return false;
  }
  if (rect.nTop >= m_nYSize) {
    Log("CKivTex::CreateRect failed destRect.top >= GetYSizeInt()\n");
    return false;
  }
  if (rect.nRight < 0) {
    Log("CKivTex::CreateRect failed destRect.right < 0\n");
    return false;
  }
  if (rect.nBottom < 0) {
    Log("CKivTex::CreateRect failed destRect.bottom < 0\n");
    return false;
  }
  rect.nLeft = std::max(rect.nLeft, 0);
  rect.nTop = std::max(rect.nTop, 0);
  rect.nRight = std::min(rect.nRight, m_nXSize - 1);
  rect.nBottom = std::min(rect.nBottom, m_nYSize - 1);
  *pOut = rect;
  return true;
}

bool CKivTex::CreateRects(const CKivTex* pSrcTex, const KivRect* pSrcRect, int32_t x, int32_t y, KivRect* pSrcOut,
                          KivRect* pDestOut) const {
  if (pSrcTex == nullptr) {
    Log("CKivTex::CreateRects failed pSrcTex is null\n");
    return false;
  }
  // Sizes are widened to 64 bits so that x plus a source width cannot overflow.
  const int64_t nSrcW = pSrcTex->GetXSizeInt();
  const int64_t nSrcH = pSrcTex->GetYSizeInt();
  if (nSrcW <= 0) {
    Log("CKivTex::CreateRects failed pSrcTex->GetXSizeInt() <= 0\n");
    return false;
  }
  if (nSrcH <= 0) {
    Log("CKivTex::CreateRects failed pSrcTex->GetYSizeInt() <= 0\n");
    return false;
  }
  if (m_nXSize <= 0) {
    Log("CKivTex::CreateRects failed GetXSizeInt() <= 0\n");
    return false;
  }
  if (m_nYSize <= 0) {
    Log("CKivTex::CreateRects failed GetYSizeInt() <= 0\n");
    return false;
  }
  // 64-bit arithmetic: a far-off x or y must clip, never overflow.
  int64_t nSL = 0, nST = 0, nSR = nSrcW - 1, nSB = nSrcH - 1;
  // The source rectangle is first clipped to the source texture, and its clipped size then sets
  // the size of the destination rectangle.
  if (pSrcRect != nullptr) {
    KivRect src = *pSrcRect;
    OrderRect(src);
    nSL = std::max<int64_t>(src.nLeft, 0);
    nST = std::max<int64_t>(src.nTop, 0);
    nSR = std::min<int64_t>(src.nRight, nSrcW - 1);
    nSB = std::min<int64_t>(src.nBottom, nSrcH - 1);
  }
  int64_t nDL = x, nDT = y, nDR = x + (nSR - nSL), nDB = y + (nSB - nST);
  const int64_t nW = m_nXSize, nH = m_nYSize;
  if (nDB < 0) {
    Log("CKivTex::CreateRects failed destRect.bottom < 0\n");
    return false;
  }
  if (nDR < 0) {
    Log("CKivTex::CreateRects failed destRect.right < 0\n");
    return false;
  }
  if (nDT >= nH) {
    Log("CKivTex::CreateRects failed destRect.top >= GetYSizeInt()\n");
    return false;
  }
  if (nDL >= nW) {
    Log("CKivTex::CreateRects failed destRect.left >= GetXSizeInt()\n");
    return false;
  }
  // Each edge the destination loses is taken off the source too, keeping both the same size. For a
  // 100x100 destination, a whole 50x50 source and x=80, y=-10, this gives source {0, 10, 19, 49}
  // and destination {80, 0, 99, 39}.
  if (nDR > nW - 1) {
    nSR -= nDR - (nW - 1);
    nDR = nW - 1;
  }
  if (nDL < 0) {
    nSL -= nDL;
    nDL = 0;
  }
  if (nDB > nH - 1) {
    nSB -= nDB - (nH - 1);
    nDB = nH - 1;
  }
  if (nDT < 0) {
    nST -= nDT;
    nDT = 0;
  }
  if (nSB < 0) {
    Log("CKivTex::CreateRects failed sourceRect.bottom < 0\n");
    return false;
  }
  if (nSR < 0) {
    Log("CKivTex::CreateRects failed sourceRect.right < 0\n");
    return false;
  }
  if (nST >= nSrcH) {
    Log("CKivTex::CreateRects failed sourceRect.top >= pSrcTex->GetYSizeInt()\n");
    return false;
  }
  if (nSL >= nSrcW) {
    Log("CKivTex::CreateRects failed sourceRect.left >= pSrcTex->GetXSizeInt()\n");
    return false;
  }
  // A source rectangle given past the source's far edge is still inverted here: nothing to copy.
  if (nSR < nSL || nSB < nST || nDR < nDL || nDB < nDT)
    return false;
  *pSrcOut = {int32_t(nSL), int32_t(nST), int32_t(nSR), int32_t(nSB)};
  *pDestOut = {int32_t(nDL), int32_t(nDT), int32_t(nDR), int32_t(nDB)};
  return true;
}

// The lock must cover exactly the requested width and height and carry bits. Otherwise it is
// released and the call fails, so callers can index every row and column of the rectangle.
bool CKivTex::LockExact(CKivTexLock* pLock, int32_t nMode, const KivRect& rect) {
  if (!LockRect(pLock, nMode, &rect))
    return false;
  if (pLock->m_pBits == nullptr || pLock->GetWidth() != rect.nRight - rect.nLeft + 1 ||
      pLock->GetHeight() != rect.nBottom - rect.nTop + 1) {
    UnlockRect(pLock);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// The frames of the rectangle operations

void CKivTex::LogFailure(const char* pszOp, const char* pszWhat) const {
  // The single shared form of every failure line of the operations below: the operation name, then
  // the reason.
  CKivLog::PrintfChecked(GetLog(), "CKivTex::%s failed %s\n", pszOp, pszWhat);
}

template <class FRow>
bool CKivTex::ForEachRowPair(const char* pszOp, const char* pszClipFailed, CKivTex* pSrcTex, const KivRect* pSrcRect,
                             int32_t x, int32_t y, FRow fnRow) {
  // Steps are clip, lock the source read-only, lock the destination read-write, run the row
  // callback, then unlock both. The callback only sees rectangles of equal size.
  KivRect srcRect, destRect;
  if (!CreateRects(pSrcTex, pSrcRect, x, y, &srcRect, &destRect)) {
    LogFailure(pszOp, pszClipFailed);
    return false;
  }
  CKivTexLock srcLock, destLock;
  if (!pSrcTex->LockExact(&srcLock, kKivTexLockReadOnly, srcRect)) {
    LogFailure(pszOp, "source rect lock failed");
    return false;
  }
  // If the destination lock fails, the source lock is released first so that nothing stays locked
  // on return.
  if (!LockExact(&destLock, kKivTexLockReadWrite, destRect)) {
    pSrcTex->UnlockRect(&srcLock);
    LogFailure(pszOp, "dest rect lock failed");
    return false;
  }
  // The width and height come from the destination rectangle, which CreateRects made the same size
  // as the source.
  const int32_t nWidth = destRect.nRight - destRect.nLeft + 1;
  const int32_t nHeight = destRect.nBottom - destRect.nTop + 1;
  for (int32_t nRow = 0; nRow < nHeight; ++nRow)
    fnRow(srcLock.GetRow(nRow), destLock.GetRow(nRow), nWidth);
  pSrcTex->UnlockRect(&srcLock);
  UnlockRect(&destLock);
  return true;
}

template <class FRow>
bool CKivTex::ForEachRow(const char* pszOp, int32_t nMode, const KivRect* pRect, FRow fnRow) {
  KivRect rect;
  if (!CreateRect(pRect, &rect)) {
    LogFailure(pszOp, "CreateRect failed");
    return false;
  }
  CKivTexLock lock;
  if (!LockExact(&lock, nMode, rect)) {
    LogFailure(pszOp, "LockRect failed");
    return false;
  }
  const int32_t nWidth = rect.nRight - rect.nLeft + 1;
  const int32_t nHeight = rect.nBottom - rect.nTop + 1;
  for (int32_t nRow = 0; nRow < nHeight; ++nRow)
    fnRow(lock.GetRow(nRow), nWidth);
  UnlockRect(&lock);
  return true;
}

// Tests x before y and logs only the first reason that fails. The exact bounds are then checked
// again by the one-pixel lock.
bool CKivTex::IsPixelInRange(const char* pszOp, int32_t x, int32_t y) const {
  const char* pszWhat = nullptr;
  if (x < 0)
    pszWhat = "x < 0";
  else if (x > m_nXSize)
    pszWhat = "x > GetXSizeInt()";
  else if (y < 0)
    pszWhat = "y < 0";
  else if (y > m_nYSize)
    pszWhat = "y > GetYSizeInt()";
  if (pszWhat == nullptr)
    return true;
  LogFailure(pszOp, pszWhat);
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// Two-texture operations

bool CKivTex::CopyRect(CKivTex* pSrcTex, const KivRect* pSrcRect, int32_t x, int32_t y, uint32_t uSrcMask,
                       uint32_t uDestMask, bool bAlphaMax) {
  // The plain case, a full source mask with an empty destination mask, copies whole pixels.
  const bool bPlain = uSrcMask == 0xFFFFFFFFu && uDestMask == 0;
  const uint32_t uSrcMask24 = uSrcMask & kColorMask;
  const uint32_t uDestMask24 = uDestMask & kColorMask;
  return ForEachRowPair("CopyRect", "CreateRects failed", pSrcTex, pSrcRect, x, y,
                        [&](const uint32_t* pS, uint32_t* pD, int32_t nWidth) {
                          for (int32_t i = 0; i < nWidth; ++i) {
                            const uint32_t s = pS[i];
                            const uint32_t d = pD[i];
                            // Without bAlphaMax the result is the masked source OR the masked
                            // destination. With it, the pixel of higher alpha also supplies the
                            // alpha. In the plain case, source alpha 0x80 over destination alpha
                            // 0x40 copies the source pixel, while the reverse keeps the
                            // destination's alpha under the source's colour.
                            if (!bAlphaMax) {
                              pD[i] = bPlain ? s : ((s & uSrcMask) | (d & uDestMask));
                            } else if (bPlain) {
                              pD[i] = AlphaOf(s) > AlphaOf(d) ? s : ((s & kColorMask) | (d & kAlphaMask));
                            } else if (AlphaOf(s) > AlphaOf(d)) {
                              pD[i] = (s & uSrcMask24) | (d & uDestMask24) | (s & kAlphaMask);
                            } else {
                              pD[i] = (d & (uDestMask24 | kAlphaMask)) | (s & uSrcMask24);
                            }
                          }
                        });
}

bool CKivTex::BlitRect(CKivTex* pSrcTex, const KivRect* pSrcRect, int32_t x, int32_t y, uint32_t uColor) {
  // A zero colour returns true at once, with no clipping, locking or logging.
  if (uColor == 0)
    return true;
  const bool bSrcAlpha = pSrcTex != nullptr && pSrcTex->HasAlpha();
  const bool bWhite = (uColor & kColorMask) == kColorMask;
  const bool bDestAlpha = HasAlpha();
  // These are the per-channel tint amounts of uColor (red, green, blue), used below as blend
  // weights.
  const uint32_t aT[3] = {Channel(uColor, 16), Channel(uColor, 8), Channel(uColor, 0)};
  constexpr int kShifts[3] = {16, 8, 0};
  return ForEachRowPair("BlitRect", "CreateRects returned false", pSrcTex, pSrcRect, x, y,
                        [&](const uint32_t* pS, uint32_t* pD, int32_t nWidth) {
                          for (int32_t i = 0; i < nWidth; ++i) {
                            const uint32_t s = pS[i];
                            const uint32_t d = pD[i];
                            // A white colour with a source that has no alpha copies the source
                            // colour. The destination's alpha is kept only when the destination
                            // has alpha.
                            if (bWhite && !bSrcAlpha) {
                              pD[i] = bDestAlpha ? ((s & kColorMask) | (d & kAlphaMask)) : s;
                              continue;
                            }
                            const uint32_t a = AlphaOf(s);
                            // In the blending branches the destination's alpha is always kept, and
                            // only the three colour channels are recomputed.
                            uint32_t uOut = d & kAlphaMask;
                            for (int c = 0; c < 3; ++c) {
                              const uint32_t sc = Channel(s, kShifts[c]);
                              const uint32_t dc = Channel(d, kShifts[c]);
                              uint32_t v;
                              if (bWhite) {
                                // A white colour blends by source alpha: source 200, destination
                                // 100 and alpha 128 give (200*128 + 100*127)/255 = 150.
                                v = (sc * a + dc * (255 - a)) / 255;
                              } else if (bSrcAlpha) {
                                // Here the source alpha is scaled down by the tint channel: a tint
                                // of 255 gives weight 0 and keeps the destination, while a tint of
                                // 0 behaves like white.
                                const uint32_t w = a * (255 - aT[c]) / 255;
                                v = (sc * w + dc * (255 - w)) / 255;
                              } else {
                                // Without source alpha the tint channel weights the destination:
                                // tint 0 gives the source, 255 the destination, 128 about half of
                                // each.
                                v = (sc * (255 - aT[c]) + dc * aT[c]) / 255;
                              }
                              uOut |= v << kShifts[c];
                            }
                            pD[i] = uOut;
                          }
                        });
}

bool CKivTex::CombineMaskRect(CKivTex* pSrcTex, const KivRect* pSrcRect, int32_t x, int32_t y) {
  return ForEachRowPair("CombineMaskRect", "CreateRects returned false", pSrcTex, pSrcRect, x, y,
                        [](const uint32_t* pS, uint32_t* pD, int32_t nWidth) {
                          for (int32_t i = 0; i < nWidth; ++i) {
                            // Only raises the destination's alpha to the source's where the
                            // source's is higher. The colour is never touched.
                            if (AlphaOf(pS[i]) > AlphaOf(pD[i]))
                              pD[i] = (pD[i] & kColorMask) | (pS[i] & kAlphaMask);
                          }
                        });
}

// ---------------------------------------------------------------------------------------------------------
// One-texture operations

bool CKivTex::FillRegion(uint32_t uColor, uint32_t uMask, const KivRect* pRect) {
  // Set bits come from uColor and the rest are kept: colour 0xFF112233 with mask 0x00FFFFFF writes
  // 0x112233 and leaves each pixel's alpha.
  const uint32_t uSet = uColor & uMask;
  const uint32_t uKeep = ~uMask;
  return ForEachRow("FillRegion", kKivTexLockReadWrite, pRect, [&](uint32_t* pD, int32_t nWidth) {
    for (int32_t i = 0; i < nWidth; ++i)
      pD[i] = uSet | (pD[i] & uKeep);
  });
}

bool CKivTex::FillRegion(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t uColor, uint32_t uMask) {
  // Fills exactly as the rectangle form does; the corners may come in any order.
  const KivRect rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  return FillRegion(uColor, uMask, &rect);
}

bool CKivTex::CheckRect(uint32_t uColor, uint32_t uMask, const KivRect* pRect) {
  const uint32_t uWant = uColor & uMask;
  bool bFound = false;
  const bool bScanned = ForEachRow("CheckRect", kKivTexLockReadOnly, pRect, [&](const uint32_t* pS, int32_t nWidth) {
    // After a match, the inner loop's condition skips the remaining pixels. Later rows are still
    // visited but do no work.
    for (int32_t i = 0; i < nWidth && !bFound; ++i)
      bFound = (pS[i] & uMask) == uWant;
  });
  // True only when the scan ran and at least one pixel matched, so a clip or lock failure also
  // reads as "not found".
  return bScanned && bFound;
}

bool CKivTex::CreateMaskFromColors(const KivRect* pRect) {
  return ForEachRow("CreateMaskFromColors", kKivTexLockReadWrite, pRect, [](uint32_t* pD, int32_t nWidth) {
    for (int32_t i = 0; i < nWidth; ++i) {
      const uint32_t p = pD[i];
      // Alpha becomes the mean of the three channels, truncated: white gives 255, and (30, 60, 90)
      // gives 60.
      const uint32_t a = (Channel(p, 16) + Channel(p, 8) + Channel(p, 0)) / 3;
      pD[i] = (p & kColorMask) | (a << 24);
    }
  });
}

// Returns 0 both on failure and for a pixel that really is 0x00000000. Only the log tells the two
// apart.
uint32_t CKivTex::GetPixel(int32_t x, int32_t y) {
  if (!IsPixelInRange("GetPixel", x, y))
    return 0;
  CKivTexLock lock;
  // A one-pixel rectangle. LockExact ensures the single row holds that pixel at index 0.
  if (!LockExact(&lock, kKivTexLockReadOnly, KivRect{x, y, x, y})) {
    LogFailure("GetPixel", "source rect lock failed");
    return 0;
  }
  const uint32_t uPixel = lock.GetRow(0)[0];
  UnlockRect(&lock);
  return uPixel;
}

bool CKivTex::SetPixel(int32_t x, int32_t y, uint32_t uColor, uint32_t uMask) {
  if (!IsPixelInRange("SetPixel", x, y))
    return false;
  CKivTexLock lock;
  if (!LockExact(&lock, kKivTexLockReadWrite, KivRect{x, y, x, y})) {
    LogFailure("SetPixel", "dest rect lock failed");
    return false;
  }
  uint32_t* pD = lock.GetRow(0);
  *pD = (uColor & uMask) | (*pD & ~uMask);
  UnlockRect(&lock);
  return true;
}
