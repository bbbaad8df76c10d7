// Image sets from archive directories: names, frame numbers, markers, load on first use, removal and unloading.
#include <gtest/gtest.h>

#include <string>

#include "Src/core/KivLookupMisses.h"
#include "Src/core/KivRezDir.h"
#include "Src/graphics/KivTex.h"
#include "Src/graphics/KivTexLoader.h"
#include "Src/graphics/KivTexMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "tests/runtime/ImageSceneFixture.h"

namespace {

using ImageMgrTest = kivtest::ImageSceneTest;

TEST(ImageNameTest, FrameNumbersAndMarkers) {
  const struct {
    const char* pszName;
    int32_t nFrame;
  } kFrames[] = {{"TREE01", 1},       {"TREE10", 10},   {"tree", 0},           {"A7B8", 7},
                 {"IMG99998", 99998}, {"IMG99999", -1}, {"IMG2000000000", -1}, {"IMG99999999999999999999", -1}};
  for (const auto& c : kFrames)
    EXPECT_EQ(Kiv_FrameNumberFromName(c.pszName), c.nFrame) << c.pszName;

  EXPECT_TRUE(Kiv_NameHasLoadLaterMarker("tree-il01"));
  EXPECT_TRUE(Kiv_NameHasLoadLaterMarker("TREE_IL01"));
  EXPECT_FALSE(Kiv_NameHasLoadLaterMarker("TREE-Il01"));
  EXPECT_TRUE(Kiv_NameHasNoTransparencyMarker("x_nt"));
  EXPECT_FALSE(Kiv_NameHasNoTransparencyMarker("x-NT"));
}

TEST_F(ImageMgrTest, MissedSetsAndFramesAreCountedButProbesAreNot) {
  OpenArchive({{"GAME/BAR/ICON01.PNG", Png(4, 2)}});
  ASSERT_EQ(Images()->AddImageSetsFromRezDir(m_Rez.GetRootDir(), "", "_"), 1);
  Kiv_ResetLookupMisses();
  EXPECT_NE(Images()->FindImageSet("GAME_BAR"), nullptr);
  EXPECT_NE(Images()->GetImage("GAME_BAR", 1), nullptr);
  // Probes: a set asked after, made on demand, or removed by name.
  EXPECT_FALSE(Images()->HasImageSet("GAME_PROBE"));
  EXPECT_FALSE(Images()->RemoveImageSetByName("GAME_GONE"));
  EXPECT_NE(Images()->AddImageBlank(2, 2, "GAME_MADE", 0, true), nullptr);
  EXPECT_TRUE(Kiv_GetLookupMisses(EKivLookupKind::Image).empty());

  EXPECT_EQ(Images()->FindImageSet("GAME_NOPE"), nullptr);
  EXPECT_EQ(Images()->GetImage("GAME_NOPE", 0), nullptr);
  EXPECT_EQ(Images()->GetImage("GAME_BAR", 7), nullptr);
  const std::vector<SKivLookupMiss> misses = Kiv_GetLookupMisses(EKivLookupKind::Image);
  ASSERT_EQ(misses.size(), 2u);
  EXPECT_EQ(misses[0].sName, "GAME_NOPE");
  EXPECT_EQ(misses[0].nCount, 2);
  EXPECT_EQ(misses[1].sName, "GAME_BAR#7");
  Kiv_ResetLookupMisses();
}

TEST_F(ImageMgrTest, SetsAreNamedByDirectoriesAndFramesByItemNames) {
  const std::string png = Png(4, 2);
  OpenArchive({{"GAME/BAR/SPLASH/TREE01.PNG", png},
               {"GAME/BAR/SPLASH/TREE02.PNG", png},
               {"GAME/BAR/SPLASH/TREE10.PNG", png},
               {"GAME/BAR/ICON.PNG", png},
               {"GAME/BAR/LATER-il7.PNG", png},
               {"ROOT.PNG", png}});
  EXPECT_EQ(Images()->AddImageSetsFromRezDir(m_Rez.GetRootDir(), "", "_"), 2);
  EXPECT_EQ(Images()->GetImageSetCount(), 2);
  // The root and GAME hold no images of their own.
  EXPECT_FALSE(Images()->HasImageSet("GAME"));

  CImageSet* pSplash = Images()->FindImageSet("game_bar_splash");
  ASSERT_NE(pSplash, nullptr);
  EXPECT_STREQ(pSplash->GetNameText(), "GAME_BAR_SPLASH");
  EXPECT_EQ(pSplash->GetFirst(), 1);
  EXPECT_EQ(pSplash->GetLast(), 10);
  EXPECT_EQ(pSplash->CountImages(), 3);
  EXPECT_EQ(pSplash->CountLoadedImages(), 3);
  for (int32_t nFrame = 3; nFrame <= 9; ++nFrame)
    EXPECT_EQ(pSplash->GetImage(nFrame), nullptr) << nFrame;
  ASSERT_NE(pSplash->GetImage(10), nullptr);
  EXPECT_EQ(pSplash->GetImage(10)->GetFrame(), 10);
  EXPECT_EQ(pSplash->GetImage(10)->m_nWidth, 4);
  EXPECT_EQ(pSplash->GetImage(10)->m_nCentreX, 2);
  EXPECT_EQ(pSplash->GetImage(0), nullptr);
  EXPECT_EQ(pSplash->GetImage(11), nullptr);

  // ICON has no digit (frame 0); the "-il" item waits for its first use.
  CImageSet* pBar = Images()->FindImageSet("GAME_BAR");
  ASSERT_NE(pBar, nullptr);
  EXPECT_EQ(pBar->GetFirst(), 0);
  EXPECT_EQ(pBar->GetLast(), 7);
  CImage* pLater = pBar->GetImage(7);
  ASSERT_NE(pLater, nullptr);
  EXPECT_EQ(pLater->m_nWidth, 0);
  EXPECT_EQ(pLater->GetTexture(), nullptr);
  EXPECT_TRUE(pLater->Load());
  EXPECT_EQ(pLater->m_nWidth, 4);
  EXPECT_EQ(pLater->m_nCentreY, 1);
}

TEST_F(ImageMgrTest, TakenAndOversizedFramesAreRefused) {
  const std::string png = Png(2, 2);
  OpenArchive({{"X/A.PNG", png}, {"X/B.PNG", png}, {"X/IMG2000000000.PNG", png}, {"X/C3.PNG", png}});
  CKivRezDir* pDir = m_Rez.GetRootDir()->FindDir("X");
  ASSERT_NE(pDir, nullptr);
  // A and B both want frame 0: the second fails; the huge number is not turned into a huge array.
  EXPECT_EQ(Images()->AddImagesFromRezDir(pDir, "X"), 2);
  CImageSet* pSet = Images()->FindImageSet("X");
  ASSERT_NE(pSet, nullptr);
  EXPECT_EQ(pSet->CountImages(), 2);
  EXPECT_EQ(pSet->GetFirst(), 0);
  EXPECT_EQ(pSet->GetLast(), 3);
  EXPECT_EQ(pSet->AddImageBlank(2, 2, 3, true), nullptr);
}

TEST_F(ImageMgrTest, NameMarkersSetTheItemAttributesBeforeTheTexture) {
  const std::string png = Png(2, 2);
  OpenArchive({{"M/A-sm-pl-pH1.PNG", png}, {"M/B-pc-pm2.PNG", png}, {"M/C3.PNG", png}});
  CKivRezDir* pDir = m_Rez.GetRootDir()->FindDir("M");
  ASSERT_NE(pDir, nullptr);
  ASSERT_EQ(Images()->AddImagesFromRezDir(pDir, "M"), 3);
  const struct {
    int32_t nFrame;
    int32_t nLevel;
    uint32_t uFlags;
  } kCases[] = {{1, 0, 0x3}, {2, 1, 0x2}, {3, 1, 0x2}};
  // "-pH" is neither marker case, so "-pl" decides for A; for B the later "-pm" wins over "-pc".
  for (const auto& c : kCases) {
    CKivRezItem* pItem = Images()->GetImage("M", c.nFrame)->GetRezItem();
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->GetAttrFlags(), c.uFlags) << c.nFrame;
    EXPECT_EQ(pItem->GetAttrValue(), c.nLevel) << c.nFrame;
  }
}

