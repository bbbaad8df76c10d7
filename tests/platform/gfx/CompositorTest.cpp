// The pixman compositor against the per-pixel reference, scene by scene, plus checks that pin the reference down.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/soft/Compositor.h"
#include "tests/platform/gfx/GfxTestScenes.h"

namespace {

using gfxtest::At;
using plat::GfxRect;
using plat::GfxResult;
using plat::GfxTransform;

constexpr int kTargetWidth = 64;
constexpr int kTargetHeight = 48;
constexpr uint32_t kBackdrop = 0xff336699u;

// Textures every scene can use, made on the device under test.
struct Kit {
  std::unique_ptr<plat::GfxTexture> pOpaque;    // 16 x 12, every texel different
  std::unique_ptr<plat::GfxTexture> pSprite;    // 16 x 12: transparent rim, opaque left half, half-alpha right
  std::unique_ptr<plat::GfxTexture> pBackdrop;  // a checker over the whole target
};

uint32_t OpaqueTexel(int x, int y) {
  return 0xff000000u | (static_cast<uint32_t>(x * 15) << 16) | (static_cast<uint32_t>(y * 21) << 8) |
         static_cast<uint32_t>(255 - x * 7 - y * 5);
}

uint32_t SpriteTexel(int x, int y) {
  if (x == 0 || y == 0 || x == 15 || y == 11)
    return 0x00000000u;
  const uint32_t nAlpha = x < 8 ? 0xffu : 0x80u;
  return (nAlpha << 24) | (static_cast<uint32_t>(240 - x * 12) << 16) | (static_cast<uint32_t>(y * 20) << 8) | 0x40u;
}

Kit MakeKit(plat::GfxDevice& device) {
  Kit kit;
  kit.pOpaque = gfxtest::MakeTexture(device, 16, 12, OpaqueTexel);
  kit.pSprite = gfxtest::MakeTexture(device, 16, 12, SpriteTexel);
  kit.pBackdrop = gfxtest::MakeTexture(
      device, kTargetWidth, kTargetHeight,
      [](int x, int y) { return ((x / 4 + y / 4) % 2) ? 0xff80c040u : 0xff204060u; }, plat::GfxFormat::Xrgb8888);
  return kit;
}

void Draw(plat::GfxDevice& device, plat::GfxTexture* pTex, const GfxTransform& transform, uint32_t nColor = 0xffffffffu,
          const GfxRect* pSrc = nullptr, const plat::GfxPoint* pCentre = nullptr) {
  ASSERT_EQ(device.SetSpriteTransform(transform), GfxResult::Ok);
  ASSERT_EQ(device.DrawSprite(pTex, pSrc, pCentre, nColor), GfxResult::Ok);
}

struct Scene {
  const char* pszName;
  int nTolerance;
  std::function<void(plat::GfxDevice&, Kit&)> draw;  // runs inside an open sprite batch over the backdrop
};

const GfxTransform kIdentity;

const Scene kScenes[] = {
    {"OpaqueCopy", 0, [](plat::GfxDevice& d, Kit& k) { Draw(d, k.pOpaque.get(), GfxTransform::Translation(5, 7)); }},
    {"SourceRect", 3,
     [](plat::GfxDevice& d, Kit& k) {
       const GfxRect src{4, 2, 12, 10};
       const plat::GfxPoint centre{2, 2};
       Draw(d, k.pSprite.get(), GfxTransform::Translation(20, 10), 0xffffffffu, &src, &centre);
     }},
    {"AlphaModulation", 3,
     [](plat::GfxDevice& d, Kit& k) {
       Draw(d, k.pSprite.get(), GfxTransform::Translation(10, 10), 0x80ffffffu);
       Draw(d, k.pOpaque.get(), GfxTransform::Translation(30.25f, 20.5f), 0x80ffffffu);
     }},
    {"ColourModulation", 3,
     [](plat::GfxDevice& d, Kit& k) {
       Draw(d, k.pSprite.get(), GfxTransform::Translation(4, 4), 0xffff8040u);
       Draw(d, k.pOpaque.get(), GfxTransform::Translation(30, 20), 0xc080ff80u);
     }},
    {"Mirrored", 3,
     [](plat::GfxDevice& d, Kit& k) {
       Draw(d, k.pSprite.get(), GfxTransform::Scaling(-1, 1) * GfxTransform::Translation(40, 5));
       Draw(d, k.pOpaque.get(), GfxTransform::Scaling(1, -1) * GfxTransform::Translation(10, 40));
     }},
    {"Scaled2x", 3,
     [](plat::GfxDevice& d, Kit& k) {
       Draw(d, k.pSprite.get(), GfxTransform::Scaling(2, 2) * GfxTransform::Translation(8, 6));
     }},
    {"Rotated15AboutCentre", 3,
     [](plat::GfxDevice& d, Kit& k) {
       const plat::GfxPoint centre{8.5f, 6.5f};  // the middle of texel 8, 6
       const float fAngle = 15.0f * std::numbers::pi_v<float> / 180.0f;
       Draw(d, k.pOpaque.get(), GfxTransform::RotationZ(fAngle) * GfxTransform::Translation(20.5f, 24.5f), 0xffffffffu,
            nullptr, &centre);
       Draw(d, k.pSprite.get(),
            GfxTransform::Scaling(1.5f, 1.5f) * GfxTransform::RotationZ(-fAngle) * GfxTransform::Translation(46, 24),
            0xa0ffc0c0u, nullptr, &centre);
     }},
    {"ScissorClips", 3,
     [](plat::GfxDevice& d, Kit& k) {
       const GfxRect scissor{10, 10, 30, 30};
       ASSERT_EQ(d.SetScissor(&scissor), GfxResult::Ok);
       Draw(d, k.pOpaque.get(), GfxTransform::Scaling(3, 3) * GfxTransform::Translation(2, 2));
       ASSERT_EQ(d.SetScissor(nullptr), GfxResult::Ok);
     }},
    {"Fill", 3,
     [](plat::GfxDevice& d, Kit& k) {
       ASSERT_EQ(d.FillRect({3, 4, 40, 20}, 0x80ff0000u), GfxResult::Ok);
       ASSERT_EQ(d.FillRect({30, 25, 70, 60}, 0xff00ff00u), GfxResult::Ok);  // runs off the target
     }},
};

plat::GfxImage Render(const char* pszBackend, const Scene& scene) {
  auto pDevice = plat::CreateGfxDevice(pszBackend);
  EXPECT_EQ(pDevice->Create({.nWidth = kTargetWidth, .nHeight = kTargetHeight}), GfxResult::Ok);
  Kit kit = MakeKit(*pDevice);
  EXPECT_EQ(pDevice->BeginScene(), GfxResult::Ok);
  EXPECT_EQ(pDevice->Clear(kBackdrop), GfxResult::Ok);
  EXPECT_EQ(pDevice->BeginSprites(), GfxResult::Ok);
  Draw(*pDevice, kit.pBackdrop.get(), kIdentity);
  scene.draw(*pDevice, kit);
  EXPECT_EQ(pDevice->EndSprites(), GfxResult::Ok);
  EXPECT_EQ(pDevice->EndScene(), GfxResult::Ok);
  plat::GfxImage image;
  EXPECT_EQ(pDevice->ReadBackBuffer(image), GfxResult::Ok);
  return image;
}

class CompositorSceneTest : public ::testing::TestWithParam<Scene> {};

TEST_P(CompositorSceneTest, MatchesReference) {
  const plat::GfxImage fast = Render("memory", GetParam());
  const plat::GfxImage reference = Render("reference", GetParam());
  EXPECT_TRUE(kivtest::ImagesMatch(gfxtest::View(fast), gfxtest::View(reference), GetParam().nTolerance));
}

INSTANTIATE_TEST_SUITE_P(Scenes, CompositorSceneTest, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.pszName); });

