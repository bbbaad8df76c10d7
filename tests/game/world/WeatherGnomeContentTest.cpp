// The weather's and the gnome's pictures and level entries, read from the archive the build packs: every set
// they name has its frames, and every default level's gnome stands readable on open ground of its map.
#include <gtest/gtest.h>

#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/Image.h"
#include "game/base/TownMgr.h"
#include "game/world/GnomeMgr.h"
#include "tests/game/ContentFrames.h"
#include "tests/game/management/GameTestFixture.h"

namespace {

class WeatherGnomeContentTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
    ASSERT_TRUE(g_TownMgr.Init());
  }
  void TearDown() override {
    ResetGnome();
    g_TownMgr.Term();
    g_RezMgr.CloseAll();
    GameTest::TearDown();
  }
  static CKivRezItem* FindInfo(const char* pszName) {
    return g_RezMgr.GetRootDir()->FindItem(pszName, PackTypeCode("KIF"));
  }
};

TEST_F(WeatherGnomeContentTest, EverySetTheWeatherAndTheGnomeNameHasItsFrames) {
  kivtest::ExpectContentSetRows({{"GAME_SPECIALFX_SNOWFLAKES", 1, 1, 1},
                                 {"GAME_SPECIALFX_RAIN", 1, 1, 1},
                                 {"GAME_GNOME_NORMAL", 1, 4, 1, 44, 60},
                                 {"GAME_GNOME_FANCY", 1, 4, 1, 44, 60}});
  // The frames move, and the gilded gnome is not the plain one.
  const auto normal = kivtest::ReadContentFrames("GAME_GNOME_NORMAL");
  const auto fancy = kivtest::ReadContentFrames("GAME_GNOME_FANCY");
  ASSERT_EQ(normal.size(), 4u);
  ASSERT_EQ(fancy.size(), 4u);
  EXPECT_NE(normal.at(1).rgba, normal.at(2).rgba);
  EXPECT_NE(fancy.at(1).rgba, fancy.at(2).rgba);
  EXPECT_NE(normal.at(1).rgba, fancy.at(1).rgba);
}

// Every default level with a gnome reads it, places it inside the play area clear of every plot of its map, and
// at least two levels have one; some level snows and some rains.
TEST_F(WeatherGnomeContentTest, DefaultGnomesStandOnOpenGroundAndSomeLevelsSnowOrRain) {
  int32_t nGnomes = 0, nSnow = 0, nRain = 0;
  for (int32_t nTrack = 1; nTrack <= 5; ++nTrack) {
    for (int32_t nTown = 1; nTown <= g_TownMgr.GetTownCount(); ++nTown) {
      for (int32_t nIndex = 1; nIndex <= g_TownMgr.GetTown(nTown)->m_nLevelCount; ++nIndex) {
        char szName[96];
        std::snprintf(szName, sizeof(szName), "TOWNS_TOWN%03i_TRACKS_TRACK%i_GOALS_LEVEL%02i", nTown, nTrack, nIndex);
        CKivRezItem* pItem = FindInfo(szName);
        if (pItem == nullptr)
          continue;
        SCOPED_TRACE(szName);
        ResetGnome();
        ASSERT_TRUE(g_GnomeMgr.m_Info.LoadFromRezItem(pItem));
        const CKivInfo& info = g_GnomeMgr.m_Info;
        nSnow += strcasecmp(info.GetParamStr("Goals", nullptr, nullptr, "MapTheme", ""), "Snow") == 0 ? 1 : 0;
        nRain += info.GetParamInt("Goals", nullptr, nullptr, "MapRain", 0) != 0 ? 1 : 0;
        if (info.FindType("Gnome") == nullptr)
          continue;
        ++nGnomes;
        ASSERT_TRUE(g_GnomeMgr.ReadGnome());
        const int32_t x = g_GnomeMgr.m_nX, y = g_GnomeMgr.m_nY;
        EXPECT_TRUE(x >= 40 && x <= 984 && y >= 100 && y <= 560) << x << "," << y;
        char szPlots[64];
        std::snprintf(szPlots, sizeof(szPlots), "TOWNS_TOWN%03i_PLOTS_PLOTS%02i", nTown,
                      info.GetParamInt("Goals", nullptr, nullptr, "MapID", 0));
        CKivRezItem* pPlotsItem = FindInfo(szPlots);
        ASSERT_NE(pPlotsItem, nullptr) << szPlots;
        CKivInfo plots;
        ASSERT_TRUE(plots.LoadFromRezItem(pPlotsItem));
        // A lot reaches 70 pixels either side of its anchor and its house some 150 above it; a decoration (a
        // tree, a pond) some 25 either side of its place and 40 above and below.
        for (const CKivInfoType* pType = plots.GetFirstType(); pType != nullptr; pType = pType->GetNext()) {
          const CKivInfoElem* p = pType->GetFirstElem();
          if (p != nullptr && p->FindParam("xMap") != nullptr) {
            const int32_t xMap = p->GetParamInt("xMap", 0), yMap = p->GetParamInt("yMap", 0);
            EXPECT_TRUE(std::abs(x - xMap) > 70 + 22 || y + 30 < yMap - 150 || y - 30 > yMap + 30) << pType->GetName();
          } else if (p != nullptr && p->FindParam("Image") != nullptr) {
            const int32_t xAt = p->GetParamInt("x", 0), yAt = p->GetParamInt("y", 0);
            EXPECT_TRUE(std::abs(x - xAt) > 25 + 22 || std::abs(y - yAt) > 40 + 30) << pType->GetName();
          }
        }
      }
    }
  }
  EXPECT_GE(nGnomes, 2);
  EXPECT_GE(nSnow, 1);
  EXPECT_GE(nRain, 1);
}

}  // namespace
