// The help pages say what the game does, in its own words: the figures and levels they give are those of the
// game's tables as the tree ships them (the house table, the features, the towns), the buttons and partners they
// name carry those names in the game's texts, and every page's text fits inside its frame.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "game/base/LevelMgr.h"

namespace {

constexpr int kPages = 22;
constexpr int kBuildingPage = 6;
constexpr int kWorkersPage = 7;
constexpr int kCottageModel = 37;
// The goal "upgrade n houses of a bedroom count to a star".
constexpr int kGoalTypeUpgradeHouses = 15;

std::string DataFile(const std::string& sRelative) {
  return std::string(KIV_CONTENT_DATA_DIR) + "/" + sRelative;
}

// The job triples ("workers seconds materials") of one model of the shipped table, by key.
std::map<std::string, std::istringstream> ReadJobs(int nModel) {
  std::ifstream in(DataFile("common/houses/houses.kif"));
  std::map<std::string, std::istringstream> jobs;
  std::string sLine;
  bool bModel = false;
  while (std::getline(in, sLine)) {
    if (sLine == "[House]")
      bModel = false;
    else if (sLine == "ID=" + std::to_string(nModel))
      bModel = true;
    else if (const size_t nEq = sLine.find("Job="); bModel && nEq != std::string::npos)
      jobs[sLine.substr(0, nEq + 3)].str(sLine.substr(nEq + 4));
  }
  return jobs;
}

struct Job {
  int nWorkers = -1, nSeconds = -1, nMaterials = -1;
};

Job JobOf(std::map<std::string, std::istringstream>& jobs, const char* pszKey) {
  Job job;
  jobs[pszKey] >> job.nWorkers >> job.nSeconds >> job.nMaterials;
  return job;
}

// The "Section/Key" values of an info file, the first of each kept (comments and blank lines skipped).
std::map<std::string, std::string> ReadInfo(const std::string& sRelative) {
  std::ifstream in(DataFile(sRelative));
  std::map<std::string, std::string> values;
  std::string sLine, sSection;
  while (std::getline(in, sLine)) {
    if (sLine.empty() || sLine[0] == '#')
      continue;
    if (sLine[0] == '[') {
      sSection = sLine.substr(1, sLine.find(']') - 1);
      continue;
    }
    if (const size_t nEq = sLine.find('='); nEq != std::string::npos)
      values.emplace(sSection + "/" + sLine.substr(0, nEq), sLine.substr(nEq + 1));
  }
  return values;
}

int Number(const std::map<std::string, std::string>& info, const std::string& sKey) {
  const auto it = info.find(sKey);
  return it != info.end() ? std::stoi(it->second) : -1;
}

// The game's English texts by ID.
std::map<std::string, std::string> ReadTexts() {
  std::ifstream in(DataFile("common/info/lang-english.kif"));
  std::map<std::string, std::string> texts;
  std::string sLine, sId;
  while (std::getline(in, sLine)) {
    if (sLine.rfind("ID=", 0) == 0)
      sId = sLine.substr(3);
    else if (sLine.rfind("val=", 0) == 0 || sLine.rfind("VAL=", 0) == 0)
      texts[sId] = sLine.substr(4);
  }
  return texts;
}

// An amount of money as the game writes it: "$1,000".
std::string Dollars(int nAmount) {
  std::string s = std::to_string(nAmount);
  for (int n = static_cast<int>(s.size()) - 3; n > 0; n -= 3)
    s.insert(static_cast<size_t>(n), ",");
  return "$" + s;
}

std::string Page(int nPage) {
  return kivcontent::HelpPageText(nPage);
}

TEST(HelpTextTest, EveryPageFitsItsFrameAndKeepsEveryWord) {
  for (int nPage = 1; nPage <= kPages; ++nPage) {
    const kivcontent::HelpPageLayout layout = kivcontent::LayOutHelpPage(nPage);
    EXPECT_TRUE(layout.bFits) << "page " << nPage << " runs out of its frame in " << layout.lines.size() << " lines";
    std::string sJoined;
    for (const std::string& sLine : layout.lines)
      sJoined += (sJoined.empty() ? "" : " ") + sLine;
    EXPECT_EQ(sJoined, Page(nPage)) << "page " << nPage;
    EXPECT_NE(std::string(kivcontent::HelpPageTitle(nPage)), "") << "page " << nPage;
  }
  EXPECT_EQ(Page(0), "");
  EXPECT_EQ(Page(kPages + 1), "");
}

TEST(HelpTextTest, BuildingAndWorkersPagesGiveTheHouseTablesFigures) {
  auto jobs = ReadJobs(kCottageModel);
  const Job construct = JobOf(jobs, "ConstructJob");
  const Job upgrade = JobOf(jobs, "Upgrade1Job");
  const Job paint = JobOf(jobs, "PaintJob");
  ASSERT_GT(construct.nWorkers, 0) << "the cottage's jobs were not read";
  const std::string sBuilding = Page(kBuildingPage);
  const std::string sWorkers = Page(kWorkersPage);
  // Jobs cost materials and workers; the house table gives them no price.
  EXPECT_NE(sBuilding.find("costs no money"), std::string::npos) << sBuilding;
  EXPECT_NE(sBuilding.find("a cottage " + std::to_string(construct.nMaterials) + " materials and " +
                           std::to_string(construct.nWorkers) + " workers"),
            std::string::npos)
      << sBuilding;
  EXPECT_NE(sWorkers.find("building a cottage takes " + std::to_string(construct.nWorkers) + ", an upgrade " +
                          std::to_string(upgrade.nWorkers) + ", a coat of paint " + std::to_string(paint.nWorkers)),
            std::string::npos)
      << sWorkers;
}

// What a page says of a level, an amount or a rate, as the features table and the towns make it.
TEST(HelpTextTest, LevelsAndAmountsAreThoseOfTheFeaturesAndTheTowns) {
  const auto features = ReadInfo("common/info/features.kif");
  const auto towns = ReadInfo("common/towns/towns.kif");
  ASSERT_GT(Number(features, "Energy/Max"), 0) << "the features table was not read";
  ASSERT_GT(Number(towns, "Town 001/NumLevels"), 0) << "the towns were not read";
  auto upTo = [&](const char* pszFeature) {
    return "level " + std::to_string(Number(features, std::string("UnlockLevels/") + pszFeature));
  };
  auto level = [&](const char* pszFeature) { return upTo(pszFeature) + " on"; };
  auto figure = [&](const char* pszKey) { return std::to_string(Number(features, pszKey)); };
  constexpr const char* kNumberWords[] = {"no", "one", "two", "three", "four", "five"};
  static_assert(kTutorialLevels < 6);
  // The lessons have no clock and no sign offers; what they leave out comes with the level after them.
  const std::string sAfterLessons = "level " + std::to_string(kTutorialLevels + 1) + " on";
  const std::string sMapleHollow = towns.at("Town 001/Name");
  const std::string sCedarBay = towns.at("Town 002/Name");
  // Money and materials grow by one share: the page gives one percentage for both.
  ASSERT_EQ(Number(features, "Jumpstarts/ExtraMoneyPercent"), Number(features, "Jumpstarts/ExtraMaterialsPercent"));
  const struct {
    int nPage;
    std::string sSays;
  } kSays[] = {
      {1, sMapleHollow + " and " + sCedarBay},
      {1, sAfterLessons},
      {2, sAfterLessons},
      {4, sAfterLessons},
      {4, "The first " + std::string(kNumberWords[kTutorialLevels]) + " levels have no clock"},
      {1, "The first " + std::string(kNumberWords[kTutorialLevels]) + " levels teach the basics"},
      {5, sAfterLessons},
      {5, "From " + upTo("OfferDouble") + ", Offer Double"},
      {9, "From " + upTo("FlipIt") + ", Flip It"},
      {11, "From " + level("Damage")},
      {11, "In " + sCedarBay + " damage left alone gets worse"},
      {12, level("Inspection") + ", " + "Inspect"},
      {12, level("Appraisals") + ", Appraise"},
      {13, level("Paint") + " Paint"},
      {13, level("Landscaping") + " Landscape"},
      {13, level("Staging") + ", Stage"},
      {14, level("DirtyParks") + ", a park gets dirty"},
      {15, "every " + figure("Bank/InterestPeriodInSeconds") + " seconds it adds " + figure("Bank/InterestRate") + "%"},
      {15, level("BankAdvisors") + " you can seat an advisor"},
      {15, "it pays " + figure("Bank/AdvisorInterestRate") + "%"},
      {16, sAfterLessons},
      {17, sAfterLessons + ", the sign at the start of a level offers a jump-start"},
      {17, figure("Jumpstarts/ExtraMoneyPercent") + "% more money and materials and " +
               figure("Jumpstarts/ExtraWorkers") + " more workers"},
      {17, "You start with " + figure("Jumpstarts/Starting")},
      {18, "You start with " + figure("WorldPoints/Starting") + " world points"},
      // The lessons have no bonus goal: the world goal's points come with their first win.
      {18, "Each level pays " + figure("WorldPoints/WorldGoal") + " more once: the first " +
               kNumberWords[kTutorialLevels] +
               " levels on their first win, the later ones when you meet their bonus "
               "goal"},
      {18, "gnome hidden in a level earns " + figure("WorldPoints/Gnome")},
      {18, "From " + sAfterLessons + ", the Money tab turns " + figure("WorldPoints/ConvertCost") + " points into " +
               Dollars(Number(features, "WorldPoints/ConvertCash"))},
      // A level of the first town starts from the map without its dialog and spends no energy; the others'
      // dialog and the signs' Replay spend it.
      {19, sMapleHollow + "'s levels start from the map for free"},
      {19, "a level of " + sCedarBay + " costs energy: " + figure("Energy/CostForNewLevel") + " for a new level, " +
               figure("Energy/CostForReplayLevel") + " for one you have played before"},
      {19, "From " + sAfterLessons + ", Replay on a level's sign costs " + figure("Energy/CostForReplayLevel") +
               " in both towns"},
      {19, figure("Energy/RegenAmount") + " every " + figure("Energy/RegenDurationInMinutes") + " minutes up to " +
               figure("Energy/Max")},
      // The lessons' pass sign has Continue only.
      {20, "Continue goes on; from " + sAfterLessons + ", Replay plays the level again"},
      {21, "A stop of " + sMapleHollow + " plays its level at once; one of " + sCedarBay +
               " first shows the stars, gnome and bonus you have earned there and the energy it costs"},
      {21, "The gate to " + sCedarBay + " opens at " + towns.at("Town 002/GateStars") + " stars"},
  };
  // Damage compounds from the first level of the second town; parks and shops start wanting care together.
  ASSERT_EQ(Number(features, "UnlockLevels/CompoundDamage"), Number(towns, "Town 001/NumLevels") + 1);
  ASSERT_EQ(Number(features, "UnlockLevels/DirtyParks"), Number(features, "UnlockLevels/HelpWanted"));
  for (const auto& says : kSays)
    EXPECT_NE(Page(says.nPage).find(says.sSays), std::string::npos)
        << "page " << says.nPage << " does not say \"" << says.sSays << "\": " << Page(says.nPage);
}

// The buttons, marks and partners a page names are called so in the game.
TEST(HelpTextTest, PagesNameButtonsAndPartnersAsTheGameDoes) {
  const auto texts = ReadTexts();
  ASSERT_FALSE(texts.empty()) << "the game's texts were not read";
  const struct {
    int nPage;
    const char* pszText;
  } kNames[] = {
      {3, "KIS_GOAL_OPTIONAL"},    {5, "KIS_BB_BUY"},         {5, "KIS_BB_OFFER_LESS"}, {5, "KIS_BB_LOW_BALL"},
      {5, "KIS_BB_OFFERDOUBLE"},   {9, "KIS_BB_SELL"},        {9, "KIS_BB_UNLIST"},     {9, "KIS_BB_ACCEPT"},
      {9, "KIS_BB_REJECT"},        {9, "KIS_BB_FLIPIT"},      {11, "KIS_BB_REPAIR"},    {11, "KIS_BB_RESTORE"},
      {12, "KIS_BB_INSPECT"},      {12, "KIS_BB_APPRAISE"},   {13, "KIS_BB_UPGRADE"},   {13, "KIS_BB_PAINT"},
      {13, "KIS_BB_LANDSCAPE"},    {13, "KIS_BB_STAGE"},      {14, "KIS_BB_CLEAN"},     {14, "KIS_BB_ASSIGN"},
      {15, "KIS_BB_BANK_ADVISOR"}, {16, "KIS_BB_WORKSHOP"},   {16, "KIS_BB_SAWMILL"},   {16, "KIS_BB_GARDEN"},
      {16, "KIS_BB_REALESTATE"},   {16, "KIS_BB_TECHCENTER"}, {16, "KIS_BB_BUSINESS"},  {16, "KIS_BB_BANK"},
      {8, "KIS_BB_SAWMILL"},       {15, "KIS_BB_BANK"},
  };
  for (const auto& name : kNames) {
    const auto it = texts.find(name.pszText);
    ASSERT_NE(it, texts.end()) << name.pszText;
    EXPECT_NE(Page(name.nPage).find(it->second), std::string::npos)
        << "page " << name.nPage << " does not name \"" << it->second << "\": " << Page(name.nPage);
  }
  // The tutorial's third level teaches selling with the same button the selling page names.
  std::ifstream lesson(DataFile("common/towns/town001/tracks/track1/talks/level03.kif"));
  const std::string sLesson((std::istreambuf_iterator<char>(lesson)), std::istreambuf_iterator<char>());
  EXPECT_NE(sLesson.find("Click the " + texts.at("KIS_BB_SELL") + " button"), std::string::npos);
}

// A partner is called alike on the partnerships page, in the store's pictures and catalogue and on the bar in
// town; the catalogue lists the partnerships in the pictures' order.
TEST(HelpTextTest, PartnersAreNamedAlikeOnThePageInTheStoreAndInTown) {
  const auto texts = ReadTexts();
  std::vector<std::string> catalogue;
  std::ifstream in(DataFile("common/info/storeitems.kif"));
  std::string sLine, sSection;
  while (std::getline(in, sLine)) {
    if (!sLine.empty() && sLine[0] == '[')
      sSection = sLine;
    else if (sSection == "[Partnership]" && sLine.rfind("DevDisplayName=", 0) == 0)
      catalogue.push_back(sLine.substr(15));
  }
  constexpr const char* kBarNames[] = {"KIS_BB_WORKSHOP",   "KIS_BB_SAWMILL",  "KIS_BB_GARDEN", "KIS_BB_REALESTATE",
                                       "KIS_BB_TECHCENTER", "KIS_BB_BUSINESS", "KIS_BB_BANK"};
  ASSERT_EQ(catalogue.size(), std::size(kBarNames));
  EXPECT_EQ(std::string(kivcontent::StorePartnerName(std::size(kBarNames) + 1)), "");
  for (size_t i = 0; i < std::size(kBarNames); ++i) {
    const std::string sName = texts.at(kBarNames[i]);
    EXPECT_EQ(kivcontent::StorePartnerName(static_cast<int>(i) + 1), sName);
    EXPECT_EQ(catalogue[i], sName + " Partnership");
  }
}

// The mayor names the upgrade the second lesson's goal asks for as the bar names it ("ADD ..."): the first star
// of the goal's bedroom count.
TEST(HelpTextTest, TheUpgradeLessonNamesTheUpgradeTheBarShows) {
  const auto goals = ReadInfo("common/towns/town001/tracks/track1/goals/level02.kif");
  ASSERT_EQ(Number(goals, "Goals/Goal2_Type"), kGoalTypeUpgradeHouses);
  const std::string sKey = "KIS_HOUSE_UPGRADE_" + std::to_string(Number(goals, "Goals/Goal2_Data2")) + "BR_" +
                           std::to_string(Number(goals, "Goals/Goal2_Data3")) + "STAR";
  std::string sUpgrade = ReadTexts().at(sKey);
  for (char& c : sUpgrade)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto talks = ReadInfo("common/towns/town001/tracks/track1/talks/level02.kif");
  const std::string sSays = talks.at("TutUpgradeHouse5/text1");
  EXPECT_NE(sSays.find("putting in a " + sUpgrade), std::string::npos) << sSays;
}

}  // namespace
