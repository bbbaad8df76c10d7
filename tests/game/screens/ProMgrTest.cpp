// The progress map model: towns read from the info file, playable and locked levels, gates, tokens, the view,
// the scroll, the border and the background, reveals and unloading, on blank pictures of known sizes.
#include "game/screens/ProMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrlWap.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/NumberSprites.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/play/LogicRegistry.h"
#include "game/screens/ProLogics.h"
#include "game/screens/ProTown.h"
#include "game/world/FriendMgr.h"
#include "tests/game/management/GameMgrSceneFixture.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Town 1: levels 1-3; town 2: levels 4-5 behind a gate of 9 stars.
constexpr const char* kTownsText =
    "[Town 001]\nName=A\nNumLevels=3\nButton1_Coord=1 1\nButton2_Coord=1 1\nButton3_Coord=1 1\nGateStars=0\n"
    "[Town 002]\nName=B\nNumLevels=2\nButton1_Coord=1 1\nButton2_Coord=1 1\nGateStars=9\n";

// The town pictures are 400 x 300.
constexpr int32_t kTownW = 400;
constexpr int32_t kTownH = 300;

std::string TownElem(int32_t nId, const char* pszColour, const std::vector<std::string>& buttons, int32_t nMapX = 500,
                     int32_t nMapY = 400) {
  std::string s = "[Town]\nID=" + std::to_string(nId) + "\nMapX=" + std::to_string(nMapX) +
                  "\nMapY=" + std::to_string(nMapY) + "\nGateX=300\nGateY=350\nName=T\nButtonColor=" + pszColour + "\n";
  for (const std::string& b : buttons)
    s += b + "\n";
  return s;
}

// Both towns with all their buttons.
std::string TwoTowns(int32_t nWidth = 2048, int32_t nHeight = 1536) {
  return "[Dimensions]\nWidth=" + std::to_string(nWidth) + "\nHeight=" + std::to_string(nHeight) + "\n" +
         TownElem(1, "green", {"Button1=100 200", "Button2=200 150", "Button3=300 100"}) +
         TownElem(2, "Blue", {"Button1=50 50", "Button2=150 60"}, 1200, 900);
}

class ProMgrTest : public kivtest::GameMgrSceneTest {
protected:
  void SetUp() override {
    GameMgrSceneTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartScene(1024, 768));
    ASSERT_GT(RegisterLogicsInto(g_Wap.m_pLogicMgr), 0);
    CImageMgr* pImages = g_Wap.m_pImageMgr;
    auto add = [&](const char* pszSet, int32_t nFirst, int32_t nLast, int32_t w, int32_t h) {
      for (int32_t f = nFirst; f <= nLast; ++f)
        ASSERT_NE(pImages->AddImageBlank(w, h, pszSet, f, true), nullptr) << pszSet;
    };
    add(kProTownsSet, 1, 2, kTownW, kTownH);
    add(kProBackgroundSet, 1, 1, 256, 256);
    for (const char* pszSet : {"PROGRESS_BUTTONS_GREEN", "PROGRESS_BUTTONS_BLUE"})
      add(pszSet, 1, 4, 60, 60);
    for (const char* pszSet : {kProNumbersNormal, kProNumbersLocked, kProNumbersHighlight, kProNumbersGate})
      add(pszSet, 0, 15, 10, 14);
    add(kProIconsSet, 1, 6, 20, 20);
    add(kProSelectionSet, 1, 1, 70, 70);
    add(kProGateButtonSet, 1, 4, 80, 80);
    add(kProGateSelectionSet, 1, 1, 90, 90);
    add(kProTokensSet, 1, 3, 30, 40);
    add(kProFriendAvatarsSet, 1, 4, 24, 24);
    m_nOldLevel = g_nCurrentLevel;
    g_nCurrentLevel = 1;
    g_GameTime = 1000;
    g_ProgressGuiList.RemoveAll();
    g_FriendMgr.Reset();
  }

  void TearDown() override {
    g_ProMgr.Unload();
    g_ProgressGuiList.RemoveAll();
    g_FriendMgr.Reset();
    g_nCurrentLevel = m_nOldLevel;
    g_TownMgr.Term();
    g_RezMgr.CloseAll();
    GameMgrSceneTest::TearDown();
  }

  // Loads the towns table, sets the progress, and loads the map from the text.
  bool LoadMap(const std::string& sProgress, int32_t nProgress = 1, bool bNewLevel = false, int32_t nTokenLevel = 0,
               bool bHideToken = false) {
    g_ProMgr.Unload();
    g_RezMgr.CloseAll();
    rezpack::CRezWriter writer;
    if (!writer.AddItem("TOWNS/TOWNS.KIF", kTownsText) || !writer.AddItem("PROGRESS/PROGRESS.KIF", sProgress) ||
        !writer.Build(m_sArchive) || !g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()) || !g_TownMgr.Init())
      return false;
    PrepareTowns(nProgress, bNewLevel);
    return g_ProMgr.Load(nTokenLevel, bHideToken);
  }
  // Hook for the progress before the map is built.
  virtual void PrepareTowns(int32_t nProgress, bool bNewLevel) {
    g_TownMgr.m_nHighestUnlockedLevel = nProgress;
    g_TownMgr.m_bNewLevelUnlocked = bNewLevel;
  }

  static int32_t TownCount() {
    int32_t n = 0;
    for (int32_t i = 1; i < g_ProMgr.m_Towns.GetCount(); ++i)
      n += g_ProMgr.GetTown(i) != nullptr;
    return n;
  }
  // Sprites of the scene of this kind, and those showing the frame.
  static std::vector<CSprite*> SpritesOfKind(int32_t nKind, int32_t nFrame = -1) {
    std::vector<CSprite*> out;
    CDynamicMgr* pMgr = g_Wap.m_pDynamicMgr;
    for (CDynamic* p = pMgr->GetFirstSprite(); p != nullptr; p = pMgr->GetNextSprite())
      if (p->m_nId == nKind && (p->m_uWapFlags & kDynFlagDelete) == 0)
        if (auto* pSprite = dynamic_cast<CSprite*>(p);
            pSprite != nullptr && (nFrame < 0 || pSprite->GetFrame() == nFrame))
          out.push_back(pSprite);
    return out;
  }
  // The map point of a sprite item's target.
  static bool MapPointOf(const CSprite* pSprite, int32_t* px, int32_t* py) {
    const CProItemBase* pItem = g_ProMgr.FindSpriteItem(pSprite);
    if (pItem == nullptr)
      return false;
    *px = pItem->m_nMapX;
    *py = pItem->m_nMapY;
    return true;
  }
  static const char* NumberSetOf(const CProTownLevel* pLevel) {
    auto* pNumber = static_cast<CSpriteNum*>(pLevel->m_Number.Get());
    return pNumber != nullptr && pNumber->GetImageSet() != nullptr ? pNumber->GetImageSet()->GetNameText() : "";
  }

  std::string m_sArchive;
  int32_t m_nOldLevel = 0;
};

