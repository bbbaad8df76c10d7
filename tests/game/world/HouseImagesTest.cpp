// The house images on the program's scene over an archive made in the test: names by theme, kind and bedroom
// model, lazy loading, unloading on a theme change, and the saved theme block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "game/base/HouseData.h"
#include "game/base/LevelMgr.h"
#include "game/world/HouseImages.h"
#include "platform/image/ImageFixtures.h"
#include "tests/runtime/WapTestScene.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Model numbers that match the archive's directory names. SetUp gives 12 and 260 rows in the house
// table, while 13 gets none, so 13 is a model the archive has but the table lacks.
constexpr int32_t kCottage = 12;
constexpr int32_t kPlant = 260;
constexpr int32_t kUndefined = 13;

// Encodes a 4×4 picture of one repeated pixel as PNG bytes. Every frame in the test archive is
// this same file, because the tests only check names and whether a set is loaded.
std::string Png() {
  const plat::FixturePicture picture{4, 4, std::vector<uint32_t>(16, 0xFF336699u)};
  const std::vector<uint8_t> bytes = plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgba);
  return std::string(bytes.begin(), bytes.end());
}

class HouseImagesTest : public kivtest::SceneRecordTest {
protected:
  void SetUp() override {
    SceneRecordTest::SetUp();
    // The manager and the house table are reset first, so nothing from an earlier test survives.
    g_HouseImageMgr = CHouseImageMgr{};
    HD_Clear();
    g_LevelMgr.ResetForTests();
    // Only 12, 260 and 31 get an ID and a nonzero first value. Model 13 is left out so that
    // loading its pictures is refused later.
    for (int32_t nModel : {kCottage, kPlant, 31}) {
      g_HouseData[nModel].nModelID = nModel;
      g_HouseData[nModel].nValues[0] = 1000;
    }
    const std::string sPng = Png();
    // Each directory is THEME or COMMON under a model, and each gets two frames. Only model 12 has
    // a SNOW display and only 260 has a COMMON POWERON set, which the theme-change test relies on.
    const std::vector<std::string> dirs = {
        "HOUSES/HOUSE012/NORMAL/DISPLAY", "HOUSES/HOUSE012/COMMON/HOVER",   "HOUSES/HOUSE260/COMMON/POWERON",
        "HOUSES/HOUSE260/NORMAL/DISPLAY", "HOUSES/HOUSE013/NORMAL/DISPLAY", "HOUSES/HOUSE012/SNOW/DISPLAY",
    };
    rezpack::CRezWriter writer;
    for (const std::string& sDir : dirs) {
      ASSERT_TRUE(writer.AddItem(sDir + "/FRAME000.PNG", sPng));
      ASSERT_TRUE(writer.AddItem(sDir + "/FRAME001.PNG", sPng));
    }
    // The archive is kept in a member, so the bytes given to OpenMemory stay alive until TearDown
    // closes it.
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
    ASSERT_TRUE(InitSceneOn(g_Wap));
  }
  void TearDown() override {
    // The scene goes down first. Then the manager, archive, house table and level are reset, so
    // the next test starts from the same empty state.
    g_Wap.Term();
    g_HouseImageMgr = CHouseImageMgr{};
    g_RezMgr.CloseAll();
    HD_Clear();
    g_LevelMgr.ResetForTests();
    SceneRecordTest::TearDown();
  }
  // Asks the scene's image manager directly rather than CHouseImageMgr, so the check never
  // triggers the on-demand load that FindHouseImageSet does.
  static bool IsLoaded(const char* pszSet) { return g_Wap.m_pImageMgr->FindImageSet(pszSet) != nullptr; }

  std::string m_sArchive;
};

