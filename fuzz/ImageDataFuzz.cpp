// Image-data containers of any bytes parse or fail cleanly, and the found block converts like the loader's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Src/graphics/KivImageDataFormat.h"
#include "Src/graphics/KivPixelFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  // A copy of exactly nSize bytes, so that any read past the end shows under the sanitizer.
  const std::vector<uint8_t> bytes(pData, pData + nSize);
  CKivImageDataFormat container;
  if (!container.Parse(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
    if (container.m_Images.GetCount() != 0)
      std::abort();  // a failed parse leaves the container empty
    return 0;
  }
  const CKivImageDataFormat::CImageDataInst* pBlock = container.FindImageData();
  if (pBlock == nullptr || pBlock->m_pPixels == nullptr || pBlock->m_nWidth == 0 || pBlock->m_nHeight == 0 ||
      pBlock->m_nWidth > 0x7FFFFFFF || pBlock->m_nHeight > 0x7FFFFFFF || pBlock->m_nPitch > 0x7FFFFFFF)
    return 0;
  // The loader uses 32-bit data as it is; such a block is read as 16-bit here so the converter still runs.
  const KivPixelFormat nFormat = Kiv_PixelFormatNormalize(pBlock->m_nFormat) & ~0xFFu;
  std::unique_ptr<uint8_t[]> pWords;
  uint32_t nWordsSize = 0;
  Kiv_ConvertPixelsAlloc(nFormat == 0x2000100 ? 0x5000100 : pBlock->m_nFormat, 0x2000100, pBlock->m_pPixels,
                         static_cast<int>(pBlock->m_nWidth), static_cast<int>(pBlock->m_nHeight), pWords, nWordsSize,
                         static_cast<int>(pBlock->m_nPitch), 0);
  return 0;
}
