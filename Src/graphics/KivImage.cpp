// Images in memory: text form, hashing and ordering of every kind, and the 32-bit and gray buffers.
#include "Src/graphics/KivImage.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivString.h"

namespace {

// The text form is formatted into at most this many characters.
constexpr int kTextFormSize = 256;

// Three-way comparison: -1, 0 or 1.
int32_t CompareInts(int32_t a, int32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// The product is taken in 64 bits, so sizes near the int32 limit cannot overflow before the
// comparison. The limit itself is refused.
bool IsAllowedSize(int32_t nWidth, int32_t nHeight) {
  return nWidth > 0 && nHeight > 0 && int64_t{nWidth} * nHeight < kKivImageMaxPixels;
}

// The buffer of a generic image, whose pitch is its width. A refused size leaves no pixels and no size, so
// no caller walks rows that are not there.
template <class TPixel>
bool AllocatePixels(int32_t nWidth, int32_t nHeight, TPixel*& pPixels, int32_t& nOutWidth, int32_t& nOutHeight,
                    int32_t& nPitch, int32_t& nPixelCount) {
  // pPixels is only assigned for an allowed size, so the null test below relies on it being null
  // on entry. The nothrow new gives null when allocation fails.
  if (IsAllowedSize(nWidth, nHeight))
    pPixels = new (std::nothrow) TPixel[static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight)];
  if (pPixels == nullptr) {
    nOutWidth = nOutHeight = nPitch = nPixelCount = 0;
    return false;
  }
  nOutWidth = nWidth;
  nOutHeight = nHeight;
  nPitch = nWidth;
  nPixelCount = nWidth * nHeight;
  return true;
}

}  // namespace

// --- CKivImageBase ---

const CKivString* CKivImageBase::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivImageBase);
}

// In text-is-name mode the stored name is copied. Otherwise a line with the object's address in
// hex, its width, its height and its depth is produced.
CKivString* CKivImageBase::CopyClassName(CKivString* pOut, bool bClearFirst) const {
  if ((m_uNameMode & kKivImageNameModeTextIsName) != 0)
    return Kiv_CopyTextForm(m_sName.GetText(), pOut, bClearFirst);
  char szText[kTextFormSize];
  // The address is zero-padded to at least 8 hex digits, and snprintf cuts the text at 255
  // characters.
  std::snprintf(szText, sizeof(szText), "CKivImageBase %08" PRIxPTR " : width=%i height=%i depth=%i",
                reinterpret_cast<uintptr_t>(this), GetWidth(), GetHeight(), GetDepth());
  return Kiv_CopyTextForm(szText, pOut, bClearFirst);
}

uint32_t CKivImageBase::GetHashKey() const {
  // Without name mode the hash is depth × height × width, wrapping as unsigned. A depth of 32 with
  // width 20 and height 10 gives 6400, the same as for width 10 and height 20.
  if ((m_uNameMode & kKivImageNameModeByName) != 0)
    return m_sName.GetHashKey();
  return static_cast<uint32_t>(GetDepth()) * static_cast<uint32_t>(GetHeight()) * static_cast<uint32_t>(GetWidth());
}

int32_t CKivImageBase::Compare(const CKivObject* pOther) const {
  if (pOther == nullptr)
    return kKivCompareInvalid;
  // Only images are ever compared with images (the collections keep one kind per container).
  const auto* pImage = static_cast<const CKivImageBase*>(pOther);
  // In name mode only the names decide the order.
  if ((m_uNameMode & kKivImageNameModeByName) != 0)
    return m_sName.Compare(&pImage->m_sName);

  // With DepthFirst the order is depth, width, height, then equal. With DepthNoHeight it is depth,
  // width, then depth again, and height is never looked at. With neither it is width, height,
  // depth. For 64×32 at depth 8 against 64×16 at depth 32, no flags gives 1 (height) and
  // DepthFirst gives -1 (depth).
  int32_t nResult = 0;
  if ((m_uNameMode & kKivImageNameModeDepthFirst) != 0 && (nResult = CompareInts(GetDepth(), pImage->GetDepth())) != 0)
    return nResult;
  if ((m_uNameMode & kKivImageNameModeDepthNoHeight) != 0 &&
      (nResult = CompareInts(GetDepth(), pImage->GetDepth())) != 0)
    return nResult;
  if ((nResult = CompareInts(GetWidth(), pImage->GetWidth())) != 0)
    return nResult;
  if ((m_uNameMode & kKivImageNameModeDepthNoHeight) == 0 &&
      (nResult = CompareInts(GetHeight(), pImage->GetHeight())) != 0)
    return nResult;
  if ((m_uNameMode & kKivImageNameModeDepthFirst) != 0)
    return 0;
  // Reached only without DepthFirst. Under DepthNoHeight the depths are already equal here, so
  // this gives 0.
  return CompareInts(GetDepth(), pImage->GetDepth());
}

const CKivString* CKivImageRGBA32Base::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivImageRGBA32Base);
}

