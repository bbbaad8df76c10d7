// The image-data container: header and record reading, bounds checks, unpacking and the finder.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <vector>

#include "Src/graphics/KivImageDataFormat.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Describes one block record for BuildFile. The defaults give a 1 x 1 image with a 4-byte pitch
// and compression 1, which the tests use for stored data. A negative nOffsetOverride means the
// block's real position in the file is used.
struct BlockSpec {
  uint32_t nFormat = 0;
  uint32_t nWidth = 1;
  uint32_t nHeight = 1;
  uint32_t nPitch = 4;
  uint32_t nCompression = 1;
  Bytes data;                  // as stored in the file
  uint32_t nUnpackedSize = 0;  // 0: the stored size
  int64_t nOffsetOverride = -1;
};

// nKind is written first in the image entry; the finder only takes blocks from kind 1 images.
struct ImageSpec {
  uint32_t nKind = 1;
  std::vector<BlockSpec> blocks;
};

// Writes n little-endian: 0x0A0B0C0D becomes the bytes 0D 0C 0B 0A at nAt onwards. The caller must
// already have room for four bytes.
void Put32(Bytes& bytes, size_t nAt, uint32_t n) {
  for (int i = 0; i < 4; ++i)
    bytes[nAt + static_cast<size_t>(i)] = static_cast<uint8_t>(n >> (8 * i));
}
void Append32(Bytes& bytes, uint32_t n) {
  bytes.resize(bytes.size() + 4);
  Put32(bytes, bytes.size() - 4, n);
}

// Header, image entries, then every block's data in order.
Bytes BuildFile(const std::vector<ImageSpec>& images) {
  // The header is 64 bytes. The text goes at the start, the three header values at 32, 36 and 40,
  // and the image count at 44.
  Bytes file(64, 0);
  std::memcpy(file.data(), "KID test header", 15);
  Put32(file, 32, 11);
  Put32(file, 36, 22);
  Put32(file, 40, 33);
  Put32(file, 44, static_cast<uint32_t>(images.size()));
  // Each block's offset field is remembered here, because the data positions are only known once
  // every record has been written.
  std::vector<size_t> offsetSlots;
  for (const ImageSpec& image : images) {
    // Each image entry is 24 bytes: kind, a constant 7, the block count and 12 zero bytes.
    Append32(file, image.nKind);
    Append32(file, 7);
    Append32(file, static_cast<uint32_t>(image.blocks.size()));
    file.resize(file.size() + 12, 0);
    for (const BlockSpec& block : image.blocks) {
      // Each block record is 48 bytes: format, a constant 5 (read back as m_nValue), width,
      // height, pitch, compression, offset, stored size, unpacked size and 12 zero bytes.
      for (uint32_t n : {block.nFormat, 5u, block.nWidth, block.nHeight, block.nPitch, block.nCompression})
        Append32(file, n);
      offsetSlots.push_back(file.size());
      Append32(file, 0);
      Append32(file, static_cast<uint32_t>(block.data.size()));
      Append32(file, block.nUnpackedSize ? block.nUnpackedSize : static_cast<uint32_t>(block.data.size()));
      file.resize(file.size() + 12, 0);
    }
  }
  size_t nSlot = 0;
  // The data is appended in the same order the records were written, so nSlot stays in step with
  // offsetSlots.
  for (const ImageSpec& image : images) {
    for (const BlockSpec& block : image.blocks) {
      // Without an override, the offset is the file size before the data is appended. For one
      // image with one block that is 64 + 24 + 48 = 136.
      const uint32_t nOffset = block.nOffsetOverride >= 0 ? static_cast<uint32_t>(block.nOffsetOverride)
                                                          : static_cast<uint32_t>(file.size());
      Put32(file, offsetSlots[nSlot++], nOffset);
      file.insert(file.end(), block.data.begin(), block.data.end());
    }
  }
  return file;
}

