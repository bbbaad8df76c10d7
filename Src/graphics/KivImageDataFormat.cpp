// The image-data container (.kid): parsing from memory with bounds checks, and unpacking of blocks.
#include "Src/graphics/KivImageDataFormat.h"

#include <zlib.h>

#include <new>

#include "Src/core/KivClassNames.h"

namespace {

constexpr uint32_t kHeaderValuesOffset = 32;  // after the header text, which the container skips
constexpr int kReservedHeaderSlots = 4;
constexpr int kReservedImageSlots = 3;
constexpr int kReservedBlockSlots = 3;
// Deflate cannot expand data more than about 1032 to 1; a larger claim is a lie that would only
// make us allocate for nothing.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateSlack = 64;
constexpr uint64_t kMaxUnpackedSize = uint64_t{1} << 30;

// Reads little-endian 32-bit values and never steps past the end.
class CFieldReader {
public:
  CFieldReader(const uint8_t* pData, uint32_t nSize, uint32_t nPos) : m_pData(pData), m_nSize(nSize), m_nPos(nPos) {}

  bool Read(uint32_t& nValue) {
    if (m_nPos > m_nSize || m_nSize - m_nPos < 4)
      return false;
    const uint8_t* p = m_pData + m_nPos;
    nValue = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
             (static_cast<uint32_t>(p[3]) << 24);
    m_nPos += 4;
    return true;
  }
  bool SkipReserved(int nSlots) {
    uint32_t nIgnored = 0;
    for (int i = 0; i < nSlots; ++i) {
      if (!Read(nIgnored))
        return false;
    }
    return true;
  }

private:
  const uint8_t* m_pData;
  uint32_t m_nSize;
  uint32_t m_nPos;
};

void DropObject(CKivObject* pObject) {
  if (pObject != nullptr)
    pObject->Release();
}

template <class T>
T* NewHeapObject() {
  T* pObject = new (std::nothrow) T;
  if (pObject != nullptr)
    pObject->SetHeapOwned(true);
  return pObject;
}

// Adds an object to a list, handing it the only reference; on failure the object is freed.
bool AddOwned(CKivCollectionList& list, CKivObject* pObject) {
  const bool bAdded = list.AddTail(pObject);
  DropObject(pObject);
  return bAdded;
}

}  // namespace

const CKivString* CKivImageDataFormat::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivImageDataFormat);
}

const CKivString* CKivImageDataFormat::CImageInst::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivImageDataFormat_CImageInst);
}

const CKivString* CKivImageDataFormat::CImageDataInst::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivImageDataFormat_CImageDataInst);
}

CKivImageDataFormat::CImageDataInst::~CImageDataInst() {
  FreeOwnPixels();
}

void CKivImageDataFormat::CImageDataInst::FreeOwnPixels() {
  if (m_pOwnPixels != nullptr && m_pPixels == m_pOwnPixels)
    m_pPixels = nullptr;
  delete[] m_pOwnPixels;
  m_pOwnPixels = nullptr;
}

bool CKivImageDataFormat::CImageDataInst::Unpack(uint8_t* pBuffer, uint32_t nBufferSize) {
  FreeOwnPixels();
  m_pPixels = nullptr;
  if (m_pData == nullptr)
    return false;
  // Every consumer walks height rows at the pitch, each at least a row of pixels long.
  const uint64_t nRowBytes = static_cast<uint64_t>(m_nWidth) * Kiv_PixelFormatBytesPerPixel(m_nFormat);
  const uint64_t nNeeded = static_cast<uint64_t>(m_nPitch) * m_nHeight;
  if (m_nHeight > 0 && m_nPitch < nRowBytes)
    return false;

  if (m_nCompression == kCompressionStored) {
    m_nUnpackedSize = m_nDataSize;
    if (m_nUnpackedSize < nNeeded)
      return false;
    m_pPixels = m_pData;
    return true;
  }
  if (m_nCompression != kCompressionZlib)
    return false;
  if (m_nUnpackedSize == 0 || m_nUnpackedSize < nNeeded || m_nUnpackedSize > kMaxUnpackedSize ||
      m_nUnpackedSize > m_nDataSize * kMaxInflateRatio + kInflateSlack)
    return false;

  uint8_t* pTarget = (pBuffer != nullptr && nBufferSize >= m_nUnpackedSize) ? pBuffer : nullptr;
  const bool bOwn = pTarget == nullptr;
  if (bOwn) {
    pTarget = new (std::nothrow) uint8_t[m_nUnpackedSize];
    if (pTarget == nullptr)
      return false;
  }
  // One call asked to finish: a stream that does not end inside the buffer is refused.
  z_stream stream{};
  stream.next_in = const_cast<Bytef*>(m_pData);
  stream.avail_in = m_nDataSize;
  stream.next_out = pTarget;
  stream.avail_out = m_nUnpackedSize;
  bool bOk = false;
  if (inflateInit(&stream) == Z_OK) {
    const int nResult = inflate(&stream, Z_FINISH);
    bOk = nResult == Z_STREAM_END && stream.total_out > 0 && stream.total_out >= nNeeded;
    inflateEnd(&stream);
  }
  if (!bOk) {
    if (bOwn)
      delete[] pTarget;
    return false;
  }
  m_pPixels = pTarget;
  if (bOwn)
    m_pOwnPixels = pTarget;
  return true;
}

