// Display groups on the program's scene: every item kind follows the anchor with its offsets and passes on
// what its flags say; depth changes raise the re-sort flag only when they change something; removing and
// destroying leave the targets alone; a target the scene has destroyed is never touched.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivGuiCtrlSprite.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivGuiCtrlWapSlider.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sprite.h"
#include "game/base/DisplayGroup.h"
#include "game/base/NumberSprites.h"
#include "tests/runtime/WapTestScene.h"

namespace kivtest {
namespace {

// Both image sets are filled with blank frames in SetUp.
constexpr const char* kPicture = "TEST_PICTURE";
constexpr const char* kDigits = "TEST_DIGITS";

// One target as the group sees it, whatever its kind.
struct Seen {
  // This is the control's centre for buttons, radios and sliders, and the item's own position
  // otherwise.
  int32_t x;
  int32_t y;
  int32_t z;
  // For a number this is its hide-digits flag and for a button its invisible flag; for the rest it
  // is the hidden draw flag of the sprite that draws them.
  bool bHidden;
  // This is the transparency draw flag of the drawing sprite: digit 0 for numbers, the control's
  // sprite for buttons and radios, and the knob for sliders.
  bool bAlpha;
  // The defaulted equality compares all five fields.
  bool operator==(const Seen&) const = default;
};

// Printing lets gtest show both Seen values when a row does not match.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "(" << s.x << ", " << s.y << ", z " << s.z << (s.bHidden ? ", hidden" : "")
             << (s.bAlpha ? ", alpha" : "") << ")";
}

class DisplayGroupTest : public SceneRecordTest {
protected:
  // The picture set gets five 20 by 20 frames for the controls' states. The digit set gets
  // fourteen 10 by 10 frames.
  void SetUp() override {
    SceneRecordTest::SetUp();
    ASSERT_TRUE(InitSceneOn(g_Wap));
    for (int32_t nFrame = 0; nFrame < 5; ++nFrame)
      ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(20, 20, kPicture, nFrame, true), nullptr);
    for (int32_t nFrame = 0; nFrame < 14; ++nFrame)
      ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(10, 10, kDigits, nFrame, true), nullptr);
  }
  // Controls are cleared while g_Wap is not yet terminated.
  void TearDown() override {
    m_Controls.clear();
    g_Wap.Term();
    SceneRecordTest::TearDown();
  }

  static CSprite* NewSprite(int32_t x, int32_t y, int32_t z) {
    CLogic* pTemplate = Kiv_GuiLogicTemplate(&g_Wap, "SpriteNumDigitLogic", SpriteNumDigitLogic);
    CSprite* pSprite = g_Wap.m_pDynamicMgr->CreateSprite(1, x, y, z, pTemplate, 0);
    if (pSprite != nullptr)
      pSprite->SetImageSet(g_Wap.m_pImageMgr->FindImageSet(kPicture), 0);
    return pSprite;
  }
  CKivGuiWapButtonCtrl* NewButton() {
    auto pButton = std::make_unique<CKivGuiWapButtonCtrl>();
    // EXPECT is used because ASSERT cannot return from a function that returns a value. A control
    // that fails to create is still kept and returned.
    EXPECT_TRUE(pButton->CreateWithSetName(2, 0, 0, 5, 40001, &g_Wap, kPicture, 0));
    return Keep(std::move(pButton));
  }
  CKivGuiWapRadioCtrl* NewRadio() {
    auto pRadio = std::make_unique<CKivGuiWapRadioCtrl>();
    EXPECT_TRUE(pRadio->CreateWithSetName(3, 0, 0, 5, 40002, 40003, &g_Wap, kPicture, 0));
    return Keep(std::move(pRadio));
  }
  CKivGuiWapSliderCtrl* NewSlider() {
    auto pSlider = std::make_unique<CKivGuiWapSliderCtrl>();
    // Update is what makes the knob sprite; without it, Of would look the knob serial up and find
    // no sprite.
    EXPECT_TRUE(pSlider->CreateWithSetName(4, -1, -1, -1, &g_Wap, kPicture, -50, 0, 50, 0, 0, 100, 50, 5, 0, 0, 0));
    pSlider->Update();  // makes the knob
    return Keep(std::move(pSlider));
  }
  template <typename T>
  T* Keep(std::unique_ptr<T> pCtrl) {
    T* p = pCtrl.get();
    m_Controls.push_back(std::unique_ptr<CKivGuiCtrl>(pCtrl.release()));
    return p;
  }

  static Seen Of(const CDynamic* pSprite) {
    return {pSprite->m_nX, pSprite->m_nY, pSprite->m_nZ, (pSprite->m_uDrawFlags & kVisualDrawHidden) != 0,
            (pSprite->m_uDrawFlags & kVisualDrawTransparency) != 0};
  }
  // Alpha is read from digit 0 only; the test checks a later digit's level separately.
  static Seen Of(const CSpriteNum* pNumber) {
    return {pNumber->m_nX, pNumber->m_nY, pNumber->m_nZ, (pNumber->m_uNumFlags & kSpriteNumHideDigits) != 0,
            (pNumber->GetDigit(0)->m_uDrawFlags & kVisualDrawTransparency) != 0};
  }
  static Seen Of(const CKivGuiWapButtonCtrl* pButton) {
    const CSprite* pSprite = pButton->GetSprite();
    return {pButton->m_nCentreX, pButton->m_nCentreY, pSprite->m_nZ, pButton->HasFlags(kKivGuiInvisible),
            (pSprite->m_uDrawFlags & kVisualDrawTransparency) != 0};
  }
  static Seen Of(const CKivGuiWapRadioCtrl* pRadio) {
    const Seen sprite = Of(static_cast<const CDynamic*>(pRadio->GetSprite()));
    return {pRadio->m_nCentreX, pRadio->m_nCentreY, sprite.z, sprite.bHidden, sprite.bAlpha};
  }
  static Seen Of(const CKivGuiWapSliderCtrl* pSlider) {
    // The knob is found by its serial through the scene, so a knob the scene has replaced is
    // looked up afresh.
    const Seen knob = Of(static_cast<const CDynamic*>(g_Wap.m_pDynamicMgr->FindSpriteBySerial(pSlider->m_uKnobSerial)));
    return {pSlider->m_nCentreX, pSlider->m_nCentreY, knob.z, knob.bHidden, knob.bAlpha};
  }

  std::vector<std::unique_ptr<CKivGuiCtrl>> m_Controls;
};

