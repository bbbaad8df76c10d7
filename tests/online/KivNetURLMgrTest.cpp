// Host rotation: the choices of each try, what success and failure remember, and the rotation's own generator.
#include <gtest/gtest.h>

#include <string>

#include "online/KivNetURLMgr.h"
#include "platform/os/Random.h"

namespace {

// Tests CKivNetURLMgr, which picks a host name of the form try<N>.srv<M>.<domain> for each
// attempt. It chooses from a server number in 1..12, the current and previous host, and what
// OnSuccess and OnFailure remember. A success stores a good host that later first tries go back
// to, a failure stores a host to avoid, and each clears the other when they name the same host.
// The starting server number comes from the rotation's own seeded generator, leaving the game's
// random state alone. The fixed variant always answers its one host, and ReadHostNumbers reads the
// two numbers back out of a name.
constexpr const char* kDomain = "vellacor.test";

// Builds the manager's own name pattern; for example, Host(2, 9) names try 2 on server 9 under
// kDomain.
std::string Host(int nTry, int nServer) {
  return "try" + std::to_string(nTry) + ".srv" + std::to_string(nServer) + "." + kDomain;
}

TEST(KivNetURLMgrTest, EdgeCasesOfTheRotation) {
  struct Case {
    const char* pszName;
    int nServer;            // the manager's server number
    std::string sGood;      // OnSuccess before the call ("" none)
    std::string sFailed;    // OnFailure after that ("" none)
    std::string sCurrent;   // "" none
    std::string sPrevious;  // "" none
    std::string sExpect;
    int nServerAfter;
  } const cases[] = {
      {"first try after a success goes to the good host", 3, Host(2, 9), "", "", "", Host(2, 9), 3},
      {"first try skips the server that failed last", 5, "", Host(2, 5), "", "", Host(1, 6), 6},
      {"server 12 wraps to 1", 12, "", Host(2, 12), "", "", Host(1, 1), 1},
      {"first try without history", 5, "", "", "", "", Host(1, 5), 5},
      {"second try moves to try 2", 5, "", "", Host(1, 5), "", Host(2, 5), 5},
      {"second try avoids the failed try", 5, "", Host(2, 5), Host(1, 5), "", Host(3, 5), 5},
      {"second try goes to a good host elsewhere", 5, Host(3, 8), "", Host(1, 5), "", Host(3, 8), 5},
      {"third try takes the free number", 5, "", "", Host(1, 5), Host(2, 5), Host(3, 5), 5},
      {"third try with all used moves on", 5, "", Host(3, 5), Host(1, 5), Host(2, 5), Host(1, 6), 6},
      {"a failure on the good host clears it", 5, Host(2, 5), Host(2, 5), "", "", Host(1, 6), 6},
  };
  // Each case starts a fresh manager, so hosts remembered in one case do not reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    CKivNetURLMgr mgr;
    ASSERT_TRUE(mgr.Init(kDomain));
    mgr.SetServerNumber(c.nServer);
    if (!c.sGood.empty())
      mgr.OnSuccess(c.sGood.c_str());
    if (!c.sFailed.empty())
      mgr.OnFailure(c.sFailed.c_str());
    // A first try prefers the good host, else moves past a server that failed. Later tries step
    // the try number and skip a failed or used one. When tries 1 to 3 are all used or failed, the
    // server moves on, with 12 wrapping to 1.
    const char* pszHost = mgr.GetHost(c.sCurrent.empty() ? nullptr : c.sCurrent.c_str(),
                                      c.sPrevious.empty() ? nullptr : c.sPrevious.c_str());
    ASSERT_NE(pszHost, nullptr);
    EXPECT_EQ(std::string(pszHost), c.sExpect);
    EXPECT_EQ(mgr.GetServerNumber(), c.nServerAfter);
  }
}

