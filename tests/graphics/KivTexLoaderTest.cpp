// Texture loaders and sources: kit formats, file flags, archive items and priorities, KID containers, KIM scripts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/core/KivStringX.h"
#include "Src/graphics/KivTexLoader.h"
#include "Src/graphics/KivTexLoaderSource.h"
#include "Src/graphics/KivTexMgr.h"
#include "platform/image/ImageFixtures.h"
#include "platform/image/KitImage.h"
#include "tests/graphics/KivTexTestHost.h"
#include "tools/rezpack/RezWriter.h"

namespace {

using kivtest::TexTest;
using Bytes = std::vector<uint8_t>;

// 3 x 2, rows from the top, with alpha.
const plat::FixturePicture kPicture{
    3, 2, {0x80FF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF102030u, 0x00000000u, 0xFFFFFFFFu}};

Bytes Png() {
  return plat::EncodePngFixture(kPicture, plat::PngFixtureKind::Rgba);
}

void Put32(Bytes& bytes, uint32_t n) {
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<uint8_t>(n >> (8 * i)));
}

// A container with one texture image of one stored block.
Bytes Kid(uint32_t nFormat, uint32_t nWidth, uint32_t nHeight, const std::vector<uint32_t>& words) {
  Bytes file(32, 0);
  for (uint32_t n : {0u, 0u, 0u, 1u, 0u, 0u, 0u, 0u})
    Put32(file, n);
  for (uint32_t n : {1u, 0u, 1u, 0u, 0u, 0u})  // kind 1, one block
    Put32(file, n);
  const uint32_t nDataAt = static_cast<uint32_t>(file.size()) + 12 * 4;
  for (uint32_t n : {nFormat, 0u, nWidth, nHeight, nWidth * 4, 1u, nDataAt, uint32_t(words.size() * 4),
                     uint32_t(words.size() * 4), 0u, 0u, 0u})
    Put32(file, n);
  EXPECT_EQ(file.size(), nDataAt);
  for (uint32_t w : words)
    Put32(file, w);
  return file;
}

class KivTexLoaderTest : public TexTest {
protected:
  CKivTex* FromMemory(const Bytes& bytes, const char* pszType, KivPixelFormat nFormat = 0xFFFFFFFFu) {
    const CKivStringX xType(pszType);
    return m_pMgr->CreateTexFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), &xType, false, nFormat, 0);
  }
  // Opens an archive of the items and points the manager at it. Each name of sNamesAs is written as the other name
  // of its pair (of the same length; names are kept in capitals): names the packer refuses, as an archive from
  // outside may hold them.
  void OpenArchive(const std::vector<std::pair<std::string, std::string>>& items,
                   const std::vector<std::pair<std::string, std::string>>& sNamesAs = {}) {
    rezpack::CRezWriter writer;
    for (const auto& [sPath, sData] : items)
      ASSERT_TRUE(writer.AddItem(sPath, sData)) << writer.GetError();
    ASSERT_TRUE(writer.Build(m_sArchive));
    for (const auto& [sName, sAs] : sNamesAs) {
      const size_t nAt = m_sArchive.find(sName);
      ASSERT_TRUE(nAt != std::string::npos && sAs.size() == sName.size()) << sName;
      m_sArchive.replace(nAt, sName.size(), sAs);
    }
    ASSERT_TRUE(m_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
    m_pMgr->SetRezSource(&m_RezSource);
  }
  void TearDown() override {
    TexTest::TearDown();
    m_RezMgr.Term();
  }

  std::string m_sArchive;
  CKivRezMgr m_RezMgr;
  CKivRezWrapRezMgr m_RezSource{&m_RezMgr};
};

TEST_F(KivTexLoaderTest, PngWithAlphaBecomesAnUprightTextureOfTheAlphaFormat) {
  CKivTex* pTex = FromMemory(Png(), ".png");
  ASSERT_NE(pTex, nullptr);
  EXPECT_EQ(pTex->GetFormat(), 0x2000102u);
  EXPECT_EQ(GetPixels(pTex), kPicture.pixels);
  // Asked for the format without alpha, the texels come out opaque.
  CKivTex* pOpaque = FromMemory(Png(), ".PNG", kKivPixelFormatXRGB8888);
  ASSERT_NE(pOpaque, nullptr);
  EXPECT_EQ(GetPixels(pOpaque)[0], 0xFFFF0000u);
}

