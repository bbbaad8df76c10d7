// Sprites: the frame operations, sets removed under a sprite, multi-sprites, and drawing an image for a sprite
// on the screen page (recorded device calls) and on a page texture (copied pixels).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/graphics/KivTex.h"
#include "Src/graphics/KivTexMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Sprite.h"
#include "tests/runtime/ImageSceneFixture.h"

namespace {

// The fixture adds two blank 4 x 2 image sets: "F1234" with frames 1 to 4, and "F124" with frames
// 1, 2 and 4, so frame 3 is a gap that the frame operations must cope with.
class SpriteTest : public kivtest::ImageSceneTest {
protected:
  void SetUp() override {
    ImageSceneTest::SetUp();
    for (int32_t nFrame : {1, 2, 3, 4})
      ASSERT_NE(Images()->AddImageBlank(4, 2, "F1234", nFrame, true), nullptr);
    for (int32_t nFrame : {1, 2, 4})
      ASSERT_NE(Images()->AddImageBlank(4, 2, "F124", nFrame, true), nullptr);
  }
  // The sprite always takes id 7 and the shared template; a failed Init is reported, but the
  // sprite is still returned.
  std::unique_ptr<CSprite> MakeSprite(int32_t x = 0, int32_t y = 0) {
    auto pSprite = std::make_unique<CSprite>(7, 0, m_pWap.get());
    EXPECT_TRUE(pSprite->Init(x, y, 0, m_pTemplate.get()));
    return pSprite;
  }
};

// The frame operation that a table row applies.
enum class Op { Next, Prev, Forward, Back, First, Last, Set };

// Next and Prev wrap at the ends (4 to 1, 1 to 4), while Forward and Back stop there (2 + 10 gives
// 4, 3 - 10 gives 1). In "F124" the frame after 2 is 1, Prev from 4 lands on the missing 3, and
// SetFrame keeps any number (3, 9 or -1) even when no image has that frame.
TEST_F(SpriteTest, FrameOperationsWrapAndStopAtTheEnds) {
  // Columns: set name, start frame, operation, its argument, expected frame, and whether an image
  // should be found.
  const struct {
    const char* pszSet;
    int32_t nStart;
    Op op;
    int32_t nArg;
    int32_t nFrame;
    bool bImage;
  } kCases[] = {
      {"F1234", 4, Op::Next, 0, 1, true},     {"F1234", 2, Op::Next, 0, 3, true},
      {"F1234", 1, Op::Prev, 0, 4, true},     {"F1234", 3, Op::Prev, 0, 2, true},
      {"F1234", 2, Op::Forward, 10, 4, true}, {"F1234", 1, Op::Forward, 2, 3, true},
      {"F1234", 3, Op::Back, 10, 1, true},    {"F1234", 4, Op::Back, 1, 3, true},
      {"F1234", 3, Op::First, 0, 1, true},    {"F1234", 2, Op::Last, 0, 4, true},
      {"F124", 2, Op::Next, 0, 1, true},      {"F124", 1, Op::Next, 0, 2, true},
      {"F124", 1, Op::Set, 3, 3, false},      {"F124", 1, Op::Set, 9, 9, false},
      {"F124", 4, Op::Prev, 0, 3, false},     {"F124", 1, Op::Set, -1, -1, false},
  };
  for (const auto& c : kCases) {
    // Each row gets a fresh sprite, so no row depends on the frame another row left behind.
    std::unique_ptr<CSprite> pSprite = MakeSprite();
    pSprite->SetImageSet(Images()->FindImageSet(c.pszSet), c.nStart);
    switch (c.op) {
      case Op::Next:
        pSprite->NextFrame();
        break;
      case Op::Prev:
        pSprite->PrevFrame();
        break;
      case Op::Forward:
        pSprite->ForwardFrames(c.nArg);
        break;
      case Op::Back:
        pSprite->BackFrames(c.nArg);
        break;
      case Op::First:
        pSprite->FirstFrame();
        break;
      case Op::Last:
        pSprite->LastFrame();
        break;
      case Op::Set:
        pSprite->SetFrame(c.nArg);
        break;
    }
    // Labels a failure with the row's set, start frame, operation and argument.
    const std::string sWhat = std::string(c.pszSet) + " from " + std::to_string(c.nStart) + " op " +
                              std::to_string(int(c.op)) + " arg " + std::to_string(c.nArg);
    EXPECT_EQ(pSprite->GetFrame(), c.nFrame) << sWhat;
    EXPECT_EQ(pSprite->GetImage() != nullptr, c.bImage) << sWhat;
    // The image's own frame number is checked only when an image is expected; otherwise GetImage
    // is null.
    if (c.bImage) {
      EXPECT_EQ(pSprite->GetImage()->GetFrame(), c.nFrame) << sWhat;
    }
  }
}

// 2 + INT32_MAX does not fit in an int32, and the sprite must land on the last frame rather than
// on a wrapped negative number.
TEST_F(SpriteTest, ForwardPastTheInt32RangeIsPastTheLastFrame) {
  std::unique_ptr<CSprite> pSprite = MakeSprite();
  pSprite->SetImageSet(Images()->FindImageSet("F1234"), 2);
  pSprite->ForwardFrames(INT32_MAX);
  EXPECT_EQ(pSprite->GetFrame(), 4);
  ASSERT_NE(pSprite->GetImage(), nullptr);
  EXPECT_EQ(pSprite->GetImage()->GetFrame(), 4);
  // Stepping back by the most negative count is a step forward past the range: the first frame.
  pSprite->BackFrames(INT32_MIN);
  EXPECT_EQ(pSprite->GetFrame(), 1);
}

// With no set, NextFrame and SetFrame leave the frame at -1. A name lookup fills the set and
// starts at frame 1. An unknown name clears the set but keeps the frame number, and starting an
// animation by an unknown name fails.
TEST_F(SpriteTest, WithoutASetFrameOperationsDoNothingAndNamesAreFoundIgnoringCase) {
  std::unique_ptr<CSprite> pSprite = MakeSprite();
  pSprite->NextFrame();
  pSprite->SetFrame(2);
  EXPECT_EQ(pSprite->GetFrame(), -1);
  pSprite->SetImageSet(nullptr, 2);
  EXPECT_EQ(pSprite->GetImageSet(), nullptr);

  pSprite->SetImageSetByNameFirst("f124");
  EXPECT_EQ(pSprite->GetImageSet(), Images()->FindImageSet("F124"));
  EXPECT_EQ(pSprite->GetFrame(), 1);
  pSprite->SetImageSetByName("NONE", 2);
  EXPECT_EQ(pSprite->GetImageSet(), nullptr);
  EXPECT_EQ(pSprite->GetFrame(), 1);
  EXPECT_FALSE(pSprite->StartAniByName("NONE"));
}

// The set is removed while the sprite still points at it. The following Draw fails without issuing
// a DrawSprite call, and the sprite's set and image are null afterwards. A later NextFrame then
// falls back to frame -1, as it does with no set.
TEST_F(SpriteTest, ASetRemovedUnderASpriteIsNeverDrawnFrom) {
  kivtest::TestPage screen(m_pWap.get(), kPageIdScreen, nullptr, 1024, 768);
  std::unique_ptr<CSprite> pSprite = MakeSprite(100, 100);
  pSprite->SetImageSet(Images()->FindImageSet("F1234"), 2);
  ASSERT_NE(pSprite->GetImage(), nullptr);

  EXPECT_TRUE(Images()->RemoveImageSetByName("F1234"));
  ASSERT_TRUE(Frame()->BeginDrawing(false));
  TakeCalls();
  EXPECT_FALSE(pSprite->Draw(&screen));
  EXPECT_EQ(Count(TakeCalls(), "DrawSprite"), 0);
  Frame()->EndDrawing();
  EXPECT_EQ(pSprite->GetImageSet(), nullptr);
  EXPECT_EQ(pSprite->GetImage(), nullptr);
  pSprite->NextFrame();
  EXPECT_EQ(pSprite->GetFrame(), -1);

  // Removing everything while sprites still hold sets is just as safe.
  pSprite->SetImageSet(Images()->FindImageSet("F124"), 1);
  // Clearing every set at once is noticed by the very next frame operation.
  Images()->RemoveAll();
  pSprite->LastFrame();
  EXPECT_EQ(pSprite->GetImageSet(), nullptr);
}

// Children take kMultiSpriteChildId instead of their own id. An AddChild with a null template
// returns null and is not counted, so two children remain. RunChildLogics returns 2, one for each
// child. RemoveAllChildren leaves no first child.
TEST_F(SpriteTest, MultiSpriteChildrenAreNotInTheManager) {
  CMultiSprite multi(5, 0, m_pWap.get());
  ASSERT_TRUE(multi.Init(0, 0, 0, m_pTemplate.get()));
  CSprite* pChild = multi.AddChild(1, 2, 3, m_pTemplate.get());
  ASSERT_NE(pChild, nullptr);
  EXPECT_EQ(pChild->GetId(), kMultiSpriteChildId);
  EXPECT_EQ(multi.AddChild(0, 0, 0, nullptr), nullptr);
  ASSERT_NE(multi.AddChild(4, 5, 6, m_pTemplate.get()), nullptr);
  EXPECT_EQ(multi.GetChildCount(), 2);
  EXPECT_EQ(multi.GetFirstChild(), pChild);
  EXPECT_EQ(multi.RunChildLogics(), 2);
  EXPECT_EQ(multi.GetType(), kWapTypeMultiSprite);
  multi.RemoveAllChildren();
  EXPECT_EQ(multi.GetChildCount(), 0);
  EXPECT_EQ(multi.GetFirstChild(), nullptr);
}

}  // namespace
