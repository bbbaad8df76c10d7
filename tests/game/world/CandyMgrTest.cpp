// The candies on the program's scene over the recording device: their keys, the frame steps of each kind, the
// sprites they drive, the eye-candy option, the files a level picks and the saved block.
#include "game/world/CandyMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivFileBytes.h"
#include "Src/core/KivInfo.h"
#include "Src/core/KivRezMgr.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/Sprite.h"
#include "game/base/GameFrame.h"
#include "game/base/GameSettings.h"
#include "game/base/TownMgr.h"
#include "game/world/SoundCues.h"
#include "platform/os/Random.h"
#include "tests/runtime/WapTestScene.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// g_FrameDelta is set to this, so each UpdateCandies call advances every candy by 50 ms. The tests
// below count frames times 50.
constexpr int32_t kFrameMs = 50;

class CandyMgrTest : public kivtest::SceneRecordTest {
protected:
  // Gives the candies a scene on g_Wap and the CandyLogic template. It adds blank images for a
  // four-frame 8x8 star set and a two-frame 16x8 TEST_BIRD set, then fixes the random seed so
  // random paces and variants repeat on every run.
  void SetUp() override {
    SceneRecordTest::SetUp();
    ASSERT_TRUE(InitSceneOn(g_Wap));
    ASSERT_NE(g_Wap.m_pLogicMgr->CreateTemplate(CandyLogic, "CandyLogic", 0), nullptr);
    for (int32_t nFrame = 0; nFrame < 4; ++nFrame)
      ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(8, 8, "GAME_CANDY_STAR01", nFrame, true), nullptr);
    for (int32_t nFrame = 0; nFrame < 2; ++nFrame)
      ASSERT_NE(g_Wap.m_pImageMgr->AddImageBlank(16, 8, "TEST_BIRD", nFrame, true), nullptr);
    g_FrameDelta = kFrameMs;
    g_GameOptions.m_bEyeCandy = true;
    g_SoundCueCalls.clear();
    plat::SeedRandom(7);
    // The reset makes ids start again from kCandyFirstId, so the first candy made gets
    // kCandyFirstId + 1.
    ResetCandyMgr();
  }
  void TearDown() override {
    // The candies are reset before the scene they draw on is shut down. The town manager and
    // archive are closed for the test that opened them.
    ResetCandyMgr();
    g_GameOptions.m_bEyeCandy = true;
    g_Wap.Term();
    g_TownMgr.Term();
    g_RezMgr.CloseAll();
    SceneRecordTest::TearDown();
  }

  // The candies of an info text, added to the running manager; the last one made.
  static CCandyBase* Make(const std::string& sText) {
    CKivInfo info;
    EXPECT_TRUE(info.ParseText(sText.data(), static_cast<int32_t>(sText.size()), nullptr));
    // The manager is marked active before adding. The returned pointer is the list's last candy,
    // so if the text makes none, an earlier candy or null comes back.
    g_CandyMgr.m_bActive = true;
    g_CandyMgr.AddFromInfo(info);
    return g_CandyMgr.m_Candies.empty() ? nullptr : g_CandyMgr.m_Candies.back().get();
  }
  static void Frames(int32_t nCount) {
    for (int32_t i = 0; i < nCount; ++i)
      UpdateCandies();
  }
  // A candy without a sprite counts as hidden, as does a sprite with the hidden draw flag.
  static bool Hidden(const CCandyBase* pCandy) {
    const CSprite* pSprite = pCandy->GetSprite();
    return pSprite == nullptr || (pSprite->m_uDrawFlags & kVisualDrawHidden) != 0;
  }
  // Keeps only the cue log lines that begin with PlayCandySound.
  static std::vector<std::string> CandySounds() {
    std::vector<std::string> lines;
    for (const std::string& s : g_SoundCueCalls)
      if (s.rfind("PlayCandySound", 0) == 0)
        lines.push_back(s);
    return lines;
  }
  static std::vector<uint8_t> SaveBlock() {
    // Saves into a 64 KiB buffer and trims it to the end pointer SaveCandyData returns, or to
    // empty when the save fails.
    std::vector<uint8_t> block(64 * 1024);
    uint8_t* pEnd = SaveCandyData(block.data(), block.data() + block.size());
    EXPECT_NE(pEnd, nullptr);
    block.resize(pEnd != nullptr ? static_cast<size_t>(pEnd - block.data()) : 0);
    return block;
  }
  // The block with every record's sprite serial zeroed: a loaded candy makes a new sprite.
  static std::vector<uint8_t> WithoutSerials(std::vector<uint8_t> block) {
    // Records follow the header, each being a kind name of kCandyNameBytes and then the candy's
    // own save. The record lengths come from saving the candies now in the manager, so both blocks
    // compared must hold the same candies. The serial sits 12 bytes past two name-sized spans into
    // the record. A failed save or a record past the block gives an empty result.
    size_t nAt = kCandyHeaderSize;
    for (const auto& pCandy : g_CandyMgr.m_Candies) {
      std::vector<uint8_t> record(32 * 1024);
      const uint8_t* pEnd = pCandy->Save(record.data(), record.data() + record.size());
      if (pEnd == nullptr || nAt + kCandyNameBytes + 80 > block.size())
        return {};
      Kiv_PutU32(block.data() + nAt + kCandyNameBytes + kCandyNameBytes + 12, 0);
      nAt += kCandyNameBytes + static_cast<size_t>(pEnd - record.data());
    }
    return block;
  }

  // The archive bytes a test builds, kept for the fixture's lifetime while the resource manager
  // reads from them.
  std::string m_sArchive;
};

