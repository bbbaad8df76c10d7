// Locked pixel views that the image effects work through: checked on entry, unlocked on scope exit.
#pragma once

#include <cstdint>

#include "Src/graphics/KivImage.h"

template <class TImage, class TPixel>
class CKivEffectView {
public:
  explicit CKivEffectView(TImage* pImage) : m_pImage(pImage) {
    if (pImage == nullptr)
      return;
    m_nWidth = pImage->GetWidth();
    m_nHeight = pImage->GetHeight();
    if (m_nWidth <= 0 || m_nHeight <= 0)
      return;
    m_pPixels = pImage->GetPixels();
    if (m_pPixels == nullptr)
      return;
    m_bLocked = true;
    m_nPitch = pImage->GetPitch();
    // A pitch shorter than a row would make rows overlap; such an image is treated as having no pixels.
    if (m_nPitch < m_nWidth)
      m_pPixels = nullptr;
  }
  ~CKivEffectView() {
    if (m_bLocked)
      m_pImage->Unlock();
  }
  CKivEffectView(const CKivEffectView&) = delete;
  CKivEffectView& operator=(const CKivEffectView&) = delete;

  bool IsOk() const { return m_pPixels != nullptr; }
  TPixel* Row(int32_t y) const { return m_pPixels + static_cast<intptr_t>(y) * m_nPitch; }
  TPixel& At(int32_t x, int32_t y) const { return Row(y)[x]; }
  bool SameSize(const CKivEffectView& other) const {
    return m_nWidth == other.m_nWidth && m_nHeight == other.m_nHeight;
  }
  template <class TOther>
  bool SameSize(const TOther& other) const {
    return m_nWidth == other.m_nWidth && m_nHeight == other.m_nHeight;
  }

  TImage* m_pImage;
  TPixel* m_pPixels = nullptr;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_nPitch = 0;

private:
  bool m_bLocked = false;
};

using CKivGrayView = CKivEffectView<CKivImageGray8Base, uint8_t>;
using CKivRGBAView = CKivEffectView<CKivImageRGBA32Base, uint32_t>;

// Whether stamping the kernel over where stays within kKivEffectMaxOutlineStampWork; logs the refusal of an
// outline (dRadius and nFactor as the caller was given them).
bool Kiv_OutlineWorkAllowed(const char* pszWho, CKivImageGray8Base* pWhere, const CKivImageGray8Base& kernel,
                            double dRadius, int32_t nFactor);

inline uint32_t KivPixA(uint32_t p) {
  return p >> 24;
}
inline uint32_t KivPixR(uint32_t p) {
  return (p >> 16) & 0xFF;
}
inline uint32_t KivPixG(uint32_t p) {
  return (p >> 8) & 0xFF;
}
inline uint32_t KivPixB(uint32_t p) {
  return p & 0xFF;
}
inline uint32_t KivPixPack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}