TEST_F(KivTexLoaderTest, MemorySourcesNeedALoaderExtensionWithItsDot) {
  EXPECT_EQ(FromMemory(Png(), "png"), nullptr);
  EXPECT_EQ(FromMemory(Png(), ".tif"), nullptr);
  EXPECT_EQ(FromMemory(Bytes{'j', 'u', 'n', 'k'}, ".png"), nullptr);
  EXPECT_EQ(m_pMgr->GetTexList().GetCount(), 0);
}

TEST_F(KivTexLoaderTest, FileLoadsKeepTheirFlags) {
  const Bytes png = Png();
  const std::string sPath = m_TempDir.WriteFile("Pics/Tree.PNG", std::string(png.begin(), png.end()));
  CKivTex* pTex = m_pMgr->CreateTexFromFile(sPath.c_str(), 0xFFFFFFFFu, KivTexFlagNeverPurge);
  ASSERT_NE(pTex, nullptr);
  EXPECT_EQ(pTex->GetTexFlags(), KivTexFlagNeverPurge);
  EXPECT_EQ(m_pMgr->FreeTexMemory(1000, 0, 0, INT64_MAX, INT32_MAX, INT64_MIN, INT64_MAX), 0);
  EXPECT_EQ(m_pMgr->CreateTexFromFile(m_TempDir.Path("missing.png").c_str(), 0, 0), nullptr);
  EXPECT_EQ(m_pMgr->CreateTexFromFile(m_TempDir.Path("noext").c_str(), 0, 0), nullptr);
}

TEST_F(KivTexLoaderTest, ArchiveItemAttributesGivePriorityAndDisplayModeFlag) {
  const struct {
    int32_t nAttr, nPriority;
  } kPriorities[] = {{0, -500}, {1, 0}, {2, 500}, {3, 1000}, {7, 1000}, {-2, -500}};
  for (const auto& c : kPriorities)
    EXPECT_EQ(Kiv_TexPriorityFromAttr(c.nAttr), c.nPriority) << c.nAttr;

  const Bytes png = Png();
  OpenArchive({{"ART/TREE.PNG", std::string(png.begin(), png.end())}, {"ART/EMPTY.PNG", ""}});
  CKivRezItem* pItem = m_RezMgr.GetRootDir()->FindItemByPath("art/tree.png");
  ASSERT_NE(pItem, nullptr);
  pItem->SetAttrValue(3);
  pItem->SetAttrFlags(1);
  CKivTex* pTex = m_pMgr->CreateTexFromRezItem(pItem, 0, 0, nullptr);
  ASSERT_NE(pTex, nullptr);
  EXPECT_EQ(pTex->GetPriority(), 1000);
  EXPECT_EQ(pTex->GetTexFlags(), KivTexFlagDisplayModeOnly);
  EXPECT_STREQ(pTex->GetSource()->GetName()->GetText(), "art/tree.png");

  // By path, without extension: any image of that name.
  CKivTex* pByPath = m_pMgr->CreateTexFromRezItem(&m_RezMgr, "Art\\Tree", 0, 0);
  ASSERT_NE(pByPath, nullptr);
  EXPECT_EQ(GetPixels(pByPath), kPicture.pixels);

  // An empty item fails without a read.
  CKivRezItem* pEmpty = m_RezMgr.GetRootDir()->FindItemByPath("art/empty.png");
  ASSERT_NE(pEmpty, nullptr);
  CKivTex* pBare = m_pMgr->CreateTex();
  EXPECT_FALSE(m_pMgr->FindLoader(".png")->LoadTexFromRez(&pBare, pEmpty, 0, 0));
  EXPECT_FALSE(pEmpty->HasCachedData());
  pBare->Release();
}

