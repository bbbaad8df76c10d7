// The sprite-drawn controls in a scene: rectangles from images, frames, fades on the fake clock, opaque-pixel
// hits, sprites that go with their controls, decals, sprite radios and sprite sliders.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivRezDir.h"
#include "Src/graphics/KivTex.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/FixedMgr.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivGuiCtrlSprite.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivGuiCtrlWapSlider.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/PageMgr.h"
#include "Src/runtime/Sound.h"
#include "Src/runtime/SoundMgr.h"
#include "Src/runtime/Sprite.h"
#include "tests/runtime/ImageSceneFixture.h"
#include "tests/support/FakeClock.h"

namespace {

// Builds a ready scene on the image fixture, with the managers the sprite controls need and blank
// image sets for buttons, hit tests, knobs and tracks.
class KivGuiCtrlWapTest : public kivtest::ImageSceneTest {
protected:
  void SetUp() override {
    ImageSceneTest::SetUp();
    m_pWap->m_pLogicMgr = new CLogicMgr(m_pWap.get());
    m_pWap->m_pDynamicMgr = new CDynamicMgr(m_pWap.get());
    m_pWap->m_pFixedMgr = new CFixedMgr(m_pWap.get());
    m_pWap->m_pPageMgr = new CPageMgr(m_pWap.get());
    // The page manager is sized 1024 x 768 at 32 bits and told to skip its background texture.
    ASSERT_TRUE(m_pWap->m_pPageMgr->Init(1024, 768, 32, kWapFlagNoBackgroundTexture, nullptr));
    // The scene is marked ready before IsValid is checked.
    m_pWap->m_bReady = true;
    ASSERT_TRUE(m_pWap->IsValid());
    g_bWapFrameTimeSet = false;
    // A 40 x 20 button with its four frames, a 2 x 2 one for pixel hits, and a 10 x 10 knob.
    for (int32_t nFrame = 1; nFrame <= 4; ++nFrame)
      ASSERT_NE(Images()->AddImageBlank(40, 20, "BUTTON", nFrame, true), nullptr);
    ASSERT_NE(Images()->AddImageBlank(2, 2, "DOT", 1, true), nullptr);
    for (int32_t nFrame = 1; nFrame <= 4; ++nFrame)
      ASSERT_NE(Images()->AddImageBlank(10, 10, "KNOB", nFrame, true), nullptr);
    // The track set starts at frame 3, not 1, so the track-frame test can tell the first frame
    // from a frame number.
    for (int32_t nFrame = 3; nFrame <= 7; ++nFrame)
      ASSERT_NE(Images()->AddImageBlank(8, 8, "TRACK", nFrame, true), nullptr);
  }
  void TearDown() override {
    // The list is reset first, so its controls let their sprites go before any manager is deleted.
    m_List.Reset();
    // The device kind is reset so a tablet override made in one test does not reach the next.
    Kiv_ResetDeviceKind();
    delete m_pWap->m_pDynamicMgr;  // sprites first, while their sets exist
    m_pWap->m_pDynamicMgr = nullptr;
    ImageSceneTest::TearDown();
  }
  // Sprites are looked up by serial rather than kept as pointers, so a removed sprite shows up as
  // null.
  CSprite* SpriteOf(uint32_t uSerial) { return m_pWap->m_pDynamicMgr->FindSpriteBySerial(uSerial); }
  // One frame of the scene and of the list, after the clock moved on.
  void Frame(uint32_t nMs) {
    // The clock moves first, then the scene updates its sprites, then the list updates its
    // controls; the fade and removal tests rely on this order.
    m_Clock.Advance(nMs);
    m_pWap->m_pDynamicMgr->Update(true);
    m_List.Update();
  }
  CKivGuiWapButtonCtrl* AddButton(int32_t nId, int32_t x, int32_t y, uint32_t uFlags, const char* pszSet = "BUTTON") {
    // Each button is created from its image set and handed to m_List, which TearDown resets.
    auto* pButton = new CKivGuiWapButtonCtrl();
    EXPECT_TRUE(pButton->CreateWithSetName(nId, x, y, 10, 900 + nId, m_pWap.get(), pszSet, uFlags));
    EXPECT_TRUE(m_List.AddCtrl(pButton));
    return pButton;
  }

