// A pass drawn only where it differs from the last one gives the pixels of drawing it whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxDeviceBase.h"
#include "platform/gfx/soft/Compositor.h"
#include "platform/gfx/soft/Presenter.h"
#include "platform/gfx/soft/SoftGfxDevice.h"
#include "tests/platform/gfx/GfxTestScenes.h"

namespace {

using plat::GfxFormat;
using plat::GfxLockMode;
using plat::GfxPool;
using plat::GfxRect;
using plat::GfxResult;
using plat::GfxTransform;

constexpr int kWorkWidth = 160;
constexpr int kWorkHeight = 120;
constexpr int kBackWidth = 171;  // the work screen scaled up a little, as into a window a little larger
constexpr int kBackHeight = 128;
constexpr int kOutputWidth = 200;  // and the back buffer scaled again into the presenter's output
constexpr int kOutputHeight = 150;
constexpr int kTextures = 4;
constexpr int kRewrittenTexture = 3;  // written through locks as the scene runs, like a text that changes

struct Item {
  int nTex = 0;
  float fX = 0;
  float fY = 0;
  float fScaleX = 1;
  float fScaleY = 1;
  float fTurn = 0;
  uint32_t nColor = 0xffffffffu;
  bool bFill = false;     // a translucent fill instead of a sprite
  bool bScissor = false;  // drawn through a scissor
  bool bHalfSource = false;
};

// The generator the scene changes with: the program's own linear congruential one.
class Dice {
public:
  int Roll(int n) {
    m_nState = m_nState * 214013u + 2531011u;
    return static_cast<int>((m_nState >> 16) & 0x7fffu) % n;
  }

private:
  uint32_t m_nState = 12345u;
};

uint32_t TexelOf(int nTex, int x, int y, int nSeed) {
  switch (nTex) {
    case 0:  // opaque, without alpha
      return 0xff000000u | static_cast<uint32_t>((x * 37 + nSeed) & 0xff) << 16 |
             static_cast<uint32_t>((y * 23) & 0xff) << 8 | 0x40u;
    case 1:  // an alpha ramp
      return static_cast<uint32_t>((x * 255 / 23) & 0xff) << 24 | 0x00ff8020u;
    case 2:  // opaque texels with a see-through corner
      return x + y < 4 ? 0x00000000u : 0xff20c0ffu;
    default:  // a label: half-transparent letters on nothing
      return (x * 3 + y * 5 + nSeed) % 7 < 3 ? 0xc0ffffffu ^ static_cast<uint32_t>(nSeed * 0x010203) : 0x00000000u;
  }
}

int TexWidth(int nTex) {
  static const int kWidths[kTextures] = {40, 24, 12, 32};
  return kWidths[nTex];
}
int TexHeight(int nTex) {
  static const int kHeights[kTextures] = {30, 24, 12, 16};
  return kHeights[nTex];
}

// How the work screen goes into the back buffer: copied whole (scaled when the sizes differ); faded over a clear,
// as while a transition runs; or faded over what the back buffer held, as a fade's last frame does.
enum class Compose { Copy, FadeOverClear, FadeOverLast };

// One device with its textures and work surface, drawing the scene as the engine's frame does: the work
// surface cleared and drawn, then scaled into the back buffer and presented.
class SceneDevice {
public:
  SceneDevice(const char* pszName, bool bPartial, int nBackWidth = kBackWidth, int nBackHeight = kBackHeight,
              int nOutputWidth = kOutputWidth, int nOutputHeight = kOutputHeight)
      : m_nBackWidth(nBackWidth), m_nBackHeight(nBackHeight) {
    m_pDevice = plat::CreateGfxDevice(pszName);
    EXPECT_EQ(m_pDevice->Create({.nWidth = nBackWidth,
                                 .nHeight = nBackHeight,
                                 .nOutputWidth = nOutputWidth,
                                 .nOutputHeight = nOutputHeight}),
              GfxResult::Ok);
    m_pBase = dynamic_cast<plat::GfxDeviceBase*>(m_pDevice.get());
    m_pBase->SetPartialRedraw(bPartial);
    for (int i = 0; i < kTextures; ++i) {
      m_textures.push_back(gfxtest::MakeTexture(
          *m_pDevice, TexWidth(i), TexHeight(i), [i](int x, int y) { return TexelOf(i, x, y, 0); },
          i == 0 ? GfxFormat::Xrgb8888 : GfxFormat::Argb8888));
    }
    EXPECT_EQ(m_pDevice->CreateTexture(kWorkWidth, kWorkHeight, GfxFormat::Xrgb8888, GfxPool::RenderTarget, m_pWork),
              GfxResult::Ok);
  }