TEST(KivNetURLMgrTest, SuccessAndFailureForgetEachOther) {
  CKivNetURLMgr mgr;
  ASSERT_TRUE(mgr.Init(kDomain));
  mgr.SetServerNumber(4);
  mgr.OnFailure(Host(1, 4).c_str());
  mgr.OnSuccess(Host(1, 4).c_str());  // clears the failure
  EXPECT_EQ(std::string(mgr.GetHost(nullptr, nullptr)), Host(1, 4));
  mgr.OnFailure(Host(1, 4).c_str());  // clears the good host: the next first try is built afresh
  EXPECT_EQ(std::string(mgr.GetHost(nullptr, nullptr)), Host(1, 5));
  mgr.OnSuccess(nullptr);
  mgr.OnFailure(nullptr);
}

TEST(KivNetURLMgrTest, FixedManagerAlwaysAnswersItsHost) {
  CKivNetURLMgrFixed mgr;
  // Before Init the fixed manager has no host and answers null.
  EXPECT_EQ(mgr.GetHost(nullptr, nullptr), nullptr);
  ASSERT_TRUE(mgr.Init("pay.vellacor.test"));
  const std::string sOther = Host(1, 1);
  // Neither the current nor the previous host changes the answer, and a reported failure does not
  // change it either.
  for (const char* pszCurrent : {static_cast<const char*>(nullptr), "pay.vellacor.test", sOther.c_str()}) {
    EXPECT_STREQ(mgr.GetHost(pszCurrent, nullptr), "pay.vellacor.test");
    EXPECT_STREQ(mgr.GetHost(pszCurrent, pszCurrent), "pay.vellacor.test");
  }
  mgr.OnFailure("pay.vellacor.test");
  EXPECT_STREQ(mgr.GetHost(nullptr, nullptr), "pay.vellacor.test");
  mgr.Term();
  EXPECT_EQ(mgr.GetHost(nullptr, nullptr), nullptr);
  CKivNetURLMgr unset;
  // The rotating manager refuses a null domain.
  EXPECT_FALSE(unset.Init(nullptr));
  EXPECT_EQ(unset.GetHost(nullptr, nullptr), nullptr);
}

TEST(KivNetURLMgrTest, RotationDrawsFromItsOwnGeneratorAndNeverTheGames) {
  plat::SeedRandom(1234);
  const uint32_t nGameState = plat::GetRandomState();
  int anServers[2][4];
  for (auto& servers : anServers) {
    // Reseeding with the same value before each row makes both rows draw the same four server
    // numbers.
    CKivNetURLMgr::SeedRotation(77);
    for (int& nServer : servers) {
      CKivNetURLMgr mgr;
      ASSERT_TRUE(mgr.Init(kDomain));
      nServer = mgr.GetServerNumber();
      EXPECT_GE(nServer, 1);
      EXPECT_LE(nServer, 12);
    }
  }
  // Four Inits left the game generator's state untouched.
  EXPECT_EQ(plat::GetRandomState(), nGameState);
  // For the check below, 77 x 214013 + 2531011 = 19010012; shifted right by 16 that is 290, and
  // 290 % 12 + 1 = 3.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(anServers[0][i], anServers[1][i]);
  // Seed 77: the first draw is bits 16..30 of 77 x 214013 + 2531011.
  EXPECT_EQ(anServers[0][0], static_cast<int>(((77u * 214013u + 2531011u) >> 16 & 0x7FFF) % 12 + 1));
}

TEST(KivNetURLMgrTest, HostNumbersAreTheFirstTwoDigitRuns) {
  struct Case {
    const char* pszHost;
    int nTry;
    int nServer;
  } const cases[] = {
      {"try2.srv11.vellacor.test", 2, 11},
      {"api.vellacor.test", 0, 0},
      {"try3.x", 3, 0},
      {"a99999999999999b7", INT32_MAX, 7},
      {"", 0, 0},
  };
  // The first run of digits is the try and the second the server. A missing run gives 0, and a run
  // too long for int32 stops at INT32_MAX. Both outputs are written even when a name has no
  // digits.
  for (const Case& c : cases) {
    int32_t nTry = -1;
    int32_t nServer = -1;
    CKivNetURLMgr::ReadHostNumbers(c.pszHost, nTry, nServer);
    EXPECT_EQ(nTry, c.nTry) << c.pszHost;
    EXPECT_EQ(nServer, c.nServer) << c.pszHost;
  }
}

}  // namespace
