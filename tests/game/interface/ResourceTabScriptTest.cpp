// The materials tab played through the play screen on the content the build packs: buying a package starts the
// delivery with its meter and loop, the delivery comes in after its seconds on the game clock and the tab hands
// back to the buying menu once, its loop fading out quickly; plus the tab's two golden pictures (a package
// hovered, and the delivery at half way). KIV_UPDATE_GOLDEN=1 writes the pictures anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/KivDirectSoundMgr.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivOggVorbisDecoder.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Sound.h"
#include "Src/runtime/SoundMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/FeatureMgr.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSettings.h"
#include "game/base/GameStats.h"
#include "game/base/HouseData.h"
#include "game/base/InterfaceIds.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/UserMgr.h"
#include "game/interface/Bar.h"
#include "game/interface/BarMenuBase.h"
#include "game/interface/BarMenuOrders.h"
#include "game/interface/BarMenuResources.h"
#include "game/interface/BarMenus.h"
#include "game/play/LogicRegistry.h"
#include "game/world/MapMgr.h"
#include "game/world/Player.h"
#include "platform/os/Clock.h"
#include "tests/game/interface/PlayScreenTest.h"

namespace kivtest {
namespace {

using Commands = std::vector<std::pair<int32_t, intptr_t>>;
constexpr int32_t kFirstPackage = 3009;
// The money and materials headers' centres on the screen with the bar at rest.
constexpr int32_t kMoneyHeaderX = 168;
constexpr int32_t kMaterialsHeaderX = 722;
constexpr int32_t kHeaderY = 695 - 84 + 23;
constexpr const char* kLoop = "GAME_BAR_DELIVERINGMATERIALS";

class ResourceTabScriptTest : public PlayScreenTest<> {
protected:
  void SetUp() override {
    PlayScreenTest::SetUp();
    m_bOldEnglish = g_bLanguageIsEnglish;
    g_bLanguageIsEnglish = true;
    m_bOldSound = g_bSoundEnabled;
    g_bSoundEnabled = true;
    ResetWorld();
    ASSERT_NO_FATAL_FAILURE(OpenScene());
    CKivRezDir* pRoot = g_RezMgr.GetRootDir();
    ASSERT_NE(pRoot, nullptr);
    ASSERT_TRUE(g_Wap.m_pSoundMgr->RegisterDecoder(&m_Ogg));
    ASSERT_GT(g_Wap.m_pSoundMgr->AddSoundsFromRezDir(pRoot->FindDir("GAME_SOUNDS_BAR"), "GAME_BAR", "_"), 0);
    ASSERT_TRUE(m_Screen.Start(&m_Clock));
    ASSERT_TRUE(InitBar(1));
    g_Player.m_nMoney = 50000;
    g_Player.m_nWorkers = 4;
    g_Player.m_nMaterials = 120;
  }
  void TearDown() override {
    ResetBar();
    m_Screen.Stop();
    CloseScene();
    ResetWorld();
    g_bLanguageIsEnglish = m_bOldEnglish;
    g_bSoundEnabled = m_bOldSound;
    PlayScreenTest::TearDown();
  }
  static void ResetWorld() { ResetPlayWorld(2, 2); }
  // One frame; the orders advance with it as the running level advances them after the bar.
  void RunLevelFrame() {
    const TimedOrder before = g_Player.m_Orders[kOrderMaterials];
    m_Screen.RunFrame();
    const TimedOrder& after = g_Player.m_Orders[kOrderMaterials];
    if (before.bActive && after.bActive && after.nElapsed == before.nElapsed)
      g_Player.Update();
  }
  static CSound* Loop() { return g_Wap.m_pSoundMgr->FindSound(kLoop); }
  static bool LoopPlaying() {
    CSound* pSound = Loop();
    return pSound != nullptr && pSound->GetBuffer() != nullptr && pSound->GetBuffer()->IsPlaying();
  }
  void StepSounds(uint32_t nMs) {
    m_Clock.Advance(nMs);
    if (g_Wap.m_pDirectSoundMgr != nullptr)
      g_Wap.m_pDirectSoundMgr->StepEffects();
  }
  static int32_t Count(const Commands& commands, const std::pair<int32_t, intptr_t>& command) {
    return static_cast<int32_t>(std::count(commands.begin(), commands.end(), command));
  }
  bool m_bOldEnglish = true;
  bool m_bOldSound = true;
  CKivOggVorbisDecoderWap32 m_Ogg;
};

TEST_F(ResourceTabScriptTest, ABoughtPackageIsDeliveredAndTheTabComesBackOnce) {
  m_Screen.Click(kMaterialsHeaderX, kHeaderY);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuMaterials);
  CKivGuiCtrl* pPackage = g_PlayGuiList.FindCtrl(kFirstPackage);
  ASSERT_NE(pPackage, nullptr);
  ASSERT_EQ(pPackage->m_uFlags & kKivGuiInert, 0u);