TEST_F(KivTexLoaderTest, ArchiveLoadsUseTheLoadBufferAndGiveItBack) {
  const Bytes png = Png();
  m_pMgr.reset();
  m_pMgr = std::make_unique<CKivTexMgrD3DWin>();
  m_pMgr->SetLoadBufferSize(64 * 1024);
  ASSERT_TRUE(m_pMgr->Init(&m_Host, kKivTexMgrInitScratchBuffers));
  OpenArchive({{"ART/TREE.PNG", std::string(png.begin(), png.end())}});
  CKivRezItem* pItem = m_RezMgr.GetRootDir()->FindItemByPath("art/tree.png");
  CKivTex* pTex = m_pMgr->CreateTexFromRezItem(pItem, 0, 0, nullptr);
  ASSERT_NE(pTex, nullptr);
  EXPECT_EQ(GetPixels(pTex), kPicture.pixels);
  CKivTex* pBare = m_pMgr->CreateTex();
  EXPECT_TRUE(m_pMgr->FindLoader(".png")->LoadTexFromRez(&pBare, nullptr, "art/tree.png", 0, 0));
  EXPECT_FALSE(m_pMgr->GetLoadBuffer()->IsInUse());
  pBare->Release();
}

TEST_F(KivTexLoaderTest, ArchivePicturesAreMadeAndDecodedOnFirstUseAsALoadAtOnceMakesThem) {
  struct Case {
    const char* pszPath;
    plat::PngFixtureKind eKind;
    KivPixelFormat nFormat;
  };
  const Case kCases[] = {{"art/rgba.png", plat::PngFixtureKind::Rgba, kKivPixelFormatARGB8888},
                         {"art/rgb.png", plat::PngFixtureKind::Rgb, kKivPixelFormatXRGB8888},
                         {"art/grey.png", plat::PngFixtureKind::GrayAlpha, kKivPixelFormatARGB8888},
                         {"art/palette.png", plat::PngFixtureKind::PaletteWithTrns, kKivPixelFormatARGB8888}};
  std::vector<std::pair<std::string, std::string>> items;
  for (const Case& c : kCases) {
    const Bytes png = plat::EncodePngFixture(kPicture, c.eKind);
    items.emplace_back(c.pszPath, std::string(png.begin(), png.end()));
  }
  // A good header over damaged pixel data: only a decode finds it.
  Bytes damaged = Png();
  const std::string sPng(damaged.begin(), damaged.end());
  const size_t nIdat = sPng.find("IDAT");
  ASSERT_NE(nIdat, std::string::npos);
  for (size_t i = nIdat + 4; i < damaged.size() - 12; ++i)
    damaged[i] ^= 0x5A;
  // The archive's names are outside text: one holding a line feed and a terminal's escape is logged escaped. (Its
  // first letter keeps it first in the folder's sorted order, before the name is changed and after.) A line feed
  // parts names in a path, so the items are found by their names in their folder.
  const std::pair<const char*, const char*> kDamaged[] = {{"DAMAGED", "art/damaged.png"},
                                                          {"A\n\x1BQED", "art/a\\n\\x1Bqed.png"}};
  items.emplace_back("art/damaged.png", std::string(damaged.begin(), damaged.end()));
  items.emplace_back("art/a00qed.png", std::string(damaged.begin(), damaged.end()));
  OpenArchive(items, {{"A00QED", kDamaged[1].first}});

  for (const bool bOnFirstUse : {true, false}) {
    SCOPED_TRACE(bOnFirstUse);
    m_pMgr->SetDecodeOnFirstUse(bOnFirstUse);
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.pszPath);
      const int64_t nMemoryBefore = m_pMgr->GetTexMemoryInUse();
      CKivTex* pTex = m_pMgr->CreateTexFromRezItem(m_RezMgr.GetRootDir()->FindItemByPath(c.pszPath), 0, 0, nullptr);
      ASSERT_NE(pTex, nullptr);
      EXPECT_TRUE(pTex->IsLoaded());
      EXPECT_EQ(pTex->GetXSizeInt(), 3);
      EXPECT_EQ(pTex->GetYSizeInt(), 2);
      EXPECT_EQ(pTex->GetFormat(), c.nFormat);
      // Waiting, it holds no device memory; at first use it is what a load at once makes.
      EXPECT_EQ(m_pMgr->GetTexMemoryInUse() == nMemoryBefore, bOnFirstUse);
      std::vector<uint32_t> expected = kPicture.pixels;
      if (c.nFormat == kKivPixelFormatXRGB8888)
        for (uint32_t& w : expected)
          w |= 0xFF000000u;
      if (c.eKind == plat::PngFixtureKind::GrayAlpha)
        for (uint32_t& w : expected)
          w = (w & 0xFF000000u) | ((w >> 8 & 0xFFu) * 0x010101u);
      EXPECT_EQ(GetPixels(pTex), expected);
      EXPECT_GT(m_pMgr->GetTexMemoryInUse(), nMemoryBefore);
    }
    // Damage in the pixel data: refused at once, or found at first use, where the picture stays clear and the
    // log says which one failed.
    for (const auto& [pszName, pszShown] : kDamaged) {
      SCOPED_TRACE(pszShown);
      TakeLog();
      CKivRezItem* pItem = m_RezMgr.GetRootDir()->FindDir("art")->FindItemInDir(PackTypeCode("png"), pszName);
      ASSERT_NE(pItem, nullptr);
      CKivTex* pDamaged = m_pMgr->CreateTexFromRezItem(pItem, 0, 0, nullptr);
      if (!bOnFirstUse) {
        EXPECT_EQ(pDamaged, nullptr);
        continue;
      }
      ASSERT_NE(pDamaged, nullptr);
      EXPECT_EQ(GetPixels(pDamaged), std::vector<uint32_t>(6, 0u));
      const std::string sLog = TakeLog();
      EXPECT_NE(sLog.find("CKivTexD3DWin: the picture " + std::string(pszShown) + " could not be decoded\n"),
                std::string::npos)
          << sLog;
      EXPECT_EQ(sLog.find("\n\\x1Bqed"), std::string::npos) << "a line of the name's own";
    }
  }
}

