// Atlas textures: KAM and KAT loads sharing one master image, element offsets, locks, draw mapping and purge.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/graphics/KivImageAtlas.h"
#include "Src/graphics/KivTexAtlas.h"
#include "platform/image/ImageFixtures.h"
#include "tests/graphics/KivAtlasTestData.h"
#include "tests/graphics/KivTexTestHost.h"
#include "tools/rezpack/RezWriter.h"

namespace {

using kivtest::AtlasElemBinary;
using kivtest::AtlasElemXml;
using kivtest::AtlasMasterXml;

// A 32-bit master of this size takes 128 * 64 * 4 = 32768 bytes of texture memory, the figure
// checked in the first test.
constexpr int kMasterW = 128;
constexpr int kMasterH = 64;

// Every master pixel names its place: 0xFF00xxyy.
uint32_t MasterPixel(int x, int y) {
  // x goes in bits 8 to 15 and y in the low byte, so pixel (64, 32) is 0xFF004020. Every x below
  // 128 and y below 64 fits.
  return 0xFF000000u | (uint32_t(x) << 8) | uint32_t(y);
}

class KivTexAtlasTest : public kivtest::TexTest {
protected:
  // The archive holds items in upper case, while the tests load them with lower-case or backslash
  // paths. Element a sits at (64, 32) and is 16 x 8. Element b is binary, 8 x 4 and turned by 90.
  // Element out starts at (120, 60), and the broken master names a picture that is not in the
  // archive.
  void SetUp() override {
    TexTest::SetUp();
    plat::FixturePicture picture{kMasterW, kMasterH, {}};
    for (int y = 0; y < kMasterH; ++y)
      for (int x = 0; x < kMasterW; ++x)
        picture.pixels.push_back(MasterPixel(x, y));
    const std::vector<uint8_t> png = plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgb);
    const std::string sElems =
        "<ElemFile Name=\"atlas/a.kat\"/><ElemFile Name=\"atlas/b.kat\"/>"
        "<ElemFile Name=\"atlas/out.kat\"/>";
    rezpack::CRezWriter writer;
    writer.AddItem("ATLAS/MAIN.PNG", std::string(png.begin(), png.end()));
    writer.AddItem("ATLAS/MAIN.KAM", AtlasMasterXml("atlas/main.png", sElems));
    writer.AddItem("ATLAS/A.KAT", AtlasElemXml("atlas/main.kam", 64, 32, 16, 8));
    writer.AddItem("ATLAS/B.KAT", AtlasElemBinary("atlas/main.kam", 0, 0, 8, 4, 90, 0));
    writer.AddItem("ATLAS/OUT.KAT", AtlasElemXml("atlas/main.kam", 120, 60, 16, 16));
    writer.AddItem("BROKEN/MAIN.KAM", AtlasMasterXml("broken/missing.png", "<ElemFile Name=\"broken/e.kat\"/>"));
    writer.AddItem("BROKEN/E.KAT", AtlasElemXml("broken/main.kam", 0, 0, 4, 4));
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(m_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
    // Both the texture manager and its atlas manager get the archive before any load.
    m_pMgr->SetRezSource(&m_RezSource);
    m_pMgr->GetAtlasMgr()->SetRezMgr(&m_RezMgr);
  }
  // The base teardown runs first, so the archive is closed last.
  void TearDown() override {
    TexTest::TearDown();
    m_RezMgr.Term();
  }
  CKivTexAtlasElem* LoadElem(const char* pszPath) {
    // dynamic_cast gives null both when the load fails and when the texture is not an atlas
    // element.
    return dynamic_cast<CKivTexAtlasElem*>(m_pMgr->CreateTexFromRezItem(&m_RezMgr, pszPath, 0, 0));
  }

  std::string m_sArchive;
  CKivRezMgr m_RezMgr;
  // Declared after m_RezMgr, so the manager exists when the wrapper is built over it.
  CKivRezWrapRezMgr m_RezSource{&m_RezMgr};
};

TEST_F(KivTexAtlasTest, ElementsOfOneMasterShareOneAtlasAndOneImage) {
  CKivTexAtlasElem* pA = LoadElem("atlas/a.kat");
  CKivTexAtlasElem* pB = LoadElem("atlas/b.kat");
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pB, nullptr);
  EXPECT_EQ(pA->GetAtlas(), pB->GetAtlas());
  EXPECT_EQ(pA->GetAtlas()->GetElemCount(), 2);
  EXPECT_EQ(pA->GetXSizeInt(), 16);
  EXPECT_EQ(pA->GetTexFlags() & KivTexFlagAtlasElement, KivTexFlagAtlasElement);
  CKivTex* pImage = pA->GetAtlas()->GetInnerTex();
  EXPECT_EQ(pImage->GetPriority(), 500);
  // Two elements and one master image cost only the master's 128 * 64 * 4 bytes.
  EXPECT_EQ(m_pMgr->GetTexMemoryInUse(), kMasterW * kMasterH * 4);  // one device texture
  EXPECT_EQ(m_pMgr->GetTexList().GetCount(), 3);                    // the image and two elements