// --- towns from the info file ---------------------------------------------------------------------------------

TEST_F(ProMgrTest, ButtonsAreReadFromOneToTheFirstGapAtTheirMapPoints) {
  ASSERT_TRUE(LoadMap("[Dimensions]\nWidth=2048\nHeight=1536\n" +
                      TownElem(1, "GREEN", {"Button1=100 200", "Button3=300 100"}, 500, 400)));
  const CProTown* pTown = g_ProMgr.GetTown(1);
  ASSERT_NE(pTown, nullptr);
  EXPECT_EQ(pTown->GetLevelCount(), 1);  // Button3 follows a missing Button2: never read
  const CProTownLevel* pLevel = pTown->GetLevel(1);
  ASSERT_NE(pLevel, nullptr);
  // (bx + MapX - w/2, h/2 + MapY - by)
  EXPECT_EQ(pLevel->m_nX, 100 + 500 - kTownW / 2);
  EXPECT_EQ(pLevel->m_nY, kTownH / 2 + 400 - 200);
  EXPECT_EQ(pLevel->m_nLevel, 1);
  EXPECT_EQ(g_ProMgr.FindLevelButton(1), pLevel);
  EXPECT_EQ(g_ProMgr.FindLevelButton(2), nullptr);
}

TEST_F(ProMgrTest, TownsEndAtTheFirstUnknownOrBrokenTown) {
  const std::string sTown1 = TownElem(1, "Green", {"Button1=100 200"});
  struct Case {
    const char* pszName;
    std::string sSecond;
  };
  const Case cases[] = {
      {"bad colour", TownElem(2, "Pink", {"Button1=1 1"})},
      {"no colour", TownElem(2, "", {"Button1=1 1"})},
      {"colour without a set", TownElem(2, "Red", {"Button1=1 1"})},
      {"unknown ID", TownElem(7, "Blue", {"Button1=1 1"})},
      {"button with one number", TownElem(2, "Blue", {"Button1=15"})},
      {"second button without numbers", TownElem(2, "Blue", {"Button1=1 1", "Button2=x y"})},
      {"no buttons", TownElem(2, "Blue", {})},
      {"town 1 again", TownElem(1, "Blue", {"Button1=1 1"})},
  };
  for (const Case& c : cases) {
    // A good town after the broken one is never read.
    ASSERT_TRUE(LoadMap(sTown1 + c.sSecond + TownElem(2, "Blue", {"Button1=1 1"}))) << c.pszName;
    EXPECT_EQ(TownCount(), 1) << c.pszName;
    EXPECT_NE(g_ProMgr.GetTown(1), nullptr) << c.pszName;
    // Nothing of the broken town stays on the map: no picture, gate, locked level or button.
    EXPECT_EQ(SpritesOfKind(kProTownKind).size(), 1u) << c.pszName;
    EXPECT_TRUE(SpritesOfKind(kProGateKind).empty()) << c.pszName;
    EXPECT_EQ(SpritesOfKind(kProLevelDecorKind).size(), 1u) << c.pszName;  // town 1's ring on level 1
    EXPECT_EQ(g_ProgressGuiList.GetCount(), 1) << c.pszName;  // town 1's level 1
  }
  ASSERT_TRUE(LoadMap(sTown1 + TownElem(2, "Blue", {"Button1=1 1"})));
  EXPECT_EQ(TownCount(), 2);
}

TEST_F(ProMgrTest, AMissingFileFailsAndLeavesAnEmptyMap) {
  g_RezMgr.CloseAll();
  rezpack::CRezWriter writer;
  ASSERT_TRUE(writer.AddItem("TOWNS/TOWNS.KIF", kTownsText));
  ASSERT_TRUE(writer.Build(m_sArchive));
  ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
  ASSERT_TRUE(g_TownMgr.Init());
  EXPECT_FALSE(g_ProMgr.Load(1, false));
  EXPECT_FALSE(g_ProMgr.IsValid());
  EXPECT_EQ(g_ProMgr.GetItemCount(), 0);
  EXPECT_EQ(g_ProMgr.FindLevelButton(1), nullptr);
  g_ProMgr.Update();  // an empty map still runs
}

