// The server post service over the loopback server: rotation, tracker states, replies and the worker.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Src/core/KivLog.h"
#include "Src/core/KivThreadMgr.h"
#include "online/KivNetURLMgr.h"
#include "online/KivServerPost.h"
#include "online/KivServerPostEncoding.h"
#include "platform/net/HttpClient.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/StalledResolver.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kDomain = "vellacor.test";
constexpr uint32_t kSeed = 4242;
constexpr int kMostSteps = 20000;

// Waits for the worker thread to bring a tracker to an end (a request that never ends is the test runner's
// time-out).
int32_t WaitForEnd(CKivServerPost& service, CKivServerPostTracker* pTracker) {
  while (CKivServerPost::GetTrackerState(&service, pTracker) < kKivTrackerSucceeded)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return CKivServerPost::GetTrackerState(&service, pTracker);
}

// A back end whose transfer step can be held, as a step stuck in a name lookup or a large reply would be.
class HeldStepClient final : public plat::HttpClient {
public:
  const char* GetName() const override { return "held"; }
  uint32_t PostAsync(const plat::HttpRequest&, plat::HttpCallback) override { return 0; }
  void Poll() override {}
  void Cancel(uint32_t) override {}
  uint32_t StartPost(const plat::HttpPostSpec&) override { return ++m_nLastPost; }
  void Step() override {
    std::unique_lock<std::mutex> lock(m_Lock);
    if (!m_bHolding)
      return;
    m_bHeld = true;
    m_Changed.notify_all();
    // Never for ever: a caller that waits on the step fails its test instead of hanging it.
    m_Changed.wait_for(lock, std::chrono::seconds(30), [this] { return !m_bHolding; });
    m_bHeld = false;
    m_bHolding = false;
  }
  bool GetProgress(uint32_t, plat::HttpProgress& progress) const override {
    progress = plat::HttpProgress();
    return true;
  }
  void Wait(uint32_t nMaxMs) override {
    std::unique_lock<std::mutex> lock(m_Lock);
    m_nLastPause = nMaxMs;
    ++m_nPauses;
    m_Changed.notify_all();
    m_Changed.wait_for(lock, std::chrono::milliseconds(nMaxMs), [this] { return m_bWoken; });
    m_bWoken = false;
  }
  void Wakeup() override {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_bWoken = true;
    m_Changed.notify_all();
  }

  void HoldSteps() {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_bHolding = true;
  }
  bool WaitForHeldStep() {
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_bHeld; });
  }
  bool IsHeld() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_bHeld;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_bHolding = false;
    m_Changed.notify_all();
  }
  // Waits for the worker's next pause between steps and gives its length (0 when none came).
  uint32_t NextPause() {
    std::unique_lock<std::mutex> lock(m_Lock);
    const uint64_t nSeen = m_nPauses;
    if (!m_Changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_nPauses != nSeen; }))
      return 0;
    return m_nLastPause;
  }

private:
  std::mutex m_Lock;
  std::condition_variable m_Changed;
  bool m_bHolding = false;
  bool m_bHeld = false;
  bool m_bWoken = false;
  uint32_t m_nLastPost = 0;
  uint64_t m_nPauses = 0;
  uint32_t m_nLastPause = 0;
};

// The first server a fresh manager takes after SeedRotation(kSeed).
int FirstServer() {
  return static_cast<int>(((kSeed * 214013u + 2531011u) >> 16 & 0x7FFF) % 12 + 1);
}

std::string Host(int nTry, int nServer) {
  return "try" + std::to_string(nTry) + ".srv" + std::to_string(nServer) + "." + kDomain;
}

std::string Kivenc1(const std::string& sText) {
  std::vector<char> wrapped(2 * sText.size() + kKivWrapExtra);
  EXPECT_TRUE(WrapBodyKivenc1(wrapped.size(), wrapped.data(), sText.c_str()));
  return wrapped.data();
}

class KivServerPostTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_Server.IsListening());
    m_Server.RouteAllHosts();
    CKivNetURLMgr::SeedRotation(kSeed);
    ASSERT_TRUE(m_Service.InitManual());
  }
  void TearDown() override { m_Service.Term(); }

  // Steps the service until the condition holds, at most a number of steps with a short pause each (the
  // loopback server answers on its own thread); answers whether it held.
  bool StepUntil(const std::function<bool()>& done) {
    for (int nStep = 0; nStep < kMostSteps; ++nStep) {
      m_Service.DoUpdateThread();
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  int32_t State(CKivServerPostTracker* pTracker) { return CKivServerPost::GetTrackerState(&m_Service, pTracker); }
  bool StepUntilFinished(CKivServerPostTracker* pTracker) {
    return StepUntil([&] { return State(pTracker) >= kKivTrackerSucceeded; });
  }
  bool PostText(const char* pszHost, const char* pszPath, int32_t nFlags, char* pReply, uint32_t nReplySize,
                CKivServerPostTracker** ppTracker, int32_t nTimeOut = 180, int32_t nTries = 3) {
    return CKivServerPost::PostString(&m_Service, pszHost, pszPath, nFlags, pReply, nReplySize, ppTracker, nTimeOut,
                                      nTries, 10, "action=check&id=1");
  }

  kivtest::FakeClock m_Clock;
  kivtest::LoopbackHttpServer m_Server;
  CKivServerPost m_Service;
};

TEST_F(KivServerPostTest, RotatesPastARefusedHostAndA500ToADecodedReply) {
  const int nServer = FirstServer();
  m_Server.FailHost(Host(1, nServer), kivtest::LoopbackHostFailure::Refused);
  m_Server.FailHost(Host(2, nServer), kivtest::LoopbackHostFailure::Status500);
  m_Server.SetReply("/KivSvc/KivSvc", {200, Kivenc1("retval=ok&name=Town") + "\n"});
  char reply[64];
  CKivServerPostTracker* pTracker = nullptr;
  ASSERT_TRUE(PostText(kDomain, "/KivSvc/KivSvc", 0, reply, sizeof(reply), &pTracker));
  ASSERT_TRUE(StepUntilFinished(pTracker));
  EXPECT_EQ(State(pTracker), kKivTrackerSucceeded);
  EXPECT_STREQ(reply, "retval=ok&name=Town");

  const auto requests = m_Server.GetRequests();
  ASSERT_EQ(requests.size(), 2u);  // the refused host never got a word through
  EXPECT_EQ(requests[0].sHost, Host(2, nServer));
  EXPECT_EQ(requests[1].sHost, Host(3, nServer));
  // The body went out in the kivenc1 form of the text with its zero dropped.
  char decoded[64];
  EXPECT_TRUE(UnwrapReplyKivenc1(sizeof(decoded), requests[1].sBody.c_str(), decoded));
  EXPECT_STREQ(decoded, "action=check&id=1");

  // The next request of the domain goes straight to the host that worked.
  CKivServerPostTracker* pNext = nullptr;
  ASSERT_TRUE(PostText(kDomain, "/KivSvc/KivSvc", 0, reply, sizeof(reply), &pNext));
  ASSERT_TRUE(StepUntilFinished(pNext));
  EXPECT_EQ(m_Server.GetRequests().back().sHost, Host(3, nServer));
  EXPECT_EQ(m_Service.CountURLItems(), 1);  // both trackers shared one rotation
}

TEST_F(KivServerPostTest, FinalStatesTellHowATrackerFailed) {
  m_Server.FailHost("refused.vellacor.test", kivtest::LoopbackHostFailure::Refused);
  m_Server.SetReply("/junk", {200, "<html>not for us</html>"});
  m_Server.SetReply("/badwrap", {200, "action=decrypt&type=kivenc1&key=0&data=tototo"});
  kivtest::LoopbackReply never;
  never.bNeverAnswer = true;
  m_Server.SetReply("/never", never);
  struct Case {
    const char* pszName;
    const char* pszHost;
    const char* pszPath;
    int32_t nTries;
    uint32_t nAdvanceBeforeMs;  // fake time passing between queuing and the first step
    uint32_t nAdvanceAfterMs;   // fake time passing once the first try runs
    bool bCancel;
    int32_t nState;
  } const cases[] = {
      {"refused at once", "refused.vellacor.test", "/", 1, 0, 0, false, kKivTrackerFailedAtOnce},
      {"under .invalid", "api.vellacor.invalid", "/", 3, 0, 0, false, kKivTrackerFailedAtOnce},
      {"refused after two seconds", "refused.vellacor.test", "/", 1, 2000, 0, false, kKivTrackerFailed},
      {"reply fails the check", "ok.vellacor.test", "/junk", 2, 0, 0, false, kKivTrackerBadReply},
      {"wrapped reply does not decode", "ok.vellacor.test", "/badwrap", 1, 0, 0, false, kKivTrackerBadReply},
      {"deadline passed", "ok.vellacor.test", "/never", 1, 0, 31000, false, kKivTrackerStopped},
      {"cancelled", "ok.vellacor.test", "/never", 1, 0, 0, true, kKivTrackerStopped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    char reply[64] = {};
    CKivServerPostTracker* pTracker = nullptr;
    ASSERT_TRUE(PostText(c.pszHost, c.pszPath, kKivPostFixedHost, reply, sizeof(reply), &pTracker, 30, c.nTries));
    m_Clock.Advance(c.nAdvanceBeforeMs);
    m_Service.DoUpdateThread();
    m_Service.DoUpdateThread();
    m_Clock.Advance(c.nAdvanceAfterMs);
    if (c.bCancel)
      CKivServerPost::CancelAll(&m_Service);
    ASSERT_TRUE(StepUntilFinished(pTracker));
    EXPECT_EQ(State(pTracker), c.nState);
    CKivServerPost::ReleaseTracker(&m_Service, pTracker);
  }
}

TEST_F(KivServerPostTest, PlainRepliesAreCheckedCopiedAndAlwaysTerminated) {
  m_Server.SetReply("/ok", {200, "OK"});
  m_Server.SetReply("/long", {200, "ok" + std::string(100, 'x')});
  m_Server.SetReply("/empty", {200, ""});
  struct Case {
    const char* pszPath;
    int32_t nFlags;
    int32_t nState;
    std::string sReply;
  } const cases[] = {
      {"/ok", 0, kKivTrackerSucceeded, "OK"},  // accepted as plain where a wrapped reply is expected
      {"/long", 0, kKivTrackerSucceeded, "ok" + std::string(13, 'x')},
      {"/long", 15, kKivTrackerSucceeded, "ok" + std::string(13, 'x')},
      {"/empty", 15, kKivTrackerSucceeded, ""},  // 0x04 with 0x08 takes even an empty reply
      {"/empty", 0, kKivTrackerBadReply, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pszPath) + " flags " + std::to_string(c.nFlags));
    char reply[17];
    std::memset(reply, '#', sizeof(reply));
    CKivServerPostTracker* pTracker = nullptr;
    ASSERT_TRUE(PostText("ok.vellacor.test", c.pszPath, c.nFlags | kKivPostFixedHost, reply, 16, &pTracker, 30, 1));
    ASSERT_TRUE(StepUntilFinished(pTracker));
    EXPECT_EQ(State(pTracker), c.nState);
    if (c.nState == kKivTrackerSucceeded) {
      EXPECT_EQ(std::string(reply), c.sReply);
    }
    EXPECT_EQ(reply[16], '#');  // nothing past the caller's size
    CKivServerPost::ReleaseTracker(&m_Service, pTracker);
  }
}

TEST_F(KivServerPostTest, TrackersAreRecycledOnlyOnceFinishedAndNotHeld) {
  m_Server.SetReply("/ok", {200, "ok"});
  // Not taken: recycled by the step in which it finishes.
  ASSERT_TRUE(PostText("ok.vellacor.test", "/ok", 15, nullptr, 0, nullptr, 30, 1));
  EXPECT_TRUE(StepUntil([&] { return m_Service.CountFreeTrackers() == 1; }));
  EXPECT_EQ(m_Service.CountActiveTrackers(), 0);

  // Held: stays succeeded until released, then the free one is reused.
  char reply[16];
  CKivServerPostTracker* pTracker = nullptr;
  ASSERT_TRUE(PostText("ok.vellacor.test", "/ok", 15, reply, sizeof(reply), &pTracker, 30, 1));
  EXPECT_EQ(m_Service.CountFreeTrackers(), 0);
  ASSERT_TRUE(StepUntilFinished(pTracker));
  for (int i = 0; i < 3; ++i)
    m_Service.DoUpdateThread();
  EXPECT_EQ(State(pTracker), kKivTrackerSucceeded);
  EXPECT_EQ(CKivServerPost::GetTrackerBytesRead(&m_Service, pTracker), 2u);
  EXPECT_TRUE(CKivServerPost::ReleaseTracker(&m_Service, pTracker));
  m_Service.DoUpdateThread();
  EXPECT_EQ(m_Service.CountActiveTrackers(), 0);
  EXPECT_EQ(m_Service.CountFreeTrackers(), 1);

  // A fixed item and a rotating item for the same text are different items.
  EXPECT_EQ(m_Service.CountURLItems(), 1);
  ASSERT_TRUE(PostText("ok.vellacor.test", "/ok", 0, nullptr, 0, nullptr, 30, 1));
  EXPECT_EQ(m_Service.CountURLItems(), 2);
}

// Once released, a tracker never writes the caller's buffer, which the caller may free; the request itself
// still runs to its end.
TEST_F(KivServerPostTest, AReleasedTrackerNeverWritesTheCallersBuffer) {
  m_Server.SetReply("/late", {200, "retval=ok&answer=42"});
  struct Case {
    const char* pszName;
    const char* pszHost;
    int32_t nFlags;
    int32_t nTries;
  } const cases[] = {
      {"one plain try", "ok.vellacor.test", 15, 1},
      {"rotating tries", kDomain, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    const size_t nRequests = m_Server.CountRequests();
    char reply[64];
    std::memset(reply, '#', sizeof(reply));
    CKivServerPostTracker* pTracker = nullptr;
    ASSERT_TRUE(PostText(c.pszHost, "/late", c.nFlags, reply, sizeof(reply), &pTracker, 30, c.nTries));
    m_Service.DoUpdateThread();  // the first try starts
    ASSERT_TRUE(CKivServerPost::ReleaseTracker(&m_Service, pTracker));
    ASSERT_TRUE(StepUntil([&] { return m_Service.CountActiveTrackers() == 0; }));
    EXPECT_EQ(m_Server.CountRequests(), nRequests + 1);
    EXPECT_EQ(std::string(reply, sizeof(reply)), std::string(sizeof(reply), '#'));
  }
}

TEST_F(KivServerPostTest, PostRefusesBadArguments) {
  char reply[16];
  const char zeroFirst[] = "\0abc";
  EXPECT_FALSE(CKivServerPost::Post(&m_Service, kDomain, "/", zeroFirst, 4, 0, reply, 16, nullptr, 30, 1, 1, nullptr));
  EXPECT_FALSE(CKivServerPost::Post(&m_Service, kDomain, "/", zeroFirst, 4, 15, reply, 16, nullptr, 30, 1, 1, nullptr));
  EXPECT_FALSE(CKivServerPost::Post(&m_Service, kDomain, "/", "a", 0, 15, reply, 16, nullptr, 30, 1, 1, nullptr));
  EXPECT_FALSE(CKivServerPost::Post(&m_Service, "", "/", "a", 1, 15, reply, 16, nullptr, 30, 1, 1, nullptr));
  EXPECT_FALSE(CKivServerPost::Post(&m_Service, kDomain, "", "a", 1, 15, reply, 16, nullptr, 30, 1, 1, nullptr));
  EXPECT_FALSE(CKivServerPost::Post(&m_Service, kDomain, "/", "a", 1, 15, reply, 16, nullptr, 0, 1, 1, nullptr));
  EXPECT_FALSE(CKivServerPost::Post(&m_Service, kDomain, "/", "a", 1, 15, reply, 16, nullptr, 30, 0, 1, nullptr));
  EXPECT_FALSE(CKivServerPost::Post(&m_Service, kDomain, "/", "a", 1, 15, reply, 16, nullptr, 30, 1, 0, nullptr));
  EXPECT_FALSE(CKivServerPost::Post(&m_Service, kDomain, "/", "a", 1, 15, reply, 16, nullptr, 30, 1000000, 1, nullptr));
  EXPECT_FALSE(CKivServerPost::PostString(&m_Service, kDomain, "/", 15, reply, 16, nullptr, 30, 1, 1, ""));
  CKivServerPost stopped;
  EXPECT_FALSE(CKivServerPost::Post(&stopped, kDomain, "/", "a", 1, 15, reply, 16, nullptr, 30, 1, 1, nullptr));
  EXPECT_EQ(m_Service.CountActiveTrackers(), 0);
}

TEST_F(KivServerPostTest, RawAndEscapedBodiesGoOutAsGiven) {
  m_Server.SetReply("/raw", {200, "ok"});
  CKivServerPostTracker* pTracker = nullptr;
  ASSERT_TRUE(CKivServerPost::PostString(&m_Service, "ok.vellacor.test", "/raw", 15 | kKivPostEscapeOctal, nullptr, 0,
                                         &pTracker, 30, 1, 1, "a=b&c"));
  ASSERT_TRUE(StepUntilFinished(pTracker));
  // The raw body carries the text's terminating zero.
  EXPECT_EQ(m_Server.GetRequests().at(0).sBody, std::string("a\\075b\\046c", 12));
}

TEST(KivServerPostLogTest, PostLineGivesTheBodyLengthNotItsText) {
  kivtest::TempDir dir;
  CKivLog log;
  ASSERT_TRUE(log.Open(dir.Path("net.log").c_str()));
  CKivServerPost service;
  service.SetLog(&log);
  ASSERT_TRUE(service.InitManual("null"));
  ASSERT_TRUE(CKivServerPost::PostString(&service, "pay.vellacor.invalid", "/p", 15, nullptr, 0, nullptr, 30, 1, 1,
                                         "email=someone@example.com&key=SECRET"));
  service.DoUpdateThread();
  service.DoUpdateThread();
  service.Term();
  log.Close();
  const std::string sLog = dir.ReadFile("net.log");
  EXPECT_NE(sLog.find("CKivServerPost::Post sURLSuffix=pay.vellacor.invalid sFileName=/p, sData=37 bytes flags=15"),
            std::string::npos)
      << sLog;
  EXPECT_EQ(sLog.find("SECRET"), std::string::npos);
  EXPECT_EQ(sLog.find("someone@"), std::string::npos);
  EXPECT_NE(sLog.find("CKivServerPost::Term end"), std::string::npos);
}

// The worker thread: offline requests end at once, and Term never waits on the network. The clock stands
// still, so a request ends only through tries that fail without waiting, and a Term that waited for the
// never-answered request would never return.
TEST(KivServerPostWorkerTest, OfflineTrackersFailAtOnceAndTermReturnsPromptly) {
  kivtest::FakeClock clock;
  kivtest::LoopbackHttpServer server;
  server.FailHost("refused.vellacor.test", kivtest::LoopbackHostFailure::Refused);
  server.RouteHost("slow.vellacor.test");
  kivtest::LoopbackReply never;
  never.bNeverAnswer = true;
  server.SetReply("/never", never);
  for (const char* pszBackend : {"curl", "null"}) {
    SCOPED_TRACE(pszBackend);
    CKivServerPost service;
    ASSERT_TRUE(service.Init(pszBackend));
    struct Request {
      const char* pszHost;
      int32_t nFlags;
    } const requests[] = {{"refused.vellacor.test", 15}, {"vellacor.invalid", 0}};
    std::vector<CKivServerPostTracker*> trackers;
    for (const Request& r : requests) {
      CKivServerPostTracker* pTracker = nullptr;
      ASSERT_TRUE(
          CKivServerPost::PostString(&service, r.pszHost, "/x", r.nFlags, nullptr, 0, &pTracker, 180, 3, 10, "a=1"));
      trackers.push_back(pTracker);
    }
    for (CKivServerPostTracker* pTracker : trackers)
      EXPECT_EQ(WaitForEnd(service, pTracker), kKivTrackerFailedAtOnce);

    CKivServerPostTracker* pSlow = nullptr;
    ASSERT_TRUE(CKivServerPost::PostString(&service, "slow.vellacor.test", "/never", 15, nullptr, 0, &pSlow, 180, 3, 10,
                                           "a=1"));
    if (std::string(pszBackend) == "curl") {
      while (server.CountRequests() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    service.Term();
    EXPECT_FALSE(service.IsInitialized());
  }
}

// The thread manager's stop, without a deadline, ends the worker while its request hangs on a server that
// never answers: the worker never waits on the transfer.
TEST(KivServerPostWorkerTest, TheThreadManagerStopsTheWorkerAndItsRequestsEndStopped) {
  kivtest::LoopbackHttpServer server;
  server.RouteHost("slow.vellacor.test");
  kivtest::LoopbackReply never;
  never.bNeverAnswer = true;
  server.SetReply("/never", never);
  ASSERT_TRUE(Kiv_StartThreadMgr());
  {
    CKivServerPost service;
    ASSERT_TRUE(service.Init());
    EXPECT_EQ(g_ThreadMgr->CountRunning(), 1);
    CKivServerPostTracker* pTracker = nullptr;
    ASSERT_TRUE(CKivServerPost::PostString(&service, "slow.vellacor.test", "/never", 15, nullptr, 0, &pTracker, 180, 1,
                                           10, "a=1"));
    while (server.CountRequests() == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(g_ThreadMgr->StopAll(0));
    EXPECT_EQ(g_ThreadMgr->CountRunning(), 0);
    // The worker's last step ends what still runs.
    EXPECT_EQ(CKivServerPost::GetTrackerState(&service, pTracker), kKivTrackerStopped);
    service.Term();
  }
  Kiv_StopThreadMgr();
}

// A name lookup that hangs holds up neither the caller's calls nor Term: both return while it is still held.
TEST(KivServerPostWorkerTest, AStalledNameLookupHoldsUpNeitherTheCallerNorTerm) {
  kivtest::StalledResolver resolver;
  CKivServerPost service;
  ASSERT_TRUE(service.Init("curl"));
  CKivServerPostTracker* pTracker = nullptr;
  ASSERT_TRUE(CKivServerPost::PostString(&service, kivtest::kStalledLookupHost, "/x", 15, nullptr, 0, &pTracker, 180, 1,
                                         10, "a=1"));
  ASSERT_TRUE(resolver.WaitForHeldLookup());
  EXPECT_EQ(CKivServerPost::GetTrackerState(&service, pTracker), kKivTrackerRunning);
  // Cancelled, the transfer is dropped in the worker's next step, lookup and all.
  CKivServerPost::CancelAll(&service);
  EXPECT_EQ(WaitForEnd(service, pTracker), kKivTrackerStopped);
  EXPECT_TRUE(CKivServerPost::ReleaseTracker(&service, pTracker));

  ASSERT_TRUE(CKivServerPost::PostString(&service, kivtest::kStalledLookupHost, "/y", 15, nullptr, 0, nullptr, 180, 1,
                                         10, "b=2"));
  ASSERT_TRUE(resolver.WaitForHeldLookup(2));  // the first lookup is still held too
  service.Term();
  EXPECT_TRUE(resolver.IsHolding()) << "a call waited for the lookup";
  resolver.Release();
}

// The caller's calls never wait on the worker's transfer step: they all return while the step is held.
TEST(KivServerPostWorkerTest, CallersNeverWaitOnAHeldTransferStep) {
  auto pOwned = std::make_unique<HeldStepClient>();
  HeldStepClient& client = *pOwned;
  CKivServerPost service;
  ASSERT_TRUE(service.InitWithClient(std::move(pOwned), true));
  client.HoldSteps();
  char reply[32];
  CKivServerPostTracker* pTracker = nullptr;
  ASSERT_TRUE(CKivServerPost::PostString(&service, "slow.vellacor.test", "/x", 15, reply, sizeof(reply), &pTracker, 180,
                                         1, 10, "a=1"));
  ASSERT_TRUE(client.WaitForHeldStep());

  EXPECT_EQ(CKivServerPost::GetTrackerState(&service, pTracker), kKivTrackerRunning);
  EXPECT_EQ(CKivServerPost::GetTrackerProgress(&service, pTracker), 0u);
  EXPECT_TRUE(
      CKivServerPost::PostString(&service, "slow.vellacor.test", "/y", 15, nullptr, 0, nullptr, 180, 1, 10, "b=2"));
  CKivServerPost::CancelAll(&service);
  EXPECT_TRUE(CKivServerPost::ReleaseTracker(&service, pTracker));
  EXPECT_EQ(service.CountActiveTrackers(), 2);
  EXPECT_TRUE(client.IsHeld()) << "a caller's call waited for the transfer step";

  client.Release();
  service.Term();
}

// The worker steps often only while a transfer runs; idle, it pauses long, since every post, cancel and release
// wakes it at once.
TEST(KivServerPostWorkerTest, AnIdleWorkerPausesLongAndARunningTransferIsSteppedOften) {
  auto pOwned = std::make_unique<HeldStepClient>();
  HeldStepClient& client = *pOwned;
  CKivServerPost service;
  ASSERT_TRUE(service.InitWithClient(std::move(pOwned), true));
  EXPECT_EQ(client.NextPause(), kKivServerPostIdleMs);
  CKivServerPostTracker* pTracker = nullptr;
  ASSERT_TRUE(
      CKivServerPost::PostString(&service, "slow.vellacor.test", "/x", 15, nullptr, 0, &pTracker, 180, 1, 10, "a=1"));
  EXPECT_EQ(client.NextPause(), kKivServerPostStepMs);
  CKivServerPost::CancelAll(&service);
  EXPECT_EQ(WaitForEnd(service, pTracker), kKivTrackerStopped);
  EXPECT_TRUE(CKivServerPost::ReleaseTracker(&service, pTracker));
  EXPECT_EQ(client.NextPause(), kKivServerPostIdleMs);
  service.Term();
}

// A back end whose transfers do what the test says, recording the reply buffer each was given.
class ScriptedClient final : public plat::HttpClient {
public:
  const char* GetName() const override { return "scripted"; }
  uint32_t PostAsync(const plat::HttpRequest&, plat::HttpCallback) override { return 0; }
  void Poll() override {}
  void Cancel(uint32_t nPost) override { m_Cancelled.push_back(nPost); }
  uint32_t StartPost(const plat::HttpPostSpec& spec) override {
    m_Specs.push_back(spec);
    m_Progress.emplace_back();
    return static_cast<uint32_t>(m_Specs.size());
  }
  void Step() override {}
  bool GetProgress(uint32_t nPost, plat::HttpProgress& progress) const override {
    if (nPost == 0 || nPost > m_Progress.size())
      return false;
    progress = m_Progress[nPost - 1];
    return true;
  }
  void Wait(uint32_t) override {}
  void Wakeup() override {}

  void Fail(uint32_t nPost) {
    m_Progress[nPost - 1].ePhase = plat::HttpPhase::Failed;
    m_Progress[nPost - 1].eFailure = plat::HttpFailure::Connect;
  }
  void Receive(uint32_t nPost, const std::string& sBytes, bool bDone) {
    std::memcpy(m_Specs[nPost - 1].pReply, sBytes.data(), sBytes.size());
    m_Progress[nPost - 1].nBytesReceived = sBytes.size();
    m_Progress[nPost - 1].ePhase = bDone ? plat::HttpPhase::Done : plat::HttpPhase::Receiving;
  }

  std::vector<plat::HttpPostSpec> m_Specs;
  std::vector<plat::HttpProgress> m_Progress;
  std::vector<uint32_t> m_Cancelled;
};

// Tries that follow one another share the request's one reply buffer; only a try started beside a live one
// (a silent host past the interval) gets another. A kept reply is the buffer its try wrote, never a copy.
TEST(KivServerPostBufferTest, TriesThatFollowOneAnotherShareOneReplyBuffer) {
  kivtest::FakeClock clock;
  auto pOwned = std::make_unique<ScriptedClient>();
  ScriptedClient& client = *pOwned;
  CKivServerPost service;
  ASSERT_TRUE(service.InitWithClient(std::move(pOwned), false));
  CKivServerPostTracker* pTracker = nullptr;
  ASSERT_TRUE(CKivServerPost::PostString(&service, "dl.vellacor.test", "/big", 15 | kKivPostKeepReply, nullptr, 1000,
                                         &pTracker, 180, 3, 10, "foo"));
  // A try is started in one step, and its transfer in the next.
  auto steps = [&](int n) {
    for (int i = 0; i < n; ++i)
      service.DoUpdateThread();
  };
  steps(2);
  ASSERT_EQ(client.m_Specs.size(), 1u);
  client.Fail(1);
  steps(2);  // try 2 starts in the step that sees try 1 fail
  ASSERT_EQ(client.m_Specs.size(), 2u);
  EXPECT_EQ(client.m_Specs[1].pReply, client.m_Specs[0].pReply);
  clock.Advance(10000);  // try 2 stays silent for the interval: try 3 runs beside it
  steps(2);
  ASSERT_EQ(client.m_Specs.size(), 3u);
  EXPECT_NE(client.m_Specs[2].pReply, client.m_Specs[1].pReply);
  for (const plat::HttpPostSpec& spec : client.m_Specs)
    EXPECT_EQ(spec.nReplyCapacity, 999u);  // the reply size, less the terminator's place
  client.Receive(3, "ok, the whole reply", true);
  steps(1);
  ASSERT_EQ(CKivServerPost::GetTrackerState(&service, pTracker), kKivTrackerSucceeded);
  EXPECT_EQ(CKivServerPost::GetTrackerBytesRead(&service, pTracker), 19u);
  std::unique_ptr<char[]> pReply = CKivServerPost::TakeTrackerReply(&service, pTracker);
  ASSERT_NE(pReply, nullptr);
  EXPECT_EQ(static_cast<void*>(pReply.get()), client.m_Specs[2].pReply);
  EXPECT_STREQ(pReply.get(), "ok, the whole reply");
  EXPECT_EQ(CKivServerPost::TakeTrackerReply(&service, pTracker), nullptr);  // taken once
  CKivServerPost::ReleaseTracker(&service, pTracker);

  // A kept reply is a plain one without a caller buffer beside it.
  char buffer[16];
  EXPECT_FALSE(CKivServerPost::PostString(&service, "dl.vellacor.test", "/big", 15 | kKivPostKeepReply, buffer,
                                          sizeof(buffer), nullptr, 180, 1, 10, "foo"));
  EXPECT_FALSE(CKivServerPost::PostString(&service, "dl.vellacor.test", "/big", kKivPostKeepReply, nullptr, 16, nullptr,
                                          180, 1, 10, "foo"));
  service.Term();
}

// A kept reply is as large as its download: one that nobody took (refused for its length, or a try that failed
// part-way) is freed when its tracker is released, while an ordinary request's buffer stays for the next one.
TEST(KivServerPostBufferTest, AKeptReplyNobodyTookIsFreedWithItsTracker) {
  kivtest::FakeClock clock;
  auto pOwned = std::make_unique<ScriptedClient>();
  ScriptedClient& client = *pOwned;
  CKivServerPost service;
  ASSERT_TRUE(service.InitWithClient(std::move(pOwned), false));
  auto steps = [&](int n) {
    for (int i = 0; i < n; ++i)
      service.DoUpdateThread();
  };
  struct Case {
    const char* pszName;
    int32_t nFlags;
    bool bSucceeds;
    bool bKeepsBuffer;
  };
  const Case kCases[] = {
      {"kept, succeeded, not taken", 15 | kKivPostKeepReply, true, false},
      {"kept, failed part-way", 15 | kKivPostKeepReply, false, false},
      {"ordinary", 15, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszName);
    const size_t nPost = client.m_Specs.size() + 1;
    char reply[64] = {};
    const bool bKept = (c.nFlags & kKivPostKeepReply) != 0;
    CKivServerPostTracker* pTracker = nullptr;
    ASSERT_TRUE(CKivServerPost::PostString(&service, "dl.vellacor.test", "/big", c.nFlags, bKept ? nullptr : reply,
                                           bKept ? 100000 : sizeof(reply), &pTracker, 180, 1, 10, "foo"));
    steps(2);
    ASSERT_EQ(client.m_Specs.size(), nPost);
    client.Receive(static_cast<uint32_t>(nPost), "part of the reply", c.bSucceeds);
    if (!c.bSucceeds)
      client.Fail(static_cast<uint32_t>(nPost));
    steps(1);
    EXPECT_EQ(CKivServerPost::GetTrackerState(&service, pTracker) == kKivTrackerSucceeded, c.bSucceeds);
    CKivServerPost::ReleaseTracker(&service, pTracker);
    steps(1);
    ASSERT_EQ(service.CountFreeTrackers(), 1);
    EXPECT_EQ(service.CountFreeReplyBytes() > 0, c.bKeepsBuffer);
  }
  service.Term();
}

TEST(KivServerPostWorkerTest, WorkerRunsARequestToSuccess) {
  kivtest::LoopbackHttpServer server;
  server.RouteAllHosts();
  server.SetReply("/svc", {200, "retval=ok&n=7"});
  CKivServerPost service;
  ASSERT_TRUE(service.Init());
  char reply[32];
  CKivServerPostTracker* pTracker = nullptr;
  ASSERT_TRUE(
      CKivServerPost::PostString(&service, kDomain, "/svc", 0, reply, sizeof(reply), &pTracker, 30, 3, 10, "q=1"));
  EXPECT_EQ(WaitForEnd(service, pTracker), kKivTrackerSucceeded);
  EXPECT_STREQ(reply, "retval=ok&n=7");
  CKivServerPost::ReleaseTracker(&service, pTracker);
  service.Term();
}

}  // namespace
