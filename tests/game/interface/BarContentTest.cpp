// The bottom bar's pictures, sounds and texts, read from the archive the build packs: every set the bar and its
// menus name is where the start-up loads it, with its frames at the sizes the bar's geometry assumes, and the
// tab pictures stack as the bar's displays stack them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivOggVorbisDecoder.h"
#include "Src/runtime/KivWap.h"
#include "game/base/GameUtils.h"
#include "tests/game/ContentFrames.h"
#include "tests/game/management/GameTestFixture.h"
#include "tests/runtime/WapTestScene.h"

namespace {

using Picture = kivtest::ContentPicture;
using SetRow = kivtest::ContentSetRow;

const char* const kTabSets[] = {"GAME_BAR_TABS_MONEY",        "GAME_BAR_TABS_WORKERS", "GAME_BAR_TABS_MATERIALS",
                                "GAME_BAR_TABS_PARTNERSHIPS", "GAME_BAR_TABS_PLOT",    "GAME_BAR_TABS_TREE"};
const char* const kIconNames[] = {"MONEY",   "WORKERS",        "MATERIALS",  "WORKSHOP", "GARDENCENTER",
                                  "SAWMILL", "BUSINESSCENTER", "REALESTATE", "PERMIT",   "FLIPPED"};
const char* const kDigitSets[] = {"GAME_BAR_NUMBERS_TABS_MONEY", "GAME_BAR_NUMBERS_TABS_WORKERS",
                                  "GAME_BAR_NUMBERS_TABS_MATERIALS"};

// The lot and construction menus' button sets, each with its four frames (normal, pressed, inert, hovered).
const char* const kLotButtonNames[] = {"BUY",
                                       "BUYOFFERLESS",
                                       "BUYLOWBALL",
                                       "OFFERDOUBLE",
                                       "UNLIST",
                                       "SELL",
                                       "CONSTRUCTHOUSE",
                                       "CONSTRUCTBUILDING",
                                       "CONSTRUCTSTRUCTURE",
                                       "REFOREST",
                                       "CONSTRUCTHOUSEBLANK",
                                       "BACK",
                                       "VICTORIAN",
                                       "PALACE"};

std::vector<SetRow> BarSets() {
  std::vector<SetRow> rows;
  for (const char* pszSet : kTabSets) {
    rows.push_back({pszSet, 0, 1, 0, 1024, 168});
    rows.push_back({pszSet, 2, 3, 2});  // the side pieces
  }
  rows.push_back({"GAME_BAR_TABS_FLASH", 1, 2, 1});
  rows.push_back({"GAME_BAR_MENUS_PLATES", 1, 1, 1, 1001, 119});
  for (const char* pszSet : kDigitSets)
    rows.push_back({pszSet, 0, 12, 0});
  rows.push_back({"GAME_BAR_METERS", 1, 1, 1, 240, 16});
  rows.push_back({"GAME_BAR_METERS", 2, 2, 2});
  for (const char* pszIcon : kIconNames)
    rows.push_back({std::string("GAME_BAR_ICONS_") + pszIcon, 2, 3, 2, 24, 24});
  rows.push_back({"GAME_BAR_SPLASH_WHITE", 1, 1, 1});
  rows.push_back({"GAME_AWARDS_BAR", 1, 1, 1});
  rows.push_back({"GAME_AWARDS", 1, 15, 1});  // frame 1 is the banner's medal
  for (const char* pszName : kLotButtonNames)
    rows.push_back({std::string("GAME_BAR_BUTTONS_") + pszName, 1, 4, 1, 76, 64});
  // The tray behind the plot menus' buttons, and the lock laid over a house not open yet: a decal shows its
  // button's frame, so the lock has all four.
  rows.push_back({"GAME_BAR_MENUS_HOUSE", 3, 3, 3});
  rows.push_back({"GAME_BAR_ICONS_LOCKED_BUILDING", 1, 4, 1, 76, 64});
  return rows;
}

class BarContentTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
  }
  void TearDown() override {
    g_RezMgr.CloseAll();
    GameTest::TearDown();
  }

  std::map<int, Picture> Frames(const std::string& sSet) { return kivtest::ReadContentFrames(sSet); }

  // The length in seconds of a mono Ogg item, -1 when it is missing or does not decode.
  double DecodedSeconds(const char* pszPath) {
    CKivRezItem* pItem = g_RezMgr.GetRootDir()->FindItem(pszPath, PackTypeCode("OGG"));
    if (pItem == nullptr || pItem->GetData() == nullptr)
      return -1;
    CKivOggVorbisDecoderWap32 decoder;
    plat::WaveFormat format;
    std::vector<uint8_t> pcm;
    if (!decoder.Decode(pItem->GetData(), pItem->GetSize(), &format, &pcm) || format.nChannels != 1 ||
        format.nBlockAlign == 0 || format.nSamplesPerSec == 0)
      return -1;
    return static_cast<double>(pcm.size() / format.nBlockAlign) / format.nSamplesPerSec;
  }
};