  // Rewrites a band of the label's texels.
  void Rewrite(int nTop, int nRows, int nSeed) {
    const GfxRect rect{0, nTop, TexWidth(kRewrittenTexture), nTop + nRows};
    plat::GfxLockedRect locked;
    ASSERT_EQ(m_textures[kRewrittenTexture]->Lock(&rect, GfxLockMode::ReadWrite, locked), GfxResult::Ok);
    for (int y = 0; y < nRows; ++y) {
      auto* pRow = reinterpret_cast<uint32_t*>(locked.pBits + static_cast<ptrdiff_t>(y) * locked.nPitch);
      for (int x = 0; x < rect.Width(); ++x)
        pRow[x] = TexelOf(kRewrittenTexture, x, nTop + y, nSeed);
    }
    ASSERT_EQ(m_textures[kRewrittenTexture]->Unlock(), GfxResult::Ok);
  }

  // nMark: the items before it make the work screen's still layer (see MarkLayer); past the end, none.
  void Draw(const std::vector<Item>& items, size_t nMark = SIZE_MAX) {
    DrawWork(items, nMark);
    ComposeAndPresent(Compose::Copy);
  }

  void DrawWork(const std::vector<Item>& items, size_t nMark = SIZE_MAX) {
    EXPECT_EQ(m_pDevice->BeginRenderToSurface(m_pWork.get()), GfxResult::Ok);
    EXPECT_EQ(m_pDevice->Clear(0xff102030u), GfxResult::Ok);
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& item = items[i];
      if (i == nMark)
        EXPECT_EQ(m_pDevice->MarkLayer(), GfxResult::Ok);
      const GfxRect scissor{20, 10, 130, 100};
      EXPECT_EQ(m_pDevice->SetScissor(item.bScissor ? &scissor : nullptr), GfxResult::Ok);
      if (item.bFill) {
        const auto nX = static_cast<int32_t>(item.fX);
        const auto nY = static_cast<int32_t>(item.fY);
        EXPECT_EQ(m_pDevice->FillRect({nX, nY, nX + 30, nY + 20}, item.nColor), GfxResult::Ok);
        continue;
      }
      EXPECT_EQ(m_pDevice->BeginSprites(), GfxResult::Ok);
      EXPECT_EQ(m_pDevice->SetSpriteTransform(GfxTransform::Scaling(item.fScaleX, item.fScaleY) *
                                              GfxTransform::RotationZ(item.fTurn) *
                                              GfxTransform::Translation(item.fX, item.fY)),
                GfxResult::Ok);
      const GfxRect half{0, 0, TexWidth(item.nTex) / 2 + 1, TexHeight(item.nTex)};
      const plat::GfxPoint centre{3.0f, 2.0f};
      EXPECT_EQ(m_pDevice->DrawSprite(m_textures[static_cast<size_t>(item.nTex)].get(),
                                      item.bHalfSource ? &half : nullptr, &centre, item.nColor),
                GfxResult::Ok);
      EXPECT_EQ(m_pDevice->EndSprites(), GfxResult::Ok);
    }
    EXPECT_EQ(m_pDevice->SetScissor(nullptr), GfxResult::Ok);
    EXPECT_EQ(m_pDevice->EndRenderToSurface(), GfxResult::Ok);
  }

  void ComposeAndPresent(Compose eCompose) {
    EXPECT_EQ(m_pDevice->BeginScene(), GfxResult::Ok);
    if (eCompose == Compose::FadeOverClear)
      EXPECT_EQ(m_pDevice->Clear(0xff000000u), GfxResult::Ok);
    EXPECT_EQ(m_pDevice->BeginSprites(), GfxResult::Ok);
    EXPECT_EQ(m_pDevice->SetSpriteTransform(GfxTransform::Scaling(static_cast<float>(m_nBackWidth) / kWorkWidth,
                                                                  static_cast<float>(m_nBackHeight) / kWorkHeight)),
              GfxResult::Ok);
    const uint32_t nColor = eCompose == Compose::Copy ? 0xffffffffu : 0x60ffffffu;
    EXPECT_EQ(m_pDevice->DrawSprite(m_pWork.get(), nullptr, nullptr, nColor), GfxResult::Ok);
    EXPECT_EQ(m_pDevice->EndSprites(), GfxResult::Ok);
    EXPECT_EQ(m_pDevice->EndScene(), GfxResult::Ok);
    EXPECT_EQ(m_pDevice->Present(), GfxResult::Ok);
  }

  // A present with no scene since, as after the desktop asked for the window to be drawn again.
  void PresentAgain() { EXPECT_EQ(m_pDevice->Present(), GfxResult::Ok); }

  plat::GfxImage BackBuffer() const {
    plat::GfxImage image;
    EXPECT_EQ(m_pDevice->ReadBackBuffer(image), GfxResult::Ok);
    return image;
  }
  const plat::GfxImage& Shown() {
    return dynamic_cast<plat::MemoryPresenter&>(dynamic_cast<plat::SoftGfxDevice&>(*m_pDevice).GetPresenter())
        .GetPicture();
  }
  const plat::GfxDeviceBase& Base() const { return *m_pBase; }

private:
  int m_nBackWidth;
  int m_nBackHeight;
  std::unique_ptr<plat::GfxDevice> m_pDevice;
  plat::GfxDeviceBase* m_pBase = nullptr;
  std::vector<std::unique_ptr<plat::GfxTexture>> m_textures;
  std::unique_ptr<plat::GfxTexture> m_pWork;
};