  // The same element again is the same texture, counted once more.
  const int32_t nUses = pA->GetElemDesc()->m_nUseCount;
  // Upper case and backslashes find the same element. No texture is added, and the use count rises
  // by one.
  EXPECT_EQ(LoadElem("ATLAS\\A.KAT"), pA);
  EXPECT_EQ(pA->GetElemDesc()->m_nUseCount, nUses + 1);
  EXPECT_EQ(m_pMgr->GetTexList().GetCount(), 3);
}

TEST_F(KivTexAtlasTest, ElementPixelsLieAtTheirOffsetInTheMasterImage) {
  CKivTexAtlasElem* pA = LoadElem("atlas/a.kat");
  ASSERT_NE(pA, nullptr);
  // Element coordinates are offset by (64, 32), so (15, 7) reads master (79, 39).
  EXPECT_EQ(pA->GetPixel(0, 0), MasterPixel(64, 32));
  EXPECT_EQ(pA->GetPixel(15, 7), MasterPixel(79, 39));
  ASSERT_TRUE(pA->SetPixel(1, 1, 0x12345678u, 0xFFFFFFFFu));
  EXPECT_EQ(pA->GetAtlas()->GetInnerTex()->GetPixel(65, 33), 0x12345678u);
  // A coordinate at the element's width stays inside the element: the neighbour pixel is not read.
  EXPECT_EQ(pA->GetPixel(16, 0), 0u);

  // Locked with no rectangle, an element locks its own area of the master image.
  CKivTexLock lock;
  ASSERT_TRUE(pA->LockRect(&lock, kKivTexLockReadOnly, nullptr));
  // The rectangle is left, top, right, bottom: 64 + 16 = 80 and 32 + 8 = 40.
  EXPECT_EQ(lock.m_Rect, (KivRect{64, 32, 80, 40}));
  EXPECT_EQ(lock.GetRow(0)[0], MasterPixel(64, 32));
  pA->UnlockRect(&lock);

  // An element placed partly outside its master image cannot be filled past the image's end.
  CKivTexAtlasElem* pOut = LoadElem("atlas/out.kat");
  ASSERT_NE(pOut, nullptr);
  EXPECT_EQ(pOut->GetPixel(0, 0), MasterPixel(120, 60));
  // Element out reaches x 135 and y 75, past the 128 x 64 master. FillRegion fails, the pixel is
  // unchanged, and no lock is left behind.
  EXPECT_FALSE(pOut->FillRegion(0, 0xFFFFFFFFu, nullptr));
  EXPECT_EQ(pOut->GetPixel(0, 0), MasterPixel(120, 60));
  EXPECT_FALSE(pOut->IsLocked());
}

