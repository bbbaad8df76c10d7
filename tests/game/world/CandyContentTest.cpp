// The candy files the build packs: every level of every town and the title have one, each names only kinds the
// game makes, and every picture set and sound it names is in the archive with frames that show something.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Src/core/KivInfo.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/Image.h"
#include "game/base/TownMgr.h"
#include "game/world/CandyMgr.h"
#include "tests/game/ContentFrames.h"
#include "tests/game/management/GameTestFixture.h"

namespace {

class CandyContentTest : public kivtest::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    // The archive opens before the town manager starts, and TearDown closes them in the reverse
    // order, so each test sees the same packed content.
    ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
    ASSERT_TRUE(g_TownMgr.Init());
  }
  void TearDown() override {
    g_TownMgr.Term();
    g_RezMgr.CloseAll();
    GameTest::TearDown();
  }

  // Checks one candy file; answers how many candies it shows on the screen.
  static int32_t CheckFile(const std::string& sName) {
    // Items are looked up by name and the KIF pack code; a missing or unparsable file fails the
    // test and returns 0 instead of stopping the loop, so every later file is still checked.
    CKivRezItem* pItem = g_RezMgr.GetRootDir()->FindItem(sName.c_str(), PackTypeCode("KIF"));
    EXPECT_NE(pItem, nullptr) << sName;
    CKivInfo info;
    if (pItem == nullptr || !info.LoadFromRezItem(pItem)) {
      ADD_FAILURE() << sName << " does not parse";
      return 0;
    }
    int32_t nShown = 0;
    // Every section must name a kind MakeCandy can build. Sound sections are checked against the
    // sound items, and every other element must have frames. Only non-sound elements add to
    // nShown, so a file holding only sounds returns 0 and fails the caller's check.
    for (CKivInfoType* pType = info.GetFirstType(); pType != nullptr; pType = pType->GetNext()) {
      EXPECT_NE(MakeCandy(pType->GetName()), nullptr) << sName << ": " << pType->GetName();
      const bool bSound = Kiv_InfoNamesEqual(pType->GetName(), "Sound");
      for (CKivInfoElem* pElem = pType->GetFirstElem(); pElem != nullptr; pElem = pElem->GetNext()) {
        if (bSound) {
          CheckSounds(sName, pElem->GetParamStr("Sound", ""), pElem->GetParamInt("SuffixMax", 0));
          continue;
        }
        // An element without ImageSet falls back to GAME_CANDY_STAR01, so the default set gets its
        // frames checked as well.
        const std::string sSet = pElem->GetParamStr("ImageSet", "GAME_CANDY_STAR01");
        const auto frames = kivtest::ReadContentFrames(sSet);
        EXPECT_FALSE(frames.empty()) << sName << ": " << sSet;
        for (const auto& [nFrame, picture] : frames)
          EXPECT_GT(picture.CountVisible(), 0) << sSet << " frame " << nFrame;
        ++nShown;
      }
    }
    return nShown;
  }
  static void CheckSounds(const std::string& sFile, const std::string& sSound, int32_t nSuffixMax) {
    // The sound name must begin with GAME_; substr(5) strips that prefix for the item name.
    ASSERT_EQ(sSound.rfind("GAME_", 0), 0u) << sFile;
    // A SuffixMax below 1 checks one item with no suffix. SuffixMax=2 for GAME_CHIRP checks
    // GAME_SOUNDS_CHIRP1 and GAME_SOUNDS_CHIRP2, and never the bare name.
    for (int32_t i = nSuffixMax < 1 ? 0 : 1; i <= nSuffixMax; ++i) {
      const std::string sItem = "GAME_SOUNDS_" + sSound.substr(5) + (i > 0 ? std::to_string(i) : "");
      EXPECT_NE(g_RezMgr.GetRootDir()->FindItem(sItem.c_str(), PackTypeCode("OGG")), nullptr) << sFile << ": " << sItem;
    }
  }
};

TEST_F(CandyContentTest, EveryLevelAndTheTitleHaveCandiesWhosePicturesAndSoundsExist) {
  int32_t nFiles = 0;
  // Towns are numbered from 1 through the count, and each town's levels run from its first to its
  // last level inclusive.
  for (int32_t nTown = 1; nTown <= g_TownMgr.GetTownCount(); ++nTown) {
    const CTown* pTown = g_TownMgr.GetTown(nTown);
    ASSERT_NE(pTown, nullptr);
    for (int32_t nLevel = pTown->m_nFirstLevel; nLevel <= pTown->GetLastLevel(); ++nLevel) {
      char szName[64];
      GetTownCandyFileName(nLevel, nTown, szName, sizeof(szName));
      EXPECT_GT(CheckFile(szName), 0) << szName;
      ++nFiles;
    }
  }
  // The file count guards against an empty town list passing without checking anything.
  EXPECT_GE(nFiles, 5);
  EXPECT_GT(CheckFile("TITLE_CANDY_CANDY"), 0);
}

}  // namespace