Item RandomItem(Dice& dice) {
  Item item;
  item.nTex = dice.Roll(kTextures);
  item.fX = static_cast<float>(dice.Roll(kWorkWidth + 20) - 10);
  item.fY = static_cast<float>(dice.Roll(kWorkHeight + 20) - 10);
  item.nColor = dice.Roll(3) == 0 ? 0x80ffffffu | static_cast<uint32_t>(dice.Roll(256)) << 8 : 0xffffffffu;
  item.bFill = dice.Roll(8) == 0;
  if (item.bFill)
    item.nColor = 0x60000000u | static_cast<uint32_t>(dice.Roll(0x1000000));
  item.bScissor = dice.Roll(6) == 0;
  item.bHalfSource = dice.Roll(5) == 0;
  if (dice.Roll(4) == 0) {
    item.fScaleX = 0.5f + static_cast<float>(dice.Roll(200)) / 100.0f;
    item.fScaleY = item.fScaleX;
  }
  if (dice.Roll(6) == 0)
    item.fTurn = static_cast<float>(dice.Roll(628)) / 100.0f;
  return item;
}

// Changes one thing, the way a scene at rest changes from frame to frame.
void ChangeScene(Dice& dice, std::vector<Item>& items, SceneDevice& a, SceneDevice& b, int nStep) {
  switch (dice.Roll(9)) {
    case 0:
    case 1: {  // something moves by whole pixels
      if (items.empty())
        break;
      Item& item = items[static_cast<size_t>(dice.Roll(static_cast<int>(items.size())))];
      item.fX += static_cast<float>(dice.Roll(7) - 3);
      item.fY += static_cast<float>(dice.Roll(5) - 2);
      break;
    }
    case 2: {  // something drifts by part of a pixel
      if (items.empty())
        break;
      items[static_cast<size_t>(dice.Roll(static_cast<int>(items.size())))].fX += 0.25f;
      break;
    }
    case 3: {  // something fades or twinkles
      if (items.empty())
        break;
      Item& item = items[static_cast<size_t>(dice.Roll(static_cast<int>(items.size())))];
      item.nColor = (static_cast<uint32_t>(dice.Roll(256)) << 24) | (item.nColor & 0xffffffu);
      break;
    }
    case 4:  // something comes
      items.insert(items.begin() + dice.Roll(static_cast<int>(items.size()) + 1), RandomItem(dice));
      break;
    case 5:  // something goes
      if (!items.empty())
        items.erase(items.begin() + dice.Roll(static_cast<int>(items.size())));
      break;
    case 6:  // two swap places in the order
      if (items.size() >= 2) {
        const size_t i = static_cast<size_t>(dice.Roll(static_cast<int>(items.size()) - 1));
        std::swap(items[i], items[i + 1]);
      }
      break;
    case 7: {  // a band of the label is written anew
      const int nTop = dice.Roll(TexHeight(kRewrittenTexture) - 4);
      a.Rewrite(nTop, 4, nStep);
      b.Rewrite(nTop, 4, nStep);
      break;
    }
    default:  // nothing changes
      break;
  }
}

class PartialRedrawTest : public ::testing::TestWithParam<const char*> {};

// 500 random changes of a scene, drawn on two devices alike but for partial passes; every frame, the back
// buffers and the presented pictures are the same to the bit, and the partial device did draw partially. Marked,
// the scene's first items make a layer, its mark moving now and then, and sometimes left out.
void RunRandomChanges(const char* pszCompositor, bool bMarked) {
  SceneDevice partial(pszCompositor, true);
  SceneDevice whole(pszCompositor, false);
  Dice dice;
  std::vector<Item> items;
  for (int i = 0; i < 24; ++i)
    items.push_back(RandomItem(dice));
  size_t nMark = 16;
  for (int nStep = 0; nStep < 500; ++nStep) {
    SCOPED_TRACE(nStep);
    const int nChanges = 1 + dice.Roll(2);
    for (int i = 0; i < nChanges; ++i)
      ChangeScene(dice, items, partial, whole, nStep);
    if (bMarked && dice.Roll(12) == 0)
      nMark = static_cast<size_t>(dice.Roll(static_cast<int>(items.size()) + 8));
    partial.Draw(items, bMarked ? nMark : SIZE_MAX);
    whole.Draw(items, bMarked ? nMark : SIZE_MAX);
    const plat::GfxImage partialBack = partial.BackBuffer();
    const plat::GfxImage wholeBack = whole.BackBuffer();
    ASSERT_EQ(partialBack.pixels, wholeBack.pixels);
    ASSERT_EQ(partial.Shown().pixels, whole.Shown().pixels);
  }
  EXPECT_GT(partial.Base().GetPartialPassCount(), 400u);
  EXPECT_EQ(whole.Base().GetPartialPassCount(), 0u);
  // A partial pass draws a part of its target.
  const uint64_t nWorkAndBack = uint64_t{kWorkWidth} * kWorkHeight + uint64_t{kBackWidth} * kBackHeight;
  EXPECT_LT(partial.Base().GetPartialPassPixels(), partial.Base().GetPartialPassCount() * nWorkAndBack / 4);
  if (bMarked)
    EXPECT_GT(partial.Base().GetLayerMendCount(), 100u);
}

