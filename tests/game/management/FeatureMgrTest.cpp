// The features table from the archive and its remote overrides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/core/KivRezMgr.h"
#include "Src/core/KivScrambler.h"
#include "tests/game/management/GameTestFixture.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Fixture that builds feature tables as in-memory archives; it relies on GameTest for the rest of
// the game globals.
class FeatureMgrTest : public kivtest::GameTest {
protected:
  // Closes every archive opened through g_RezMgr before the base teardown, so the next test starts
  // with no archive open.
  void TearDown() override {
    g_RezMgr.CloseAll();
    GameTest::TearDown();
  }
  // The built bytes go into m_sArchive rather than a local, so the buffer handed to OpenMemory
  // lives as long as the fixture.
  void OpenArchive(const std::vector<std::pair<std::string, std::string>>& items) {
    rezpack::CRezWriter writer;
    // An ASSERT failing here returns only from this void helper; the calling test keeps running,
    // with the failure recorded.
    for (const auto& [sPath, sData] : items)
      ASSERT_TRUE(writer.AddItem(sPath, sData)) << sPath;
    ASSERT_TRUE(writer.Build(m_sArchive));
    ASSERT_TRUE(g_RezMgr.OpenMemory(m_sArchive.data(), m_sArchive.size()));
  }
  static std::string Enciphered(const std::string& sText) {
    // The zero-filled buffer is twice the text plus 256 bytes; for the 16-character
    // "[Energy]\nMax=40\n" that is 288 bytes.
    std::string sOut(sText.size() * 2 + 256, '\0');
    EXPECT_TRUE(ScrambleToText(reinterpret_cast<const uint8_t*>(sText.data()), static_cast<int32_t>(sText.size()),
                               sOut.data(), static_cast<int32_t>(sOut.size())));
    // Cuts the string at its first NUL, so only the characters ScrambleToText wrote are kept and
    // the unused zero fill is dropped.
    sOut.resize(std::strlen(sOut.c_str()));
    return sOut;
  }
  std::string m_sArchive;
};

// LoadFeatures fails and zeroes the values both with no archive open and with an archive that has
// no INFO/FEATURES.KIF; the remote variable is not applied on that failure path either.
TEST_F(FeatureMgrTest, NoTableLeavesEveryValueZero) {
  // A nonzero start value shows that the failed load resets the field rather than leaving it
  // alone.
  g_FeatureMgr.m_nEnergyMax = 9;
  kivtest::SetAnalyticsVars({{"Features/Energy/Max", 30}});
  EXPECT_FALSE(g_FeatureMgr.LoadFeatures());  // no archive open
  EXPECT_EQ(g_FeatureMgr.m_nEnergyMax, 0);
  OpenArchive({{"INFO/OTHER.KIF", "[Energy]\nMax=20\n"}});
  EXPECT_FALSE(g_FeatureMgr.LoadFeatures());
  EXPECT_EQ(g_FeatureMgr.m_nEnergyMax, 0);  // and no override either
}

// A true boolean can be written as 1 or as "true", and an unknown key is skipped without failing
// the load.
TEST_F(FeatureMgrTest, TableValuesThenRemoteOverridesOfTheListedKeysOnly) {
  OpenArchive({{"INFO/FEATURES.KIF",
                "[Energy]\nMax=20\nRegenAmount=1\n[UnlockLevels]\nPaint=14\nDamage=3\n"
                "[Dev]\nSkipProgressMapBetweenLevels=1\nSkipInviteDialog=true\nUnknownKey=5\n"
                "[Energy]\nMax=99\n"}});
  // Remote variables are named "Features/<section>/<key>"; Bank/InterestRate is missing from the
  // table yet still takes its remote 7.
  kivtest::SetAnalyticsVars(
      {{"Features/Energy/Max", 30}, {"Features/UnlockLevels/Paint", 1}, {"Features/Bank/InterestRate", 7}});
  ASSERT_TRUE(g_FeatureMgr.LoadFeatures());
  // The remote 30 replaces the value the table gave for Energy/Max.
  EXPECT_EQ(g_FeatureMgr.m_nEnergyMax, 30);
  EXPECT_EQ(g_FeatureMgr.m_nEnergyRegenAmount, 1);
  // Paint keeps its table value 14 even though a remote Paint of 1 is set.
  EXPECT_EQ(g_FeatureMgr.m_nUnlockLevelsPaint, 14);
  EXPECT_EQ(g_FeatureMgr.m_nUnlockLevelsDamage, 3);
  EXPECT_EQ(g_FeatureMgr.m_nBankInterestRate, 7);
  EXPECT_TRUE(g_FeatureMgr.m_bDevSkipProgressMapBetweenLevels);
  EXPECT_TRUE(g_FeatureMgr.m_bDevSkipInviteDialog);
  // Keys absent from both sources stay false or 0.
  EXPECT_FALSE(g_FeatureMgr.m_bDevForceInviteDialog);
  EXPECT_EQ(g_FeatureMgr.m_nLivesMax, 0);
}

TEST_F(FeatureMgrTest, TheEncipheredTableComesFirst) {
  // With both files present the enciphered FEATURES.KEF is read in place of FEATURES.KIF, so Max
  // is 40, not 20.
  OpenArchive({{"INFO/FEATURES.KIF", "[Energy]\nMax=20\n"}, {"INFO/FEATURES.KEF", Enciphered("[Energy]\nMax=40\n")}});
  ASSERT_TRUE(g_FeatureMgr.LoadFeatures());
  EXPECT_EQ(g_FeatureMgr.m_nEnergyMax, 40);
}

TEST_F(FeatureMgrTest, TheShippedTableIsPlayable) {
  ASSERT_TRUE(g_RezMgr.Open(VELLACOR_COMMON_REZ));
  ASSERT_TRUE(g_FeatureMgr.LoadFeatures());
  EXPECT_EQ(g_FeatureMgr.m_nEnergyMax, 25);
  EXPECT_EQ(g_FeatureMgr.m_nEnergyRegenAmount, 1);
  EXPECT_EQ(g_FeatureMgr.m_nEnergyRegenDurationInMinutes, 10);
  EXPECT_EQ(g_FeatureMgr.m_nEnergyCostForNewLevel, 5);
  EXPECT_EQ(g_FeatureMgr.m_nEnergyCostForReplayLevel, 3);
  EXPECT_GT(g_FeatureMgr.m_nWorldPointsStarting, 0);
  EXPECT_GT(g_FeatureMgr.m_nJumpstartsStarting, 0);
  // The map comes between levels.
  EXPECT_FALSE(g_FeatureMgr.m_bDevSkipProgressMapBetweenLevels);
  // Banks pay, an advisor pays more, and the map's events start at real levels.
  EXPECT_GT(g_FeatureMgr.m_nBankInterestRate, 0);
  EXPECT_GT(g_FeatureMgr.m_nBankAdvisorInterestRate, g_FeatureMgr.m_nBankInterestRate);
  EXPECT_GT(g_FeatureMgr.m_nBankInterestPeriodInSeconds, 0);
  // Each of these event unlock levels must be at least 1 and below 999.
  for (const int32_t nLevel : {g_FeatureMgr.m_nUnlockLevelsCompoundDamage, g_FeatureMgr.m_nUnlockLevelsDirtyParks,
                               g_FeatureMgr.m_nUnlockLevelsHelpWanted}) {
    EXPECT_GE(nLevel, 1);
    EXPECT_LT(nLevel, 999);
  }
}

}  // namespace
