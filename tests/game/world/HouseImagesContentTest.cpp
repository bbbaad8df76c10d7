// The houses' pictures in the archive the build packs: every model of the shipped table has each image kind its
// logics show, in both map themes, where the image manager finds it by name, with the frames the logics pick,
// and every overlay the size of the standing picture, so the engine's centring lays it over the structure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/AniMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "game/base/HouseData.h"
#include "platform/image/ImageFixtures.h"
#include "tests/runtime/WapTestScene.h"

namespace {

struct PngSize {
  int nWidth = 0;
  int nHeight = 0;
  int nVisible = 0;  // pixels not fully transparent
};

// A scene of the test's own, so the program's scene is left as the other tests expect it.
class HouseImagesContentTest : public kivtest::WapSceneTest {
protected:
  void SetUp() override {
    WapSceneTest::SetUp();
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
    CKivRezItem* pStrings = g_RezMgr.GetRootDir()->FindItem("INFO_LANG-ENGLISH", PackTypeCode("KIF"));
    ASSERT_NE(pStrings, nullptr);
    ASSERT_TRUE(g_StringTableInfo.LoadFromRezItem(pStrings));
    ASSERT_TRUE(HD_Setup());
    ASSERT_TRUE(InitScene());
  }
  void TearDown() override {
    HD_Clear();
    g_RezMgr.CloseAll();
    WapSceneTest::TearDown();
  }

  static std::string SetName(int32_t nModel, const char* pszTheme, const char* pszKind) {
    char szName[80];
    std::snprintf(szName, sizeof(szName), "HOUSES_HOUSE%03i_%s_%s", nModel, pszTheme, pszKind);
    return szName;
  }

  // Loads the set the way the house image manager does (the archive folder of the same name); null when the
  // folder is missing or holds no image.
  CImageSet* LoadSet(const std::string& sName) {
    CKivRezDir* pDir = g_RezMgr.GetRootDir()->FindDir(sName.c_str());
    if (pDir == nullptr || m_Wap.m_pImageMgr->AddImagesFromRezDir(pDir, sName.c_str()) <= 0)
      return nullptr;
    return m_Wap.m_pImageMgr->FindImageSet(sName.c_str());
  }

  // Every frame's picture size, read from its PNG header, and how much of it shows.
  static std::vector<PngSize> FrameSizes(const std::string& sName) {
    std::vector<PngSize> sizes;
    CKivRezDir* pDir = g_RezMgr.GetRootDir()->FindDir(sName.c_str());
    CKivRezType* pPngs = pDir != nullptr ? pDir->FindType(PackTypeCode("PNG")) : nullptr;
    for (CKivRezItem* pItem = pPngs != nullptr ? pPngs->GetFirstItem() : nullptr; pItem != nullptr;
         pItem = pItem->GetNextItem()) {
      const uint8_t* p = pItem->GetData();
      if (p == nullptr || pItem->GetSize() < 24)
        continue;
      auto be32 = [p](size_t n) { return int(p[n]) << 24 | int(p[n + 1]) << 16 | int(p[n + 2]) << 8 | int(p[n + 3]); };
      std::vector<uint8_t> rgba;
      int nVisible = 0;
      if (plat::BareDecodePng(p, pItem->GetSize(), rgba))
        for (size_t i = 3; i < rgba.size(); i += 4)
          nVisible += rgba[i] > 0 ? 1 : 0;
      sizes.push_back({be32(16), be32(20), nVisible});
    }
    return sizes;
  }