TEST_P(PartialRedrawTest, FiveHundredRandomChangesGiveTheFramesOfWholeRecomposition) {
  RunRandomChanges(GetParam(), false);
}

TEST_P(PartialRedrawTest, FiveHundredRandomChangesUnderAndOverAMarkedLayerGiveTheFramesOfWholeRecomposition) {
  RunRandomChanges(GetParam(), true);
}

// A work screen the back buffer's size, shown at its own size, is presented straight from the work screen: the back
// buffer only stands for it. Every frame is that of whole recomposition, also when a frame is faded over a clear or
// over the last frame (which the back buffer then needs again), the back buffer is read while the next frame is
// drawn, or a frame is presented again with no scene between. Scaled into the output, the back buffer keeps its
// pixels.
TEST_P(PartialRedrawTest, AWorkScreenShownAtItsOwnSizeIsPresentedStraightAsWholeRecompositionWould) {
  struct Case {
    int nOutputWidth;
    int nOutputHeight;
    bool bStraight;
  };
  for (const Case& c : {Case{kWorkWidth, kWorkHeight, true}, Case{kOutputWidth, kOutputHeight, false}}) {
    SCOPED_TRACE(c.nOutputWidth);
    SceneDevice partial(GetParam(), true, kWorkWidth, kWorkHeight, c.nOutputWidth, c.nOutputHeight);
    SceneDevice whole(GetParam(), false, kWorkWidth, kWorkHeight, c.nOutputWidth, c.nOutputHeight);
    Dice dice;
    std::vector<Item> items;
    for (int i = 0; i < 24; ++i)
      items.push_back(RandomItem(dice));
    for (int nStep = 0; nStep < 300; ++nStep) {
      SCOPED_TRACE(nStep);
      ChangeScene(dice, items, partial, whole, nStep);
      const int nRoll = dice.Roll(12);
      const Compose eCompose = nRoll == 0 ? Compose::FadeOverClear : nRoll == 1 ? Compose::FadeOverLast : Compose::Copy;
      partial.DrawWork(items);
      whole.DrawWork(items);
      if (dice.Roll(8) == 0)
        ASSERT_EQ(partial.BackBuffer().pixels, whole.BackBuffer().pixels);
      partial.ComposeAndPresent(eCompose);
      whole.ComposeAndPresent(eCompose);
      if (dice.Roll(10) == 0) {
        partial.PresentAgain();
        whole.PresentAgain();
      }
      ASSERT_EQ(partial.Shown().pixels, whole.Shown().pixels);
      ASSERT_EQ(partial.BackBuffer().pixels, whole.BackBuffer().pixels);
    }
    EXPECT_EQ(whole.Base().GetDirectPresentCount(), 0u);
    if (c.bStraight) {
      EXPECT_GT(partial.Base().GetDirectPresentCount(), 200u);
      EXPECT_GT(partial.Base().GetBackBufferCatchUpCount(), 20u);
    } else {
      EXPECT_EQ(partial.Base().GetDirectPresentCount(), 0u);
    }
  }
}