TEST_F(KivTexAtlasTest, AdjustDrawParamsMapsOntoTheMasterImage) {
  CKivTexAtlasElem* pA = LoadElem("atlas/a.kat");
  CKivTexAtlasElem* pB = LoadElem("atlas/b.kat");
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pB, nullptr);
  float x = 10.0f, y = 20.0f, fAngle = 0.0f;
  KivRect rect{2, 2, 100, 3};
  // The rectangle is cut to the element and moved onto the master. Left is 2 + 64 = 66, top is 2 +
  // 32 = 34, right is min(100, 16) + 64 = 80 and bottom is 3 + 32 = 35. x and y each drop by 1.
  ASSERT_TRUE(CKivTexAtlasElem::AdjustDrawParams(pA, &x, &y, &rect, false, &fAngle, nullptr));
  EXPECT_EQ(rect, (KivRect{66, 34, 80, 35}));
  EXPECT_FLOAT_EQ(x, 9.0f);
  EXPECT_FLOAT_EQ(y, 19.0f);
  EXPECT_FLOAT_EQ(fAngle, 0.0f);

  // Stored turned by 90: drawn turned back, and moved down by its width when drawn unturned about 0, 0.
  x = 10.0f, y = 20.0f, fAngle = 0.0f;
  // Element b gives back its stored rectangle and an angle of 4.712389 (three quarters of a turn),
  // and y moves down by the element's width of 8.
  ASSERT_TRUE(CKivTexAtlasElem::AdjustDrawParams(pB, &x, &y, &rect, true, &fAngle, nullptr));
  EXPECT_EQ(rect, (KivRect{0, 0, 8, 4}));
  EXPECT_FLOAT_EQ(fAngle, 4.712389f);
  EXPECT_FLOAT_EQ(y, 19.0f + 8.0f);
  const float centre[2] = {4.0f, 2.0f};
  y = 20.0f, fAngle = 3.0f;
  // Given a centre, the angle loses only 1.5707964 (a quarter turn) and y keeps just the 1-pixel
  // shift.
  ASSERT_TRUE(CKivTexAtlasElem::AdjustDrawParams(pB, &x, &y, &rect, true, &fAngle, centre));
  EXPECT_FLOAT_EQ(fAngle, 3.0f - 1.5707964f);
  EXPECT_FLOAT_EQ(y, 19.0f);
}

TEST_F(KivTexAtlasTest, KamGivesTheAtlasTextureOfTheWholeImage) {
  // Loading the KAM itself gives the atlas texture, and loading it again returns the same object.
  auto* pAtlas = dynamic_cast<CKivTexAtlas*>(m_pMgr->CreateTexFromRezItem(&m_RezMgr, "atlas/main.kam", 0, 0));
  ASSERT_NE(pAtlas, nullptr);
  EXPECT_TRUE(pAtlas->IsLoaded());
  EXPECT_EQ(pAtlas->GetInnerTex()->GetPixel(3, 2), MasterPixel(3, 2));
  EXPECT_EQ(m_pMgr->CreateTexFromRezItem(&m_RezMgr, "atlas/main.kam", 0, 0), pAtlas);
  // Elements loaded afterwards build on the same atlas texture.
  CKivTexAtlasElem* pA = LoadElem("atlas/a.kat");
  ASSERT_NE(pA, nullptr);
  EXPECT_EQ(pA->GetAtlas(), pAtlas);
}

TEST_F(KivTexAtlasTest, AMissingMasterImageFailsAndIsTriedAgain) {
  // Each attempt, whether through the master or its element, ends with no master registered and no
  // texture listed. A failure is therefore not kept.
  EXPECT_EQ(m_pMgr->CreateTexFromRezItem(&m_RezMgr, "broken/main.kam", 0, 0), nullptr);
  EXPECT_EQ(m_pMgr->GetAtlasMgr()->GetMasterCount(), 0);
  EXPECT_EQ(LoadElem("broken/e.kat"), nullptr);
  EXPECT_EQ(m_pMgr->GetAtlasMgr()->GetMasterCount(), 0);
  EXPECT_EQ(m_pMgr->GetTexList().GetCount(), 0);
}

TEST_F(KivTexAtlasTest, PurgingAnElementFreesNoDeviceMemory) {
  CKivTexAtlasElem* pA = LoadElem("atlas/a.kat");
  ASSERT_NE(pA, nullptr);
  const int64_t nInUse = m_pMgr->GetTexMemoryInUse();
  // Elements sort before the master image (priority 0 against 500): the first one ends the request.
  EXPECT_EQ(m_pMgr->FreeTexMemory(4, 0, 0, INT64_MAX, INT32_MAX, INT64_MIN, INT64_MAX), 16 * 8 * 4);
  EXPECT_EQ(m_pMgr->GetTexMemoryInUse(), nInUse);
  EXPECT_EQ(pA->GetAtlas()->GetHoldingCount(), 0);
  EXPECT_TRUE(pA->IsCreated());
}

TEST_F(KivTexAtlasTest, ElementsHeldPastTheManagerGoSafely) {
  CKivTexAtlasElem* pA = LoadElem("atlas/a.kat");
  ASSERT_NE(pA, nullptr);
  pA->AddRef();
  // Destroys the manager while pA holds an extra reference. The element loses its description but
  // still reads master pixels, and Release ends it afterwards.
  m_pMgr.reset();
  EXPECT_EQ(pA->GetElemDesc(), nullptr);  // the description went with the atlas manager
  EXPECT_EQ(pA->GetPixel(0, 0), MasterPixel(64, 32));
  pA->Release();
}

}  // namespace