TEST_F(BarContentTest, EveryBarSetHasItsFramesAtTheirSizesAndShowsSomething) {
  kivtest::ExpectContentSetRows(BarSets());
}

// Each tab has a display of its own: the front one on top shows its whole picture, the others only what lies
// above their rail. So a tab picture carries its own header and leaves the other headers' places clear (the
// tabs behind show there), and its menu area is opaque wherever the menus' plate lands.
TEST_F(BarContentTest, TabPicturesCarryOnlyTheirOwnHeaderAndAnOpaqueMenuArea) {
  struct Header {
    const char* pszSet;
    int x, y;
  };
  const Header kHeaders[] = {{"GAME_BAR_TABS_MONEY", 162, 23},
                             {"GAME_BAR_TABS_WORKERS", 442, 23},
                             {"GAME_BAR_TABS_MATERIALS", 722, 23},
                             {"GAME_BAR_TABS_PARTNERSHIPS", 912, 23}};
  for (const char* pszSet : kTabSets) {
    const std::map<int, Picture> frames = Frames(pszSet);
    ASSERT_EQ(frames.count(0) + frames.count(1), 2u) << pszSet;
    const Picture& clean = frames.at(0);
    ASSERT_EQ(clean.nWidth, 1024) << pszSet;
    EXPECT_EQ(clean.rgba, frames.at(1).rgba) << pszSet << ": the working copy starts as the clean picture";
    for (const Header& header : kHeaders) {
      const bool bOwn = std::strcmp(header.pszSet, pszSet) == 0;
      // The middle and both ends of the header's number line.
      for (int dx : {-45, 0, 45})
        EXPECT_EQ(clean.Alpha(header.x + dx, header.y), bOwn ? 255 : 0) << pszSet << " at " << header.pszSet;
    }
    // The town shows above the rail beside the headers.
    for (int x : {2, 1020})
      EXPECT_EQ(clean.Alpha(x, 10), 0) << pszSet;
    // The plate (1001 x 119) is drawn centred at (508, 104): from (8, 45) to (1009, 164).
    int nClear = 0;
    for (int y = 45; y < 164; ++y)
      for (int x = 8; x < 1009; ++x)
        nClear += clean.Alpha(x, y) == 255 ? 0 : 1;
    EXPECT_EQ(nClear, 0) << pszSet;
  }
}

// The header numbers are drawn centre to centre from 55 left of the money header's centre, into a header
// 36 high that ends 138 right of it: the largest money fits.
TEST_F(BarContentTest, HeaderDigitsShareOneHeightAndTheLargestMoneyFitsItsHeader) {
  for (const char* pszSet : kDigitSets) {
    const std::map<int, Picture> frames = Frames(pszSet);
    ASSERT_EQ(frames.size(), 13u) << pszSet;
    for (const auto& [nFrame, picture] : frames)
      EXPECT_EQ(picture.nHeight, frames.at(0).nHeight) << pszSet << " frame " << nFrame;
    EXPECT_LT(frames.at(11).nWidth, frames.at(0).nWidth) << pszSet << ": the separator is narrow";
    EXPECT_GE(frames.at(0).nHeight, 20) << pszSet << ": legible";
    EXPECT_LE(frames.at(0).nHeight, 36) << pszSet;
  }
  const std::map<int, Picture> money = Frames("GAME_BAR_NUMBERS_TABS_MONEY");
  ASSERT_EQ(money.size(), 13u);
  // "$99,999,990": the sign, eight digits, two separators.
  const int nWidth = money.at(12).nWidth + 8 * money.at(9).nWidth + 2 * money.at(11).nWidth;
  EXPECT_LE(-55 - money.at(12).nWidth / 2 + nWidth, 138);
}

