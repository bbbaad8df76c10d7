// The mini goal display on the memory device: the goal line drawn over a copy of the empty frame, a missing
// frame that changes nothing, the display's sprites and their logics, and the default content's level 4.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/Dynamic.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/GameSettings.h"
#include "game/base/GameSpriteUtils.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/interface/TopBar.h"
#include "game/play/GoalMgr.h"
#include "game/play/GoalMiniDisplay.h"
#include "game/play/LevelGoals.h"
#include "game/play/LogicRegistry.h"
#include "platform/image/ImageFixtures.h"
#include "tests/runtime/WapTestScene.h"

namespace kivtest {
namespace {

constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kMiniSet = "GAME_GOALS_MINI";
constexpr uint32_t kEmptyColour = 0xFF202838u;

class GoalMiniDisplayTest : public SceneRecordTest {
protected:
  const char* InnerDevice() const override { return "memory"; }

  void SetUp() override {
    SceneRecordTest::SetUp();
    ASSERT_TRUE(InitSceneOn(g_Wap));
    ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    m_pOldFonts = g_pTextFonts;
    g_pTextFonts = &m_Fonts;
    m_pOldTextInfo = g_pTextInfo;
    m_pOldLocalizer = g_pLocalizer;
    g_pTextInfo = &g_StringTableInfo;
    g_pLocalizer = &g_StringFormatter;
    g_StringTableInfo.Clear();
    g_StringTableInfo.InitDefaultTextDefs();
    g_GoalMgr.Reset();
    g_TopBar.m_bRedrawPending = false;
    std::snprintf(g_szThousandsSeparator, sizeof(g_szThousandsSeparator), ",");
    std::snprintf(g_szCurrencySymbol, sizeof(g_szCurrencySymbol), "$");
    g_nCurrencyMultiplier = 1;
    g_nCurrencyDivisor = 1;
    g_bCurrencySymbolAtEnd = false;
  }
  void TearDown() override {
    g_GoalMgr.Reset();
    g_Wap.Term();
    g_pTextFonts = m_pOldFonts;
    g_pTextInfo = m_pOldTextInfo;
    g_pLocalizer = m_pOldLocalizer;
    g_StringTableInfo.Clear();
    g_StringTableInfo.InitDefaultTextDefs();
    g_TopBar.m_bRedrawPending = false;
    SceneRecordTest::TearDown();
  }

  void LoadPrimaryFont() { ASSERT_NE(m_Fonts.LoadFont(kDejaVuBold, "Primary", false, 0, false, 3000), nullptr); }
  static CImage* Frame(int32_t n) { return g_Wap.m_pImageMgr->GetImage(kMiniSet, n); }
  static CKivTex* Tex(int32_t n) {
    CImage* pImage = Frame(n);
    return pImage != nullptr ? pImage->GetTexture() : nullptr;
  }
  // Frames 0 and 1 of the set: frame 0 a dark strip, frame 1 (when asked for) something else entirely.
  static void MakeFrames(bool bWithFrameOne) {
    ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(240, 24, kMiniSet, 0, true), nullptr);
    ASSERT_TRUE(Tex(0)->FillRegion(kEmptyColour, 0xFFFFFFFFu, nullptr));
    if (bWithFrameOne) {
      ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(240, 24, kMiniSet, 1, true), nullptr);
      ASSERT_TRUE(Tex(1)->FillRegion(0xFFFF0000u, 0xFFFFFFFFu, nullptr));
    }
  }
  static std::vector<uint32_t> Pixels(CKivTex* pTex) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < 24; ++y)
      for (int32_t x = 0; x < 240; ++x)
        pixels.push_back(pTex->GetPixel(x, y));
    return pixels;
  }
  static CDynamic* SpriteOfKind(int32_t nKind) {
    CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
    for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite())
      if (p->GetId() == nKind && !p->HasWapFlags(kDynFlagDelete))
        return p;
    return nullptr;
  }

  FakeClock m_Clock{1000};
  CKivText m_Fonts;
  CKivText* m_pOldFonts = nullptr;
  CKivInfo* m_pOldTextInfo = nullptr;
  KivStringFormatter* m_pOldLocalizer = nullptr;
};