// --- playable or locked ---------------------------------------------------------------------------------------

struct ProgressCase {
  const char* pszName;
  int32_t nProgress;
  bool bNewLevel;
  int32_t nStars;  // stars on each of levels 1-3
  bool bGateBought;
  int32_t nCurrent;
  std::vector<int32_t> playable;  // levels 1-5 drawn playable
  bool bGateLocked;
};

class ProMgrProgressTest : public ProMgrTest, public ::testing::WithParamInterface<ProgressCase> {
protected:
  void PrepareTowns(int32_t nProgress, bool bNewLevel) override {
    const ProgressCase& c = GetParam();
    ProMgrTest::PrepareTowns(nProgress, bNewLevel);
    for (int32_t n = 1; n <= 3; ++n)
      g_TownMgr.FindLevel(n)->m_nStars = c.nStars;
    g_TownMgr.GetTown(2)->m_bGateOpened = c.bGateBought;
    g_nCurrentLevel = c.nCurrent;
  }
};

TEST_P(ProMgrProgressTest, LevelsAndTheGateLookAsTheProgressSays) {
  const ProgressCase& c = GetParam();
  ASSERT_TRUE(LoadMap(TwoTowns(), c.nProgress, c.bNewLevel));
  for (int32_t n = 1; n <= 5; ++n) {
    const CProTownLevel* pLevel = g_ProMgr.FindLevelButton(n);
    ASSERT_NE(pLevel, nullptr);
    const bool bPlayable = std::find(c.playable.begin(), c.playable.end(), n) != c.playable.end();
    EXPECT_EQ(IsProLevelPlayable(n), bPlayable) << "level " << n;
    EXPECT_EQ(!pLevel->IsLocked(), bPlayable) << "level " << n;
    EXPECT_STREQ(NumberSetOf(pLevel), bPlayable ? kProNumbersNormal : kProNumbersLocked) << "level " << n;
    if (bPlayable) {
      EXPECT_EQ(pLevel->m_pButton->m_nId, kProLevelButtonBase + n);
      EXPECT_EQ(pLevel->m_pButton->m_nUserValue, n);
      EXPECT_EQ(pLevel->m_LockedLook.Get(), nullptr);
    } else {
      auto* pLook = static_cast<CSprite*>(pLevel->m_LockedLook.Get());
      ASSERT_NE(pLook, nullptr);
      EXPECT_EQ(pLook->GetFrame(), kProLockedFrame);
    }
  }
  const CProGate& gate = g_ProMgr.GetTown(2)->m_Gate;
  ASSERT_TRUE(gate.IsValid());
  EXPECT_EQ(gate.m_bLocked, c.bGateLocked);
  ASSERT_NE(gate.m_pButton, nullptr);
  EXPECT_EQ(gate.m_pButton->HasFlags(kProDisabledFlag), c.bGateLocked);
  EXPECT_EQ(gate.m_pButton->HasFlags(kProInertFlag), !c.bGateLocked);
  EXPECT_EQ(gate.m_Number.Get() != nullptr, c.bGateLocked);
  EXPECT_EQ(g_ProMgr.GetTown(1)->m_Gate.IsValid(), false);  // town 1 has no gate
}

INSTANTIATE_TEST_SUITE_P(Table, ProMgrProgressTest,
                         ::testing::Values(
                             // A new player: level 1 only; the far gate is drawn locked.
                             ProgressCase{"NewPlayer", 1, false, 0, false, 1, {1}, true},
                             // The level just unlocked waits for its reveal.
                             ProgressCase{"WaitingReveal", 3, true, 0, false, 2, {1, 2}, true},
                             // At the gate without the stars: the gated town's first level stays locked.
                             ProgressCase{"GateWithoutStars", 4, false, 2, false, 3, {1, 2, 3}, true},
                             // Enough stars (3 x 3 = 9) open it.
                             ProgressCase{"GateWithStars", 4, false, 3, false, 3, {1, 2, 3, 4}, false},
                             // A bought gate opens it without the stars.
                             ProgressCase{"GateBought", 4, false, 0, true, 3, {1, 2, 3, 4}, false},
                             // The current level far before the town: the gate is drawn locked all the same.
                             ProgressCase{"CurrentFarBack", 5, false, 3, false, 1, {1, 2, 3, 4, 5}, true},
                             // The current level at the town's first level while the new-level flag is set.
                             ProgressCase{"FirstLevelNewFlag", 5, true, 3, false, 4, {1, 2, 3, 4}, true},
                             // Past the gate (progress above the town's first level): open.
                             ProgressCase{"PastTheGate", 5, false, 0, false, 5, {1, 2, 3, 4, 5}, false}),
                         [](const ::testing::TestParamInfo<ProgressCase>& info) {
                           return std::string(info.param.pszName);
                         });