// Rain over a town: small translucent drops fall every frame over a still town and under a still bar, and the
// town changes once. Every frame is that of whole recomposition; while only the drops move, the work screen is
// drawn from its kept backdrop around the drops, and the town's draws are not drawn again.
TEST_P(PartialRedrawTest, RainOverAStillTownIsDrawnAroundTheDropsOverItsBackdrop) {
  SceneDevice partial(GetParam(), true);
  SceneDevice whole(GetParam(), false);
  Dice dice;
  std::vector<Item> town;
  for (int i = 0; i < 12; ++i) {
    Item item = RandomItem(dice);
    item.bFill = false;
    town.push_back(item);
  }
  Item bar;
  bar.fY = kWorkHeight - 12;
  bar.nColor = 0xc0ffffffu;
  std::vector<Item> drops(12);
  for (Item& drop : drops) {
    drop.nTex = 2;
    drop.fX = static_cast<float>(dice.Roll(kWorkWidth));
    drop.fY = static_cast<float>(dice.Roll(kWorkHeight));
    drop.nColor = 0x70ffffffu;
  }
  std::vector<uint64_t> backdropDraws;
  for (int nFrame = 0; nFrame < 80; ++nFrame) {
    SCOPED_TRACE(nFrame);
    for (Item& drop : drops)
      drop.fY = drop.fY > kWorkHeight ? -8.0f : drop.fY + 3.0f;
    if (nFrame == 40)
      town[5].fX += 2.0f;  // a house goes up under the rain
    std::vector<Item> items = town;
    items.insert(items.end(), drops.begin(), drops.end());
    items.push_back(bar);
    partial.Draw(items);
    whole.Draw(items);
    ASSERT_EQ(partial.BackBuffer().pixels, whole.BackBuffer().pixels);
    ASSERT_EQ(partial.Shown().pixels, whole.Shown().pixels);
    if (nFrame == 20 || nFrame == 39 || nFrame == 60 || nFrame == 79)
      backdropDraws.push_back(partial.Base().GetBackdropDrawCount());
  }
  // Settled, the backdrop stays as it was made until the town changes; then it is made again, and stays.
  ASSERT_EQ(backdropDraws.size(), 4u);
  EXPECT_GT(backdropDraws[0], 0u);
  EXPECT_EQ(backdropDraws[1], backdropDraws[0]);
  EXPECT_GT(backdropDraws[2], backdropDraws[1]);
  EXPECT_EQ(backdropDraws[3], backdropDraws[2]);
  EXPECT_GE(partial.Base().GetBackdropPassCount(), 55u);
  EXPECT_EQ(whole.Base().GetBackdropPassCount(), 0u);
}

// Rain over a town whose smoke drifts and whose label is written anew under it: the town is marked as the layer
// under the rain. Every frame is that of whole recomposition; once kept, the town is mended where it changed and
// never drawn whole again, and each frame redraws a small part of the screens.
TEST_P(PartialRedrawTest, RainOverAMarkedTownIsDrawnOverTheTownKeptAndMendedWhereItChanges) {
  SceneDevice partial(GetParam(), true);
  SceneDevice whole(GetParam(), false);
  Dice dice;
  std::vector<Item> town;
  for (int i = 0; i < 14; ++i) {
    Item item = RandomItem(dice);
    item.bFill = false;
    item.fTurn = 0;
    town.push_back(item);
  }
  town[3].nTex = kRewrittenTexture;
  std::vector<Item> drops(24);
  for (Item& drop : drops) {
    drop.nTex = 2;
    drop.fX = static_cast<float>(dice.Roll(kWorkWidth));
    drop.fY = static_cast<float>(dice.Roll(kWorkHeight));
    drop.nColor = 0x70ffffffu;
  }
  Item bar;
  bar.fY = kWorkHeight - 12;
  bar.nColor = 0xc0ffffffu;
  uint64_t nMadeAt = 0;
  uint64_t nPixels = 0;
  constexpr int kFrames = 90;
  for (int nFrame = 0; nFrame < kFrames; ++nFrame) {
    SCOPED_TRACE(nFrame);
    town[7].fX += nFrame % 2 == 0 ? 1.0f : -1.0f;  // smoke drifting to and fro
    if (nFrame % 10 == 5) {
      partial.Rewrite(nFrame % 12, 4, nFrame);
      whole.Rewrite(nFrame % 12, 4, nFrame);
    }
    for (Item& drop : drops)
      drop.fY = drop.fY > kWorkHeight ? -8.0f : drop.fY + 3.0f;
    std::vector<Item> items = town;
    items.insert(items.end(), drops.begin(), drops.end());
    items.push_back(bar);
    const uint64_t nBefore = partial.Base().GetPartialPassPixels();
    partial.Draw(items, town.size());
    whole.Draw(items, town.size());
    ASSERT_EQ(partial.BackBuffer().pixels, whole.BackBuffer().pixels);
    ASSERT_EQ(partial.Shown().pixels, whole.Shown().pixels);
    if (nFrame == 20)
      nMadeAt = partial.Base().GetBackdropDrawCount();
    if (nFrame >= 20)
      nPixels += partial.Base().GetPartialPassPixels() - nBefore;
  }
  EXPECT_GT(nMadeAt, 0u);
  EXPECT_EQ(partial.Base().GetBackdropDrawCount(), nMadeAt);
  EXPECT_GE(partial.Base().GetLayerMendCount(), static_cast<uint64_t>(kFrames - 20));
  EXPECT_LT(partial.Base().GetLayerMendDrawCount(), partial.Base().GetLayerMendCount() * town.size());
  const uint64_t nWorkAndBack = uint64_t{kWorkWidth} * kWorkHeight + uint64_t{kBackWidth} * kBackHeight;
  EXPECT_LT(nPixels / (kFrames - 20), nWorkAndBack / 2);
  EXPECT_EQ(whole.Base().GetLayerMendCount(), 0u);
}