  // This fixture's own clock starts at 20000 ms.
  kivtest::FakeClock m_Clock{20000};
  CKivGuiCtrlList m_List;
};

TEST_F(KivGuiCtrlWapTest, CreationTakesTheRectangleFromTheFirstImageAndMakesAFollowingSprite) {
  CKivGuiWapButtonCtrl* pButton = AddButton(1, 100, 200, kKivGuiTracksHover);
  // A 40 x 20 first frame gives x - 20 to x + 19 and y - 10 to y + 9 around the given point.
  EXPECT_EQ(pButton->m_nLeft, 80);
  EXPECT_EQ(pButton->m_nTop, 190);
  EXPECT_EQ(pButton->m_nRight, 119);
  EXPECT_EQ(pButton->m_nBottom, 209);
  EXPECT_TRUE(pButton->HasFlags(kKivGuiTracksHover));  // the test machine is a computer
  CSprite* pSprite = pButton->GetSprite();
  ASSERT_NE(pSprite, nullptr);
  EXPECT_EQ(pSprite->GetFrame(), 1);
  // The sprite's logic points back at the control that owns it.
  EXPECT_EQ(Kiv_GetGuiLogicCtrl(pSprite->m_pLogic), pButton);

  // The sprite stays on the control's centre.
  pButton->SetCentre(300, 300, true);
  // The sprite takes the new centre only at the next scene frame.
  Frame(16);
  EXPECT_EQ(pSprite->m_nX, 300);
  EXPECT_EQ(pSprite->m_nY, 300);

  // Missing sets refuse; a tablet does not track hover.
  CKivGuiWapButtonCtrl refused;
  // An unknown set name refuses, and so does creating with no scene and no set.
  EXPECT_FALSE(refused.CreateWithSetName(2, 0, 0, 0, 1, m_pWap.get(), "NOSUCHSET", 0));
  EXPECT_FALSE(refused.CreateWithSet(2, 0, 0, 0, 1, nullptr, nullptr, 0));
  // The override is to a tablet and the cached device kind is reset so the next creation reads it
  // again.
  g_nDeviceKindOverride = kDeviceKindTablet;
  Kiv_ResetDeviceKind();
  g_nDeviceKindOverride = kDeviceKindTablet;
  CKivGuiWapButtonCtrl tablet;
  ASSERT_TRUE(tablet.CreateWithSetName(3, 0, 0, 0, 1, m_pWap.get(), "BUTTON", kKivGuiTracksHover));
  // The tablet button was asked to track hover, yet the flag is dropped.
  EXPECT_FALSE(tablet.HasFlags(kKivGuiTracksHover));
}

TEST_F(KivGuiCtrlWapTest, FramesFollowPressHoverBlinkAndInert) {
  CKivGuiWapButtonCtrl* pButton = AddButton(1, 100, 100, kKivGuiTracksHover);
  CSprite* pSprite = pButton->GetSprite();
  struct Case {
    bool bPressed;
    uint32_t uFlags;
    int32_t nFrame;
  };
  // Inert wins over pressed and hovered, pressed wins over hovered, and a blink's on phase shows
  // the hover frame.
  const Case cases[] = {
      {false, 0, kKivGuiFrameNormal},
      {false, kKivGuiHovered, kKivGuiFrameHover},
      {false, kKivGuiBlinkPhase, kKivGuiFrameHover},
      {true, kKivGuiHovered, kKivGuiFramePressed},
      {true, kKivGuiInert, kKivGuiFrameInert},
      {false, kKivGuiInert | kKivGuiHovered, kKivGuiFrameInert},
  };
  for (const Case& c : cases) {
    // The flags are cleared in every case so no case inherits the one before.
    pButton->ClearFlags(kKivGuiHovered | kKivGuiBlinkPhase | kKivGuiInert);
    pButton->AddFlags(c.uFlags);
    pButton->m_bPressed = c.bPressed;
    // The frame is chosen in Update, not when the flags change.
    pButton->Update();
    EXPECT_EQ(pSprite->GetFrame(), c.nFrame) << "pressed " << c.bPressed << " flags " << c.uFlags;
  }
  // Pressing stops a blink.
  pButton->m_bPressed = true;
  // The blink is started while the button is held, and one Update ends it.
  pButton->StartBlink(1000, 100);
  pButton->Update();
  EXPECT_FALSE(pButton->IsBlinking());
}

// A mono 16-bit WAV of a few samples.
std::string ShortWav() {
  // A standard RIFF WAV with one fmt chunk and one data chunk, all sizes little-endian.
  std::string s = "RIFF";
  auto u32 = [&](uint32_t n) {
    for (int i = 0; i < 4; ++i)
      s += char((n >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](uint16_t n) {
    s += char(n & 0xFF);
    s += char(n >> 8);
  };
  // The RIFF size counts everything after it: 4 for WAVE, 8 + 16 for the fmt chunk and 8 + 16 for
  // the data, 52 in all.
  u32(36 + 16);
  s += "WAVEfmt ";
  u32(16);
  // PCM, one channel, 8000 Hz, 8000 x 2 = 16000 bytes per second, 2 bytes per block, 16 bits per
  // sample.
  u16(1);
  u16(1);
  u32(8000);
  u32(16000);
  u16(2);
  u16(16);
  s += "data";
  // Sixteen bytes of data, which is eight 16-bit samples.
  u32(16);
  s += std::string(16, '\x10');
  return s;
}

TEST_F(KivGuiCtrlWapTest, HoverAndClickPlayTheButtonSounds) {
  CKivDirectSoundMgr output;
  // Sound plays through a "null" output local to this test.
  ASSERT_TRUE(output.Init(0, kKivCoopLevelNormal, "null"));
  m_pWap->m_pSoundMgr->SetDirectSoundMgr(&output);
  g_bSoundEnabled = true;
  OpenArchive({{"S/GROW.WAV", ShortWav()}, {"S/CLICK.WAV", ShortWav()}});
  // The two sounds are registered under the ids the buttons play for hover and click.
  CSound* pGrow =
      m_pWap->m_pSoundMgr->AddSoundFromWav(kKivGuiSoundGrow, m_Rez.GetRootDir()->FindItemByPath("S/GROW.WAV"));
  CSound* pClick =
      m_pWap->m_pSoundMgr->AddSoundFromWav(kKivGuiSoundClick, m_Rez.GetRootDir()->FindItemByPath("S/CLICK.WAV"));
  ASSERT_NE(pGrow, nullptr);
  ASSERT_NE(pClick, nullptr);

  AddButton(1, 100, 100, kKivGuiTracksHover | kKivGuiHoverSound);
  AddButton(2, 300, 100, kKivGuiTracksHover);
  // Each play is stamped with the scene's frame time, which tells the plays apart.
  g_WapFrameTime = 10;
  m_List.OnMouseMove(0, 100, 100);
  EXPECT_EQ(pGrow->m_uLastStart, 10u);
  g_WapFrameTime = 20;
  // Moving within the same button does not count as entering it again.
  m_List.OnMouseMove(0, 101, 100);  // still over it: no second grow
  EXPECT_EQ(pGrow->m_uLastStart, 10u);
  g_WapFrameTime = 30;
  // Entering the second button plays nothing, since it lacks the hover sound flag.
  m_List.OnMouseMove(0, 300, 100);  // a button without the hover sound
  EXPECT_EQ(pGrow->m_uLastStart, 10u);
  g_WapFrameTime = 40;
  m_List.OnLButtonDown(0, 300, 100);
  // The press alone plays no click.
  EXPECT_EQ(pClick->m_uLastStart, 0u);
  m_List.OnLButtonUp(0, 300, 100);
  // The click plays on release, even on a button without the hover sound.
  EXPECT_EQ(pClick->m_uLastStart, 40u);

  // Controls and sounds go before the local output does, and the shared frame time is put back to
  // zero.
  m_List.Reset();
  m_pWap->m_pSoundMgr->Term();
  g_WapFrameTime = 0;
}

TEST_F(KivGuiCtrlWapTest, FadeOutHidesTheSpriteAfter450MsAndTheListRemovesTheButton) {
  CKivGuiWapButtonCtrl* pButton = AddButton(1, 100, 100, kKivGuiFadeOut);
  const uint32_t uSerial = pButton->m_uSpriteSerial;
  CSprite* pSprite = SpriteOf(uSerial);
  // The first frame starts the fade at the current time, so the later steps measure from here.
  Frame(0);  // the fade starts: 100 ms delay, then 350 ms
  Frame(100);
  EXPECT_EQ(pSprite->m_byTransparency, 0);
  Frame(175);
  // 175 ms into the 350 ms fade gives 175 x 255 / 350 = 127.5, truncated to 127, with transparent
  // drawing on.
  EXPECT_EQ(pSprite->m_byTransparency, 127);
  EXPECT_TRUE((pSprite->m_uDrawFlags & kVisualDrawTransparency) != 0);
  Frame(174);
  // At 449 ms the button is still listed and not asking to be removed.
  EXPECT_EQ(m_List.GetCount(), 1);
  EXPECT_FALSE(pButton->HasFlags(kKivGuiRemove));

  m_Clock.Advance(1);  // 450 ms: hidden and asking to go
  // Only the scene is updated here, to show that the sprite sets the remove flag and the list
  // drops the control at its own update.
  m_pWap->m_pDynamicMgr->Update(true);
  EXPECT_TRUE(pButton->HasFlags(kKivGuiRemove));
  EXPECT_TRUE((pSprite->m_uDrawFlags & kVisualDrawHidden) != 0);
  m_List.Update();
  EXPECT_EQ(m_List.GetCount(), 0);
  // The removed control took its sprite with it; later scene updates touch nothing that is gone.
  Frame(16);
  EXPECT_EQ(SpriteOf(uSerial), nullptr);
}

TEST_F(KivGuiCtrlWapTest, FadeInStartsHiddenAndEndsOpaque) {
  CKivGuiWapButtonCtrl* pButton = AddButton(1, 100, 100, kKivGuiFadeIn);
  CSprite* pSprite = pButton->GetSprite();
  // A fading-in button is hidden from creation on.
  EXPECT_TRUE((pSprite->m_uDrawFlags & kVisualDrawHidden) != 0);
  Frame(0);
  // The first frame shows it but fully transparent; by 350 ms it draws opaque and the fade-in flag
  // is cleared.
  EXPECT_EQ(pSprite->m_byTransparency, 255);
  EXPECT_EQ(pSprite->m_uDrawFlags & kVisualDrawHidden, 0u);
  Frame(350);
  EXPECT_EQ(pSprite->m_uDrawFlags & (kVisualDrawHidden | kVisualDrawTransparency), 0u);
  EXPECT_FALSE(pButton->HasFlags(kKivGuiFadeIn));
}

TEST_F(KivGuiCtrlWapTest, InvisibleFlagHidesAndShowsTheSpriteOnce) {
  CKivGuiWapButtonCtrl* pButton = AddButton(1, 100, 100, 0);
  CSprite* pSprite = pButton->GetSprite();
  pButton->AddFlags(kKivGuiInvisible);
  Frame(16);
  // Setting the flag hides the sprite at the next frame; clearing it shows it again.
  EXPECT_TRUE((pSprite->m_uDrawFlags & kVisualDrawHidden) != 0);
  pButton->ClearFlags(kKivGuiInvisible);
  Frame(16);
  EXPECT_EQ(pSprite->m_uDrawFlags & kVisualDrawHidden, 0u);
}

TEST_F(KivGuiCtrlWapTest, OpaquePixelHitsMissTransparentPixelsInsideTheRectangle) {
  CKivGuiWapButtonCtrl* pButton = AddButton(1, 50, 50, kKivGuiAlphaHit, "DOT");
  CSprite* pSprite = pButton->GetSprite();
  ASSERT_NE(pSprite->GetImage(), nullptr);
  CKivTex* pTex = pSprite->GetImage()->GetTexture();
  ASSERT_NE(pTex, nullptr);
  // Drawn with its centre (1, 1) at (50, 50): the pixels cover (49, 49) to (50, 50).
  ASSERT_TRUE(pTex->SetPixel(0, 0, 0xFF102030, 0xFFFFFFFF));
  ASSERT_TRUE(pTex->SetPixel(1, 0, 0xFE102030, 0xFFFFFFFF));
  ASSERT_TRUE(pTex->SetPixel(0, 1, 0x00000000, 0xFFFFFFFF));
  ASSERT_TRUE(pTex->SetPixel(1, 1, 0xFFFFFFFF, 0xFFFFFFFF));
  EXPECT_EQ(pButton->m_nLeft, 49);
  EXPECT_EQ(pButton->m_nRight, 50);
  struct Case {
    int32_t x, y;
    bool bHit;
  };
  const Case cases[] = {{49, 49, true}, {50, 49, false}, {49, 50, false},
                        {50, 50, true}, {51, 50, false}, {48, 49, false}};
  // Each texture pixel maps to (48 + u, 48 + v) on screen, and points outside the 49..50 rectangle
  // miss before any pixel is read.
  for (const Case& c : cases)
    EXPECT_EQ(pButton->HitTest(c.x, c.y), c.bHit) << c.x << "," << c.y;
  // Through the list: a click on the transparent pixel reaches nothing.
  EXPECT_FALSE(m_List.OnLButtonDown(0, 50, 49));
  EXPECT_TRUE(m_List.OnLButtonDown(0, 49, 49));
}

TEST_F(KivGuiCtrlWapTest, TermAndResetLetTheSpriteGo) {
  CKivGuiWapButtonCtrl button;
  ASSERT_TRUE(button.CreateWithSetName(1, 100, 100, 0, 5, m_pWap.get(), "BUTTON", 0));
  CSprite* pSprite = button.GetSprite();
  ASSERT_NE(pSprite, nullptr);
  // Term marks the sprite for deletion, cuts its link back to the control, drops the scene and
  // puts the fade time back to its default.
  button.Term();
  EXPECT_TRUE(pSprite->HasWapFlags(kDynFlagDelete));
  EXPECT_EQ(Kiv_GetGuiLogicCtrl(pSprite->m_pLogic), nullptr);
  EXPECT_EQ(button.m_pWap, nullptr);
  EXPECT_EQ(button.m_uFadeTime, kKivGuiDefaultFadeTimeMs);

  // A control destroyed without Term leaves no sprite following it.
  auto* pOther = new CKivGuiWapButtonCtrl();
  ASSERT_TRUE(pOther->CreateWithSetName(2, 100, 100, 0, 5, m_pWap.get(), "BUTTON", 0));
  CSprite* pOtherSprite = pOther->GetSprite();
  // Deleting without Term still marks the sprite for deletion; one scene frame then leaves no
  // sprites.
  delete pOther;
  EXPECT_TRUE(pOtherSprite->HasWapFlags(kDynFlagDelete));
  Frame(16);
  EXPECT_EQ(m_pWap->m_pDynamicMgr->GetCount(), 0);
}

TEST_F(KivGuiCtrlWapTest, DecalsRideOnTheButtonAndShowPressedWhileItHovers) {
  auto* pButton = new CKivGuiWapDecalButtonCtrl();
  ASSERT_TRUE(pButton->CreateWithSetName(1, 100, 100, 0, 5, m_pWap.get(), "BUTTON", kKivGuiTracksHover));
  ASSERT_TRUE(m_List.AddCtrl(pButton));
  // The first decal sits 7 right and 3 up of the button's centre and shows the pressed frame while
  // the button is hovered; the plain one copies the button's frame.
  CKivGuiWapDecal* pDecal = pButton->AddDecal("KNOB", 7, -3, 20, kKivGuiDecalPressedOnHover);
  ASSERT_NE(pDecal, nullptr);
  CKivGuiWapDecal* pPlain = pButton->AddDecal("KNOB", 0, 0, 20, 0);
  ASSERT_NE(pPlain, nullptr);
  EXPECT_EQ(pButton->GetDecalCount(), 2);
  CSprite* pDecalSprite = SpriteOf(pDecal->m_uSpriteSerial);
  CSprite* pPlainSprite = SpriteOf(pPlain->m_uSpriteSerial);
  ASSERT_NE(pDecalSprite, nullptr);

  m_List.OnMouseMove(0, 100, 100);
  Frame(16);
  EXPECT_EQ(pButton->GetSprite()->GetFrame(), kKivGuiFrameHover);
  EXPECT_EQ(pDecalSprite->GetFrame(), kKivGuiFramePressed);
  EXPECT_EQ(pPlainSprite->GetFrame(), kKivGuiFrameHover);
  // The button's sprite sits on the control's centre (99, 99): a 40 x 20 rectangle rounds it down.
  EXPECT_EQ(pDecalSprite->m_nX, 99 + 7);
  EXPECT_EQ(pDecalSprite->m_nY, 99 - 3);

  m_List.OnLButtonDown(0, 100, 100);
  Frame(16);
  // While the button is held every decal is shifted by the press offset in both directions.
  EXPECT_EQ(pDecalSprite->m_nX, 99 + 7 + 1);  // the press offset, 1 by default
  EXPECT_EQ(pDecalSprite->m_nY, 99 - 3 + 1);

  // A decal with no set name is refused.
  EXPECT_EQ(pButton->AddDecal(nullptr, 0, 0, 0, 0), nullptr);
  // Removing the button from the list marks all of its decal sprites for deletion too.
  m_List.RemoveCtrl(pButton);
  EXPECT_TRUE(pDecalSprite->HasWapFlags(kDynFlagDelete));
  EXPECT_TRUE(pPlainSprite->HasWapFlags(kDynFlagDelete));
}

TEST_F(KivGuiCtrlWapTest, SpriteRadioShowsItsSelection) {
  auto* pRadio = new CKivGuiWapRadioCtrl();
  ASSERT_TRUE(pRadio->CreateWithSetName(1, 100, 100, 0, 30, 31, m_pWap.get(), "BUTTON", kKivGuiRadio));
  ASSERT_TRUE(m_List.AddCtrl(pRadio));
  CSprite* pSprite = pRadio->GetSprite();
  Frame(16);
  EXPECT_EQ(pSprite->GetFrame(), kKivGuiFrameNormal);
  m_List.OnLButtonDown(0, 100, 100);
  m_List.OnLButtonUp(0, 100, 100);
  Frame(16);
  EXPECT_EQ(pRadio->m_nSelected, 1);
  // A selected radio shows the pressed frame, and inert overrides the selection.
  EXPECT_EQ(pSprite->GetFrame(), kKivGuiFramePressed);
  pRadio->AddFlags(kKivGuiInert);
  Frame(16);
  EXPECT_EQ(pSprite->GetFrame(), kKivGuiFrameInert);
}

TEST_F(KivGuiCtrlWapTest, SpriteSliderMakesItsKnobOnTheFirstUpdateAndFollowsTheValue) {
  auto* pSlider = new CKivGuiWapSliderCtrl();
  // Commands 11, 12 and 13 for press, move and release; a 100..300 track at y 50; range 0..10 with
  // value 5.
  ASSERT_TRUE(pSlider->CreateWithSetName(1, 11, 12, 13, m_pWap.get(), "KNOB", 100, 50, 300, 50, 0, 10, 5, 30, 0, 0, 0));
  // The rectangle is the track widened by half the 10-pixel knob at each end: 100 - 5 = 95 and 300
  // + 5 = 305.
  EXPECT_EQ(pSlider->m_nLeft, 95);
  EXPECT_EQ(pSlider->m_nRight, 305);
  EXPECT_EQ(pSlider->m_nKnobWidth, 10);
  ASSERT_TRUE(m_List.AddCtrl(pSlider));
  // The knob sprite does not exist until the slider's first update.
  EXPECT_EQ(pSlider->m_uKnobSerial, 0u);
  Frame(16);
  CSprite* pKnob = SpriteOf(pSlider->m_uKnobSerial);
  ASSERT_NE(pKnob, nullptr);
  // The knob sits at 100 + 5 x 201 / 11 = 100 + 91 = 191, the same mapping as the plain slider.
  EXPECT_EQ(pKnob->m_nX, 191);
  EXPECT_EQ(pKnob->m_nY, 50);

  m_List.OnLButtonDown(0, 250, 50);
  Frame(16);
  // The press beside the knob jumps it under the pointer, and the drag shows the knob's hover
  // frame.
  EXPECT_EQ(pKnob->m_nX, 250);
  EXPECT_EQ(pKnob->GetFrame(), kKivGuiFrameHover);  // while dragging

  // A reversed track is still inside its rectangle.
  CKivGuiWapSliderCtrl reversed;
  // Commands of -1 are used; the track runs from 300 back to 100.
  ASSERT_TRUE(reversed.CreateWithSetName(2, -1, -1, -1, m_pWap.get(), "KNOB", 300, 50, 100, 50, 0, 10, 0, 30, 0, 0, 0));
  EXPECT_TRUE(reversed.HitTest(300, 50));
  EXPECT_TRUE(reversed.HitTest(100, 50));
}

TEST_F(KivGuiCtrlWapTest, TrackFramesRunFromFirstToLastByValue) {
  CKivGuiWapSliderCtrl slider;
  // A slider with no track set reports frame 0.
  EXPECT_EQ(slider.GetTrackFrame(), 0);
  ASSERT_TRUE(slider.CreateWithSetName(1, -1, -1, -1, m_pWap.get(), "KNOB", 100, 50, 300, 50, 0, 8, 0, 30, 0, 0, 0));
  // An unknown track set is refused.
  EXPECT_FALSE(slider.SetTrackSetName("NOSUCHSET"));
  ASSERT_TRUE(slider.SetTrackSetName("TRACK"));  // frames 3 to 7
  const int32_t values[] = {-5, 0, 1, 2, 4, 7, 8, 99};
  // The frames match 3 + value x 5 / 9, truncated, with the value first clamped to 0..8: 2 gives
  // 10 / 9 = 1, frame 4, and 7 gives 35 / 9 = 3, frame 6.
  const int32_t frames[] = {3, 3, 3, 4, 5, 6, 7, 7};
  for (size_t i = 0; i < std::size(values); ++i) {
    slider.SetSliderValue(values[i]);
    EXPECT_EQ(slider.GetTrackFrame(), frames[i]) << values[i];
  }
}

}  // namespace