Bytes Compress(const Bytes& raw) {
  // zlib's compress writes at most compressBound bytes, and out is then cut to the length it
  // reports.
  uLongf nSize = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(nSize);
  EXPECT_EQ(compress(out.data(), &nSize, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
  out.resize(nSize);
  return out;
}

// Walks to image nImage and returns an empty list if there are fewer images. Otherwise it returns
// that image's block pointers in list order.
std::vector<CKivImageDataFormat::CImageDataInst*> BlocksOf(const CKivImageDataFormat& container, int nImage) {
  const CKivCollectionList::CElem* pElem = container.m_Images.GetHeadElem();
  for (int i = 0; i < nImage && pElem; ++i)
    pElem = pElem->m_pNext;
  std::vector<CKivImageDataFormat::CImageDataInst*> blocks;
  if (!pElem)
    return blocks;
  const auto* pImage = static_cast<const CKivImageDataFormat::CImageInst*>(pElem->m_pObject);
  for (const CKivCollectionList::CElem* p = pImage->m_Blocks.GetHeadElem(); p; p = p->m_pNext)
    blocks.push_back(static_cast<CKivImageDataFormat::CImageDataInst*>(p->m_pObject));
  return blocks;
}

const Bytes kPixels = {1, 2, 3, 4, 5, 6, 7, 8};  // two 32-bit pixels

TEST(KivImageDataFormatTest, HeaderOnlyFilesAndEmptyImages) {
  CKivImageDataFormat container;
  Bytes file = BuildFile({});
  // 63 bytes is one short of the 64-byte header.
  EXPECT_FALSE(container.Parse(file.data(), 63));
  ASSERT_TRUE(container.Parse(file.data(), 64));
  EXPECT_EQ(container.m_nHeaderValue1, 11u);
  EXPECT_EQ(container.m_nHeaderValue3, 33u);
  EXPECT_EQ(container.m_nImageCount, 0u);
  EXPECT_EQ(container.FindImageData(), nullptr);
  EXPECT_FALSE(container.Parse(nullptr, 64));

  // An image with no blocks is still listed, and the finder finds nothing in it.
  file = BuildFile({ImageSpec{1, {}}});
  ASSERT_TRUE(container.Parse(file.data(), static_cast<uint32_t>(file.size())));
  EXPECT_EQ(container.m_Images.GetCount(), 1);
  EXPECT_TRUE(BlocksOf(container, 0).empty());
  EXPECT_EQ(container.FindImageData(), nullptr);
}

TEST(KivImageDataFormatTest, ThreeBlocksStoredAndZlibInFileOrder) {
  const Bytes raw = {9, 9, 9, 9, 8, 8, 8, 8, 7, 7, 7, 7, 6, 6, 6, 6};
  // Stored data is 2 pixels x 4 bytes in an 8-byte pitch, one row. The zlib block unpacks to pitch
  // 8 x height 2 = 16 bytes, and the third is 2 rows of pitch 4 = 8 bytes.
  BlockSpec stored{0, 2, 1, 8, 1, kPixels};
  BlockSpec zlib{0x5000100, 4, 2, 8, 2, Compress(raw), static_cast<uint32_t>(raw.size())};
  BlockSpec third{0x3000103, 1, 2, 4, 1, kPixels};
  const Bytes file = BuildFile({ImageSpec{1, {stored, zlib, third}}});
  CKivImageDataFormat container;
  ASSERT_TRUE(container.Parse(file.data(), static_cast<uint32_t>(file.size())));
  const auto blocks = BlocksOf(container, 0);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0]->m_nFormat, 0u);
  EXPECT_EQ(blocks[1]->m_nFormat, 0x5000100u);
  EXPECT_EQ(blocks[2]->m_nFormat, 0x3000103u);
  EXPECT_EQ(blocks[1]->m_nWidth, 4u);
  EXPECT_EQ(blocks[1]->m_nValue, 5u);
  // A stored block's pixels are the file's own bytes; a zlib block's are a buffer of its own.
  ASSERT_NE(blocks[0]->m_pPixels, nullptr);
  EXPECT_GE(blocks[0]->m_pPixels, file.data());
  EXPECT_LT(blocks[0]->m_pPixels, file.data() + file.size());
  EXPECT_EQ(std::memcmp(blocks[0]->m_pPixels, kPixels.data(), kPixels.size()), 0);
  ASSERT_NE(blocks[1]->m_pPixels, nullptr);
  EXPECT_EQ(std::memcmp(blocks[1]->m_pPixels, raw.data(), raw.size()), 0);
  // The third block is stored, so its unpacked size is its stored size of 8.
  EXPECT_EQ(blocks[2]->m_nUnpackedSize, 8u);
  for (const auto* pBlock : blocks) {
    EXPECT_EQ(pBlock->m_pData, nullptr);  // parse-time pointers are cleared
    EXPECT_EQ(pBlock->m_nDataSize, 0u);
  }
  // The first block has format 0 in a kind 1 image, so the finder takes it.
  EXPECT_EQ(container.FindImageData(), blocks[0]);

  // Unpacking again into a caller's buffer uses that buffer.
  const Bytes compressed = Compress(raw);
  // This block is set up by hand, as a parsed block would be before unpacking, with m_pData
  // pointing at the compressed stream.
  CKivImageDataFormat::CImageDataInst block;
  block.m_nCompression = 2;
  block.m_nWidth = 4;
  block.m_nHeight = 2;
  block.m_nPitch = 8;
  block.m_nFormat = 0x5000100;
  block.m_nUnpackedSize = 16;
  block.m_pData = compressed.data();
  block.m_nDataSize = static_cast<uint32_t>(compressed.size());
  uint8_t aBuffer[16] = {};
  // 16 bytes is exactly pitch 8 x height 2, so the caller's buffer is used.
  ASSERT_TRUE(block.Unpack(aBuffer, sizeof(aBuffer)));
  EXPECT_EQ(block.m_pPixels, aBuffer);
  // The last unpacked byte is the last byte of raw, which is 6.
  EXPECT_EQ(aBuffer[15], 6);
  ASSERT_TRUE(block.Unpack(aBuffer, 15));  // too small: a buffer of its own
  EXPECT_NE(block.m_pPixels, aBuffer);

  // Clear empties the image list and resets the header values to 0.
  container.Clear();
  EXPECT_EQ(container.m_Images.GetCount(), 0);
  EXPECT_EQ(container.m_nHeaderValue1, 0u);
}