// Met rows show the icon in colour; unmet ones in greys under a red cross.
TEST_F(BarContentTest, UnmetIconsAreGreyUnderARedCrossAndMetOnesKeepTheirColour) {
  auto count = [](const Picture& picture, auto pred) {
    int n = 0;
    for (int y = 0; y < picture.nHeight; ++y)
      for (int x = 0; x < picture.nWidth; ++x)
        if (picture.Alpha(x, y) > 200 && pred(picture.At(x, y)))
          ++n;
    return n;
  };
  auto red = [](const uint8_t* p) { return p[0] > 180 && p[1] < 110 && p[2] < 110; };
  auto coloured = [](const uint8_t* p) {
    return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60 && !(p[0] > 180 && p[1] < 110);
  };
  for (const char* pszIcon : kIconNames) {
    const std::string sSet = std::string("GAME_BAR_ICONS_") + pszIcon;
    const std::map<int, Picture> frames = Frames(sSet);
    ASSERT_EQ(frames.count(2) + frames.count(3), 2u) << sSet;
    EXPECT_GT(count(frames.at(2), coloured), 60) << sSet;
    EXPECT_GT(count(frames.at(3), red), 20) << sSet;
    EXPECT_LT(count(frames.at(3), coloured), 10) << sSet;
  }
}

// A splash flashes over a number (the appeal beside its smiley, a tab's header): its burst rings a clear middle
// that lets the number show through.
TEST_F(BarContentTest, SplashesRingAClearMiddle) {
  for (const char* pszColour : {"", "_WHITE", "_RED", "_GREEN", "_BLUE", "_PURPLE", "_YELLOW"}) {
    const std::string sSet = std::string("GAME_BAR_SPLASH") + pszColour;
    const std::map<int, Picture> frames = Frames(sSet);
    if (frames.empty() && pszColour[0] == '\0')
      continue;  // the plain set is optional
    ASSERT_EQ(frames.count(1), 1u) << sSet;
    const Picture& splash = frames.at(1);
    const int cx = splash.nWidth / 2, cy = splash.nHeight / 2;
    int nCovered = 0, nRing = 0;
    for (int y = 0; y < splash.nHeight; ++y)
      for (int x = 0; x < splash.nWidth; ++x) {
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (d < splash.nWidth * 0.22)
          nCovered += splash.Alpha(x, y) > 40 ? 1 : 0;
        else
          nRing += splash.Alpha(x, y) > 200 ? 1 : 0;
      }
    EXPECT_EQ(nCovered, 0) << sSet;
    EXPECT_GT(nRing, splash.nWidth * 4) << sSet;
  }
}

TEST_F(BarContentTest, TheBarSoundsAreShipped) {
  for (const char* pszPath : {"GAME_SOUNDS_BAR_TABCLICK", "GAME_SOUNDS_BAR_RESGETDONE"}) {
    const double dSeconds = DecodedSeconds(pszPath);
    EXPECT_GT(dSeconds, 0.03) << pszPath;
    EXPECT_LT(dSeconds, 1.5) << pszPath;
  }
  // The goal ticks came earlier, as plain waves; the bar plays them by the same names.
  for (const char* pszPath : {"GAME_SOUNDS_BAR_GOALCHECK", "GAME_SOUNDS_BAR_GOALUNCHECK"})
    EXPECT_NE(g_RezMgr.GetRootDir()->FindItem(pszPath, PackTypeCode("WAV")), nullptr) << pszPath;
}