uint32_t Backdrop(int x, int y) {
  return ((x / 4 + y / 4) % 2) ? 0xff80c040u : 0xff204060u;
}

// Both compositors share the geometry, so these pin down where pixels land on the reference itself.
// The overdraw count takes each draw's pixels inside the target and the scissor, the backdrop's included.
TEST(CompositorBlendedPixelsTest, CountsWhatLandsInsideTheClip) {
  struct Case {
    size_t nScene;
    uint64_t nPixels;
  };
  const uint64_t nBackdrop = uint64_t{kTargetWidth} * kTargetHeight;
  const Case cases[] = {
      {7, nBackdrop + 20 * 20},            // a 48 x 36 draw inside a 20 x 20 scissor
      {8, nBackdrop + 37 * 16 + 34 * 23},  // a fill, and one cut at the target's corner
  };
  for (const Case& c : cases) {
    const uint64_t nBefore = plat::GetBlendedPixelCount();
    Render("memory", kScenes[c.nScene]);
    EXPECT_EQ(plat::GetBlendedPixelCount() - nBefore, c.nPixels) << kScenes[c.nScene].pszName;
  }
}

TEST(CompositorReferenceTest, UnscaledAndMirroredDrawsLandTexelForPixel) {
  const plat::GfxImage copy = Render("reference", kScenes[0]);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(At(copy, 5 + x, 7 + y), OpaqueTexel(x, y)) << x << "," << y;
  }
  EXPECT_EQ(At(copy, 4, 7), Backdrop(4, 7));
  EXPECT_EQ(At(copy, 21, 18), Backdrop(21, 18));

  // Scaling y by -1 about the origin at y = 40 puts texel row 0 on pixel row 39.
  const plat::GfxImage mirrored = Render("reference", kScenes[4]);
  for (int y = 0; y < 12; ++y)
    EXPECT_EQ(At(mirrored, 10 + 3, 39 - y), OpaqueTexel(3, y)) << y;
  EXPECT_EQ(At(mirrored, 13, 40), Backdrop(13, 40));
  EXPECT_EQ(At(mirrored, 13, 27), Backdrop(13, 27));
}