const CKivString* CKivImageGray8Base::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivImageGray8Base);
}

// --- CKivImageRGBA32Generic ---

CKivImageRGBA32Generic::CKivImageRGBA32Generic(int32_t nWidth, int32_t nHeight) {
  // A non-positive size leaves the image empty with no allocation.
  if (nWidth > 0 && nHeight > 0)
    Allocate(nWidth, nHeight);
}

CKivImageRGBA32Generic::~CKivImageRGBA32Generic() {
  delete[] m_pPixels;
}

const CKivString* CKivImageRGBA32Generic::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivImageRGBA32Generic);
}

bool CKivImageRGBA32Generic::Allocate(int32_t nWidth, int32_t nHeight) {
  return AllocatePixels(nWidth, nHeight, m_pPixels, m_nWidth, m_nHeight, m_nPitch, m_nPixelCount);
}

bool CKivImageRGBA32Generic::Create(int32_t nWidth, int32_t nHeight) {
  // The same size with a buffer present keeps the buffer and its contents.
  if (m_pPixels != nullptr && nWidth == m_nWidth && nHeight == m_nHeight)
    return true;
  // Free runs before the size check, so Create(0, 0) releases the old pixels and returns false.
  Free();
  if (nWidth <= 0 || nHeight <= 0)
    return false;
  return Allocate(nWidth, nHeight);
}

void CKivImageRGBA32Generic::Free() {
  delete[] m_pPixels;
  m_pPixels = nullptr;
  // The lock pointer is cleared together with the buffer, so no pointer into freed pixels remains.
  m_pLockedPixels = nullptr;
  m_nWidth = m_nHeight = m_nPitch = m_nPixelCount = 0;
}

// Locking only exposes the owned buffer and reports success even when there are no pixels, in
// which case m_pLockedPixels is null.
bool CKivImageRGBA32Generic::Lock() {
  m_pLockedPixels = m_pPixels;
  return true;
}

// --- CKivImageGray8Generic ---

CKivImageGray8Generic::CKivImageGray8Generic(int32_t nWidth, int32_t nHeight) {
  // No size check here: AllocatePixels itself refuses non-positive sizes and leaves the image
  // empty.
  Allocate(nWidth, nHeight);
}

CKivImageGray8Generic::CKivImageGray8Generic(int32_t nWidth, int32_t nHeight, bool bClear) {
  // The buffer is zeroed only when allocation succeeded. Without bClear the pixel values are
  // indeterminate.
  if (Allocate(nWidth, nHeight) && bClear)
    std::memset(m_pPixels, 0, static_cast<size_t>(m_nPixelCount));
}

CKivImageGray8Generic::~CKivImageGray8Generic() {
  delete[] m_pPixels;
}

const CKivString* CKivImageGray8Generic::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivImageGray8Generic);
}

bool CKivImageGray8Generic::Allocate(int32_t nWidth, int32_t nHeight) {
  return AllocatePixels(nWidth, nHeight, m_pPixels, m_nWidth, m_nHeight, m_nPitch, m_nPixelCount);
}

bool CKivImageGray8Generic::Create(int32_t nWidth, int32_t nHeight) {
  // Unlike the 32-bit Create, an invalid size is refused before Free, so the existing buffer
  // survives.
  if (nWidth <= 0 || nHeight <= 0)
    return false;
  if (m_pPixels != nullptr && nWidth == m_nWidth && nHeight == m_nHeight)
    return true;
  Free();
  return Allocate(nWidth, nHeight);
}

void CKivImageGray8Generic::Free() {
  delete[] m_pPixels;
  m_pPixels = nullptr;
  m_nWidth = m_nHeight = m_nPitch = m_nPixelCount = 0;
}

// --- single pixels ---

namespace {

// Gives null for a null image, an image that is not locked, or a point outside the image. y ×
// pitch is taken in ptrdiff_t.
uint32_t* LockedPixelAddress(CKivImageRGBA32Base* pImage, int32_t x, int32_t y) {
  if (pImage == nullptr || pImage->m_pLockedPixels == nullptr)
    return nullptr;
  if (x < 0 || y < 0 || x >= pImage->GetWidth() || y >= pImage->GetHeight())
    return nullptr;
  return pImage->m_pLockedPixels + x + static_cast<ptrdiff_t>(y) * pImage->GetPitch();
}

}  // namespace

void Kiv_ImageSetPixel(CKivImageRGBA32Base* pImage, int32_t x, int32_t y, uint32_t uValue) {
  if (uint32_t* pPixel = LockedPixelAddress(pImage, x, y))
    *pPixel = uValue;
}

uint32_t Kiv_ImageGetPixel(CKivImageRGBA32Base* pImage, int32_t x, int32_t y) {
  const uint32_t* pPixel = LockedPixelAddress(pImage, x, y);
  // An out-of-range or unlocked read gives 0, the same as a stored zero.
  return pPixel != nullptr ? *pPixel : 0;
}