TEST_F(ProMgrTest, PlayableLevelsGetTheirIconsRingAndNumberPoint) {
  g_nCurrentLevel = 2;
  ASSERT_TRUE(LoadMap(TwoTowns(), 5));
  // Icons come from the level records; set them and load again.
  g_TownMgr.FindLevel(2)->m_nStars = 2;
  g_TownMgr.FindLevel(4)->m_bGnomeFound = true;
  g_TownMgr.FindLevel(4)->m_bWorldGoalTaken = true;
  g_ProMgr.Unload();
  ASSERT_TRUE(g_ProMgr.Load(0, false));
  const CProTownLevel* p2 = g_ProMgr.FindLevelButton(2);
  const CProTownLevel* p4 = g_ProMgr.FindLevelButton(4);
  auto pointsOf = [](int32_t nKind, int32_t nFrame) {
    std::vector<std::pair<int32_t, int32_t>> points;
    for (CSprite* p : SpritesOfKind(nKind, nFrame)) {
      int32_t x = 0, y = 0;
      if (MapPointOf(p, &x, &y))
        points.emplace_back(x, y);
    }
    return points;
  };
  using P = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(pointsOf(kProLevelDecorKind, 2), (P{{p2->m_nX, p2->m_nY - 22}}));  // two stars
  // Passed tutorial levels (1 to 4 are below the progress level 5; only town 1's get it).
  P tutorial;
  for (int32_t n = 1; n <= 3; ++n)
    tutorial.emplace_back(g_ProMgr.FindLevelButton(n)->m_nX - 13, g_ProMgr.FindLevelButton(n)->m_nY + 37);
  EXPECT_EQ(pointsOf(kProLevelDecorKind, kProIconTutorial), tutorial);
  EXPECT_EQ(pointsOf(kProLevelDecorKind, kProIconGnome), (P{{p4->m_nX + 36, p4->m_nY + 4}}));
  EXPECT_EQ(pointsOf(kProLevelDecorKind, kProIconWorldGoal), (P{{p4->m_nX - 37, p4->m_nY + 29}}));
  // The ring on the current level.
  const std::vector<CSprite*> rings = SpritesOfKind(kProLevelDecorKind);
  int32_t nRings = 0;
  for (CSprite* p : rings)
    if (p->GetImageSet() != nullptr && std::string(p->GetImageSet()->GetNameText()) == kProSelectionSet) {
      int32_t x = 0, y = 0;
      ASSERT_TRUE(MapPointOf(p, &x, &y));
      EXPECT_EQ(x, p2->m_nX - 4);
      EXPECT_EQ(y, p2->m_nY);
      ++nRings;
    }
  EXPECT_EQ(nRings, 1);
  // The number's map point, and its screen point from the view.
  ASSERT_NE(p2->m_pNumberItem, nullptr);
  EXPECT_EQ(p2->m_pNumberItem->m_nMapX, p2->m_nX - 4);
  EXPECT_EQ(p2->m_pNumberItem->m_nMapY, p2->m_nY + 3);
  EXPECT_EQ(p2->m_Number->m_nX, 512 + p2->m_nX - 4 - g_ProMgr.m_nViewX);
  EXPECT_EQ(p2->m_Number->m_nY, g_ProMgr.m_nViewY + 383 - (p2->m_nY + 3));
}

// --- tokens -----------------------------------------------------------------------------------------------------

TEST_F(ProMgrTest, TokensStandBesideTheirLevelButtons) {
  g_nCurrentLevel = 3;
  // avatar, level
  for (const auto& [nAvatar, nLevel] : std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {3, 3}, {4, 0}, {1, 99}}) {
    CFriend* pFriend = g_FriendMgr.AddFriend("FAKE0001", "Ann", "Lee");
    ASSERT_NE(pFriend, nullptr);
    pFriend->m_nAvatarIndex = nAvatar;
    pFriend->m_nLevel = nLevel;
  }
  ASSERT_TRUE(LoadMap(TwoTowns(), 3, false, 2, true));
  const CProTownLevel* p1 = g_ProMgr.FindLevelButton(1);
  const CProTownLevel* p2 = g_ProMgr.FindLevelButton(2);
  const CProTownLevel* p3 = g_ProMgr.FindLevelButton(3);
  ASSERT_NE(g_ProMgr.m_pTokenItem, nullptr);
  ASSERT_NE(g_ProMgr.m_pAvatarItem, nullptr);
  EXPECT_EQ(g_ProMgr.m_pTokenItem->m_nMapX, p2->m_nX - 66);
  EXPECT_EQ(g_ProMgr.m_pTokenItem->m_nMapY, p2->m_nY);
  EXPECT_EQ(g_ProMgr.m_pAvatarItem->m_nMapX, p2->m_nX - 70);
  EXPECT_EQ(g_ProMgr.m_pAvatarItem->m_nMapY, p2->m_nY + 1);
  CSprite* pToken = g_ProMgr.m_pTokenItem->GetSprite();
  EXPECT_EQ(pToken->m_nZ, kProTokenZ);
  EXPECT_EQ(g_ProMgr.m_pAvatarItem->GetSprite()->m_nZ, kProAvatarZ);
  // Hidden at the start, popped in on request.
  EXPECT_EQ(pToken->m_pLogic->m_nState, kProFaderHidden);
  EXPECT_NE(pToken->m_uDrawFlags & kVisualDrawHidden, 0u);
  g_ProMgr.ShowPlayerToken();
  EXPECT_EQ(pToken->m_pLogic->m_nState, kProFaderPopIn);

  // Friends: on level 1 at the usual point; on the current level 3 shifted by (-6, -6); level 0 and an
  // unknown level are left out.
  std::vector<std::pair<int32_t, int32_t>> tokens, avatars;
  for (CSprite* p : SpritesOfKind(kProTokenKind, kProTokenFriendFrame)) {
    int32_t x = 0, y = 0;
    ASSERT_TRUE(MapPointOf(p, &x, &y));
    EXPECT_EQ(p->m_nZ, kProFriendTokenZ);
    tokens.emplace_back(x, y);
  }
  for (CSprite* p : SpritesOfKind(kProAvatarKind)) {
    if (p->m_nZ != kProFriendAvatarZ)
      continue;
    int32_t x = 0, y = 0;
    ASSERT_TRUE(MapPointOf(p, &x, &y));
    avatars.emplace_back(x, y);
  }
  using P = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(tokens, (P{{p1->m_nX - 66, p1->m_nY}, {p3->m_nX - 72, p3->m_nY - 6}}));
  EXPECT_EQ(avatars, (P{{p1->m_nX - 70, p1->m_nY + 1}, {p3->m_nX - 76, p3->m_nY - 5}}));
}