TEST(CompositorReferenceTest, ScaleAndScissorBoundTheDrawnArea) {
  const plat::GfxImage scaled = Render("reference", kScenes[5]);
  // 16 x 12 doubled from 8, 6: the opaque texel at 1, 1 fills pixels 10..11, 8..9 (the rim is transparent).
  EXPECT_EQ(At(scaled, 10, 8) >> 24, 0xffu);
  EXPECT_NE(At(scaled, 11, 9), Backdrop(11, 9));
  EXPECT_EQ(At(scaled, 8 + 32, 6 + 10), Backdrop(40, 16));

  const plat::GfxImage clipped = Render("reference", kScenes[7]);
  EXPECT_EQ(At(clipped, 9, 15), Backdrop(9, 15));
  EXPECT_EQ(At(clipped, 30, 15), Backdrop(30, 15));
  EXPECT_EQ(At(clipped, 15, 30), Backdrop(15, 30));
  EXPECT_NE(At(clipped, 10, 10), Backdrop(10, 10));
  EXPECT_NE(At(clipped, 29, 29), Backdrop(29, 29));
}

TEST(CompositorReferenceTest, ModulationAndFillBlendStraightAlpha) {
  // Half-alpha red over the light checker square: each channel moves half way.
  const plat::GfxImage filled = Render("reference", kScenes[8]);
  EXPECT_EQ(At(filled, 3, 4), 0xffc06020u);
  EXPECT_EQ(At(filled, 63, 47), 0xff00ff00u);
  EXPECT_EQ(At(filled, 2, 4), Backdrop(2, 4));

  // Colour 0xffff8040 on an opaque texel keeps red, halves green and quarters blue.
  const plat::GfxImage modulated = Render("reference", kScenes[3]);
  const uint32_t nTexel = SpriteTexel(2, 3);
  const uint32_t nPixel = At(modulated, 6, 7);
  EXPECT_EQ((nPixel >> 16) & 0xffu, (nTexel >> 16) & 0xffu);
  EXPECT_NEAR(static_cast<int>((nPixel >> 8) & 0xffu), static_cast<int>(((nTexel >> 8) & 0xffu) * 128 / 255), 1);
  EXPECT_NEAR(static_cast<int>(nPixel & 0xffu), static_cast<int>((nTexel & 0xffu) * 64 / 255), 1);
}