  m_Screen.m_Commands.clear();
  m_Screen.Click(pPackage->m_nCentreX, pPackage->m_nCentreY);
  m_Screen.RunFrame();
  EXPECT_EQ(m_Screen.m_Commands, (Commands{{kFirstPackage, 0}, {43142, kMenuMaterialsDeliver}}));
  EXPECT_EQ(g_Player.m_nMoney, 40000);
  EXPECT_EQ(GetOpenBarMenuType(), kMenuMaterialsDeliver);
  EXPECT_EQ(GetCurrentBarTabKind(), kBarTabMaterials);
  EXPECT_TRUE(LoopPlaying());
  EXPECT_NE(g_Wap.m_pDynamicMgr->FindSpriteById(kMaterialsMeterId), nullptr);

  // Four seconds on the game clock bring the load in; the tab asks for the buying menu once.
  const uint32_t nStart = g_GameTime;
  for (int32_t i = 0; i < 200 && g_Player.m_Orders[kOrderMaterials].bActive; ++i)
    RunLevelFrame();
  EXPECT_EQ(g_GameTime - nStart, 4000u);
  EXPECT_EQ(g_Player.m_nMaterials, 220);
  m_Screen.RunFrames(3);
  EXPECT_EQ(Count(m_Screen.m_Commands, {43142, kMenuMaterials}), 1);
  EXPECT_EQ(GetOpenBarMenuType(), kMenuMaterials);
  EXPECT_EQ(g_Wap.m_pDynamicMgr->FindSpriteById(kMaterialsMeterId), nullptr);

  // The loop fades out in 350 ms once the order is in (1500 ms while it still runs).
  StepSounds(200);
  EXPECT_TRUE(LoopPlaying());
  StepSounds(250);
  EXPECT_FALSE(LoopPlaying());
}

TEST_F(ResourceTabScriptTest, TheMaterialsMenuWithAPackageHoveredMatchesItsGoldenPicture) {
  m_Screen.Click(kMaterialsHeaderX, kHeaderY);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuMaterials);
  CKivGuiCtrl* pPackage = g_PlayGuiList.FindCtrl(kFirstPackage + 2);
  ASSERT_NE(pPackage, nullptr);
  m_Screen.MoveMouse(pPackage->m_nCentreX, pPackage->m_nCentreY);
  // Long enough for the header's light to have faded whatever the clock stood at.
  m_Screen.RunFrames(40);
  EXPECT_EQ(g_Bar.m_Holder.pMenu->m_nHoveredId, kFirstPackage + 2);
  ExpectGolden("materials_menu_hover.png");
}

TEST_F(ResourceTabScriptTest, TheDeliveryMenuAtHalfWayMatchesItsGoldenPicture) {
  TimedOrder& order = g_Player.m_Orders[kOrderMaterials];
  order.bActive = true;
  order.nAmount = 2500;
  order.nDuration = 1000000;  // stays at 50 % over the frames below
  order.nElapsed = 500000;
  m_Screen.MoveMouse(512, 200);
  m_Screen.Click(kMaterialsHeaderX, kHeaderY);
  m_Screen.MoveMouse(512, 200);
  m_Screen.RunFrames(40);
  ASSERT_EQ(GetOpenBarMenuType(), kMenuMaterialsDeliver);
  CSprite* pMeter = g_Wap.m_pDynamicMgr->FindSpriteById(kMaterialsMeterId);
  ASSERT_NE(pMeter, nullptr);
  EXPECT_EQ(pMeter->m_uDrawFlags & kVisualDrawHidden, 0u);
  ExpectGolden("delivery_menu_half.png");
}

// The money tab with the points to convert: the exchange button's label and the tab's picture leave the income
// lines and the rent meter's caption readable.
TEST_F(ResourceTabScriptTest, TheMoneyMenuWithItsExchangeButtonMatchesItsGoldenPicture) {
  ASSERT_TRUE(g_FeatureMgr.LoadFeatures());
  const int32_t nOldPoints = g_CurrentUser.WorldPoints;
  g_CurrentUser.WorldPoints = g_FeatureMgr.m_nWorldPointsConvertCost + 10;
  m_Screen.MoveMouse(512, 200);
  m_Screen.Click(kMoneyHeaderX, kHeaderY);
  m_Screen.MoveMouse(512, 200);
  m_Screen.RunFrames(40);
  g_CurrentUser.WorldPoints = nOldPoints;
  ASSERT_EQ(GetOpenBarMenuType(), kMenuMoney);
  ASSERT_NE(g_PlayGuiList.FindCtrl(kConvertWorldPointsId), nullptr);
  ExpectGolden("money_menu.png");
}

}  // namespace
}  // namespace kivtest