TEST_F(ImageMgrTest, RemoveByPrefixNeedsTheSeparatorWhileUnloadDoesNot) {
  const std::string png = Png(2, 2);
  OpenArchive({{"I/P1.PNG", png}});
  CKivRezItem* pItem = m_Rez.GetRootDir()->FindItemByPath("I/P1.PNG");
  ASSERT_NE(pItem, nullptr);
  for (const char* pszSet : {"GAME_BAR", "game_x", "GAMEX", "GAME", "OTHER"})
    ASSERT_NE(Images()->AddImageFromRezItem(pItem, pszSet, 1, 1), nullptr) << pszSet;

  EXPECT_EQ(Images()->UnloadImageSetsByPrefix("GAME"), 4);
  for (const char* pszSet : {"GAME_BAR", "game_x", "GAMEX", "GAME"})
    EXPECT_EQ(Images()->FindImageSet(pszSet)->CountLoadedImages(), 0) << pszSet;
  EXPECT_EQ(Images()->FindImageSet("OTHER")->CountLoadedImages(), 1);
  // Unloaded images keep their items and load again on first use.
  CImage* pImage = Images()->GetImage("GAMEX", 1);
  EXPECT_TRUE(pImage->Load());
  EXPECT_NE(pImage->GetTexture(), nullptr);

  EXPECT_EQ(Images()->RemoveImageSetsByPrefix("game"), 2);
  EXPECT_FALSE(Images()->HasImageSet("GAME_BAR"));
  EXPECT_FALSE(Images()->HasImageSet("GAME_X"));
  EXPECT_TRUE(Images()->HasImageSet("GAMEX"));
  EXPECT_TRUE(Images()->HasImageSet("GAME"));
  EXPECT_TRUE(Images()->RemoveImageSetByName("gamex"));
  EXPECT_FALSE(Images()->RemoveImageSetByName("gamex"));
  EXPECT_EQ(Images()->GetImageSetCount(), 2);
}