TEST_F(GoalMiniDisplayTest, RebuildDrawsTheLineOverACopyOfTheEmptyFrame) {
  LoadPrimaryFont();
  MakeFrames(true);
  ASSERT_TRUE(g_StringTableInfo.ParseText("[string]\nID=KIS_GOAL_BUY_4\nval=Buy {$Count}\n", 40, nullptr));
  ASSERT_TRUE(g_GoalMgr.AddGoal(6, 4, 0, 0));

  EXPECT_TRUE(g_GoalMgr.RebuildMiniDisplay());
  EXPECT_TRUE(g_TopBar.m_bRedrawPending);
  const std::vector<uint32_t> empty = Pixels(Tex(0));
  const std::vector<uint32_t> shown = Pixels(Tex(1));
  int32_t nText = 0, nRed = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    nText += shown[i] != empty[i];
    nRed += (shown[i] & 0xFFFFFF) == 0xFF0000;
  }
  EXPECT_GT(nText, 20);                                                 // the line is drawn
  EXPECT_EQ(nRed, 0);                                                   // none of frame 1's old paint is left
  EXPECT_EQ(empty, std::vector<uint32_t>(empty.size(), kEmptyColour));  // frame 0 stays empty
  // White text over its shadow, right-aligned: nothing at the left edge.
  int32_t nWhite = 0;
  for (uint32_t u : shown)
    nWhite += (u >> 24) >= 0xC0 && ((u >> 16) & 0xFF) >= 0xC0 && ((u >> 8) & 0xFF) >= 0xC0 && (u & 0xFF) >= 0xC0;
  EXPECT_GT(nWhite, 10);
  EXPECT_EQ(shown[0] >> 24, 0u);
}

TEST_F(GoalMiniDisplayTest, MissingFrameOrFontAnswersFalse) {
  LoadPrimaryFont();
  MakeFrames(false);
  ASSERT_TRUE(g_GoalMgr.AddGoal(6, 4, 0, 0));
  EXPECT_FALSE(g_GoalMgr.RebuildMiniDisplay());
  EXPECT_FALSE(g_TopBar.m_bRedrawPending);
  EXPECT_EQ(Pixels(Tex(0)), std::vector<uint32_t>(240 * 24, kEmptyColour));

  // Without the font the drawing fails and frame 1 is left as a copy of the empty frame.
  ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(240, 24, kMiniSet, 1, true), nullptr);
  g_pTextFonts = nullptr;
  EXPECT_FALSE(g_GoalMgr.RebuildMiniDisplay());
  EXPECT_FALSE(g_TopBar.m_bRedrawPending);
  EXPECT_EQ(Pixels(Tex(1)), Pixels(Tex(0)));
}

TEST_F(GoalMiniDisplayTest, TheMarksOfTheLineShowAsBullets) {
  const std::string sGap(13, ' ');
  EXPECT_EQ(MiniGoalDisplayText(" # Build 1 house" + sGap + "# Have $90,000 (bonus)"),
            " \u2022 Build 1 house" + sGap + "\u2022 Have $90,000 (bonus)");
  EXPECT_EQ(MiniGoalDisplayText(""), "");
}

TEST_F(GoalMiniDisplayTest, LongLinesAreDrawnASizeSmaller) {
  const GameTextLayout layout = MiniGoalTextLayout(128);
  EXPECT_STREQ(layout.m_Text.m_szFontName, "Primary");
  EXPECT_EQ(layout.m_Text.m_nSizeY, 850);
  EXPECT_EQ(MiniGoalTextLayout(129).m_Text.m_nSizeY, 775);
  EXPECT_EQ(layout.m_Text.m_nColor, 0xFFFFFF);
  EXPECT_EQ(layout.m_Text.m_uAlpha, 255u);
  EXPECT_EQ(layout.m_Text.m_nShadowOffsetX, 1);
  EXPECT_EQ(layout.m_Text.m_nShadowOffsetY, 1);
  EXPECT_EQ(layout.m_Text.m_nShadowColor, 0);
  EXPECT_EQ(layout.m_Text.m_uShadowAlpha, 128u);
  EXPECT_EQ(layout.m_Text.m_nFlags, 2072);
  EXPECT_EQ(layout.m_dOutlineWidth, 0.0);
}