TEST_F(HouseImagesTest, NamesComeFromTheThemeTheKindAndTheLevelsBedroomModel) {
  EXPECT_EQ(g_HouseImageMgr.GetHouseImageName(0, kCottage), nullptr);  // no theme yet
  EXPECT_FALSE(g_HouseImageMgr.SetHouseImageTheme(nullptr));
  // Both a null theme and an empty theme are refused.
  EXPECT_FALSE(g_HouseImageMgr.SetHouseImageTheme(""));
  ASSERT_TRUE(g_HouseImageMgr.SetHouseImageTheme("night"));
  // The theme is stored upper-cased.
  EXPECT_STREQ(g_HouseImageMgr.GetTheme(), "NIGHT");
  // Model number 2 is resolved through the level's bedroom table, so the case for model 2 below is
  // named after model 31.
  g_LevelMgr.m_BedroomModels[2] = 31;
  struct Case {
    int32_t nKind;
    int32_t nModel;
    const char* pszName;  // null: none
  };
  for (const Case& c : {
           // Kinds 7 and 16 take COMMON instead of the theme. Kinds 17 and -1 lie outside the name
           // table and give null.
           Case{0, kCottage, "HOUSES_HOUSE012_NIGHT_DISPLAY"},
           Case{7, kCottage, "HOUSES_HOUSE012_COMMON_HOVER"},
           Case{4, kCottage, "HOUSES_HOUSE012_NIGHT_LANDSCAPEGLOW"},
           Case{6, kCottage, "HOUSES_HOUSE012_NIGHT_RESTORE"},
           Case{16, kPlant, "HOUSES_HOUSE260_COMMON_POWEROFF"},
           Case{0, 2, "HOUSES_HOUSE031_NIGHT_DISPLAY"},  // the level's two-bedroom model
           Case{17, kCottage, nullptr},
           Case{-1, kCottage, nullptr},
       }) {
    const char* pszName = g_HouseImageMgr.GetHouseImageName(c.nKind, c.nModel);
    if (c.pszName == nullptr)
      EXPECT_EQ(pszName, nullptr) << c.nKind;
    else
      EXPECT_STREQ(pszName, c.pszName) << c.nKind;
  }
  // The suffix lookup does not share the name's range check: kind 17 still yields a suffix here,
  // while GetHouseImageName gave null for it.
  EXPECT_STREQ(CHouseImageMgr::GetHouseImageSuffix(17), "_DISPLAY");
  // A long name is cut to what the field holds.
  ASSERT_TRUE(g_HouseImageMgr.SetHouseImageTheme(std::string(60, 'q').c_str()));
  // Sixty characters are cut to the 49 the field keeps, and they are upper-cased like any other
  // theme.
  EXPECT_EQ(std::string(g_HouseImageMgr.GetTheme()), std::string(49, 'Q'));
}

TEST_F(HouseImagesTest, ImagesLoadOnFirstUseAndAnotherThemeUnloadsAllButThePowerPictures) {
  EXPECT_FALSE(g_HouseImageMgr.LoadHouseImage(kCottage, 0));  // no theme
  ASSERT_TRUE(g_HouseImageMgr.SetHouseImageTheme("NORMAL"));
  // Setting a theme loads nothing by itself.
  EXPECT_FALSE(IsLoaded("HOUSES_HOUSE012_NORMAL_DISPLAY"));
  // The first lookup loads the set and returns the image manager's own set. A second lookup
  // returns the same pointer without loading again.
  const CImageSet* pDisplay = g_HouseImageMgr.FindHouseImageSet(kCottage, 0);
  ASSERT_NE(pDisplay, nullptr);
  EXPECT_EQ(pDisplay, g_Wap.m_pImageMgr->FindImageSet("HOUSES_HOUSE012_NORMAL_DISPLAY"));
  EXPECT_EQ(g_HouseImageMgr.FindHouseImageSet(kCottage, 0), pDisplay);  // loaded once
  EXPECT_TRUE(g_HouseImageMgr.LoadHouseImage(kCottage, 7));
  // Kind 15 is the plant's COMMON POWERON set.
  EXPECT_TRUE(g_HouseImageMgr.LoadHouseImage(kPlant, 15));
  EXPECT_TRUE(g_HouseImageMgr.LoadHouseImage(kPlant, 0));
  // No pictures of that kind, or a model the house table does not have even though the archive does.
  EXPECT_FALSE(g_HouseImageMgr.LoadHouseImage(kCottage, 2));
  EXPECT_EQ(g_HouseImageMgr.FindHouseImageSet(kCottage, 2), nullptr);
  EXPECT_FALSE(g_HouseImageMgr.LoadHouseImage(kUndefined, 0));
  EXPECT_FALSE(IsLoaded("HOUSES_HOUSE013_NORMAL_DISPLAY"));

  // The same theme, whatever its case, keeps everything.
  ASSERT_TRUE(g_HouseImageMgr.SetHouseImageTheme("Normal"));
  EXPECT_TRUE(IsLoaded("HOUSES_HOUSE012_NORMAL_DISPLAY"));
  EXPECT_TRUE(IsLoaded("HOUSES_HOUSE012_COMMON_HOVER"));

  // Switching to SNOW unloads both the theme sets and the COMMON hover. Only the plant's POWERON
  // set stays loaded.
  ASSERT_TRUE(g_HouseImageMgr.SetHouseImageTheme("SNOW"));
  EXPECT_FALSE(IsLoaded("HOUSES_HOUSE012_NORMAL_DISPLAY"));
  EXPECT_FALSE(IsLoaded("HOUSES_HOUSE260_NORMAL_DISPLAY"));
  EXPECT_FALSE(IsLoaded("HOUSES_HOUSE012_COMMON_HOVER"));
  EXPECT_TRUE(IsLoaded("HOUSES_HOUSE260_COMMON_POWERON"));
  // The cottage's display is loaded again on demand, this time from its SNOW directory.
  EXPECT_NE(g_HouseImageMgr.FindHouseImageSet(kCottage, 0), nullptr);
  EXPECT_TRUE(IsLoaded("HOUSES_HOUSE012_SNOW_DISPLAY"));
  EXPECT_FALSE(g_HouseImageMgr.LoadHouseImage(kPlant, 0));  // no snowy plant in this archive
}