TEST_F(DisplayGroupTest, EachKindFollowsTheAnchorWithItsOffsetsAndFlags) {
  CDisplayGroup group;
  CSprite* pFollower = NewSprite(0, 0, 0);
  CSprite* pLoose = NewSprite(0, 0, 0);
  CSpriteNum* pNumber = CreateSpriteNum(5, 1234, kDigits, 0, 0, 0, 0, 0, 0);
  CSpriteTimeNum* pTime = CreateSpriteTimeNum(6, kDigits, 0, 0);
  CKivGuiWapButtonCtrl* pButton = NewButton();
  CKivGuiWapRadioCtrl* pRadio = NewRadio();
  CKivGuiWapSliderCtrl* pSlider = NewSlider();
  ASSERT_TRUE(pFollower && pLoose && pNumber && pTime && pButton && pRadio && pSlider);
  // pLoose is hidden before any Place. With both follow flags off, its row stays hidden and
  // without alpha in both placements.
  pLoose->m_uDrawFlags |= kVisualDrawHidden;

  struct Row {
    const char* pszKind;
    CDisplayItemBase* pItem;
    int32_t nKind;
    std::function<Seen()> seen;
    Seen hiddenFaded;  // after Place(400, 300, 50, hidden, alpha 128)
    Seen shownOpaque;  // after Place(100, 80, 7, shown, alpha off)
  };
  // Each expected value is anchor plus offset. The first sprite with offsets (5, -3, 2) gives
  // (405, 297, 52) at anchor (400, 300, 50), and (105, 77, 9) at (100, 80, 7). The time number
  // follows alpha but not visibility, so it is never hidden.
  const Row rows[] = {
      {"sprite",
       group.AddSprite(pFollower, 5, -3, 2, true, true),
       kDisplayItemSprite,
       [&] { return Of(static_cast<CDynamic*>(pFollower)); },
       {405, 297, 52, true, true},
       {105, 77, 9, false, false}},
      // Both flags off: only the position and depth follow.
      {"sprite without flags",
       group.AddSprite(pLoose, 0, 0, 0, false, false),
       kDisplayItemSprite,
       [&] { return Of(static_cast<CDynamic*>(pLoose)); },
       {400, 300, 50, true, false},
       {100, 80, 7, true, false}},
      {"number",
       group.AddSpriteNum(pNumber, 10, 20, 1),
       kDisplayItemSpriteNum,
       [&] { return Of(pNumber); },
       {410, 320, 51, true, true},
       {110, 100, 8, false, false}},
      {"time",
       group.AddSpriteTimeNum(pTime, -10, 0, 0, false, true),
       kDisplayItemSpriteTimeNum,
       [&] { return Of(pTime); },
       {390, 300, 50, false, true},
       {90, 80, 7, false, false}},
      {"button",
       group.AddGuiButton(pButton, 0, 40, 3),
       kDisplayItemGuiButton,
       [&] { return Of(pButton); },
       {400, 340, 53, true, true},
       {100, 120, 10, false, false}},
      // Radio buttons and sliders sit 10 above the anchor.
      {"radio",
       group.AddGuiRadio(pRadio, 30, 0),
       kDisplayItemGuiRadio,
       [&] { return Of(pRadio); },
       {430, 300, 60, true, true},
       {130, 80, 17, false, false}},
      {"slider",
       group.AddGuiSlider(pSlider, -30, 5),
       kDisplayItemGuiSlider,
       [&] { return Of(pSlider); },
       {370, 305, 60, true, true},
       {70, 85, 17, false, false}},
  };
  EXPECT_EQ(group.GetCount(), 7);
  // With visibility off and alpha on at 128, every following item should turn hidden and faded.
  group.Place(400, 300, 50, false, true, 128);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pszKind);
    ASSERT_NE(row.pItem, nullptr);
    EXPECT_EQ(row.pItem->GetKind(), row.nKind);
    EXPECT_EQ(row.seen(), row.hiddenFaded);
  }
  EXPECT_EQ(pFollower->m_byTransparency, 128);
  // Digit 3 is checked as well as digit 0, so the level reaches every digit and not just the one
  // Of reads.
  EXPECT_EQ(pNumber->GetDigit(3)->m_byTransparency, 128);
  // The slider's track and knob moved with it.
  EXPECT_EQ(pSlider->m_nStartX, 320);
  EXPECT_EQ(pSlider->m_nEndX, 420);
  EXPECT_EQ(pSlider->m_nKnobX, 370);
  // The second Place turns visibility on and alpha off, and each row must follow back.
  group.Place(100, 80, 7, true, false, 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pszKind);
    EXPECT_EQ(row.seen(), row.shownOpaque);
  }

  // A null target makes no item.
  EXPECT_EQ(group.AddSprite(nullptr, 0, 0, 0, true, true), nullptr);
  EXPECT_EQ(group.AddGuiButton(nullptr, 0, 0, 0), nullptr);
  // The count is still 7 after the two null adds.
  EXPECT_EQ(group.GetCount(), 7);
}