TEST_F(KivTexLoaderTest, ADecodedArchivePictureLetsItsPixelsGoOnlyWhileItCanMakeThemAgainAsTheyAre) {
  const Bytes png = Png();
  OpenArchive({{"art/a.png", std::string(png.begin(), png.end())}});
  CKivRezItem* pItem = m_RezMgr.GetRootDir()->FindItemByPath("art/a.png");
  ASSERT_NE(pItem, nullptr);
  m_pMgr->SetDecodeOnFirstUse(true);
  const int64_t nMemoryBefore = m_pMgr->GetTexMemoryInUse();
  CKivTex* pTex = m_pMgr->CreateTexFromRezItem(pItem, 0, 0, nullptr);
  ASSERT_NE(pTex, nullptr);
  // Still waiting for its first use, it holds nothing to let go.
  EXPECT_FALSE(pTex->ReleasePixels());
  // Decoded and only read since: it lets go, waits again, and its next use decodes the same picture; again.
  for (int nRound = 0; nRound < 2; ++nRound) {
    EXPECT_EQ(GetPixels(pTex), kPicture.pixels) << nRound;
    EXPECT_GT(m_pMgr->GetTexMemoryInUse(), nMemoryBefore);
    EXPECT_TRUE(pTex->ReleasePixels()) << nRound;
    EXPECT_TRUE(pTex->HasPendingFill());
    EXPECT_TRUE(pTex->IsCreated());
    EXPECT_EQ(pTex->GetXSizeInt(), 3);
    EXPECT_EQ(m_pMgr->GetTexMemoryInUse(), nMemoryBefore);
  }

  // Pixels written since their decode are the texture's own: they stay.
  std::vector<uint32_t> written = kPicture.pixels;
  written[0] = 0xFF123456u;
  SetPixels(pTex, written);
  EXPECT_FALSE(pTex->ReleasePixels());
  EXPECT_EQ(GetPixels(pTex), written);
  // So do a picture that may never be purged, and one made blank.
  CKivTex* pKept = m_pMgr->CreateTexFromRezItem(pItem, 0, KivTexFlagNeverPurge, nullptr);
  ASSERT_NE(pKept, nullptr);
  EXPECT_EQ(GetPixels(pKept), kPicture.pixels);
  EXPECT_FALSE(pKept->ReleasePixels());
  CKivTex* pBlank = MakeTex(3, 2, kPicture.pixels);
  ASSERT_NE(pBlank, nullptr);
  EXPECT_FALSE(pBlank->ReleasePixels());

  // Once its archive is closed the item cannot be read again: the decoded picture keeps its pixels.
  CKivTex* pLast = m_pMgr->CreateTexFromRezItem(pItem, 0, 0, nullptr);
  ASSERT_NE(pLast, nullptr);
  EXPECT_EQ(GetPixels(pLast), kPicture.pixels);
  m_RezMgr.CloseAll();
  EXPECT_FALSE(pLast->ReleasePixels());
  EXPECT_EQ(GetPixels(pLast), kPicture.pixels);
}