// Drops falling behind an opaque bar drawn over the top of the field, and out from under it: every frame is that
// of whole recomposition, and only what shows below the bar is drawn again. While every drop is behind the bar,
// nothing is.
TEST_P(PartialRedrawTest, DropsBehindAnOpaqueBarAreNotDrawnAgain) {
  SceneDevice partial(GetParam(), true);
  SceneDevice whole(GetParam(), false);
  Item field;
  field.nTex = 0;
  field.fScaleX = static_cast<float>(kWorkWidth) / TexWidth(0);
  field.fScaleY = static_cast<float>(kWorkHeight) / TexHeight(0);
  field.fX = 3.0f;
  field.fY = 2.0f;
  Item bar;  // opaque texels stretched over the top 40 rows
  bar.nTex = 0;
  bar.fScaleX = field.fScaleX;
  bar.fScaleY = 40.0f / TexHeight(0);
  bar.fX = 3.0f;
  bar.fY = 2.0f;
  std::vector<Item> drops(6);
  for (size_t i = 0; i < drops.size(); ++i) {
    drops[i].nTex = 2;
    drops[i].fX = 10.0f + 24.0f * static_cast<float>(i);
    drops[i].fY = 4.0f + 2.0f * static_cast<float>(i);
    drops[i].nColor = 0x70ffffffu;
  }
  const uint64_t nWorkAndBack = uint64_t{kWorkWidth} * kWorkHeight + uint64_t{kBackWidth} * kBackHeight;
  for (int nFrame = 0; nFrame < 40; ++nFrame) {
    SCOPED_TRACE(nFrame);
    // Ten frames of drops moving to and fro behind the bar, then falling out below it.
    for (Item& drop : drops)
      drop.fY += nFrame < 10 ? (nFrame % 2 == 0 ? 1.0f : -1.0f) : 3.0f;
    std::vector<Item> items{field};
    items.insert(items.end(), drops.begin(), drops.end());
    items.push_back(bar);
    const uint64_t nBefore = partial.Base().GetPartialPassPixels();
    partial.Draw(items, 1);
    whole.Draw(items, 1);
    ASSERT_EQ(partial.BackBuffer().pixels, whole.BackBuffer().pixels);
    ASSERT_EQ(partial.Shown().pixels, whole.Shown().pixels);
    const uint64_t nPixels = partial.Base().GetPartialPassPixels() - nBefore;
    if (nFrame >= 2 && nFrame < 10)
      EXPECT_EQ(nPixels, 0u);
    else if (nFrame >= 10)
      EXPECT_LT(nPixels, nWorkAndBack / 4);
  }
}

// A texture written in the middle of a pass: the draws of it before the write show it as it was, those after
// as it is, though the pass is held for comparing with the next.
TEST_P(PartialRedrawTest, ATextureWrittenInThePassShowsAsItWasWhenEachDrawCame) {
  auto pDevice = plat::CreateGfxDevice(GetParam());
  ASSERT_EQ(pDevice->Create({.nWidth = 16, .nHeight = 8}), GfxResult::Ok);
  auto pTex = gfxtest::MakeTexture(*pDevice, 4, 4, [](int, int) { return 0xffff0000u; });
  auto pOther = gfxtest::MakeTexture(*pDevice, 4, 4, [](int, int) { return 0xff0000ffu; });
  auto draw = [&](plat::GfxTexture* pSprite, float fX) {
    EXPECT_EQ(pDevice->BeginSprites(), GfxResult::Ok);
    EXPECT_EQ(pDevice->SetSpriteTransform(GfxTransform::Translation(fX, 0)), GfxResult::Ok);
    EXPECT_EQ(pDevice->DrawSprite(pSprite, nullptr, nullptr, 0xffffffffu), GfxResult::Ok);
    EXPECT_EQ(pDevice->EndSprites(), GfxResult::Ok);
  };
  for (int nFrame = 0; nFrame < 3; ++nFrame) {
    SCOPED_TRACE(nFrame);
    const uint32_t nBefore = nFrame % 2 == 0 ? 0xffff0000u : 0xff00ff00u;
    const uint32_t nAfter = nFrame % 2 == 0 ? 0xff00ff00u : 0xffff0000u;
    EXPECT_EQ(pDevice->BeginScene(), GfxResult::Ok);
    EXPECT_EQ(pDevice->Clear(0xff000000u), GfxResult::Ok);
    draw(pTex.get(), 0);
    draw(pOther.get(), 12);
    plat::GfxLockedRect locked;
    ASSERT_EQ(pTex->Lock(nullptr, GfxLockMode::ReadWrite, locked), GfxResult::Ok);
    for (int y = 0; y < 4; ++y)
      std::fill_n(reinterpret_cast<uint32_t*>(locked.pBits + static_cast<ptrdiff_t>(y) * locked.nPitch), 4, nAfter);
    ASSERT_EQ(pTex->Unlock(), GfxResult::Ok);
    draw(pTex.get(), 6);
    EXPECT_EQ(pDevice->EndScene(), GfxResult::Ok);
    const plat::GfxImage image = [&] {
      plat::GfxImage out;
      EXPECT_EQ(pDevice->ReadBackBuffer(out), GfxResult::Ok);
      return out;
    }();
    EXPECT_EQ(gfxtest::At(image, 1, 1), nBefore);
    EXPECT_EQ(gfxtest::At(image, 7, 1), nAfter);
    EXPECT_EQ(gfxtest::At(image, 13, 1), 0xff0000ffu);
    EXPECT_EQ(gfxtest::At(image, 5, 1), 0xff000000u);
  }
}