CKivImageDataFormat::~CKivImageDataFormat() {
  Clear();
}

void CKivImageDataFormat::Clear() {
  m_Images.RemoveAll();
  m_nHeaderValue1 = 0;
  m_nHeaderValue2 = 0;
  m_nHeaderValue3 = 0;
  m_nImageCount = 0;
}

bool CKivImageDataFormat::Parse(const uint8_t* pData, uint32_t nSize) {
  if (pData == nullptr) {
    Clear();
    return false;
  }
  CFieldReader reader(pData, nSize, kHeaderValuesOffset);
  if (!reader.Read(m_nHeaderValue1) || !reader.Read(m_nHeaderValue2) || !reader.Read(m_nHeaderValue3) ||
      !reader.Read(m_nImageCount) || !reader.SkipReserved(kReservedHeaderSlots)) {
    Clear();
    return false;
  }
  // Each image and block needs bytes of its own, so a lying count ends at the end of the data.
  for (uint32_t nImage = 0; nImage < m_nImageCount; ++nImage) {
    CImageInst* pImage = NewHeapObject<CImageInst>();
    uint32_t nBlockCount = 0;
    bool bOk = pImage != nullptr && reader.Read(pImage->m_nKind) && reader.Read(pImage->m_nValue) &&
               reader.Read(nBlockCount) && reader.SkipReserved(kReservedImageSlots);
    for (uint32_t nBlock = 0; bOk && nBlock < nBlockCount; ++nBlock) {
      CImageDataInst* pBlock = NewHeapObject<CImageDataInst>();
      uint32_t nOffset = 0;
      bOk = pBlock != nullptr && reader.Read(pBlock->m_nFormat) && reader.Read(pBlock->m_nValue) &&
            reader.Read(pBlock->m_nWidth) && reader.Read(pBlock->m_nHeight) && reader.Read(pBlock->m_nPitch) &&
            reader.Read(pBlock->m_nCompression) && reader.Read(nOffset) && reader.Read(pBlock->m_nDataSize) &&
            reader.Read(pBlock->m_nUnpackedSize) && reader.SkipReserved(kReservedBlockSlots);
      // The block's data must lie inside the file.
      bOk = bOk && static_cast<uint64_t>(nOffset) + pBlock->m_nDataSize <= nSize;
      if (bOk) {
        pBlock->m_pData = pData + nOffset;
        pBlock->Unpack(nullptr, 0);  // a block that fails stays listed without pixels
        pBlock->m_pData = nullptr;
        pBlock->m_nDataSize = 0;
        bOk = AddOwned(pImage->m_Blocks, pBlock);
      } else {
        DropObject(pBlock);
      }
    }
    if (!bOk || !AddOwned(m_Images, pImage)) {
      if (!bOk)
        DropObject(pImage);
      Clear();
      return false;
    }
  }
  return true;
}

CKivImageDataFormat::CImageDataInst* CKivImageDataFormat::FindImageData() const {
  for (const CKivCollectionList::CElem* pImageElem = m_Images.GetHeadElem(); pImageElem != nullptr;
       pImageElem = pImageElem->m_pNext) {
    const auto* pImage = static_cast<const CImageInst*>(pImageElem->m_pObject);
    if (pImage->m_nKind != kImageKindTexture)
      continue;
    for (const CKivCollectionList::CElem* pBlockElem = pImage->m_Blocks.GetHeadElem(); pBlockElem != nullptr;
         pBlockElem = pBlockElem->m_pNext) {
      auto* pBlock = static_cast<CImageDataInst*>(pBlockElem->m_pObject);
      if (pBlock->m_nFormat == 0)
        return pBlock;
    }
  }
  return nullptr;
}