TEST_F(DisplayGroupTest, ADepthChangeAloneRaisesTheResortFlag) {
  CDisplayGroup group;
  CSprite* pSprite = NewSprite(0, 0, 20);
  ASSERT_NE(group.AddSprite(pSprite, 0, 0, 0, true, true), nullptr);
  // Depth 20 is already the sprite's depth, so no re-sort is asked for.
  group.Place(10, 10, 20, true, false, 0);
  EXPECT_FALSE(pSprite->HasWapFlags(kDynFlagResort));
  group.Place(10, 10, 30, true, false, 0);
  EXPECT_TRUE(pSprite->HasWapFlags(kDynFlagResort));
  // The scene update does the re-sort and clears the flag.
  g_Wap.m_pDynamicMgr->Update(false);  // the scene re-sorts it
  EXPECT_FALSE(pSprite->HasWapFlags(kDynFlagResort));
  // Only the position changes at the same depth 30, so the flag stays down.
  group.Place(50, 60, 30, true, false, 0);
  EXPECT_FALSE(pSprite->HasWapFlags(kDynFlagResort));
  EXPECT_EQ(pSprite->m_nZ, 30);
}

TEST_F(DisplayGroupTest, RemovingAndDestroyingLeaveTheTargetsWhereTheyWere) {
  CSprite* pSprite = NewSprite(0, 0, 0);
  CSprite* pOther = NewSprite(0, 0, 0);
  {
    CDisplayGroup group;
    group.AddSprite(pSprite, 1, 0, 0, true, true);
    // The same sprite is added twice, with x offsets 1 and 2, so removal order can be seen in its
    // x.
    group.AddSprite(pSprite, 2, 0, 0, true, true);
    group.AddSprite(pOther, 0, 0, 0, true, true);
    EXPECT_FALSE(group.RemoveTarget(nullptr));
    // An address that is no target gives false, just as null does.
    EXPECT_FALSE(group.RemoveTarget(&group));
    // Only the first item made for the target goes.
    EXPECT_TRUE(group.RemoveTarget(pSprite));
    EXPECT_EQ(group.GetCount(), 2);
    // x 102 is 100 plus offset 2, which shows the item left after the first removal is the second
    // one added.
    group.Place(100, 0, 0, false, true, 99);
    EXPECT_EQ(pSprite->m_nX, 102);
    EXPECT_TRUE(group.RemoveTarget(pSprite));
    EXPECT_FALSE(group.RemoveTarget(pSprite));
    group.Place(300, 40, 6, true, true, 77);
    // Once no item targets pSprite, a Place leaves it at 102.
    EXPECT_EQ(pSprite->m_nX, 102);
  }
  // Destroying the group keeps pSprite as the Place at anchor 100 left it: hidden, with
  // transparency on.
  EXPECT_EQ(Of(static_cast<CDynamic*>(pSprite)), (Seen{102, 0, 0, true, true}));
  EXPECT_EQ(Of(static_cast<CDynamic*>(pOther)), (Seen{300, 40, 6, false, true}));
  EXPECT_EQ(pOther->m_byTransparency, 77);
  // pOther is still in the scene, so the group's destructor deleted none of its targets.
  EXPECT_EQ(g_Wap.m_pDynamicMgr->FindSpriteBySerial(pOther->GetSerial()), pOther);
}

