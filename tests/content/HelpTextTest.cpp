// The help pages say what the house table makes the game do: what building a cottage takes and how many workers
// its jobs hold.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "content/GameContent.h"

namespace {

constexpr int kBuildingPage = 6;
constexpr int kWorkersPage = 7;
constexpr int kCottageModel = 37;

// The job triples ("workers seconds materials") of one model of the shipped table, by key.
std::map<std::string, std::istringstream> ReadJobs(int nModel) {
  std::ifstream in(std::string(KIV_CONTENT_DATA_DIR) + "/common/houses/houses.kif");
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

TEST(HelpTextTest, BuildingAndWorkersPagesGiveTheHouseTablesFigures) {
  auto jobs = ReadJobs(kCottageModel);
  const Job construct = JobOf(jobs, "ConstructJob");
  const Job upgrade = JobOf(jobs, "Upgrade1Job");
  const Job paint = JobOf(jobs, "PaintJob");
  ASSERT_GT(construct.nWorkers, 0) << "the cottage's jobs were not read";
  const std::string sBuilding = kivcontent::HelpPageText(kBuildingPage);
  const std::string sWorkers = kivcontent::HelpPageText(kWorkersPage);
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

}  // namespace