TEST_F(CandyMgrTest, FixedKeysReadTheirIntFormFirst) {
  struct Case {
    const char* pszKeys;
    float fExpected;
  };
  // The Int form is read in ten-thousandths: 2500 gives 0.25 and -5000 gives -0.5. A zero, a
  // non-number or an out-of-range Int falls back to the float key, and with neither key the
  // default 0 comes back.
  const Case kCases[] = {
      {"MoveSpeedInt=2500", 0.25f},
      {"MoveSpeedInt=0\nMoveSpeed=0.3", 0.3f},
      {"MoveSpeedInt=-\nMoveSpeed=0.3", 0.3f},
      {"MoveSpeedInt=9999999999\nMoveSpeed=0.3", 0.3f},
      {"MoveSpeedInt=-5000\nMoveSpeed=0.3", -0.5f},
      {"MoveSpeed=0.3", 0.3f},
      {"", 0.0f},
  };
  for (const Case& c : kCases) {
    CKivInfo info;
    const std::string sText = std::string("[Projectile]\n") + c.pszKeys + "\n";
    ASSERT_TRUE(info.ParseText(sText.data(), static_cast<int32_t>(sText.size()), nullptr));
    const CKivInfoElem* pElem = info.FindElem("Projectile", nullptr, nullptr);
    ASSERT_NE(pElem, nullptr);
    CCandyProjectile candy;
    EXPECT_FLOAT_EQ(candy.ReadFixed(pElem, "MoveSpeed", 0.0f), c.fExpected) << c.pszKeys;
  }
}

TEST_F(CandyMgrTest, AClipNeedsItsLeftTopOrBottomGiven) {
  // ClipRight alone sets no clip: the right stays 0 and the sprite's left stays kWapUnset.
  // ClipLeft=10 fills the other three sides with their defaults.
  const CCandyBase* pRightOnly = Make("[Projectile]\nImageSet=TEST_BIRD\nClipRight=600\n");
  const CCandyBase* pLeft = Make("[Projectile]\nImageSet=TEST_BIRD\nClipLeft=10\n");
  ASSERT_EQ(g_CandyMgr.m_Candies.size(), 2u);
  EXPECT_EQ(pRightOnly->GetClipRight(), 0);
  EXPECT_EQ(pRightOnly->GetSprite()->m_rcClip.nLeft, kWapUnset);
  EXPECT_EQ(pLeft->GetSprite()->m_rcClip, (KivRect{10, -32, 1423, 799}));
}

