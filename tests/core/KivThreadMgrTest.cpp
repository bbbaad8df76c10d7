// Thread manager: start and stop, a worker that stops on request and one that ignores it.
#include "Src/core/KivThreadMgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "Src/core/KivLog.h"
#include "Src/core/KivTime.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace {

// A worker that stops on request, or only when the test lets it go.
class TestWorker : public CKivThreadBase {
public:
  explicit TestWorker(bool bHonoursStop) : m_bHonoursStop(bHonoursStop) {}
  ~TestWorker() override {
    m_bRelease.store(true);
    RequestStop();
    Join();
  }

  void Kill() override {
    ++m_nKills;
    CKivThreadBase::Kill();
  }
  void OnMgrTerm() override { ++m_nTerms; }
  void OnMgrRelease() override { m_bHeldAtRelease = IsHeldByMgr(); }

  std::atomic<bool> m_bRelease{false};
  std::atomic<int> m_nKills{0};
  int m_nTerms = 0;
  bool m_bHeldAtRelease = true;

protected:
  void Run() override {
    while (!m_bRelease.load() && !(m_bHonoursStop && IsStopRequested()))
      std::this_thread::yield();
  }

private:
  const bool m_bHonoursStop;
};

TEST(KivThreadMgrTest, StartsOnceAndStopsEmpty) {
  // The clock stands still: a stop that waited on a deadline would never return.
  kivtest::FakeClock clock;
  ASSERT_TRUE(Kiv_StartThreadMgr());
  CKivThreadMgr* pFirst = g_ThreadMgr;
  ASSERT_NE(pFirst, nullptr);
  EXPECT_TRUE(g_ThreadLock.m_bInitialized.load());
  EXPECT_TRUE(Kiv_StartThreadMgr());
  EXPECT_EQ(g_ThreadMgr, pFirst);
  EXPECT_EQ(g_ThreadMgr->GetCount(), 0);

  Kiv_StopThreadMgr();  // an empty manager waits for nothing
  EXPECT_EQ(g_ThreadMgr, nullptr);
  EXPECT_FALSE(g_ThreadLock.m_bInitialized.load());
  Kiv_StopThreadMgr();  // a second stop does nothing
}

TEST(KivThreadMgrTest, NotInitialisedManagerIgnoresEverything) {
  CKivThreadMgr mgr;
  TestWorker worker(true);
  mgr.Add(&worker);
  EXPECT_EQ(mgr.GetCount(), 0);
  EXPECT_EQ(mgr.CountRunning(), 0);
  EXPECT_TRUE(mgr.StopAll(10));
  EXPECT_TRUE(mgr.Kill(10));
  EXPECT_FALSE(worker.IsHeldByMgr());
}

class KivThreadMgrLogTest : public kivtest::TempDirTest {
protected:
  void SetUp() override {
    kivtest::TempDirTest::SetUp();
    ASSERT_TRUE(OpenTraceFile(m_TempDir.Path("trace.log").c_str()));
  }
  void TearDown() override {
    g_Log.Close();
    kivtest::TempDirTest::TearDown();
  }
  std::string ReadLog() { return m_TempDir.ReadFile("trace.log"); }
};

TEST_F(KivThreadMgrLogTest, WorkerThatStopsOnRequestIsNeverKilled) {
  CKivThreadMgr mgr;
  ASSERT_TRUE(mgr.Init());
  TestWorker worker(true);
  ASSERT_TRUE(worker.Start());
  mgr.Add(&worker);
  EXPECT_TRUE(worker.IsHeldByMgr());
  EXPECT_EQ(mgr.GetCount(), 1);
  EXPECT_EQ(mgr.CountRunning(), 1);
  EXPECT_EQ(worker.GetRefCount(), 2);  // the list holds one

  mgr.Term();
  EXPECT_EQ(worker.m_nKills.load(), 0);
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_EQ(worker.m_nTerms, 0) << "a stopped worker leaves the list before the let-go walk";
  EXPECT_EQ(mgr.GetCount(), 0);
  EXPECT_EQ(worker.GetRefCount(), 1);
  EXPECT_FALSE(mgr.IsInitialized());
  EXPECT_EQ(ReadLog().find("still running"), std::string::npos);
}

TEST_F(KivThreadMgrLogTest, WorkerThatIgnoresTheRequestIsLeftRunningAndReported) {
  CKivThreadMgr mgr;
  ASSERT_TRUE(mgr.Init());
  TestWorker worker(false);
  ASSERT_TRUE(worker.Start());
  mgr.Add(&worker);

  // The waits run on the fake clock, which a helper moves on until Term returns.
  kivtest::FakeClock clock;
  const uint64_t nStart = GetSystemTimeMs();
  std::atomic<bool> bDone{false};
  std::thread ticker([&] {
    while (!bDone.load()) {
      clock.Advance(1);
      std::this_thread::yield();
    }
  });
  mgr.Term();
  bDone.store(true);
  ticker.join();
  EXPECT_GT(GetSystemTimeMs() - nStart, static_cast<uint64_t>(2 * kThreadMgrTermTimeoutMs));  // both waits ran out
  EXPECT_EQ(worker.m_nKills.load(), 1);
  EXPECT_TRUE(worker.IsRunning()) << "never ended by force";
  EXPECT_EQ(worker.m_nTerms, 1);
  EXPECT_FALSE(worker.m_bHeldAtRelease);
  EXPECT_EQ(worker.GetRefCount(), 1);
  EXPECT_NE(ReadLog().find("CKivThreadMgr::Term : 1 thread(s) still running"), std::string::npos) << ReadLog();

  worker.m_bRelease.store(true);
  worker.Join();
  EXPECT_FALSE(worker.IsRunning());
}

TEST(KivThreadMgrTest, WaitsWithAndWithoutDeadline) {
  CKivThreadMgr mgr;
  ASSERT_TRUE(mgr.Init());
  TestWorker stubborn(false);
  ASSERT_TRUE(stubborn.Start());
  mgr.Add(&stubborn);
  EXPECT_FALSE(mgr.StopAll(30));
  EXPECT_FALSE(mgr.Kill(30));
  EXPECT_EQ(mgr.GetCount(), 1);

  // Without a deadline the wait lasts until the worker is done, however long that takes.
  std::thread releaser([&stubborn] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stubborn.m_bRelease.store(true);
  });
  EXPECT_TRUE(mgr.StopAll(0));
  releaser.join();
  EXPECT_EQ(mgr.GetCount(), 0) << "a stopped worker is dropped from the list";

  TestWorker polite(true);
  ASSERT_TRUE(polite.Start());
  mgr.Add(&polite);
  mgr.Remove(&polite);
  EXPECT_EQ(mgr.GetCount(), 0);
  EXPECT_TRUE(mgr.Kill(0)) << "nothing registered runs";
  mgr.Term();
}

}  // namespace