// --- view and scroll ------------------------------------------------------------------------------------------

TEST_F(ProMgrTest, TheViewIsHeldInsideTheMap) {
  struct Case {
    int32_t nMapW, nMapH, x, y, nWantX, nWantY;
  };
  const Case cases[] = {
      {2048, 1536, 0, 0, 512, 384},          // lower bound
      {2048, 1536, 5000, 5000, 1536, 1152},  // upper bound
      {2048, 1536, 900, 700, 900, 700},      // inside
      {600, 500, 0, 0, 88, 116},             // smaller than the screen: pinned at map - half
      {300, 200, 900, 900, 0, 0},            // smaller than half the screen: 0
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(LoadMap(TwoTowns(c.nMapW, c.nMapH)));
    g_ProMgr.SetView(c.x, c.y);
    EXPECT_EQ(g_ProMgr.m_nViewX, c.nWantX) << c.nMapW << "x" << c.nMapH;
    EXPECT_EQ(g_ProMgr.m_nViewY, c.nWantY) << c.nMapW << "x" << c.nMapH;
  }
}

TEST_F(ProMgrTest, AScrollEasesOnTheGameClockAndEndsOnTheUnclampedTarget) {
  ASSERT_TRUE(LoadMap(TwoTowns(), 3, false, 2));
  g_GameTime = 1000;
  ASSERT_TRUE(g_ProMgr.ScrollTo(1000, 2000, 600, 500, 5000, 600));
  EXPECT_FALSE(g_ProMgr.ScrollTo(1000, 2000, 0, 0, 0, 0));  // refused while one runs
  // The curve runs between the clamped ends: x 600 -> 1536.
  g_GameTime = 1500;
  g_ProMgr.Update();
  EXPECT_EQ(g_ProMgr.m_nViewX, (600 + 1536) / 2);
  EXPECT_EQ(g_ProMgr.m_nViewY, 550);
  EXPECT_EQ(g_ProMgr.m_pTokenItem->m_nMapX, g_ProMgr.m_nScrollX - 66);  // the token follows
  EXPECT_EQ(g_ProMgr.m_pAvatarItem->m_nMapY, g_ProMgr.m_nScrollY + 1);
  g_GameTime = 2000;
  g_ProMgr.Update();
  EXPECT_FALSE(g_ProMgr.IsScrolling());
  EXPECT_EQ(g_ProMgr.m_nScrollX, 5000);  // unclamped target...
  EXPECT_EQ(g_ProMgr.m_nViewX, 1536);    // ...then the view is clamped
  EXPECT_EQ(g_ProMgr.m_pTokenItem->m_nMapX, 5000 - 66);

  // A scroll whose end has already passed jumps to the target at the next update.
  g_GameTime = 9000;
  ASSERT_TRUE(g_ProMgr.ScrollTo(1000, 2000, 600, 500, 100, 900));
  g_ProMgr.Update();
  EXPECT_FALSE(g_ProMgr.IsScrolling());
  EXPECT_EQ(g_ProMgr.m_nViewX, 512);
  EXPECT_EQ(g_ProMgr.m_nViewY, 900);
}

// --- background and border ------------------------------------------------------------------------------------

TEST_F(ProMgrTest, BackgroundTilesAndBorderPiecesCoverTheMap) {
  CImageMgr* pImages = g_Wap.m_pImageMgr;
  // Corners 40 x 30; bottom/top edges 100 x 20; left/right edges 16 x 90.
  for (int32_t f : {1, 3, 7, 9})
    ASSERT_NE(pImages->AddImageBlank(40, 30, kProBorderSet, f, true), nullptr);
  for (int32_t f : {2, 8})
    ASSERT_NE(pImages->AddImageBlank(100, 20, kProBorderSet, f, true), nullptr);
  for (int32_t f : {4, 6})
    ASSERT_NE(pImages->AddImageBlank(16, 90, kProBorderSet, f, true), nullptr);
  ASSERT_TRUE(LoadMap(TwoTowns(1000, 700)));
  // Tiles: ceil(1000/256) x ceil(700/256) = 4 x 3.
  EXPECT_EQ(SpritesOfKind(kProTileKind, 1).size() - 1, 12u);  // frame 1 also names a border corner
  // Side pieces: ceil((700 - 30 - 30) / 90) = 8 each; edges: ceil((1000 - 40 - 40) / 100) = 10 each.
  EXPECT_EQ(SpritesOfKind(kProTileKind, 4).size(), 8u);
  EXPECT_EQ(SpritesOfKind(kProTileKind, 6).size(), 8u);
  EXPECT_EQ(SpritesOfKind(kProTileKind, 2).size(), 10u);
  EXPECT_EQ(SpritesOfKind(kProTileKind, 8).size(), 10u);
  for (int32_t f : {3, 7, 9})
    EXPECT_EQ(SpritesOfKind(kProTileKind, f).size(), 1u);
  // Corner and first edge points.
  int32_t x = 0, y = 0;
  ASSERT_TRUE(MapPointOf(SpritesOfKind(kProTileKind, 9)[0], &x, &y));
  EXPECT_EQ(x, 1000 - 20);
  EXPECT_EQ(y, 700 - 15);
  std::vector<int32_t> ys;
  for (CSprite* p : SpritesOfKind(kProTileKind, 6)) {
    ASSERT_TRUE(MapPointOf(p, &x, &y));
    EXPECT_EQ(x, 1000 - 8 - 1);
    ys.push_back(y);
  }
  std::sort(ys.begin(), ys.end());
  EXPECT_EQ(ys.front(), 30 + 45 - 1);
  EXPECT_EQ(ys.back(), 30 + 45 - 1 + 7 * 90);
  for (CSprite* p : SpritesOfKind(kProTileKind, 2))
    EXPECT_EQ(p->m_nZ, kProBorderZ);
}