TEST(CompositorReferenceTest, RotationTurnsAboutTheCentre) {
  // Turned 15 degrees about the middle of texel 8, 6, placed on the middle of pixel 20, 24: that texel
  // stays on that pixel whatever the angle; the turned sprite spans more than its width on that row and
  // stops short of 9 rows above it.
  const plat::GfxImage turned = Render("reference", kScenes[6]);
  EXPECT_EQ(At(turned, 20, 24), OpaqueTexel(8, 6));
  int nCovered = 0;
  for (int x = 0; x < 40; ++x)
    nCovered += At(turned, x, 24) != Backdrop(x, 24) ? 1 : 0;
  EXPECT_GE(nCovered, 16);
  EXPECT_EQ(At(turned, 20, 24 - 9), Backdrop(20, 15));
}

// Drawing into a render target and then drawing that target into the back buffer.
plat::GfxImage RenderThroughSurface(const char* pszBackend, plat::GfxFormat eFormat) {
  auto pDevice = plat::CreateGfxDevice(pszBackend);
  EXPECT_EQ(pDevice->Create({.nWidth = kTargetWidth, .nHeight = kTargetHeight}), GfxResult::Ok);
  Kit kit = MakeKit(*pDevice);
  std::unique_ptr<plat::GfxTexture> pSurface;
  EXPECT_EQ(pDevice->CreateTexture(24, 20, eFormat, plat::GfxPool::RenderTarget, pSurface), GfxResult::Ok);
  EXPECT_EQ(pDevice->BeginRenderToSurface(pSurface.get()), GfxResult::Ok);
  EXPECT_EQ(pDevice->Clear(0xff000000u), GfxResult::Ok);
  EXPECT_EQ(pDevice->BeginSprites(), GfxResult::Ok);
  Draw(*pDevice, kit.pSprite.get(), GfxTransform::Translation(2, 3));
  Draw(*pDevice, kit.pOpaque.get(), GfxTransform::Translation(12, 10), 0x80ffffffu);
  EXPECT_EQ(pDevice->EndSprites(), GfxResult::Ok);
  EXPECT_EQ(pDevice->EndRenderToSurface(), GfxResult::Ok);

  EXPECT_EQ(pDevice->BeginScene(), GfxResult::Ok);
  EXPECT_EQ(pDevice->Clear(kBackdrop), GfxResult::Ok);
  EXPECT_EQ(pDevice->BeginSprites(), GfxResult::Ok);
  Draw(*pDevice, kit.pBackdrop.get(), kIdentity);
  Draw(*pDevice, pSurface.get(), GfxTransform::Translation(4, 4));
  const plat::GfxPoint centre{12, 10};
  Draw(*pDevice, pSurface.get(), GfxTransform::Scaling(1.25f, 1.25f) * GfxTransform::Translation(46, 30), 0xc0ffffffu,
       nullptr, &centre);
  EXPECT_EQ(pDevice->EndSprites(), GfxResult::Ok);
  EXPECT_EQ(pDevice->EndScene(), GfxResult::Ok);
  plat::GfxImage image;
  EXPECT_EQ(pDevice->ReadBackBuffer(image), GfxResult::Ok);
  return image;
}

TEST(CompositorSurfaceTest, RenderToSurfaceDrawnBackMatchesReference) {
  for (const plat::GfxFormat eFormat : {plat::GfxFormat::Xrgb8888, plat::GfxFormat::Argb8888}) {
    const plat::GfxImage fast = RenderThroughSurface("memory", eFormat);
    const plat::GfxImage reference = RenderThroughSurface("reference", eFormat);
    EXPECT_TRUE(kivtest::ImagesMatch(gfxtest::View(fast), gfxtest::View(reference), 3));
    // The surface was cleared to opaque black, so its untouched corner shows black, not the backdrop.
    EXPECT_EQ(At(fast, 4, 4), 0xff000000u);
    EXPECT_EQ(At(fast, 4 + 2 + 3, 4 + 3 + 2), SpriteTexel(3, 2));
  }
}

}  // namespace