TEST(KivImageDataFormatTest, BadBlocksStayListedWithoutPixels) {
  const Bytes raw(16, 0x5A);
  Bytes damaged = Compress(raw);
  damaged[damaged.size() / 2] ^= 0xFF;
  damaged[damaged.size() - 1] ^= 0xFF;  // the checksum, at least, is wrong
  struct Case {
    const char* pszWhat;
    BlockSpec block;
  };
  // Worked numbers: two rows of pitch 8 need 16 stored bytes where only 8 are given; a row of
  // width 2 at 4 bytes is 8, longer than pitch 4; and the second case inflates 16 bytes into a
  // claimed 8.
  const Case cases[] = {
      {"damaged zlib stream", {0, 2, 2, 8, 2, damaged, 16}},
      {"stream longer than the unpacked size", {0, 2, 1, 8, 2, Compress(raw), 8}},
      {"unknown compression", {0, 2, 1, 8, 3, kPixels}},
      {"stored data shorter than pitch x height", {0, 2, 2, 8, 1, kPixels}},
      {"pitch shorter than a row", {0, 2, 1, 4, 1, kPixels}},
      {"unpacked size beyond what deflate can give", {0, 2, 1, 8, 2, Compress(raw), 0x40000000u}},
  };
  for (const Case& c : cases) {
    // Each bad block comes first, with a good stored block after it, so parsing must go on past
    // the bad one.
    const Bytes file = BuildFile({ImageSpec{1, {c.block, BlockSpec{0, 2, 1, 8, 1, kPixels}}}});
    CKivImageDataFormat container;
    ASSERT_TRUE(container.Parse(file.data(), static_cast<uint32_t>(file.size()))) << c.pszWhat;
    const auto blocks = BlocksOf(container, 0);
    ASSERT_EQ(blocks.size(), 2u) << c.pszWhat;
    EXPECT_EQ(blocks[0]->m_pPixels, nullptr) << c.pszWhat;
    EXPECT_NE(blocks[1]->m_pPixels, nullptr) << c.pszWhat;
    EXPECT_EQ(container.FindImageData(), blocks[0]) << c.pszWhat;  // the loader sees no pixels and fails
  }
}