TEST_F(ProMgrTest, AHugeOrEmptyMapSizeLeavesTheBackgroundOut) {
  for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{
           {2048, 40000}, {2000000000, 1536}, {0, 1536}, {-5, 10}, {32768, 32768}}) {
    ASSERT_TRUE(LoadMap(TwoTowns(w, h)));
    EXPECT_TRUE(SpritesOfKind(kProTileKind).empty()) << w << "x" << h;
    EXPECT_EQ(TownCount(), 2);  // the rest of the map is there
  }
  ASSERT_TRUE(LoadMap(TwoTowns(32768, 256 * 39)));  // 128 x 39 tiles: within the limit
  EXPECT_EQ(SpritesOfKind(kProTileKind).size(), 128u * 39u);
}

// --- reveal, gate effects, looks and unloading ----------------------------------------------------------------

TEST_F(ProMgrTest, RevealTurnsALockedLevelIntoAFadingButton) {
  g_nCurrentLevel = 2;
  ASSERT_TRUE(LoadMap(TwoTowns(), 3, true));
  CProTownLevel* p3 = g_ProMgr.FindLevelButton(3);
  ASSERT_TRUE(p3->IsLocked());
  EXPECT_STREQ(NumberSetOf(p3), kProNumbersLocked);
  CDynamic* pLook = p3->m_LockedLook.Get();
  p3->Reveal();
  ASSERT_FALSE(p3->IsLocked());
  EXPECT_EQ(p3->m_pButton->m_uFlags & kProRevealButtonFlags, kProRevealButtonFlags);
  EXPECT_EQ(g_ProgressGuiList.FindCtrl(kProLevelButtonBase + 3), p3->m_pButton);
  EXPECT_STREQ(NumberSetOf(p3), kProNumbersNormal);
  EXPECT_EQ(pLook->m_pLogic->m_nState, kProFaderFadeOut);
  int32_t nFadingRings = 0;
  for (CSprite* p : SpritesOfKind(kProLevelDecorKind))
    nFadingRings += p->m_pLogic->m_nState == kProFaderFadeIn && p->GetImageSet() != nullptr &&
                    std::string(p->GetImageSet()->GetNameText()) == kProSelectionSet;
  EXPECT_EQ(nFadingRings, 1);
  CKivGuiWapButtonCtrl* pButton = p3->m_pButton;
  p3->Reveal();  // a second call changes nothing
  EXPECT_EQ(p3->m_pButton, pButton);
  // The fade runs to its end on the game clock.
  for (int32_t i = 0; i < 40; ++i) {
    g_GameTime += 20;
    g_Wap.m_pDynamicMgr->Update(false);
  }
  EXPECT_NE(pLook->m_uDrawFlags & kVisualDrawHidden, 0u);
  EXPECT_EQ(pLook->m_pLogic->m_nState, kProFaderIdle);
}

TEST_F(ProMgrTest, TheGateRingMakesTheButtonClickableAndUnlockEndsIt) {
  ASSERT_TRUE(LoadMap(TwoTowns(), 4));
  g_nCurrentLevel = 3;
  CProGate* pGate = g_ProMgr.GetCurrentGate();
  EXPECT_EQ(pGate, &g_ProMgr.GetTown(1)->m_Gate);  // level 3 is in town 1
  CProGate& gate = g_ProMgr.GetTown(2)->m_Gate;
  ASSERT_TRUE(gate.m_bLocked);
  auto* pNumber = static_cast<CSpriteNum*>(gate.m_Number.Get());
  ASSERT_NE(pNumber, nullptr);
  EXPECT_EQ(pNumber->m_nValue, 9);
  const CProItemBase* pNumberItem = nullptr;
  for (auto* e = g_ProMgr.m_Items.GetHeadElem(); e != nullptr; e = e->m_pNext)
    if (auto* pItem = static_cast<CProItemBase*>(e->m_pObject);
        pItem->GetKind() == 1 && static_cast<CProItemSpriteNum*>(pItem)->GetNumber() == pNumber)
      pNumberItem = pItem;
  ASSERT_NE(pNumberItem, nullptr);
  EXPECT_EQ(pNumberItem->m_nMapX, 300 + 57);
  EXPECT_EQ(pNumberItem->m_nMapY, 350 - 16);
  EXPECT_EQ(gate.m_pButton->m_nUserValue, 2);
  EXPECT_EQ(gate.m_pButton->m_nCommandId, kProGateCommand);

  gate.ShowSelection();
  ASSERT_NE(gate.m_Ring.Get(), nullptr);
  EXPECT_EQ(gate.m_Ring->m_pLogic->m_nState, kProFaderFadeIn);
  EXPECT_EQ(gate.m_Ring->m_nZ, kProGateRingZ);
  EXPECT_FALSE(gate.m_pButton->HasFlags(kProDisabledFlag | kProInertFlag));
  gate.Unlock();
  EXPECT_EQ(gate.m_Ring->m_pLogic->m_nState, kProFaderFadeOut);
  EXPECT_TRUE(gate.m_pButton->HasFlags(kProDisabledFlag));
  EXPECT_TRUE(gate.m_pButton->HasFlags(kProInertFlag));
  EXPECT_NE(pNumber->m_uNumFlags & kSpriteNumHideDigits, 0u);
}

