// The pixman compositor's shortcuts (fades through a mask, clipped tints, mirrored copies) against the reference.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "platform/gfx/GfxDevice.h"
#include "tests/platform/gfx/GfxTestScenes.h"

namespace {

using plat::GfxRect;
using plat::GfxResult;
using plat::GfxTransform;

// The target is small so sprites can hang off every edge while most texels stay visible.
constexpr int kWidth = 48;
constexpr int kHeight = 40;

// 20 x 14 with a transparent corner, an opaque band and a translucent band, every texel different.
uint32_t Texel(int x, int y) {
  // Alpha is 0 on the triangle where x + y < 4 and 0xff on rows 0 to 6. Rows 7 to 13 get 0x60 +
  // 5x, which runs from 0x60 at x = 0 to 0xBF at x = 19.
  const uint32_t nAlpha = x + y < 4 ? 0x00u : y < 7 ? 0xffu : 0x60u + static_cast<uint32_t>(x * 5);
  return (nAlpha << 24) | (static_cast<uint32_t>(x * 12) << 16) | (static_cast<uint32_t>(255 - y * 17) << 8) |
         static_cast<uint32_t>((x * 7 + y * 11) & 0xff);
}

// The same colours with alpha forced to 0xff, for the texture made in Xrgb8888.
uint32_t OpaqueTexel(int x, int y) {
  return Texel(x, y) | 0xff000000u;
}

using DrawFn = std::function<void(plat::GfxDevice&, plat::GfxTexture* pSprite, plat::GfxTexture* pOpaque)>;

// Each draw sets the transform first. ASSERT here returns only from this helper, so the calling
// lambda carries on.
void Draw(plat::GfxDevice& device, plat::GfxTexture* pTex, const GfxTransform& transform, uint32_t nColor,
          const GfxRect* pSrc = nullptr, const plat::GfxPoint* pCentre = nullptr) {
  ASSERT_EQ(device.SetSpriteTransform(transform), GfxResult::Ok);
  ASSERT_EQ(device.DrawSprite(pTex, pSrc, pCentre, nColor), GfxResult::Ok);
}

// Builds a fresh device of the named back end and the two textures, then clears to an opaque
// colour. It runs draw inside one scene and one sprite batch, then reads the back buffer. Both
// back ends run the same draw, so any difference comes from compositing.
plat::GfxImage Render(const char* pszBackend, const DrawFn& draw) {
  auto pDevice = plat::CreateGfxDevice(pszBackend);
  EXPECT_EQ(pDevice->Create({.nWidth = kWidth, .nHeight = kHeight}), GfxResult::Ok);
  auto pSprite = gfxtest::MakeTexture(*pDevice, 20, 14, Texel);
  auto pOpaque = gfxtest::MakeTexture(*pDevice, 20, 14, OpaqueTexel, plat::GfxFormat::Xrgb8888);
  EXPECT_EQ(pDevice->BeginScene(), GfxResult::Ok);
  EXPECT_EQ(pDevice->Clear(0xff406080u), GfxResult::Ok);
  EXPECT_EQ(pDevice->BeginSprites(), GfxResult::Ok);
  draw(*pDevice, pSprite.get(), pOpaque.get());
  EXPECT_EQ(pDevice->EndSprites(), GfxResult::Ok);
  EXPECT_EQ(pDevice->EndScene(), GfxResult::Ok);
  plat::GfxImage image;
  EXPECT_EQ(pDevice->ReadBackBuffer(image), GfxResult::Ok);
  return image;
}

struct Case {
  const char* pszName;
  DrawFn draw;
};

// Scaling by -1 flips about the origin, so every mirrored draw needs a translation to place it.
// Under kMirrorX, a texel column x lands at -x plus the offset.
const GfxTransform kMirrorX = GfxTransform::Scaling(-1, 1);
const GfxTransform kMirrorY = GfxTransform::Scaling(1, -1);
const GfxTransform kMirrorXY = GfxTransform::Scaling(-1, -1);

const Case kCases[] = {
    // An opaque texture faded must blend, not be copied.
    {"FadedOpaqueCopy",
     [](plat::GfxDevice& d, plat::GfxTexture* pSprite, plat::GfxTexture* pOpaque) {
       // Alpha 0x70 on the opaque texture needs blending, not a straight copy; the second draw
       // fades the translucent sprite further with 0x30.
       Draw(d, pOpaque, GfxTransform::Translation(3, 4), 0x70ffffffu);
       Draw(d, pSprite, GfxTransform::Translation(20, 20), 0x30ffffffu);
     }},
    {"FadedScaledAndTurned",
     [](plat::GfxDevice& d, plat::GfxTexture* pSprite, plat::GfxTexture* pOpaque) {
       // This centre is the middle of the 20 x 14 texture, so the scaling and the turn happen
       // about it.
       const plat::GfxPoint centre{10, 7};
       Draw(d, pSprite, GfxTransform::Scaling(1.5f, 1.25f) * GfxTransform::Translation(14, 12), 0x90ffffffu, nullptr,
            &centre);
       const float fAngle = 20.0f * std::numbers::pi_v<float> / 180.0f;
       Draw(d, pOpaque, GfxTransform::RotationZ(fAngle) * GfxTransform::Translation(32, 26), 0xa0ffffffu, nullptr,
            &centre);
     }},
    // Tints and mirrors hanging off each edge of the target: only the visible texels are used, and
    // they must be the right ones.
    {"TintedOffEveryEdge",
     [](plat::GfxDevice& d, plat::GfxTexture* pSprite, plat::GfxTexture* pOpaque) {
       // At -7, -5 the sprite's first 7 columns and 5 rows fall off the top-left.
       Draw(d, pSprite, GfxTransform::Translation(-7, -5), 0xffff8040u);
       // Placed at 39, 34, only 9 columns and 6 rows stay on the target.
       Draw(d, pOpaque, GfxTransform::Translation(kWidth - 9, kHeight - 6), 0xff40c0ffu);
       // Covers x 36 to 56 and y -9 to 5, so it runs off the right edge and leaves rows 0 to 4
       // visible.
       Draw(d, pSprite, GfxTransform::Translation(kWidth - 12, -9), 0x9080ff80u);
     }},
    {"MirroredOffEveryEdge",
     [](plat::GfxDevice& d, plat::GfxTexture* pSprite, plat::GfxTexture* pOpaque) {
       // With x' = -x + 13, the 20 columns span -7 to 13, so 7 hang off the left edge.
       Draw(d, pSprite, kMirrorX * GfxTransform::Translation(13, -3), 0xffffffffu);
       // With y' = -y + 45, the 14 rows span 31 to 45 and overrun the bottom by 5. Only 6 columns,
       // from x 42, stay visible.
       Draw(d, pOpaque, kMirrorY * GfxTransform::Translation(kWidth - 6, kHeight + 5), 0xffffffffu);
       // Both axes flip: x spans 32 to 52, 4 past the right edge, and y spans -4 to 10, 4 above
       // the top.
       Draw(d, pSprite, kMirrorXY * GfxTransform::Translation(kWidth + 4, 10), 0xffffffffu);
     }},
    {"MirroredTintedAndFaded",
     [](plat::GfxDevice& d, plat::GfxTexture* pSprite, plat::GfxTexture* pOpaque) {
       Draw(d, pSprite, kMirrorX * GfxTransform::Translation(15, 2), 0xc0ff6020u);
       Draw(d, pOpaque, kMirrorXY * GfxTransform::Translation(kWidth + 3, kHeight + 2), 0xff2080ffu);
       Draw(d, pSprite, kMirrorY * GfxTransform::Translation(24, 18), 0x80ffffffu);
     }},
    // A source rectangle with a centre, tinted and mirrored under a scissor.
    {"SourceRectUnderScissor",
     [](plat::GfxDevice& d, plat::GfxTexture* pSprite, plat::GfxTexture* pOpaque) {
       // Rectangles here are left, top, right and bottom, as the overdraw count in the scene test
       // shows, so this scissor is 24 x 17.
       const GfxRect scissor{6, 5, 30, 22};
       ASSERT_EQ(d.SetScissor(&scissor), GfxResult::Ok);
       // Selects 14 x 10 texels starting at 3, 2, which skips the transparent corner.
       const GfxRect src{3, 2, 17, 12};
       const plat::GfxPoint centre{4, 3};
       Draw(d, pSprite, GfxTransform::Translation(8, 6), 0xe0a0ff40u, &src, &centre);
       Draw(d, pOpaque, kMirrorX * GfxTransform::Translation(33, 18), 0xffffffffu, &src, &centre);
       Draw(d, pSprite, kMirrorY * GfxTransform::Translation(20, 25), 0x80ffffffu, &src, &centre);
       // Clearing the scissor keeps it from applying to anything drawn after this case's draws.
       ASSERT_EQ(d.SetScissor(nullptr), GfxResult::Ok);
     }},
};

class CompositorShortcutTest : public ::testing::TestWithParam<Case> {};

TEST_P(CompositorShortcutTest, MatchesReference) {
  // The same case is drawn by the shortcut compositor and by the reference, then compared with a
  // tolerance of 3.
  const plat::GfxImage fast = Render("memory", GetParam().draw);
  const plat::GfxImage reference = Render("reference", GetParam().draw);
  EXPECT_TRUE(kivtest::ImagesMatch(gfxtest::View(fast), gfxtest::View(reference), 3));
}

// Each instance is named from pszName, so every name must stay a valid Google Test name of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CompositorShortcutTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.pszName); });

}  // namespace