TEST_F(CandyMgrTest, ABareAniStarTwinklesThroughTheStarSetAtOneRandomPace) {
  const CCandyBase* pStar = Make("[AniStar]\nx=100\ny=200\n");
  ASSERT_NE(pStar, nullptr);
  // After the reset, the first candy made takes kCandyFirstId + 1.
  EXPECT_EQ(pStar->GetId(), kCandyFirstId + 1);
  EXPECT_STREQ(pStar->GetImageSetName(), "GAME_CANDY_STAR01");
  const int32_t nPace = pStar->GetAniReset();
  EXPECT_GE(nPace, 150);
  EXPECT_LE(nPace, 300);
  // The sprite waits off the screen until the restart gives it its float position.
  const CSprite* pSprite = pStar->GetSprite();
  ASSERT_NE(pSprite, nullptr);
  EXPECT_EQ(pSprite->GetId(), kCandySpriteKind);
  EXPECT_EQ(pSprite->m_nX, -999);
  // Only the restart moves the sprite from -999 to the float position at z 1, visible and opaque.
  RestartCandies();
  EXPECT_NE(pSprite->m_uDrawFlags & kVisualDrawFloatPos, 0u);
  EXPECT_FLOAT_EQ(pSprite->m_fX, 100.0f);
  EXPECT_FLOAT_EQ(pSprite->m_fY, 200.0f);
  EXPECT_EQ(pSprite->m_nZ, 1);
  EXPECT_EQ(pSprite->m_uDrawFlags & (kVisualDrawTransparency | kVisualDrawHidden), 0u);
  EXPECT_STREQ(pSprite->GetImageSet()->GetNameText(), "GAME_CANDY_STAR01");
  // Frame by frame at its pace, then round again.
  std::vector<int32_t> frames;
  // Each frame time is served in whole frames of the game.
  const int32_t nServed = (nPace + kFrameMs - 1) / kFrameMs * kFrameMs;
  for (int32_t nMs = kFrameMs; nMs <= nServed * 5; nMs += kFrameMs) {
    UpdateCandies();
    if (frames.empty() || frames.back() != pSprite->GetFrame())
      frames.push_back(pSprite->GetFrame());
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2, 3, 0, 1}));
}

TEST_F(CandyMgrTest, TheLoopDelayHoldsTheLastFrame) {
  const CCandyBase* pBird = Make("[Projectile]\nImageSet=TEST_BIRD\nAniSpeed=100\nAniLoopDelay=300\n");
  ASSERT_NE(pBird, nullptr);
  // The first loop waits the delay; later ones the delay and one more frame time.
  std::vector<std::pair<int32_t, int32_t>> changes;  // (ms, frame)
  int32_t nFrame = pBird->GetFrame();
  // The expected changes show frame 0 lasting 100 ms each time, and frame 1 held 350 ms on the
  // first loop and 450 ms on the second.
  for (int32_t nMs = kFrameMs; nMs <= 1050; nMs += kFrameMs) {
    UpdateCandies();
    if (pBird->GetFrame() != nFrame)
      changes.emplace_back(nMs, nFrame = pBird->GetFrame());
  }
  EXPECT_EQ(changes, (std::vector<std::pair<int32_t, int32_t>>{{100, 1}, {450, 0}, {550, 1}, {1000, 0}}));
}