TEST_F(GoalMiniDisplayTest, DisplaySpriteShowsTheDrawnFrameAndItsCompanionFollowsIt) {
  MakeFrames(true);
  ASSERT_TRUE(g_GoalMgr.StartLevel());
  CDynamic* pDisplay = SpriteOfKind(kMiniGoalDisplayKind);
  ASSERT_NE(pDisplay, nullptr);
  EXPECT_EQ(pDisplay->m_nX, 0);
  EXPECT_EQ(pDisplay->m_nY, 0);
  EXPECT_EQ(pDisplay->m_nZ, 1950);
  CSprite* pCompanion =
      g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("GoalMiniBarLogic", kMiniGoalDisplayItemKind, 0, 0, 1951, 0);
  ASSERT_NE(pCompanion, nullptr);

  g_Wap.m_pDynamicMgr->Update(true);
  auto* pShown = static_cast<CSprite*>(SpriteOfKind(kMiniGoalDisplayKind));
  ASSERT_NE(pShown, nullptr);
  EXPECT_EQ(pShown->GetImageSet(), g_Wap.m_pImageMgr->FindImageSet(kMiniSet));
  EXPECT_EQ(pShown->GetFrame(), 1);
  EXPECT_NE(SpriteOfKind(kMiniGoalDisplayItemKind), nullptr);

  // A new level start replaces the display; the companion outlives only a display that is gone.
  KillSpritesOfKind(kMiniGoalDisplayKind, false);
  g_Wap.m_pDynamicMgr->Update(true);
  EXPECT_EQ(SpriteOfKind(kMiniGoalDisplayItemKind), nullptr);
}

// The display stands under a replay track's top bar, whose plate has no goal line, and moves with it; it is
// hidden while the plate is above the screen and wherever the top bar writes the goal line itself.
TEST_F(GoalMiniDisplayTest, TheDisplayShowsUnderAReplayTracksTopBarAndNeverAtTheScreensEdge) {
  MakeFrames(true);
  ASSERT_TRUE(g_GoalMgr.StartLevel());
  CSprite* pPlate = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("DoNothing", kTopBarCentreKind, 512, -50, 2548, 0);
  ASSERT_NE(pPlate, nullptr);
  auto displayAfterAFrame = [&](int32_t nMode, int32_t nPlateY) {
    g_TopBar.m_nMode = nMode;
    pPlate->m_nY = nPlateY;
    g_Wap.m_pDynamicMgr->Update(true);
    pPlate->m_nY = nPlateY;
    return SpriteOfKind(kMiniGoalDisplayKind);
  };
  // The plate waits above the screen until play begins.
  CDynamic* pDisplay = displayAfterAFrame(2, -50);
  ASSERT_NE(pDisplay, nullptr);
  EXPECT_NE(pDisplay->m_uDrawFlags & kVisualDrawHidden, 0u);
  // At rest its bottom edge is at 52: the 24-pixel strip stands 4 below it, centred.
  pDisplay = displayAfterAFrame(2, 26);
  EXPECT_EQ(pDisplay->m_uDrawFlags & kVisualDrawHidden, 0u);
  EXPECT_EQ(pDisplay->m_nX, 512);
  EXPECT_EQ(pDisplay->m_nY, 52 + 4 + 12);
  pDisplay = displayAfterAFrame(2, 10);
  EXPECT_EQ(pDisplay->m_nY, 36 + 4 + 12);
  // The main track's top bar writes the goals into its plate.
  pDisplay = displayAfterAFrame(1, 26);
  EXPECT_NE(pDisplay->m_uDrawFlags & kVisualDrawHidden, 0u);
  g_TopBar = CTopBar{};
}

TEST_F(GoalMiniDisplayTest, LoadMakesTheDisplayAgainAndDelaysItsLogic) {
  MakeFrames(true);
  ASSERT_TRUE(g_GoalMgr.AddGoal(6, 4, 0, 0));
  std::vector<uint8_t> block(256);
  uint8_t* pEnd = g_GoalMgr.Save(block.data(), block.data() + block.size());
  ASSERT_NE(pEnd, nullptr);
  ASSERT_TRUE(g_GoalMgr.StartLevel());
  g_Wap.m_pDynamicMgr->Update(true);

  ASSERT_EQ(g_GoalMgr.Load(block.data(), pEnd), pEnd);
  g_Wap.m_pDynamicMgr->Update(true);
  int32_t nDisplays = 0;
  CDynamic* pDisplay = nullptr;
  CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
  for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite())
    if (p->GetId() == kMiniGoalDisplayKind) {
      ++nDisplays;
      pDisplay = p;
    }
  EXPECT_EQ(nDisplays, 1);  // the old one is gone
  ASSERT_NE(pDisplay, nullptr);
  ASSERT_NE(pDisplay->m_pLogic, nullptr);
  EXPECT_EQ(pDisplay->m_pLogic->m_nState, kMiniLogicStateShown);  // run once at once
  EXPECT_EQ(static_cast<CSprite*>(pDisplay)->GetFrame(), 1);
  EXPECT_GT(pDisplay->m_pLogic->m_uDelay, 0u);  // then held back (250 ms, less this frame's time)
  EXPECT_LE(pDisplay->m_pLogic->m_uDelay, 250u);
}