TEST_F(ProMgrTest, TheNumberFollowsItsButtonsLook) {
  ASSERT_TRUE(LoadMap(TwoTowns(), 2));
  CProTownLevel* p1 = g_ProMgr.FindLevelButton(1);
  auto* pNumber = static_cast<CSpriteNum*>(p1->m_Number.Get());
  const int32_t nMapX = p1->m_pNumberItem->m_nMapX;
  const int32_t nMapY = p1->m_pNumberItem->m_nMapY;
  p1->m_pButton->AddFlags(kProHoverFlag);
  g_ProMgr.Update();
  EXPECT_EQ(p1->m_nLook, kProLookHovered);
  EXPECT_STREQ(NumberSetOf(p1), kProNumbersHighlight);
  p1->m_pButton->m_bPressed = true;
  g_ProMgr.Update();
  EXPECT_EQ(p1->m_nLook, kProLookPressed);
  EXPECT_EQ(p1->m_pNumberItem->m_nMapX, nMapX + 2);
  EXPECT_EQ(p1->m_pNumberItem->m_nMapY, nMapY - 2);
  g_ProMgr.Update();  // items are placed before the towns look at their buttons: the move shows next frame
  EXPECT_EQ(pNumber->m_nX, g_ProMgr.ToScreenX(nMapX + 2));
  p1->m_pButton->m_bPressed = false;
  p1->m_pButton->ClearFlags(kProHoverFlag);
  g_ProMgr.Update();
  EXPECT_EQ(p1->m_nLook, kProLookNormal);
  EXPECT_STREQ(NumberSetOf(p1), kProNumbersNormal);
  EXPECT_EQ(p1->m_pNumberItem->m_nMapX, nMapX);
}

TEST_F(ProMgrTest, UnloadRemovesTheMapsSpritesAndButtonsAndAReloadBuildsThemAgain) {
  ASSERT_TRUE(LoadMap(TwoTowns(), 4, false, 1));
  const int32_t nItems = g_ProMgr.GetItemCount();
  const int32_t nControls = g_ProgressGuiList.GetCount();
  EXPECT_GT(nControls, 0);
  g_ProMgr.Unload();
  EXPECT_FALSE(g_ProMgr.IsValid());
  EXPECT_EQ(g_ProMgr.GetItemCount(), 0);
  EXPECT_EQ(g_ProgressGuiList.GetCount(), 0);
  for (int32_t nKind = kProFirstKind; nKind <= kProLastKind; ++nKind)
    EXPECT_TRUE(SpritesOfKind(nKind).empty()) << nKind;
  g_Wap.m_pDynamicMgr->Update(false);
  ASSERT_TRUE(g_ProMgr.Load(1, false));
  EXPECT_EQ(g_ProMgr.GetItemCount(), nItems);
  EXPECT_EQ(g_ProgressGuiList.GetCount(), nControls);
  g_ProMgr.Unload();
  g_ProMgr.Unload();  // a second unload does nothing
}

}  // namespace

namespace {

TEST_F(ProMgrTest, TheGateLockFadesOutOnceItsGateOpensAndGoesWithAnUnknownTown) {
  ASSERT_TRUE(LoadMap(TwoTowns(), 4));
  auto lockOf = [](int32_t nTown) {
    CSprite* p = g_Wap.m_pDynamicMgr->CreateSpriteWithLogicName("ProGateLockLogic", 777, 100, 100, 5, 0);
    p->SetImageSetByName(kProGateButtonSet, 1);
    p->m_pLogic->m_nGameValues[0] = nTown;
    return p;
  };
  CSprite* pLock = lockOf(2);
  CSprite* pStray = lockOf(9);
  auto frames = [](int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      g_GameTime += 20;
      g_Wap.m_pDynamicMgr->Update(false);
    }
  };
  frames(5);
  EXPECT_EQ(pLock->m_pLogic->m_nState, 15);  // still locked (no stars)
  EXPECT_EQ(pLock->m_uDrawFlags & kVisualDrawHidden, 0u);
  EXPECT_EQ(SpritesOfKind(777).size(), 1u);  // the lock of an unknown town is gone
  (void)pStray;
  g_TownMgr.GetTown(2)->m_bGateOpened = true;
  frames(30);  // 600 ms: still fading
  EXPECT_EQ(pLock->m_uDrawFlags & kVisualDrawHidden, 0u);
  frames(15);
  EXPECT_NE(pLock->m_uDrawFlags & kVisualDrawHidden, 0u);
  EXPECT_EQ(pLock->m_pLogic->m_nState, kProFaderHidden);
}

}  // namespace