TEST_F(DisplayGroupTest, TargetsTheSceneHasDestroyedAreNeverTouched) {
  CDisplayGroup group;
  CSprite* pSprite = NewSprite(0, 0, 0);
  CSpriteNum* pNumber = CreateSpriteNum(5, 1, kDigits, 0, 0, 0, 0, 0, 0);
  CKivGuiWapButtonCtrl* pButton = NewButton();
  ASSERT_TRUE(pSprite && pNumber && pButton);
  group.AddSprite(pSprite, 0, 0, 0, true, true);
  group.AddSpriteNum(pNumber, 0, 0, 0);
  group.AddGuiButton(pButton, 0, 0, 0);
  const void* pSpriteTarget = pSprite;
  const int32_t nButtonX = pButton->m_nCentreX;
  // The delete flags plus the next scene update destroy all three targets, the button's sprite
  // included.
  pSprite->AddWapFlags(kDynFlagDelete);
  pNumber->AddWapFlags(kDynFlagDelete);
  pButton->GetSprite()->AddWapFlags(kDynFlagDelete);
  g_Wap.m_pDynamicMgr->Update(false);
  ASSERT_EQ(pButton->GetSprite(), nullptr);
  // The memory checker watches these: nothing freed may be read or written.
  group.Place(200, 200, 9, false, true, 10);
  group.PlaceAtSprite(nullptr);
  // A control without its sprite is not moved either.
  EXPECT_EQ(pButton->m_nCentreX, nButtonX);
  EXPECT_FALSE(pButton->HasFlags(kKivGuiInvisible));
  // The stale address still finds its item, so items for destroyed targets stay until removed; the
  // count goes from 3 to 2.
  EXPECT_TRUE(group.RemoveTarget(pSpriteTarget));
  EXPECT_EQ(group.GetCount(), 2);
}

TEST_F(DisplayGroupTest, PlaceAtSpriteTakesTheAnchorsPositionVisibilityAndAlpha) {
  CDisplayGroup group;
  // An empty group with a null anchor must simply do nothing.
  group.PlaceAtSprite(nullptr);
  CSprite* pAnchor = NewSprite(250, 120, 40);
  CSprite* pMember = NewSprite(0, 0, 0);
  group.AddSprite(pMember, -20, 15, 1, true, true);
  pAnchor->m_uDrawFlags |= kVisualDrawHidden | kVisualDrawTransparency;
  pAnchor->m_byTransparency = 64;
  // The member is (250 − 20, 120 + 15, 40 + 1) = (230, 135, 41), and it takes the anchor's hidden
  // flag, transparency flag and level 64.
  group.PlaceAtSprite(pAnchor);
  EXPECT_EQ(Of(static_cast<CDynamic*>(pMember)), (Seen{230, 135, 41, true, true}));
  EXPECT_EQ(pMember->m_byTransparency, 64);
}

}  // namespace
}  // namespace kivtest