// Lookups hash and compare ASCII names straight from their bytes, and a set the caller holds is answered
// without a lookup: both must answer exactly what a plain case-blind lookup would.
TEST_F(ImageMgrTest, LookupsByNameAndByHeldSetAgreeWithTheNameMap) {
  // "AB" and "BA" land in the same bin; "GAME_\xC3\x89" has a non-ASCII letter, which keeps its case.
  for (const char* pszSet : {"GAME_A", "GAME_B", "AB", "BA", "GAME_\xC3\x89"})
    ASSERT_NE(Images()->AddImageBlank(2, 2, pszSet, 1, true), nullptr) << pszSet;
  CImageSet* pA = Images()->FindImageSet("game_a");
  CImageSet* pB = Images()->FindImageSet("GAME_B");
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pB, nullptr);
  EXPECT_STREQ(Images()->FindImageSet("ba")->GetNameText(), "BA");
  EXPECT_STREQ(Images()->FindImageSet("Ab")->GetNameText(), "AB");
  EXPECT_NE(Images()->FindImageSet("game_\xC3\x89"), nullptr);
  EXPECT_EQ(Images()->FindImageSet("GAME_\xC3\xA9"), nullptr);
  EXPECT_EQ(Images()->FindImageSet("GAME_"), nullptr);

  EXPECT_EQ(Images()->FindImageSet("Game_A", pA), pA);
  EXPECT_EQ(Images()->FindImageSet("GAME_B", pA), pB);
  for (const char* pszName : {"GAME_", "GAME_AA", "", "GAME_\xC3\xA9"})
    EXPECT_EQ(Images()->FindImageSet(pszName, pA), nullptr) << pszName;
  EXPECT_EQ(Images()->FindImageSet(nullptr, pA), nullptr);

  // A set of the same name in another manager is not this manager's.
  CImageMgr other(Images()->GetWap());
  CImageSet* pOtherB = other.FindOrCreateImageSet("GAME_B", nullptr);
  ASSERT_NE(pOtherB, nullptr);
  EXPECT_EQ(Images()->FindImageSet("GAME_B", pOtherB), pB);
  EXPECT_EQ(other.FindImageSet("GAME_B", pB), pOtherB);

  // A held set that was removed, even with a new set of its name made since, is never answered.
  pA->AddRef();
  ASSERT_TRUE(Images()->RemoveImageSetByName("GAME_A"));
  EXPECT_EQ(Images()->FindImageSet("GAME_A", pA), nullptr);
  ASSERT_NE(Images()->AddImageBlank(2, 2, "GAME_A", 1, true), nullptr);
  CImageSet* pNewA = Images()->FindImageSet("GAME_A", pA);
  EXPECT_NE(pNewA, nullptr);
  EXPECT_NE(pNewA, pA);
  pA->Release();
}

TEST_F(ImageMgrTest, MemoryImagesGetTheWholeSize) {
  // Large enough that a size cut to its low byte could not be a whole PNG.
  const std::string png = Png(40, 30, true);
  ASSERT_GT(png.size(), 256u);
  CKivTexLoader* pLoader = TexMgr()->FindLoader(".png");
  ASSERT_NE(pLoader, nullptr);
  const auto* pBytes = reinterpret_cast<const uint8_t*>(png.data());
  CImage* pImage = Images()->AddImageFromMemory(pBytes, pLoader, "MEM", 5, uint32_t(png.size()));
  ASSERT_NE(pImage, nullptr);
  EXPECT_EQ(pImage->m_nWidth, 40);
  EXPECT_EQ(pImage->m_nHeight, 30);
  // The frame is taken now; a failed add into a new set leaves no set behind.
  EXPECT_EQ(Images()->AddImageFromMemory2(pBytes, pLoader, uint32_t(png.size()), "MEM", 5, 1), nullptr);
  EXPECT_EQ(Images()->AddImageFromMemory(pBytes, pLoader, "BROKEN", 1, 10), nullptr);
  EXPECT_FALSE(Images()->HasImageSet("BROKEN"));
  // Set names past 63 characters cannot be held.
  EXPECT_EQ(Images()->AddImageBlank(2, 2, std::string(64, 'N').c_str(), 1, true), nullptr);
  EXPECT_NE(Images()->AddImageBlank(2, 2, std::string(63, 'N').c_str(), 1, true), nullptr);
}