INSTANTIATE_TEST_SUITE_P(Compositors, PartialRedrawTest, ::testing::Values("memory", "reference"));

// Scaling a part of a picture gives the pixels the whole picture's scaling gives there, up and down and at 1:1;
// the part a changed source rectangle reaches holds every output pixel that differs.
TEST(PartialRedrawTest, ScalingAnAreaMatchesTheWholeAndReachesEveryChangedPixel) {
  struct Case {
    int nSrcW, nSrcH, nDstW, nDstH;
  };
  const Case cases[] = {{160, 120, 171, 128}, {160, 120, 160, 120}, {160, 120, 97, 70}, {64, 48, 200, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.nSrcW << "x" << c.nSrcH << " to " << c.nDstW << "x" << c.nDstH);
    std::vector<uint32_t> src(static_cast<size_t>(c.nSrcW) * c.nSrcH);
    for (size_t i = 0; i < src.size(); ++i)
      src[i] = 0xff000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    std::vector<uint32_t> before(static_cast<size_t>(c.nDstW) * c.nDstH);
    plat::ScalePicture(src.data(), c.nSrcW, c.nSrcH, c.nSrcW, before.data(), c.nDstW, c.nDstH, c.nDstW);
    // A block of the source changes; the area it reaches is scaled again over the old picture.
    const GfxRect changed{c.nSrcW / 3, c.nSrcH / 4, c.nSrcW / 3 + 7, c.nSrcH / 4 + 5};
    for (int y = changed.nTop; y < changed.nBottom; ++y)
      for (int x = changed.nLeft; x < changed.nRight; ++x)
        src[static_cast<size_t>(y) * c.nSrcW + x] ^= 0x00ffffffu;
    std::vector<uint32_t> after(static_cast<size_t>(c.nDstW) * c.nDstH);
    plat::ScalePicture(src.data(), c.nSrcW, c.nSrcH, c.nSrcW, after.data(), c.nDstW, c.nDstH, c.nDstW);
    std::vector<uint32_t> patched = before;
    const GfxRect area = plat::ScaledArea(changed, c.nSrcW, c.nSrcH, c.nDstW, c.nDstH);
    plat::ScalePictureArea(src.data(), c.nSrcW, c.nSrcH, c.nSrcW, patched.data(), c.nDstW, c.nDstH, c.nDstW, area);
    EXPECT_EQ(patched, after);
  }
}