TEST_F(CandyMgrTest, TheAlphaPulsesBetweenItsTargets) {
  const CCandyBase* pStar = Make(
      "[AniStar]\nAlphaFadeInSpeed=1\nAlphaFadeInHoldDuration=100\nAlphaFadeOutSpeed=1\n"
      "AlphaFadeOutHoldDuration=100\n");
  ASSERT_NE(pStar, nullptr);
  EXPECT_EQ(pStar->GetAlpha(), 255);  // a fade-in starts invisible
  std::vector<int32_t> alphas;
  // At speed 1 per ms, a 50 ms frame moves alpha by 50: 255 down to 5, clamped at 0. The 100 ms
  // hold then keeps 0 for two more frames before the climb back to 255, held the same way.
  for (int32_t i = 0; i < 17; ++i) {
    UpdateCandies();
    alphas.push_back(pStar->GetAlpha());
  }
  EXPECT_EQ(alphas, (std::vector<int32_t>{205, 155, 105, 55, 5, 0, 0, 0, 50, 100, 150, 200, 250, 255, 255, 255, 205}));
  const CSprite* pSprite = pStar->GetSprite();
  EXPECT_NE(pSprite->m_uDrawFlags & kVisualDrawTransparency, 0u);
  // The sprite's transparency byte follows the candy's alpha after the last update.
  EXPECT_EQ(pSprite->m_byTransparency, 205);

  // Fractions round to the nearest step; a fade-out without a hold stays out.
  const CCandyBase* pSlow = Make("[AniStar]\nAlpha=100\nAlphaFadeOutSpeedInt=2500\n");
  Frames(1);
  EXPECT_EQ(pSlow->GetAlpha(), 113);  // 100 + 12.5
  Frames(40);
  EXPECT_EQ(pSlow->GetAlpha(), 255);
}

TEST_F(CandyMgrTest, AProjectileWithMoveDoneHideVanishesOnArriving) {
  for (bool bHide : {true, false}) {
    // Each pass starts from an empty manager, so the cloud is the only candy stepped.
    ResetCandyMgr();
    // At 1 px per ms the cloud moves 50 px a frame. It is at 150 after one frame and arrives at
    // 200 on the third, clamped from 250. Once it arrives, MoveDoneHide hides it and stops its
    // rotation; without the key it stays shown and keeps turning.
    const CCandyBase* pCloud =
        Make(std::string("[Projectile]\nImageSet=TEST_BIRD\nPathStartX=100\nPathStartY=50\nPathEndX=200\n"
                         "PathEndY=50\nMoveSpeed=1\nRotationSpeed=0.001\n") +
             (bHide ? "MoveDoneHide=true\n" : ""));
    ASSERT_NE(pCloud, nullptr);
    Frames(1);
    EXPECT_FLOAT_EQ(pCloud->GetX(), 150.0f);
    EXPECT_FALSE(Hidden(pCloud));
    Frames(2);
    EXPECT_TRUE(pCloud->IsMoveDone());
    EXPECT_FLOAT_EQ(pCloud->GetX(), 200.0f);
    const float fRotation = pCloud->GetRotation();
    Frames(2);
    EXPECT_EQ(Hidden(pCloud), bHide);
    EXPECT_EQ(pCloud->GetRotation() > fRotation, !bHide) << bHide;
  }
}

