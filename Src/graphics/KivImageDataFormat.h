// The image-data container (.kid): images made of pixel blocks, stored plainly or zlib-compressed.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionList.h"
#include "Src/core/KivObject.h"
#include "Src/core/KivStringX.h"
#include "Src/graphics/KivPixelFormat.h"

// Parses a container from bytes the caller keeps: a stored block's pixels point into those bytes
// and stay valid only while the caller keeps them; a zlib block's pixels are a buffer of its own,
// freed when the block goes (Clear or the destructor).
class CKivImageDataFormat : public CKivObject {
public:
  // Compression codes of a block.
  static constexpr uint32_t kCompressionStored = 1;
  static constexpr uint32_t kCompressionZlib = 2;
  // The image kind the texture loader takes.
  static constexpr uint32_t kImageKindTexture = 1;

  // One pixel array of a given format, size and pitch.
  class CImageDataInst : public CKivObject {
  public:
    CImageDataInst() = default;
    ~CImageDataInst() override;
    CImageDataInst(const CImageDataInst&) = delete;
    CImageDataInst& operator=(const CImageDataInst&) = delete;
    const CKivString* GetClassName() const override;

    // Fills m_pPixels from the stored data. A zlib block inflates into pBuffer when it holds the
    // unpacked size, else into a buffer of its own. False (and no pixels) for an unknown
    // compression, a damaged or too long stream, or data too short for pitch x height.
    bool Unpack(uint8_t* pBuffer, uint32_t nBufferSize);

    KivPixelFormat m_nFormat = 0;  // 0 stands for the default 0x2000100
    uint32_t m_nValue = 0;
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
    uint32_t m_nPitch = 0;  // bytes from one row to the next
    uint32_t m_nCompression = 0;
    uint32_t m_nUnpackedSize = 0;
    const uint8_t* m_pPixels = nullptr;  // null until unpacked
    // The block's bytes inside the file while it is parsed; cleared once unpacked.
    const uint8_t* m_pData = nullptr;
    uint32_t m_nDataSize = 0;

  private:
    void FreeOwnPixels();

    uint8_t* m_pOwnPixels = nullptr;  // the inflated buffer this block allocated
  };

  // One image: a kind and its blocks, in file order.
  class CImageInst : public CKivObject {
  public:
    CImageInst() = default;
    const CKivString* GetClassName() const override;

    uint32_t m_nKind = 0;
    uint32_t m_nValue = 0;
    CKivCollectionList m_Blocks;  // of CImageDataInst, owned
  };

  CKivImageDataFormat() = default;
  ~CKivImageDataFormat() override;
  CKivImageDataFormat(const CKivImageDataFormat&) = delete;
  CKivImageDataFormat& operator=(const CKivImageDataFormat&) = delete;
  const CKivString* GetClassName() const override;

  // Reads every image and block (appending to those already held). False, with the container
  // cleared, for short data, a block whose data lies outside the file, or a failed allocation. A
  // block that fails to unpack stays listed without pixels.
  bool Parse(const uint8_t* pData, uint32_t nSize);
  // The first block with format code 0 within the first image of kind 1 that has one; null when none.
  CImageDataInst* FindImageData() const;
  // Releases every image and block and zeroes the header values and the count.
  void Clear();

  uint32_t m_nHeaderValue1 = 0;
  uint32_t m_nHeaderValue2 = 0;
  uint32_t m_nHeaderValue3 = 0;
  uint32_t m_nImageCount = 0;
  CKivStringX m_xName;          // left empty by the parser
  CKivCollectionList m_Images;  // of CImageInst, owned
};