// The file's CRC-32 of a PNG chunk (type and data).
uint32_t ChunkCrc(const Bytes& bytes, size_t nFrom, size_t nTo) {
  uint32_t nCrc = 0xFFFFFFFFu;
  for (size_t i = nFrom; i < nTo; ++i) {
    nCrc ^= bytes[i];
    for (int k = 0; k < 8; ++k)
      nCrc = (nCrc >> 1) ^ (0xEDB88320u & (0u - (nCrc & 1u)));
  }
  return ~nCrc;
}

// The PNG with a text chunk of nTextBytes after its header chunk, so that its header runs that much longer.
Bytes WithLongHeader(const Bytes& png, size_t nTextBytes) {
  constexpr size_t kAfterIhdr = 8 + 25;
  Bytes chunk;
  for (int i = 3; i >= 0; --i)
    chunk.push_back(static_cast<uint8_t>(nTextBytes >> (8 * i)));
  for (const char c : std::string("tEXtComment"))
    chunk.push_back(static_cast<uint8_t>(c));
  chunk.push_back(0);
  chunk.resize(8 + nTextBytes, 'x');
  const uint32_t nCrc = ChunkCrc(chunk, 4, chunk.size());
  for (int i = 3; i >= 0; --i)
    chunk.push_back(static_cast<uint8_t>(nCrc >> (8 * i)));
  Bytes out(png.begin(), png.begin() + kAfterIhdr);
  out.insert(out.end(), chunk.begin(), chunk.end());
  out.insert(out.end(), png.begin() + kAfterIhdr, png.end());
  return out;
}

TEST_F(KivTexLoaderTest, LongArchivePicturesAreMadeOnFirstUseFromTheirStartOrWhole) {
  // A large picture whose header the start of the item holds, and the small one behind a header longer than
  // that start: each is made at its shape and decodes on first use to its pixels.
  plat::FixturePicture large{160, 120, {}};
  uint32_t nNoise = 1;
  for (int i = 0; i < large.nWidth * large.nHeight; ++i) {
    nNoise = nNoise * 1103515245u + 12345u;
    large.pixels.push_back(0xFF000000u | nNoise >> 8);
  }
  const Bytes largePng = plat::EncodePngFixture(large, plat::PngFixtureKind::Rgb);
  ASSERT_GT(largePng.size(), 16u * 1024u);
  const Bytes longHeader = WithLongHeader(Png(), 6000);
  ASSERT_EQ(FromMemory(longHeader, ".png") != nullptr, true);
  OpenArchive({{"art/large.png", std::string(largePng.begin(), largePng.end())},
               {"art/long.png", std::string(longHeader.begin(), longHeader.end())}});
  m_pMgr->SetDecodeOnFirstUse(true);
  const int64_t nMemoryBefore = m_pMgr->GetTexMemoryInUse();
  CKivTex* pLarge = m_pMgr->CreateTexFromRezItem(m_RezMgr.GetRootDir()->FindItemByPath("art/large.png"), 0, 0, nullptr);
  CKivTex* pLong = m_pMgr->CreateTexFromRezItem(m_RezMgr.GetRootDir()->FindItemByPath("art/long.png"), 0, 0, nullptr);
  ASSERT_NE(pLarge, nullptr);
  ASSERT_NE(pLong, nullptr);
  EXPECT_EQ(m_pMgr->GetTexMemoryInUse(), nMemoryBefore);
  EXPECT_EQ(pLarge->GetXSizeInt(), 160);
  EXPECT_EQ(pLarge->GetYSizeInt(), 120);
  EXPECT_EQ(pLarge->GetFormat(), kKivPixelFormatXRGB8888);
  EXPECT_EQ(pLong->GetXSizeInt(), 3);
  EXPECT_EQ(pLong->GetYSizeInt(), 2);
  EXPECT_EQ(pLong->GetFormat(), kKivPixelFormatARGB8888);
  EXPECT_EQ(GetPixels(pLarge), large.pixels);
  EXPECT_EQ(GetPixels(pLong), kPicture.pixels);
}