TEST_F(CandyMgrTest, AnOrbiterWithARestartDelayWaitsOffTheScreenAndStartsAgain) {
  // Point3=bad stops the reading, so Point4 is never taken. The 200 px leg at 1 px per ms lasts
  // 200 ms. At 250 ms the bird is parked at -9999, still parked at 3200 ms after 64 frames, and
  // back at Point1 on the 65th frame at 3250 ms.
  const CCandyBase* pBird = Make(
      "[Orbiter]\nImageSet=TEST_BIRD\nMoveSpeed=1\nPoint1=100 100\nPoint2=300 100\nPoint3=bad\nPoint4=5 5\n"
      "PointLoop=true\nPointLoopRestartDelay=3000\n");
  ASSERT_NE(pBird, nullptr);
  const auto* pOrbiter = static_cast<const CCandyOrbiter*>(pBird);
  EXPECT_EQ(pOrbiter->GetRoute().GetCount(), 2);   // reading stops at the bad point
  EXPECT_FALSE(pOrbiter->GetRoute().IsLooping());  // the restart delay wins
  Frames(2);
  EXPECT_FLOAT_EQ(pBird->GetX(), 200.0f);
  Frames(3);  // 250 ms: past the end
  EXPECT_FLOAT_EQ(pBird->GetX(), -9999.0f);
  EXPECT_FLOAT_EQ(pBird->GetY(), -9999.0f);
  Frames(59);
  EXPECT_FLOAT_EQ(pBird->GetX(), -9999.0f);
  Frames(1);  // 3 s later: Point1 again
  EXPECT_FLOAT_EQ(pBird->GetX(), 100.0f);
  Frames(2);
  EXPECT_FLOAT_EQ(pBird->GetX(), 200.0f);
  EXPECT_FALSE(pBird->IsMoveDone());

  // Only the word "true" loops.
  for (const auto& [pszLoop, bLoops] : {std::pair{"TRUE", true}, {"yes", false}, {"1", false}}) {
    const auto* pOther = static_cast<const CCandyOrbiter*>(
        Make(std::string("[Orbiter]\nImageSet=TEST_BIRD\nMoveSpeed=1\nPoint1=0 0\nPoint2=100 0\nPointLoop=") + pszLoop +
             "\n"));
    EXPECT_EQ(pOther->GetRoute().IsLooping(), bLoops) << pszLoop;
  }
}

TEST_F(CandyMgrTest, ASoundPlaysOnceWithoutARestartDelayAndUpToMaxPlaysWithOne) {
  // Nothing plays during the 100 ms StartDelay. With no RestartDelay it plays once and its sprite
  // is hidden afterwards.
  const auto* pOnce = static_cast<const CCandySound*>(Make("[Sound]\nSound=TEST_CHIRP\nStartDelay=100\nPan=150\n"));
  ASSERT_NE(pOnce, nullptr);
  Frames(2);
  EXPECT_EQ(pOnce->GetPlays(), 0);
  Frames(40);
  EXPECT_EQ(pOnce->GetPlays(), 1);
  EXPECT_EQ(CandySounds(), (std::vector<std::string>{"PlayCandySound TEST_CHIRP 100 100"}));
  EXPECT_TRUE(Hidden(pOnce));

  ResetCandyMgr();
  g_SoundCueCalls.clear();
  const auto* pThrice = static_cast<const CCandySound*>(
      Make("[Sound]\nSound=TEST_CHIRP\nSuffixMax=3\nMaxPlays=3\nRestartDelay=200\nVolume=60\n"));
  Frames(100);
  EXPECT_EQ(pThrice->GetPlays(), 3);
  const std::vector<std::string> sounds = CandySounds();
  ASSERT_EQ(sounds.size(), 3u);
  for (const std::string& s : sounds) {
    // The character right after the base name is the chosen suffix digit.
    const char cVariant = s[std::strlen("PlayCandySound TEST_CHIRP")];
    EXPECT_TRUE(cVariant >= '1' && cVariant <= '3') << s;
    EXPECT_NE(s.find(" 60 0"), std::string::npos) << s;
  }
}

