// The online host's say over the network: while it keeps requests home, no client's request leaves the process.
#include "online/OnlineHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Src/core/KivLog.h"
#include "online/KivHTTPPost.h"
#include "online/KivServerPost.h"
#include "online/LeanplumMgr.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kHomeHost = "home.vellacor.test";
constexpr const char* kHomePath = "/KivSvc/KivSvc";
constexpr int kHomeMostWaits = 5000;
constexpr int32_t kHomeFlags = kKivPostFixedHost | kKivPostRawBody | kKivPostPlainReply | kKivPostAnyReply;

class OnlineHostTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_Server.IsListening());
    m_Server.RouteAllHosts();
    m_Server.SetDefaultReply({200, "retval=ok"});
    m_sIni = m_TempDir.WriteFile("Vellacor.ini", std::string("[Net]\nAnalyticsHost=") + kHomeHost + "\n");
  }
  void TearDown() override { SetOnlineHost(COnlineHost{}); }

  void InstallHost(bool bMaySend) {
    COnlineHost host;
    host.sIniFile = m_sIni;
    host.bMaySend = bMaySend;
    SetOnlineHost(host);
  }

  // What reaches the server when the three ways out are tried: a polled post run to its end, a queued request
  // waited for, and the analytics start.
  size_t TryEveryWayOut(bool bMaySend) {
    InstallHost(bMaySend);
    EXPECT_EQ(OnlineMaySend(), bMaySend);
    CKivHTTPPost post;
    const int32_t nInit = post.Init(kHomeHost, kHomePath, 30);
    EXPECT_EQ(nInit, bMaySend ? kKivHTTPReady : kKivHTTPConnectFailed);
    if (nInit == kKivHTTPReady) {
      char reply[32] = {};
      post.Post("a=1", 3, reply, sizeof(reply));
      for (int i = 0; i < kHomeMostWaits && KivHTTPStatusClass(post.Update()) == 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_EQ(post.GetStatus(), kKivHTTPDone);
    }

    CKivServerPost service;
    EXPECT_TRUE(service.Init());
    CKivServerPostTracker* pTracker = nullptr;
    const bool bQueued =
        CKivServerPost::PostString(&service, kHomeHost, kHomePath, kHomeFlags, nullptr, 0, &pTracker, 30, 1, 1, "b=2");
    EXPECT_EQ(bQueued, bMaySend);
    if (bQueued) {
      for (int i = 0; i < kHomeMostWaits && CKivServerPost::GetTrackerState(&service, pTracker) < kKivTrackerSucceeded;
           ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_EQ(CKivServerPost::GetTrackerState(&service, pTracker), kKivTrackerSucceeded);
      CKivServerPost::ReleaseTracker(&service, pTracker);
    }
    service.Term();

    // Kept home, the analytics start has failed before the first poll: nobody waits for it.
    CLeanplumMgr analytics;
    EXPECT_TRUE(analytics.Init("DEVICE-1"));
    EXPECT_EQ(analytics.StartSession(), bMaySend);
    EXPECT_EQ(analytics.IsStartFailed(), !bMaySend);
    for (int i = 0; i < kHomeMostWaits && bMaySend && m_Server.CountRequests() < 3; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    analytics.Term();
    return m_Server.CountConnections();
  }

  kivtest::FakeClock m_Clock;
  kivtest::TempDir m_TempDir;
  kivtest::LoopbackHttpServer m_Server;
  std::string m_sIni;
};

TEST_F(OnlineHostTest, AHostThatKeepsRequestsHomeLetsNoPostConnect) {
  EXPECT_EQ(TryEveryWayOut(false), 0u);
  EXPECT_EQ(m_Server.CountRequests(), 0u);
  // The same tries with the host letting them out all arrive: the host's word is what held them.
  EXPECT_GE(TryEveryWayOut(true), 3u);
  EXPECT_EQ(m_Server.CountRequests(), 3u);
}

}  // namespace