TEST(KivImageDataFormatTest, OutOfRangeDataAndShortRecordsFailAndClear) {
  CKivImageDataFormat container;
  const Bytes good = BuildFile({ImageSpec{1, {BlockSpec{0, 2, 1, 8, 1, kPixels}}}});
  ASSERT_TRUE(container.Parse(good.data(), static_cast<uint32_t>(good.size())));

  BlockSpec outside{0, 2, 1, 8, 1, kPixels};
  outside.nOffsetOverride = 0xFFFFFFF0;  // offset + size wraps in 32 bits
  // The three inputs are the wrapping offset, the good file one byte short so its data ends past
  // the file, and a cut at 108 bytes. The 108 bytes are the header, one image entry and 20 of the
  // 48 bytes of a block record.
  for (const Bytes& bad : {BuildFile({ImageSpec{1, {outside}}}), Bytes(good.begin(), good.end() - 1),
                           Bytes(good.begin(), good.begin() + 64 + 24 + 20)}) {
    EXPECT_FALSE(container.Parse(bad.data(), static_cast<uint32_t>(bad.size())));
    EXPECT_EQ(container.m_Images.GetCount(), 0);  // the earlier images went too
    EXPECT_EQ(container.m_nImageCount, 0u);
  }
  // A count far beyond the data ends at the end of the data.
  Bytes lying = good;
  // The image count at offset 44 claims 0xFFFFFFFF images.
  Put32(lying, 44, 0xFFFFFFFFu);
  EXPECT_FALSE(container.Parse(lying.data(), static_cast<uint32_t>(lying.size())));
}

TEST(KivImageDataFormatTest, FinderTakesTheFirstDefaultFormatBlockOfAKindOneImage) {
  const BlockSpec plain{0, 2, 1, 8, 1, kPixels};
  const BlockSpec other{0x3000103, 1, 1, 4, 1, kPixels};
  // The kind 0 image's block is not taken, and the second image has only a non-default format. The
  // finder must skip both and take the second block of the third image.
  const Bytes file = BuildFile({ImageSpec{0, {plain}}, ImageSpec{1, {other}}, ImageSpec{1, {other, plain}}});
  CKivImageDataFormat container;
  ASSERT_TRUE(container.Parse(file.data(), static_cast<uint32_t>(file.size())));
  EXPECT_EQ(container.FindImageData(), BlocksOf(container, 2)[1]);

  const Bytes none = BuildFile({ImageSpec{0, {plain}}, ImageSpec{1, {other}}});
  ASSERT_TRUE(container.Parse(none.data(), static_cast<uint32_t>(none.size())));
  EXPECT_EQ(container.m_Images.GetCount(), 5);  // a second parse appends
  // After Clear, only the two images of none are listed, and neither is a kind 1 image with a
  // format 0 block.
  container.Clear();
  ASSERT_TRUE(container.Parse(none.data(), static_cast<uint32_t>(none.size())));
  EXPECT_EQ(container.FindImageData(), nullptr);
}

}  // namespace