TEST_F(CandyMgrTest, WithEyeCandyOffNothingShowsButTheCandiesKeepStepping) {
  const CCandyBase* pStar = Make("[AniStar]\nAniSpeed=100\n");
  const CCandyBase* pCloud =
      Make("[Projectile]\nImageSet=TEST_BIRD\nPathStartX=0\nPathStartY=10\nPathEndX=1000\nPathEndY=10\nMoveSpeed=1\n");
  // With eye candy off, both candies are hidden but still advance. The star reaches frame 1 by 150
  // ms at AniSpeed 100, and the cloud moves 50 px a frame to 150. Turning it back on shows them
  // both at their current state, with the sprite at 200 after one more frame.
  g_GameOptions.m_bEyeCandy = false;
  Frames(3);
  EXPECT_TRUE(Hidden(pStar));
  EXPECT_TRUE(Hidden(pCloud));
  EXPECT_EQ(pStar->GetFrame(), 1);
  EXPECT_FLOAT_EQ(pCloud->GetX(), 150.0f);
  g_GameOptions.m_bEyeCandy = true;
  Frames(1);
  EXPECT_FALSE(Hidden(pStar));
  EXPECT_FALSE(Hidden(pCloud));
  EXPECT_FLOAT_EQ(pCloud->GetSprite()->m_fX, 200.0f);
}

TEST_F(CandyMgrTest, TheBenchmarksCandiesAreTwinklingStarsOnTheScreen) {
  // MakeBenchCandies answers how many candies it made. After 20 frames each one is a visible star
  // inside 1024 by 768.
  ASSERT_EQ(MakeBenchCandies(40), 40);
  Frames(20);
  for (const auto& pCandy : g_CandyMgr.m_Candies) {
    EXPECT_STREQ(pCandy->GetImageSetName(), "GAME_CANDY_STAR01");
    EXPECT_TRUE(pCandy->GetX() >= 0 && pCandy->GetX() < 1024 && pCandy->GetY() >= 0 && pCandy->GetY() < 768);
    EXPECT_FALSE(Hidden(pCandy.get()));
  }
}

TEST_F(CandyMgrTest, TheLevelsPlaceInItsTownPicksTheCandyFile) {
  // Town 1 holds levels 1 to 3 and town 2 holds levels 4 to 7. Candy files exist only for places 3
  // and 6 in town 2, each with Group set to its file number, plus the title's file.
  rezpack::CRezWriter writer;
  std::string sTowns;
  for (int32_t nTown : {1, 2}) {
    const int32_t nLevels = nTown == 1 ? 3 : 4;
    sTowns += "[Town 00" + std::to_string(nTown) + "]\nName=T\nNumLevels=" + std::to_string(nLevels) + "\n";
    for (int32_t i = 1; i <= nLevels; ++i)
      sTowns += "Button" + std::to_string(i) + "_Coord=10 20\n";
  }
  ASSERT_TRUE(writer.AddItem("TOWNS/TOWNS.KIF", sTowns));
  for (int32_t nFile : {3, 6})
    ASSERT_TRUE(writer.AddItem("TOWNS/TOWN002/CANDY/CANDY0" + std::to_string(nFile) + ".KIF",
                               "[AniStar]\nGroup=" + std::to_string(nFile) + "\n[Comet]\nx=1\n"));
  // The title's section is spelled sOUND, so kinds match ignoring case; GetKindName reports the
  // kind's own spelling.
  ASSERT_TRUE(writer.AddItem("TITLE/CANDY/CANDY.KIF", "[sOUND]\nSound=TEST_CHIRP\n[AniStar]\n"));
  ASSERT_TRUE(writer.Build(m_sArchive));
  ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
  ASSERT_TRUE(g_TownMgr.Init());

  LoadTownCandies(6, 2);  // the third level of town 2
  EXPECT_TRUE(g_CandyMgr.m_bActive);
  EXPECT_EQ(g_CandyMgr.m_nLevel, 6);
  EXPECT_EQ(g_CandyMgr.m_nTown, 2);
  ASSERT_EQ(g_CandyMgr.m_Candies.size(), 1u);  // the unknown kind makes none
  // Group 3 shows that CANDY03 was read for level 6, by its place in the town, and not CANDY06.
  // The Comet section made no candy.
  EXPECT_EQ(g_CandyMgr.m_Candies[0]->GetGroup(), 3);

  // Level 7 is place 4 in town 2, and no CANDY04 was packed.
  LoadTownCandies(7, 2);  // no file: no candies, still running
  EXPECT_TRUE(g_CandyMgr.m_bActive);
  EXPECT_TRUE(g_CandyMgr.m_Candies.empty());

  LoadTitleCandies();
  ASSERT_EQ(g_CandyMgr.m_Candies.size(), 2u);
  EXPECT_STREQ(g_CandyMgr.m_Candies[0]->GetKindName(), "Sound");  // the kind's own spelling
  // The title's second candy takes kCandyFirstId + 2, so this load numbers its candies from
  // kCandyFirstId + 1.
  EXPECT_EQ(g_CandyMgr.m_Candies[1]->GetId(), kCandyFirstId + 2);
  ResetCandyMgr();
  EXPECT_FALSE(g_CandyMgr.m_bActive);
  EXPECT_EQ(g_CandyMgr.m_nNextId, kCandyFirstId);
}