TEST_F(KivTexLoaderTest, KidFillsAKitImageOfTheContainersSize) {
  // The container's texture block (format code 0: the 32-bit word layout) sets the size; its rows are stored
  // from the bottom, as the kit keeps them, and its colour bytes go over unchanged.
  CKivTex* pTex = FromMemory(Kid(0, 2, 2, {0x80102030u, 0xFF405060u, 0x11223344u, 0x55667788u}), ".kid");
  ASSERT_NE(pTex, nullptr);
  EXPECT_EQ(pTex->GetXSizeInt(), 2);
  EXPECT_EQ(pTex->GetYSizeInt(), 2);
  EXPECT_EQ(pTex->GetFormat(), kKivPixelFormatXRGB8888);
  EXPECT_EQ(GetPixels(pTex), (std::vector<uint32_t>{0xFF223344u, 0xFF667788u, 0xFF102030u, 0xFF405060u}));
}

TEST_F(KivTexLoaderTest, KidFailuresLeaveNothing) {
  Bytes noTexture = Kid(0, 1, 1, {0});
  noTexture[64] = 2;  // image kind 2: no texture image in the container
  EXPECT_EQ(FromMemory(noTexture, ".kid"), nullptr);
  EXPECT_EQ(FromMemory(Kid(0x2000102, 1, 1, {0}), ".kid"), nullptr);  // no block of format code 0
  Bytes truncated = Kid(0, 2, 2, {1, 2, 3, 4});
  truncated.resize(truncated.size() - 1);
  EXPECT_EQ(FromMemory(truncated, ".kid"), nullptr);
  EXPECT_EQ(FromMemory(Bytes(40, 0), ".kid"), nullptr);
  EXPECT_EQ(m_pMgr->GetTexList().GetCount(), 0);
}

bool FakeScript(CKivRez*, const uint8_t* pBytes, uint32_t nSize, plat::KitImage* pImage, int32_t nArg, int32_t nBpp,
                void*, void*, int32_t nDepth) {
  return nArg == 9 && nBpp == 24 && nDepth == 0 && nSize == 4 && std::memcmp(pBytes, "draw", 4) == 0 &&
         pImage->Create(3, 2, 24, 0);
}

TEST_F(KivTexLoaderTest, KimNeedsItsInterpreterAndSources) {
  const Bytes script{'d', 'r', 'a', 'w'};
  EXPECT_EQ(FromMemory(script, ".kim"), nullptr);
  Kiv_SetImageScriptRunner(&FakeScript);
  EXPECT_EQ(FromMemory(script, ".kim"), nullptr);  // no archive or text source yet
  int nTextSource = 0;
  m_pMgr->SetRezSource(&m_RezSource);
  m_pMgr->SetScriptTextSource(&nTextSource);
  CKivTex* pTex = FromMemory(script, ".kim");
  Kiv_SetImageScriptRunner(nullptr);
  ASSERT_NE(pTex, nullptr);
  EXPECT_EQ(pTex->GetXSizeInt(), 3);
  EXPECT_EQ(pTex->GetFormat(), kKivPixelFormatXRGB8888);
}

TEST_F(KivTexLoaderTest, KitImageSourceChoosesTheDisplayFormatFromTheImage) {
  auto* pImage = new plat::KitImage();
  ASSERT_TRUE(pImage->Create(2, 2, 24, 0));
  CKivTex* pTex = m_pMgr->CreateTexFromCxImage(pImage, true, 0xFFFFFFFFu, 0);
  ASSERT_NE(pTex, nullptr);
  EXPECT_EQ(pTex->GetSource()->GetFormat(), kKivPixelFormatXRGB8888);
  plat::KitImage empty;
  EXPECT_EQ(m_pMgr->CreateTexFromCxImage(&empty, false, 0, 0), nullptr);
}

}  // namespace