TEST_F(HouseImagesTest, TheSavedThemeBlockRoundTripsAndALoadedThemeReplacesTheImages) {
  ASSERT_TRUE(g_HouseImageMgr.SetHouseImageTheme("SNOW"));
  uint8_t block[kHouseImageBlockSize];
  // Filled with 0xEE, so bytes the save writes can be told apart from bytes it leaves alone.
  std::memset(block, 0xEE, sizeof(block));
  // One byte too few, and the save returns null.
  EXPECT_EQ(g_HouseImageMgr.SaveHouseImageData(block, block + sizeof(block) - 1), nullptr);
  // An exact-size block returns its end pointer. The theme name is at the front, with its
  // terminator.
  ASSERT_EQ(g_HouseImageMgr.SaveHouseImageData(block, block + sizeof(block)), block + sizeof(block));
  EXPECT_STREQ(reinterpret_cast<const char*>(block), "SNOW");

  ASSERT_TRUE(g_HouseImageMgr.SetHouseImageTheme("NORMAL"));
  ASSERT_TRUE(g_HouseImageMgr.LoadHouseImage(kCottage, 0));
  // Loading the saved block acts like a theme change: the theme becomes SNOW and the NORMAL
  // cottage set is unloaded.
  EXPECT_EQ(g_HouseImageMgr.LoadHouseImageData(block, block + sizeof(block)), block + sizeof(block));
  EXPECT_STREQ(g_HouseImageMgr.GetTheme(), "SNOW");
  EXPECT_FALSE(IsLoaded("HOUSES_HOUSE012_NORMAL_DISPLAY"));

  // Short or missing blocks are refused and change nothing; a name without its terminator is cut.
  EXPECT_EQ(g_HouseImageMgr.LoadHouseImageData(block, block + sizeof(block) - 1), nullptr);
  EXPECT_EQ(g_HouseImageMgr.LoadHouseImageData(nullptr, block), nullptr);
  EXPECT_STREQ(g_HouseImageMgr.GetTheme(), "SNOW");
  // With no terminator, all 'n' bytes are read as a name of 49 characters and upper-cased.
  std::memset(block, 'n', sizeof(block));
  EXPECT_EQ(g_HouseImageMgr.LoadHouseImageData(block, block + sizeof(block)), block + sizeof(block));
  EXPECT_EQ(std::string(g_HouseImageMgr.GetTheme()), std::string(49, 'N'));
}

}  // namespace