TEST_F(CandyMgrTest, EachKindSurvivesTheSavedBlockByteForByte) {
  const char* const kKinds[] = {
      "[AniStar]\nx=10\ny=20\nAlphaFadeInSpeed=0.3\nAlphaFadeInHoldDuration=200\nGroup=4\nClipLeft=5\n",
      "[Projectile]\nImageSet=TEST_BIRD\nPathStartX=5\nPathEndX=500\nMoveSpeedInt=1500\nScaleSpeed=0.001\n",
      ("[Orbiter]\nImageSet=TEST_BIRD\nMoveSpeed=0.5\nPoint1=0 0\nPoint2=100 50\nPoint3=30 90\n"
       "PointLoopRestartDelay=900\n"),
      "[Sound]\nSound=TEST_CHIRP\nSuffixMax=3\nRestartDelay=400\nRestartDelayRange=100\nPanRange=20\n",
  };
  // Each kind is made twice and stepped 7 frames (350 ms), then saved and loaded back. Saving the
  // loaded candies must give the same bytes apart from the sprite serials.
  for (const char* pszKind : kKinds) {
    ResetCandyMgr();
    Make(pszKind);
    Make(pszKind);
    Frames(7);
    const std::vector<uint8_t> saved = SaveBlock();
    // The serial is taken before the load, which replaces the candies and their sprites.
    const std::vector<uint32_t> oldSerials = {g_CandyMgr.m_Candies[0]->GetSerial()};
    // A good load returns the end of exactly the bytes it consumed.
    ASSERT_EQ(LoadCandyData(saved.data(), saved.data() + saved.size()), saved.data() + saved.size()) << pszKind;
    ASSERT_EQ(g_CandyMgr.m_Candies.size(), 2u);
    const CSprite* pSprite = g_CandyMgr.m_Candies[0]->GetSprite();
    ASSERT_NE(pSprite, nullptr) << pszKind;
    EXPECT_NE(pSprite->GetSerial(), oldSerials[0]);
    EXPECT_EQ(pSprite->GetId(), kCandySpriteKind);
    // Both blocks are stripped using the loaded candies' record lengths.
    EXPECT_EQ(WithoutSerials(SaveBlock()), WithoutSerials(saved)) << pszKind;
  }
}