// A small sprite moving over a work screen that is scaled into back buffers of many sizes, up and down, a little
// and much: each frame, the back buffer redrawn where the work screen changed is the one drawn whole.
TEST(PartialRedrawTest, AWorkScreenScaledAnyWayIsRedrawnWhereItChangedAsWhole) {
  const std::pair<int, int> backs[] = {{164, 123}, {144, 108}, {80, 60}, {331, 250}, {161, 121}, {159, 119}};
  for (const auto& [nBackW, nBackH] : backs) {
    SCOPED_TRACE(::testing::Message() << nBackW << "x" << nBackH);
    struct Side {
      std::unique_ptr<plat::GfxDevice> pDevice;
      std::unique_ptr<plat::GfxTexture> pWork, pTown, pDrop;
    };
    Side sides[2];
    for (int i = 0; i < 2; ++i) {
      Side& side = sides[i];
      side.pDevice = plat::CreateGfxDevice("memory");
      ASSERT_EQ(side.pDevice->Create({.nWidth = nBackW, .nHeight = nBackH}), GfxResult::Ok);
      dynamic_cast<plat::GfxDeviceBase&>(*side.pDevice).SetPartialRedraw(i == 0);
      ASSERT_EQ(
          side.pDevice->CreateTexture(kWorkWidth, kWorkHeight, GfxFormat::Xrgb8888, GfxPool::RenderTarget, side.pWork),
          GfxResult::Ok);
      side.pTown = gfxtest::MakeTexture(
          *side.pDevice, kWorkWidth, kWorkHeight, [](int x, int y) { return TexelOf(0, x, y, x * y % 11); },
          GfxFormat::Xrgb8888);
      side.pDrop = gfxtest::MakeTexture(*side.pDevice, 3, 9, [](int x, int y) { return TexelOf(1, x * 7, y, 0); });
    }
    auto sprite = [](plat::GfxDevice& device, plat::GfxTexture* pTex, const GfxTransform& where) {
      EXPECT_EQ(device.BeginSprites(), GfxResult::Ok);
      EXPECT_EQ(device.SetSpriteTransform(where), GfxResult::Ok);
      EXPECT_EQ(device.DrawSprite(pTex, nullptr, nullptr, 0xffffffffu), GfxResult::Ok);
      EXPECT_EQ(device.EndSprites(), GfxResult::Ok);
    };
    for (int nFrame = 0; nFrame < 12; ++nFrame) {
      SCOPED_TRACE(nFrame);
      for (Side& side : sides) {
        plat::GfxDevice& device = *side.pDevice;
        EXPECT_EQ(device.BeginRenderToSurface(side.pWork.get()), GfxResult::Ok);
        EXPECT_EQ(device.Clear(0xff000000u), GfxResult::Ok);
        sprite(device, side.pTown.get(), GfxTransform::Translation(0, 0));
        sprite(device, side.pDrop.get(), GfxTransform::Translation(37.0f + nFrame, 11.0f + 7 * nFrame));
        EXPECT_EQ(device.EndRenderToSurface(), GfxResult::Ok);
        EXPECT_EQ(device.BeginScene(), GfxResult::Ok);
        sprite(
            device, side.pWork.get(),
            GfxTransform::Scaling(static_cast<float>(nBackW) / kWorkWidth, static_cast<float>(nBackH) / kWorkHeight));
        EXPECT_EQ(device.EndScene(), GfxResult::Ok);
      }
      plat::GfxImage partial, whole;
      ASSERT_EQ(sides[0].pDevice->ReadBackBuffer(partial), GfxResult::Ok);
      ASSERT_EQ(sides[1].pDevice->ReadBackBuffer(whole), GfxResult::Ok);
      ASSERT_EQ(partial.pixels, whole.pixels);
    }
    EXPECT_GT(dynamic_cast<plat::GfxDeviceBase&>(*sides[0].pDevice).GetPartialPassCount(), 10u);
  }
}

TEST(PartialRedrawTest, ATextureTellsItsLastChangesOldestFirstAndNoneBeyondThem) {
  // Twenty changes, each a rectangle of its own: the last eight are told, from any version since the one before
  // them, in the order they came; an older version, a later one, and any version after a change of unknown
  // extent are not known.
  std::unique_ptr<plat::CpuTexture> pTex;
  ASSERT_EQ(plat::CpuTexture::Make(std::make_shared<plat::TexturePool>(), 64, 64, plat::GfxFormat::Argb8888,
                                   plat::GfxPool::Managed, plat::DeviceCopyKind::None, false, pTex),
            plat::GfxResult::Ok);
  const uint64_t nStart = pTex->GetContentVersion();
  for (int i = 0; i < 20; ++i) {
    const plat::GfxRect rect{i, i, i + 1, i + 2};
    pTex->NoteContentChanged(&rect, 1);
  }
  for (int nSince = 0; nSince <= 21; ++nSince) {
    SCOPED_TRACE(nSince);
    std::vector<plat::GfxRect> changes;
    const bool bKnown = pTex->GetChangesSince(nStart + static_cast<uint64_t>(nSince), changes);
    ASSERT_EQ(bKnown, nSince >= 12 && nSince <= 20);
    std::vector<plat::GfxRect> expected;
    for (int i = nSince; bKnown && i < 20; ++i)
      expected.push_back(plat::GfxRect{i, i, i + 1, i + 2});
    EXPECT_EQ(changes, expected);
  }
  pTex->NoteContentChanged();
  const plat::GfxRect rect{1, 2, 3, 4};
  pTex->NoteContentChanged(&rect, 1);
  std::vector<plat::GfxRect> changes;
  EXPECT_FALSE(pTex->GetChangesSince(pTex->GetContentVersion() - 2, changes));
  EXPECT_TRUE(pTex->GetChangesSince(pTex->GetContentVersion() - 1, changes));
  EXPECT_EQ(changes, std::vector<plat::GfxRect>{rect});

  // The rectangles are told apart only when they came in one change noted as such: two changes may overlap.
  const plat::GfxRect apart[] = {{0, 0, 4, 4}, {4, 0, 8, 4}};
  struct Case {
    bool bNotedDisjoint;
    int nChanges;
    bool bDisjoint;
  };
  for (const Case& c : {Case{true, 1, true}, Case{false, 1, false}, Case{true, 2, false}}) {
    const uint64_t nBefore = pTex->GetContentVersion();
    for (int i = 0; i < c.nChanges; ++i)
      pTex->NoteContentChanged(apart, std::size(apart), c.bNotedDisjoint);
    changes.clear();
    bool bDisjoint = !c.bDisjoint;
    EXPECT_TRUE(pTex->GetChangesSince(nBefore, changes, &bDisjoint));
    EXPECT_EQ(bDisjoint, c.bDisjoint);
  }
}

}  // namespace
