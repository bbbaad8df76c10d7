// A scene for image, sprite and animation tests: a display over the recording device, the scene's image,
// sound and animation managers, an in-memory archive and a logic template.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/runtime/AniMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Page.h"
#include "Src/runtime/SoundMgr.h"
#include "platform/image/ImageFixtures.h"
#include "tests/graphics/KivDisplayTestFixture.h"
#include "tools/rezpack/RezWriter.h"

namespace kivtest {

// A page of the given kind over a texture of the test's own, so copies into it can be read back.
class TestPage : public CPage {
public:
  TestPage(CKivWap* pWap, int32_t nId, CKivTex* pTex, int32_t nWidth, int32_t nHeight)
      : CPage(pWap, nId), m_pTex(pTex) {
    m_nWidth = nWidth;
    m_nHeight = nHeight;
  }
  bool SetSizeFromDesc(const PageDesc*) override { return false; }
  bool SetSize(int32_t, int32_t, int32_t, int32_t, int32_t) override { return false; }
  CKivTex* GetTexture() const override { return m_pTex; }

  CKivTex* m_pTex;
};

inline int32_t NoLogic(CDynamic*) {
  return 0;
}

class ImageSceneTest : public DisplayTest {
protected:
  void SetUp() override {
    DisplayTest::SetUp();
    CreateDevice(1024, 768);
    InitFrame(1024, 768);
    m_pWap = std::make_unique<CKivWap>();
    m_pWap->m_pDisplayMgr = m_pMgr.get();
    m_pWap->m_pImageMgr = new CImageMgr(m_pWap.get());
    m_pWap->m_pAniMgr = new CAniMgr(m_pWap.get());
    m_pWap->m_pSoundMgr = new CSoundMgr(m_pWap.get());
    m_pTemplate = std::make_unique<CLogic>(m_pWap.get(), 0);
    ASSERT_TRUE(m_pTemplate->SetCallback(NoLogic, 0));
    g_WapFrameTime = 0;
    g_WapFrameDelta = 0;
  }
  void TearDown() override {
    // The scene owns its managers but not the test's display.
    delete m_pWap->m_pImageMgr;
    delete m_pWap->m_pAniMgr;
    delete m_pWap->m_pSoundMgr;
    m_pWap->m_pImageMgr = nullptr;
    m_pWap->m_pAniMgr = nullptr;
    m_pWap->m_pSoundMgr = nullptr;
    m_pWap->m_pDisplayMgr = nullptr;
    m_pTemplate.reset();
    m_pWap.reset();
    m_Rez.Term();
    DisplayTest::TearDown();
  }

  CImageMgr* Images() const { return m_pWap->m_pImageMgr; }

  // Opens an archive of the items (path, bytes) in memory; names keep their case.
  void OpenArchive(const std::vector<std::pair<std::string, std::string>>& items) {
    rezpack::CRezWriter writer;
    writer.SetUpperCaseNames(false);
    for (const auto& [sPath, sData] : items)
      ASSERT_TRUE(writer.AddItem(sPath, sData)) << sPath << ": " << writer.GetError();
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(m_Rez.OpenMemory(m_sArchive.data(), m_sArchive.size()));
  }

  // A PNG of the size whose pixel (x, y) is 0xFF000000 | x << 8 | y, so a copy shows where it came from.
  // With bNoise the blue channel is scrambled, so the file does not compress to a few bytes.
  static std::string Png(int32_t nWidth, int32_t nHeight, bool bNoise = false) {
    plat::FixturePicture picture{nWidth, nHeight, {}};
    uint32_t uState = 12345;
    for (int32_t y = 0; y < nHeight; ++y) {
      for (int32_t x = 0; x < nWidth; ++x) {
        uState = uState * 1103515245u + 12345u;
        picture.pixels.push_back(0xFF000000u | uint32_t(x) << 8 | uint32_t(y) | (bNoise ? uState & 0xFF0000u : 0u));
      }
    }
    const std::vector<uint8_t> bytes = plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgba);
    return std::string(bytes.begin(), bytes.end());
  }

  std::unique_ptr<CKivWap> m_pWap;
  std::unique_ptr<CLogic> m_pTemplate;
  CKivRezMgr m_Rez;
  std::string m_sArchive;
};

}  // namespace kivtest