TEST_F(CandyMgrTest, ADamagedBlockIsRefusedAndLeavesTheRunningCandies) {
  Make("[Orbiter]\nImageSet=TEST_BIRD\nMoveSpeed=0.5\nPoint1=0 0\nPoint2=100 50\n");
  Make("[Sound]\nSound=TEST_CHIRP\n");
  const std::vector<uint8_t> good = SaveBlock();
  // The orbiter's route starts after the header, the kind name, the base record and 8 more bytes.
  const size_t nOrbiterRoute = kCandyHeaderSize + kCandyNameBytes + kCandyBaseRecordBytes + 8;
  // The sound's name record is counted back from the block's last 40 bytes. It is 8 bytes plus 4
  // per character with its terminator, so TEST_CHIRP takes 8 + 44 = 52. The assert confirms the
  // length field of 10 at 4 bytes in.
  const size_t nSoundName = good.size() - 40 - (8 + 4 * (std::strlen("TEST_CHIRP") + 1));
  ASSERT_EQ(Kiv_GetI32(good.data() + nSoundName + 4), 10);

  struct Case {
    const char* pszWhat;
    std::vector<uint8_t> block;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)});
  auto edited = [&](const char* pszWhat, size_t nAt, uint32_t uValue) {
    std::vector<uint8_t> block = good;
    Kiv_PutU32(block.data() + nAt, uValue);
    cases.push_back({pszWhat, block});
  };
  // The candy count is the u32 at byte 20 of the header; the good block holds 2.
  edited("more candies than bytes", 20, 3);
  edited("a huge count", 20, 0x7FFFFFFF);
  edited("a negative count", 20, 0xFFFFFFFF);
  edited("an unknown kind", kCandyHeaderSize, 0x45544F4D);  // "MOTE"
  edited("a position that is no number", kCandyHeaderSize + kCandyNameBytes + 100, 0x7FC00000);
  {
    // A whole name record of 256 characters, the values after it intact.
    std::vector<uint8_t> block(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(nSoundName));
    // The name record keeps its length at offset 4 and one u32 per character after the 8-byte
    // head; 256 characters is one past the limit.
    std::vector<uint8_t> name(8 + 4 * 257, 0);
    Kiv_PutI32(name.data() + 4, 256);
    for (int32_t i = 0; i < 256; ++i)
      Kiv_PutU32(name.data() + 8 + 4 * i, 'A');
    block.insert(block.end(), name.begin(), name.end());
    block.insert(block.end(), good.end() - 40, good.end());
    cases.push_back({"a sound name past 255", block});
  }
  // The name length claims 200 characters where far fewer bytes remain.
  edited("a sound name longer than the block", nSoundName + 4, 200);
  {
    // A route of 101 points in room for 200.
    std::vector<uint8_t> block(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(nOrbiterRoute));
    // The route record has a 48-byte head with the room at 36 and the point count at 40, then 24
    // bytes per point, with a double at the start of each. The sound record is dropped, so the
    // header count becomes 1.
    std::vector<uint8_t> route(48 + 24 * 101, 0);
    Kiv_PutU32(route.data(), 1);
    Kiv_PutI32(route.data() + 36, 200);
    Kiv_PutI32(route.data() + 40, 101);
    for (int32_t i = 0; i < 101; ++i)
      Kiv_PutDouble(route.data() + 48 + 24 * i, i);
    block.insert(block.end(), route.begin(), route.end());
    Kiv_PutI32(block.data() + 20, 1);
    cases.push_back({"a route of 101 points", block});
  }
  {
    // A kind name filling its 64 bytes without an end.
    std::vector<uint8_t> block = good;
    // Fills the whole kind-name field with no terminating zero.
    std::memset(block.data() + kCandyHeaderSize, 'A', kCandyNameBytes);
    cases.push_back({"an unterminated kind", block});
  }

  // Running three frames makes the elapsed time nonzero, so a refused load that reset it would
  // show.
  Frames(3);
  const uint32_t nElapsed = g_CandyMgr.m_nElapsedMs;
  for (const Case& c : cases) {
    const uint8_t* p = c.block.data();
    EXPECT_EQ(LoadCandyData(p, p + c.block.size()), nullptr) << c.pszWhat;
    EXPECT_EQ(g_CandyMgr.m_Candies.size(), 2u) << c.pszWhat;
    EXPECT_EQ(g_CandyMgr.m_nElapsedMs, nElapsed) << c.pszWhat;
  }
  EXPECT_NE(g_CandyMgr.m_Candies[0]->GetSprite(), nullptr);
  // The good block still loads.
  EXPECT_NE(LoadCandyData(good.data(), good.data() + good.size()), nullptr);
}

}  // namespace