namespace {

// The map the build packs, over the campaign's town table of 8 and 6 levels with a gate of 9 stars.
TEST_F(ProMgrTest, TheDefaultMapLoadsEveryTownOnItsOwnPictures) {
  g_RezMgr.CloseAll();
  ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
  std::string sTowns = "[Town 001]\nName=A\nNumLevels=8\nGateStars=0\n[Town 002]\nName=B\nNumLevels=6\nGateStars=9\n";
  for (int32_t i = 1; i <= 8; ++i)
    sTowns.insert(sTowns.find("GateStars=0"), "Button" + std::to_string(i) + "_Coord=1 1\n");
  for (int32_t i = 1; i <= 6; ++i)
    sTowns += "Button" + std::to_string(i) + "_Coord=1 1\n";
  rezpack::CRezWriter writer;
  ASSERT_TRUE(writer.AddItem("TOWNS/TOWNS.KIF", sTowns));
  ASSERT_TRUE(writer.Build(m_sArchive));
  ASSERT_TRUE(g_RezMgr.OpenOverlayMemory(m_sArchive.data(), m_sArchive.size()));
  ASSERT_TRUE(g_TownMgr.Init());
  ASSERT_EQ(g_TownMgr.CountLevels(), 14);
  // The pictures of the archive replace the blank ones.
  CImageMgr* pImages = g_Wap.m_pImageMgr;
  pImages->RemoveImageSetsByPrefix("PROGRESS");
  ASSERT_GT(pImages->AddImageSetsFromRezDir(g_RezMgr.GetRootDir()->FindDir("PROGRESS_IMAGES"), "PROGRESS", "_"), 0);
  g_TownMgr.m_nHighestUnlockedLevel = 1;
  ASSERT_TRUE(g_ProMgr.Load(1, false));
  EXPECT_EQ(g_ProMgr.m_nMapWidth, 2048);
  EXPECT_EQ(g_ProMgr.m_nMapHeight, 1536);
  ASSERT_EQ(TownCount(), 2);
  EXPECT_EQ(g_ProMgr.GetTown(1)->GetLevelCount(), 8);
  EXPECT_EQ(g_ProMgr.GetTown(2)->GetLevelCount(), 6);
  EXPECT_TRUE(g_ProMgr.GetTown(2)->m_Gate.m_bLocked);
  // Every level button stands on the map, and level 1 is on the first screen with its token beside it.
  for (int32_t n = 1; n <= 14; ++n) {
    const CProTownLevel* pLevel = g_ProMgr.FindLevelButton(n);
    ASSERT_NE(pLevel, nullptr) << n;
    EXPECT_TRUE(pLevel->m_nX > 60 && pLevel->m_nX < 2048 - 60 && pLevel->m_nY > 60 && pLevel->m_nY < 1536 - 60) << n;
    EXPECT_EQ(pLevel->IsLocked(), n > 1) << n;
  }
  const CProTownLevel* p1 = g_ProMgr.FindLevelButton(1);
  EXPECT_TRUE(g_ProMgr.ToScreenX(p1->m_nX) > 80 && g_ProMgr.ToScreenX(p1->m_nX) < 1000);
  EXPECT_TRUE(g_ProMgr.ToScreenY(p1->m_nY) > 60 && g_ProMgr.ToScreenY(p1->m_nY) < 740);
  ASSERT_NE(g_ProMgr.m_pTokenItem, nullptr);
  EXPECT_GT(g_ProMgr.ToScreenX(g_ProMgr.m_pTokenItem->m_nMapX), 20);
  EXPECT_EQ(SpritesOfKind(kProTileKind, 1).size(), 8u * 6u + 1u);  // tiles, and a border corner
  EXPECT_EQ(SpritesOfKind(kProDecorKind).size(), 5u);
}

}  // namespace

namespace {

TEST_F(ProMgrTest, ThePlayersTokenPopsOutAndBackIn) {
  ASSERT_TRUE(LoadMap(TwoTowns(), 3, false, 2));
  CSprite* pToken = g_ProMgr.m_pTokenItem->GetSprite();
  CSprite* pAvatar = g_ProMgr.m_pAvatarItem->GetSprite();
  auto frames = [](int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      g_GameTime += 20;
      g_Wap.m_pDynamicMgr->Update(false);
    }
  };
  frames(3);
  EXPECT_EQ(pToken->m_pLogic->m_nState, kProFaderIdle);
  EXPECT_EQ(pToken->m_uDrawFlags & kVisualDrawHidden, 0u);
  g_ProMgr.HidePlayerToken();
  frames(25);  // 500 ms: the pop out is over
  for (CSprite* p : {pToken, pAvatar}) {
    EXPECT_NE(p->m_uDrawFlags & kVisualDrawHidden, 0u);
    EXPECT_EQ(p->m_pLogic->m_nState, kProFaderIdle);
  }
  g_ProMgr.ShowPlayerToken();
  frames(1);
  EXPECT_NE(pToken->m_pLogic->m_nState, kProFaderIdle);  // popping in
  frames(30);
  for (CSprite* p : {pToken, pAvatar}) {
    EXPECT_EQ(p->m_uDrawFlags & kVisualDrawHidden, 0u);
    EXPECT_EQ(p->m_pLogic->m_nState, kProFaderIdle);
  }
}

}  // namespace