  // One frame decoded, with its size; empty when missing.
  static std::vector<uint8_t> DecodeFrame(const std::string& sName, int nFrame, PngSize* pSize) {
    char szItem[32];
    std::snprintf(szItem, sizeof(szItem), "%s%04i", sName.substr(sName.rfind('_') + 1).c_str(), nFrame);
    CKivRezDir* pDir = g_RezMgr.GetRootDir()->FindDir(sName.c_str());
    CKivRezItem* pItem = pDir != nullptr ? pDir->FindItem(szItem, PackTypeCode("PNG")) : nullptr;
    std::vector<uint8_t> rgba;
    if (pItem == nullptr || pItem->GetData() == nullptr || pItem->GetSize() < 24 ||
        !plat::BareDecodePng(pItem->GetData(), pItem->GetSize(), rgba))
      return {};
    const uint8_t* p = pItem->GetData();
    auto be32 = [p](size_t n) { return int(p[n]) << 24 | int(p[n + 1]) << 16 | int(p[n + 2]) << 8 | int(p[n + 3]); };
    *pSize = {be32(16), be32(20)};
    return rgba;
  }
};

// Ids 1..6 stand for the level's bedroom models and are named after those, so they have no pictures of their own.
bool IsShippedModel(int32_t nModel) {
  return (nModel < 1 || nModel > kMaxBedrooms) && IsModelDefined(nModel);
}

struct KindRow {
  const char* pszKind;
  bool bThemed;
  int nFirst;
  int nLast;
  bool (*pApplies)(int32_t nKind);
};

bool Always(int32_t) {
  return true;
}
bool Built(int32_t nKind) {
  return nKind != kHouseKindLot;
}
bool Breakable(int32_t nKind) {
  return nKind != kHouseKindLot && nKind != kHouseKindTree;
}
bool HouseOnly(int32_t nKind) {
  return nKind == kHouseKindHouse;
}
bool Upgradable(int32_t nKind) {
  return nKind == kHouseKindHouse || nKind == kHouseKindShop;
}
bool Plant(int32_t nKind) {
  return nKind == kHouseKindPower;
}

// The kinds each family of models shows, with the frames its logic picks.
const KindRow kKinds[] = {
    {"DISPLAY", true, 0, 3, Always},           // nobody's, the player's, rundown nobody's, rundown player's
    {"CONSTRUCT", true, 1, 8, Built},          // foundation to roof; planting on the tree lot
    {"DAMAGE", true, 1, 1, Breakable},         // cracks and smoke
    {"LANDSCAPE", true, 1, 6, HouseOnly},      // the garden step by step
    {"LANDSCAPEGLOW", true, 1, 1, HouseOnly},  // its glow
    {"RESTORE", true, 1, 6, HouseOnly},        // rundown to fresh
    {"HOVER", false, 2, 3, Always},            // green, red
    {"SELECTED", false, 1, 1, Always},        {"DEMOLISH", false, 1, 8, Built},   // to rubble; felling on the tree lot
    {"PAINT", false, 1, 6, HouseOnly},                                            // a colour each
    {"PAINTGLOW", false, 1, 6, HouseOnly},                                        // a colour each
    {"UPGRADE", false, 1, 1, Upgradable},     {"PICTURES", false, 0, 1, Always},  // nobody's, the player's
    {"BUTTON", false, 1, 4, Always},  // normal, pressed, unavailable, hovered
    {"POWERON", false, 1, 1, Plant},          {"POWEROFF", false, 1, 1, Plant},
};

TEST_F(HouseImagesContentTest, EveryModelHasEachKindItsLogicsShowWithTheirFramesInBothThemes) {
  int32_t nModels = 0;
  for (int32_t nModel = 0; nModel < kHouseDataCount; ++nModel) {
    if (!IsShippedModel(nModel))
      continue;
    ++nModels;
    const int32_t nKind = GetModelKind(nModel);
    for (const KindRow& row : kKinds) {
      if (!row.pApplies(nKind))
        continue;
      for (const char* pszTheme :
           row.bThemed ? std::vector<const char*>{"NORMAL", "SNOW"} : std::vector<const char*>{"COMMON"}) {
        const std::string sName = SetName(nModel, pszTheme, row.pszKind);
        SCOPED_TRACE(sName);
        CImageSet* pSet = LoadSet(sName);
        ASSERT_NE(pSet, nullptr);
        for (int n = row.nFirst; n <= row.nLast; ++n)
          EXPECT_NE(pSet->GetImage(n), nullptr) << "frame " << n;
      }
    }
  }
  EXPECT_EQ(nModels, 35);
}

TEST_F(HouseImagesContentTest, OverlaysMatchTheStandingPictureAndStatesLookDifferent) {
  for (int32_t nModel = 0; nModel < kHouseDataCount; ++nModel) {
    if (!IsShippedModel(nModel))
      continue;
    SCOPED_TRACE("model " + std::to_string(nModel));
    const std::vector<PngSize> display = FrameSizes(SetName(nModel, "NORMAL", "DISPLAY"));
    ASSERT_FALSE(display.empty());
    // Every picture laid over the plot (all but the bar's) is centred where the standing one is: the engine
    // centres each, so pictures cut from the same canvas differ by whole pairs of rows and columns.
    for (const KindRow& row : kKinds) {
      if (std::string(row.pszKind) == "PICTURES" || std::string(row.pszKind) == "BUTTON")
        continue;
      for (const char* pszTheme : {"NORMAL", "SNOW", "COMMON"}) {
        for (const PngSize& overlay : FrameSizes(SetName(nModel, pszTheme, row.pszKind))) {
          SCOPED_TRACE(std::string(pszTheme) + " " + row.pszKind);
          EXPECT_EQ((display[0].nWidth - overlay.nWidth) % 2, 0);
          EXPECT_EQ((display[0].nHeight - overlay.nHeight) % 2, 0);
          EXPECT_GT(overlay.nVisible, 40);  // never a blank picture
        }
      }
    }
    // The plot point, the picture's centre, lies on the drawn yard or lot.
    PngSize size;
    const std::vector<uint8_t> nobody = DecodeFrame(SetName(nModel, "NORMAL", "DISPLAY"), 0, &size);
    ASSERT_EQ(nobody.size(), size_t(size.nWidth) * size.nHeight * 4);
    const size_t nCentre = (size_t(size.nHeight / 2) * size.nWidth + size.nWidth / 2) * 4;
    EXPECT_EQ(nobody[nCentre + 3], 255);
    // The player's, the rundown and the snowy pictures each differ from nobody's.
    PngSize other;
    EXPECT_NE(DecodeFrame(SetName(nModel, "NORMAL", "DISPLAY"), 1, &other), nobody);
    EXPECT_NE(DecodeFrame(SetName(nModel, "NORMAL", "DISPLAY"), 2, &other), nobody);
    EXPECT_NE(DecodeFrame(SetName(nModel, "SNOW", "DISPLAY"), 0, &other), nobody);
  }
}

// A click lands on the plot whose rectangle holds it: the rectangle covers what the player sees of the standing
// picture (the yard and the structure on it), does not reach down over the road below the walk, and leaves
// the neighbours' rectangles alone on the maps' grid.
TEST_F(HouseImagesContentTest, EachModelsClickRectangleCoversItsPicture) {
  constexpr int kGridX = 170, kGridY = 160;  // the towns' plots stand this far apart
  constexpr int kSlack = 2;                  // the map's hit test reaches this far past the rectangle
  int nHighestTop = 0, nLowestBottom = 0;
  for (int32_t nModel = 0; nModel < kHouseDataCount; ++nModel) {
    if (!IsShippedModel(nModel))
      continue;
    SCOPED_TRACE("model " + std::to_string(nModel));
    PngSize size;
    const std::vector<uint8_t> rgba = DecodeFrame(SetName(nModel, "NORMAL", "DISPLAY"), 0, &size);
    ASSERT_EQ(rgba.size(), size_t(size.nWidth) * size.nHeight * 4);
    int32_t nWidth = 0, nHeight = 0, nAddY = 0;
    ASSERT_TRUE(GetHouseRect(nModel, &nWidth, &nHeight, &nAddY));
    // In the plot's coordinates: the anchor is the picture's centre.
    const int x0 = -nWidth / 2, x1 = nWidth / 2, y0 = nAddY - nHeight / 2, y1 = nAddY + nHeight / 2;
    int nOpaque = 0, nCovered = 0, nBottom = -1000;
    for (int y = 0; y < size.nHeight; ++y)
      for (int x = 0; x < size.nWidth; ++x) {
        if (rgba[(size_t(y) * size.nWidth + x) * 4 + 3] < 128)
          continue;
        const int px = x - size.nWidth / 2, py = y - size.nHeight / 2;
        ++nOpaque;
        nCovered += px >= x0 && px <= x1 && py >= y0 && py <= y1 ? 1 : 0;
        nBottom = std::max(nBottom, py);
      }
    ASSERT_GT(nOpaque, 0);
    EXPECT_GE(nCovered * 100, nOpaque * 90) << nCovered << " of " << nOpaque << " shown pixels";
    EXPECT_LE(y1, nBottom + kSlack) << "the rectangle reaches below the picture";
    EXPECT_LE(nWidth / 2 + kSlack, kGridX / 2) << "wider than a plot's place";
    nHighestTop = std::min(nHighestTop, y0);
    nLowestBottom = std::max(nLowestBottom, y1);
  }
  // No plot's rectangle reaches into the one of the plot above or below it, whatever stands on either.
  EXPECT_LT(nLowestBottom + kSlack, kGridY + nHighestTop - kSlack);
}

TEST_F(HouseImagesContentTest, AnimatedModelsHaveTheirAnimationWhereTheStartUpLoadsIt) {
  ASSERT_GT(m_Wap.m_pAniMgr->AddAnisFromRezDir(g_RezMgr.GetRootDir()->FindDir("GAME_ANIS"), "GAME", "_"), 0);
  int32_t nAnimated = 0;
  for (int32_t nModel = 0; nModel < kHouseDataCount; ++nModel) {
    if (!IsShippedModel(nModel))
      continue;
    char szAni[48];
    std::snprintf(szAni, sizeof(szAni), "GAME_HOUSES_HOUSE%i", nModel);
    const bool bHasPictures = LoadSet(SetName(nModel, "COMMON", "ANI")) != nullptr;
    EXPECT_EQ(m_Wap.m_pAniMgr->FindAni(szAni) != nullptr, bHasPictures) << szAni;
    const int32_t nKind = GetModelKind(nModel);
    if (nKind == kHouseKindHouse || nKind == kHouseKindShop) {
      EXPECT_TRUE(bHasPictures) << nModel;
    }
    nAnimated += bHasPictures ? 1 : 0;
  }
  EXPECT_GE(nAnimated, 10);
}

// The bar shows a button's frames as 1 normal, 2 pressed, 3 inert and 4 hovered: the house picture riding on a
// house button takes the button's frame, so its hovered frame is the bright one and only its inert one is grey.
TEST_F(HouseImagesContentTest, ButtonPicturesFollowTheBarButtonsFrames) {
  struct Look {
    double fBright = 0, fColour = 0;
  };
  int32_t nModel = 1;
  while (nModel < kHouseDataCount && !IsShippedModel(nModel))
    ++nModel;
  auto look = [&](int nFrame) {
    PngSize size;
    const std::vector<uint8_t> rgba = DecodeFrame(SetName(nModel, "COMMON", "BUTTON"), nFrame, &size);
    Look out;
    double fWeight = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
      const double a = rgba[i + 3] / 255.0, r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
      out.fBright += a * (r + g + b) / 3;
      out.fColour += a * (std::max({r, g, b}) - std::min({r, g, b}));
      fWeight += a;
    }
    EXPECT_GT(fWeight, 0) << nFrame;
    out.fBright /= std::max(fWeight, 1.0);
    out.fColour /= std::max(fWeight, 1.0);
    return out;
  };
  const Look normal = look(1), pressed = look(2), inert = look(3), hovered = look(4);
  EXPECT_GT(hovered.fBright, normal.fBright);
  EXPECT_GT(hovered.fColour, normal.fColour * 0.6);
  EXPECT_LT(pressed.fBright, normal.fBright);
  EXPECT_LT(inert.fColour, normal.fColour * 0.4);
}

}  // namespace
