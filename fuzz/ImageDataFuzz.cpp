// Image-data containers of any bytes parse or fail cleanly, and the found block converts like the loader's.
// Every block's declared size, whatever it is, also goes to the converter against a small destination, so that
// sizes near the ends of the range reach its size checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Src/core/KivCollectionList.h"
#include "Src/graphics/KivImageDataFormat.h"
#include "Src/graphics/KivPixelFormat.h"

namespace {

constexpr uint32_t kSmallDstSize = 64;
// Large enough for every source a correct converter may read when it accepts kSmallDstSize bytes of
// destination with tight source rows: at most 64 pixels of at most 4 bytes.
constexpr size_t kSmallSrcSize = 256;

// The loader uses 32-bit data as it is; such a format is read as 16-bit here so the converter still runs.
KivPixelFormat ConvertibleFormat(KivPixelFormat nFormat) {
  return (Kiv_PixelFormatNormalize(nFormat) & ~0xFFu) == 0x2000100 ? 0x5000100 : nFormat;
}

// The declared size straight into the converter, both ways round, with the declared pitch as the destination's.
void ConvertDeclaredSize(const CKivImageDataFormat::CImageDataInst& block) {
  static const std::vector<uint8_t> s_Source(kSmallSrcSize, 0x5A);
  uint8_t aDst[kSmallDstSize];
  const KivPixelFormat nFormat = ConvertibleFormat(block.m_nFormat);
  const int nWidth = static_cast<int>(block.m_nWidth);
  const int nHeight = static_cast<int>(block.m_nHeight);
  const int nPitch = static_cast<int>(block.m_nPitch);
  Kiv_ConvertPixels(nFormat, 0x2000100, s_Source.data(), nWidth, nHeight, aDst, kSmallDstSize, 0, nPitch);
  Kiv_ConvertPixels(0x2000100, nFormat, s_Source.data(), nWidth, nHeight, aDst, kSmallDstSize, 0, nPitch);
  // An allocation the converter must refuse before allocating or reading: more than 32 bits of bytes.
  const unsigned __int128 nRow =
      nPitch > 0 ? static_cast<unsigned __int128>(nPitch) : static_cast<unsigned __int128>(block.m_nWidth) * 4;
  if (nWidth > 0 && nHeight > 0 && nRow * block.m_nHeight > UINT32_MAX) {
    std::unique_ptr<uint8_t[]> pOut;
    uint32_t nOutSize = 0;
    if (Kiv_ConvertPixelsAlloc(nFormat, 0x2000100, s_Source.data(), nWidth, nHeight, pOut, nOutSize, 0, nPitch))
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  // A copy of exactly nSize bytes, so that any read past the end shows under the sanitizer.
  const std::vector<uint8_t> bytes(pData, pData + nSize);
  CKivImageDataFormat container;
  if (!container.Parse(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
    if (container.m_Images.GetCount() != 0)
      std::abort();  // a failed parse leaves the container empty
    return 0;
  }
  for (const CKivCollectionList::CElem* pImage = container.m_Images.GetHeadElem(); pImage != nullptr;
       pImage = pImage->m_pNext) {
    const auto* pInst = static_cast<const CKivImageDataFormat::CImageInst*>(pImage->m_pObject);
    for (const CKivCollectionList::CElem* pBlock = pInst->m_Blocks.GetHeadElem(); pBlock != nullptr;
         pBlock = pBlock->m_pNext)
      ConvertDeclaredSize(*static_cast<const CKivImageDataFormat::CImageDataInst*>(pBlock->m_pObject));
  }
  const CKivImageDataFormat::CImageDataInst* pBlock = container.FindImageData();
  if (pBlock == nullptr || pBlock->m_pPixels == nullptr || pBlock->m_nWidth == 0 || pBlock->m_nHeight == 0 ||
      pBlock->m_nWidth > 0x7FFFFFFF || pBlock->m_nHeight > 0x7FFFFFFF || pBlock->m_nPitch > 0x7FFFFFFF)
    return 0;
  std::unique_ptr<uint8_t[]> pWords;
  uint32_t nWordsSize = 0;
  Kiv_ConvertPixelsAlloc(ConvertibleFormat(pBlock->m_nFormat), 0x2000100, pBlock->m_pPixels,
                         static_cast<int>(pBlock->m_nWidth), static_cast<int>(pBlock->m_nHeight), pWords, nWordsSize,
                         static_cast<int>(pBlock->m_nPitch), 0);
  return 0;
}