// The default content: level 4's goals drawn into the built archive's strip with the game's own font.
TEST_F(GoalMiniDisplayTest, LevelFourFromTheBuiltArchive) {
  ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
  CKivRezItem* pStrings = g_RezMgr.GetRootDir()->FindItem("INFO_LANG-ENGLISH", PackTypeCode("KIF"));
  ASSERT_NE(pStrings, nullptr);
  ASSERT_TRUE(g_StringTableInfo.LoadFromRezItem(pStrings));
  ASSERT_TRUE(m_Fonts.Init(&g_StringTableInfo, &g_RezWrapRezMgr));
  ASSERT_TRUE(HD_Setup());
  ASSERT_TRUE(g_TownMgr.Init());
  ASSERT_GT(g_Wap.m_pImageMgr->AddImageSetsFromRezDir(g_RezMgr.GetRootDir()->FindDir("GAME_IMAGES"), "GAME", "_"), 0);
  ASSERT_NE(Frame(0), nullptr);
  ASSERT_NE(Frame(1), nullptr);

  g_Track = 1;
  g_nCurrentTown = 1;
  g_nCurrentLevel = 4;
  ASSERT_TRUE(LoadLevelInfo(4));
  ASSERT_TRUE(StartLevelGoals());
  std::string sLine;
  ASSERT_TRUE(g_GoalMgr.BuildGoalLine(&sLine));
  EXPECT_EQ(sLine, " # Build 1 house" + std::string(13, ' ') + "# Own 4 houses" + std::string(13, ' ') + "# Appeal 38 (bonus)");
  CImage* pShown = Frame(1);
  ASSERT_NE(pShown->GetTexture(), nullptr);
  const int32_t nWidth = pShown->m_nWidth, nHeight = pShown->m_nHeight;
  // The level start drew the line with the world goal already marked as the bonus: drawing again changes nothing.
  std::vector<uint32_t> atStart;
  for (int32_t y = 0; y < nHeight; ++y)
    for (int32_t x = 0; x < nWidth; ++x)
      atStart.push_back(pShown->GetTexture()->GetPixel(x, y));
  EXPECT_TRUE(g_GoalMgr.RebuildMiniDisplay());
  std::vector<uint32_t> again;
  for (int32_t y = 0; y < nHeight; ++y)
    for (int32_t x = 0; x < nWidth; ++x)
      again.push_back(pShown->GetTexture()->GetPixel(x, y));
  EXPECT_TRUE(again == atStart);

  int32_t nChanged = 0;
  plat::FixturePicture picture{nWidth, nHeight, {}};
  for (int32_t y = 0; y < nHeight; ++y)
    for (int32_t x = 0; x < nWidth; ++x) {
      const uint32_t u = pShown->GetTexture()->GetPixel(x, y);
      nChanged += u != Frame(0)->GetTexture()->GetPixel(x, y);
      picture.pixels.push_back(u);
    }
  EXPECT_GT(nChanged, 200);
  // Kept for a look at the drawn strip when a folder is given.
  if (const char* pszDir = std::getenv("KIV_TEST_PICTURE_DIR")) {
    const std::vector<uint8_t> png = plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgba);
    std::ofstream(std::string(pszDir) + "/goals-mini-level4.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  g_TownMgr.Term();
  HD_Clear();
  g_RezMgr.CloseAll();
  g_LevelMgr.ResetForTests();
  g_nCurrentTown = 1;
  g_nCurrentLevel = 0;
}

}  // namespace
}  // namespace kivtest