// The rows fill their texts in by variable name, the permit rows by one "%i"; a text with the wrong name or a
// stray format character would show a hole or garbage in the menu.
TEST_F(BarContentTest, RowTextsCarryTheirVariablesAndTheFacesAreListed) {
  CKivRezItem* pStrings = g_RezMgr.GetRootDir()->FindDir("INFO")->FindItemByName("LANG-ENGLISH.KIF");
  ASSERT_NE(pStrings, nullptr);
  ASSERT_TRUE(g_StringTableInfo.LoadFromRezItem(pStrings));
  const std::pair<const char*, const char*> kTexts[] = {
      {"KIS_BAR_RES_WORKERS_TEMPLATE", "{$AvailableWorkers}"},
      {"KIS_BASE_1", "{$Money}"},
      {"KIS_BASE_OFFER", "{$Money}"},
      {"KIS_BASE_2", "{$Amount}"},
      {"KIS_BASE_3", "{$Amount}"},
      {"KIS_BASE_10", "%i"},
      {"KIS_BASE_11", "%i"},
  };
  char szText[kLocalizedCopySize];
  for (const auto& [pszKey, pszVariable] : kTexts) {
    ASSERT_GT(GetLocalizedText("", szText, sizeof(szText), pszKey), 0u) << pszKey;
    const char* pszAt = std::strstr(szText, pszVariable);
    ASSERT_NE(pszAt, nullptr) << pszKey << ": " << szText;
    EXPECT_EQ(std::strchr(szText, '%'), std::strchr(pszAt, '%')) << pszKey << ": one format character at most";
  }
  for (const char* pszKey : {"KIS_BASE_6", "KIS_BASE_7", "KIS_BASE_8", "KIS_BASE_9", "KIS_BASE_14", "KIS_BASE_15",
                             "KIS_BASE_20", "KIS_BASE_21", "KIS_BASE_24", "KIS_BASE_25"}) {
    ASSERT_GT(GetLocalizedText("", szText, sizeof(szText), pszKey), 0u) << pszKey;
    EXPECT_EQ(std::strpbrk(szText, "%{"), nullptr) << pszKey;
  }

  std::map<std::string, std::string> faces;
  CKivInfoType* pFonts = g_StringTableInfo.FindType("font");
  ASSERT_NE(pFonts, nullptr);
  for (CKivInfoElem* pElem = pFonts->GetFirstElem(); pElem != nullptr; pElem = pElem->GetNext())
    faces[pElem->GetParamStr("name", "")] = pElem->GetParamStr("file", "");
  EXPECT_EQ(faces["Primary"], "DejaVuSans-Bold.ttf");
  EXPECT_EQ(faces["Body"], "DejaVuSans.ttf");
  EXPECT_EQ(faces["Menu"], "DejaVuSerif-Bold.ttf");
  EXPECT_EQ(faces["Scroll"], "DejaVuSerif.ttf");
}

// The scene's image manager loads the archive the way the start-up does: every set under "GAME" from
// GAME_IMAGES, named by its folders; the names the bar asks for are there from their first frame.
class BarContentStartupTest : public kivtest::WapSceneTest {
protected:
  // A scene of the test's own, so the program's scene and its window are left as the other tests expect them.
  void SetUp() override {
    WapSceneTest::SetUp();
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
    ASSERT_TRUE(InitScene());
    ASSERT_GT(m_Wap.m_pImageMgr->AddImageSetsFromRezDir(g_RezMgr.GetRootDir()->FindDir("GAME_IMAGES"), "GAME", "_"), 0);
  }
  void TearDown() override {
    m_Wap.Term();
    g_RezMgr.CloseAll();
    WapSceneTest::TearDown();
  }
};

TEST_F(BarContentStartupTest, TheStartUpMakesEveryBarSetFromItsFirstFrame) {
  std::map<std::string, std::pair<int, int>> spans;
  for (const SetRow& row : BarSets()) {
    const auto it = spans.try_emplace(row.sSet, row.nFirst, row.nLast).first;
    it->second.first = std::min(it->second.first, row.nFirst);
    it->second.second = std::max(it->second.second, row.nLast);
  }
  for (const auto& [sSet, span] : spans) {
    CImageSet* pSet = m_Wap.m_pImageMgr->FindImageSet(sSet.c_str());
    ASSERT_NE(pSet, nullptr) << sSet;
    EXPECT_EQ(pSet->GetFirst(), span.first) << sSet;
    EXPECT_EQ(pSet->GetLast(), span.second) << sSet;
  }
  // The plate needs frame 1 with nothing above 1 before it.
  EXPECT_NE(m_Wap.m_pImageMgr->GetImage("GAME_BAR_MENUS_PLATES", 1), nullptr);
}

}  // namespace