TEST_F(ImageMgrTest, RecreateMakesTexturesAgainAndReloadKeepsThem) {
  const std::string png = Png(3, 3);
  OpenArchive({{"R/S/F1.PNG", png}, {"R/S/F2.PNG", png}});
  ASSERT_EQ(Images()->AddImageSetsFromRezPath(&m_Rez, "R"), 1);
  CImage* pImage = Images()->GetImage("S", 2);
  ASSERT_NE(pImage, nullptr);
  CKivTex* pBefore = pImage->GetTexture();
  EXPECT_EQ(Images()->ReloadImageSets(m_Rez.GetRootDir()->FindDir("R"), "", "_"), 1);
  EXPECT_EQ(pImage->GetTexture(), pBefore);
  // Recreate forgets the old texture (as after a lost device) and makes a new one.
  TexMgr()->RemoveTex(pBefore);
  EXPECT_EQ(Images()->RecreateImageSets(m_Rez.GetRootDir()->FindDir("R"), "", "_"), 1);
  EXPECT_NE(pImage->GetTexture(), nullptr);
  EXPECT_EQ(pImage->m_nWidth, 3);
  EXPECT_EQ(Images()->AddImageSetsFromRezPath(&m_Rez, "NOPE"), 0);
  EXPECT_EQ(Images()->AddImageSetsFromRezPath(&m_Rez, nullptr), 0);
}

TEST_F(ImageMgrTest, PicturesNotDrawnSinceATimeLetTheirPixelsGoAndDecodeAgainAtTheirNextUse) {
  // Archive pictures made to wait for their first use (as the game makes them), and a blank image of the game's.
  TexMgr()->SetDecodeOnFirstUse(true);
  const std::string png = Png(8, 4);
  OpenArchive({{"L/OLD/F1.PNG", png}, {"L/OLD/F2.PNG", png}, {"L/NOW/F1.PNG", png}, {"L/IDLE/F1.PNG", png}});
  ASSERT_EQ(Images()->AddImageSetsFromRezPath(&m_Rez, "L"), 3);
  ASSERT_NE(Images()->AddImageBlank(8, 4, "DRAWN", 1, true), nullptr);
  const auto Decoded = [&](const char* pszSet, int32_t nFrame) {
    CImage* pImage = Images()->GetImage(pszSet, nFrame);
    return pImage != nullptr && pImage->GetTexture() != nullptr && !pImage->GetTexture()->HasPendingFill();
  };
  // Each picture is decoded, and used last at the time given.
  const struct {
    const char* pszSet;
    int32_t nFrame;
    int64_t nUsedAt;
  } kUses[] = {{"OLD", 1, 100}, {"OLD", 2, 199}, {"NOW", 1, 200}, {"DRAWN", 1, 50}};
  for (const auto& use : kUses) {
    CImage* pImage = Images()->GetImage(use.pszSet, use.nFrame);
    ASSERT_TRUE(pImage->Load());
    CKivTexLock lock;
    ASSERT_TRUE(pImage->GetTexture()->LockRect(&lock, kKivTexLockReadOnly, nullptr));
    ASSERT_TRUE(pImage->GetTexture()->UnlockRect(&lock));
    pImage->GetTexture()->SetLastUseTime(use.nUsedAt);
  }
  ASSERT_TRUE(Images()->GetImage("IDLE", 1)->Load());
  ASSERT_FALSE(Decoded("IDLE", 1));

  // Used before 200: the two old pictures go; the one used at 200, the one never decoded and the blank stay.
  EXPECT_EQ(Images()->ReleasePixelsIdleSince(200), 2 * 8 * 4 * 4);
  EXPECT_FALSE(Decoded("OLD", 1));
  EXPECT_FALSE(Decoded("OLD", 2));
  EXPECT_TRUE(Decoded("NOW", 1));
  EXPECT_TRUE(Decoded("DRAWN", 1));
  EXPECT_EQ(Images()->ReleasePixelsIdleSince(200), 0);
  // The images keep their sizes and textures, and the next use decodes the same picture.
  CImage* pOld = Images()->GetImage("OLD", 2);
  EXPECT_EQ(pOld->m_nWidth, 8);
  CKivTexLock lock;
  ASSERT_TRUE(pOld->GetTexture()->LockRect(&lock, kKivTexLockReadOnly, nullptr));
  EXPECT_EQ(lock.GetRow(3)[5], 0xFF000000u | 5u << 8 | 3u);
  EXPECT_TRUE(pOld->GetTexture()->UnlockRect(&lock));
  EXPECT_TRUE(Decoded("OLD", 2));
}

}  // namespace
