// A 100 MB update archive fetched, checked and written by the update manager over loopback: the time it
// takes, the peak resident memory it adds (the archive should be held once) and the longest Update call; the
// memory still held once a download failed (short, long, dropped) against a good one; and how long Term takes
// when it comes while the archive is being checked and written.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "online/OnlineHost.h"
#include "online/UpdateMgr.h"
#include "platform/net/HttpClient.h"
#include "platform/os/Sha256.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

constexpr size_t kArchiveBytes = 100u * 1000u * 1000u;
constexpr const char* kHost = "updates.vellacor.test";

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when missing.
long StatusKb(const char* pszField) {
  std::ifstream status("/proc/self/status");
  std::string sLine;
  const size_t nLength = std::strlen(pszField);
  while (std::getline(status, sLine))
    if (sLine.compare(0, nLength, pszField) == 0 && sLine.size() > nLength && sLine[nLength] == ':')
      return std::atol(sLine.c_str() + nLength + 1);
  return 0;
}

// The peak resident size starts again from the current one.
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

uint16_t SumCrc(const void*, size_t) {
  return 0;
}

void BM_UpdateArchive100MB(benchmark::State& state) {
  plat::SetLoopbackOnly(true);  // a benchmark never leaves the machine either
  kivtest::LoopbackHttpServer server;
  server.RouteHost(kHost);
  char szDir[] = "/tmp/vellacor_update_benchXXXXXX";
  if (mkdtemp(szDir) == nullptr) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::string sDir = std::string(szDir) + "/";
  const std::string sArchive(kArchiveBytes, 'u');
  const std::string sDigest = plat::Sha256Hex(sArchive.data(), sArchive.size());
  server.SetReply("/PC/Morvane/Vellacor_UpdateControl.kif",
                  {200, "[Rez 1]\nSize=" + std::to_string(kArchiveBytes) + "\nCRC=0\nSHA256=" + sDigest + "\n"});
  server.SetReply("/PC/Morvane/Vellacor_Update1.rez", {200, sArchive});
  COnlineHost host;
  host.sIniFile = sDir + "Vellacor.ini";
  std::ofstream(host.sIniFile) << "[Net]\nUpdateHost=" << kHost << "\n";
  host.sDataFolder = sDir;
  host.pfnCrc16 = SumCrc;
  SetOnlineHost(host);
  double fLongestUpdateMs = 0;
  long nAddedKb = 0;
  for (auto _ : state) {
    std::remove((sDir + "Vellacor_Update1.rez").c_str());
    const long nBaseKb = StatusKb("VmRSS");
    ResetPeak();
    CUpdateMgr mgr;
    if (!mgr.Start()) {
      state.SkipWithError("the update did not start");
      break;
    }
    while (mgr.m_nState != kUpdateStateDone) {
      const auto start = std::chrono::steady_clock::now();
      mgr.Update();
      fLongestUpdateMs =
          std::max(fLongestUpdateMs,
                   std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (mgr.m_bAborted || mgr.CountLocalUpdates() != 1)
      state.SkipWithError("the archive was not stored");
    nAddedKb = std::max(nAddedKb, StatusKb("VmHWM") - nBaseKb);
    mgr.Term();
  }
  state.counters["peak_added_mb"] = static_cast<double>(nAddedKb) / 1024.0;
  state.counters["longest_update_ms"] = fLongestUpdateMs;
  SetOnlineHost(COnlineHost{});
  std::filesystem::remove_all(szDir);
}
BENCHMARK(BM_UpdateArchive100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// A loopback update server for one 100 MB archive served as the case says, and a scratch data folder.
class CArchiveServer {
public:
  enum Served : int64_t { kWhole, kShort, kLong, kDropped };

  explicit CArchiveServer(int64_t eServed) {
    plat::SetLoopbackOnly(true);
    m_Server.RouteHost(kHost);
    char szDir[] = "/tmp/vellacor_update_benchXXXXXX";
    if (mkdtemp(szDir) != nullptr)
      m_sDir = std::string(szDir) + "/";
    static const std::string s_sArchive(kArchiveBytes, 'u');
    static const std::string s_sDigest = plat::Sha256Hex(s_sArchive.data(), s_sArchive.size());
    m_Server.SetReply("/PC/Morvane/Vellacor_UpdateControl.kif",
                      {200, "[Rez 1]\nSize=" + std::to_string(kArchiveBytes) + "\nCRC=0\nSHA256=" + s_sDigest + "\n"});
    kivtest::LoopbackReply reply{200, s_sArchive};
    if (eServed == kShort)
      reply.sBody = s_sArchive.substr(0, kArchiveBytes - 1000);
    else if (eServed == kLong)
      reply.sBody = s_sArchive + "tail";
    else if (eServed == kDropped)
      reply.bCutShort = true;
    m_Server.SetReply("/PC/Morvane/Vellacor_Update1.rez", reply);
    COnlineHost host;
    host.sIniFile = m_sDir + "Vellacor.ini";
    std::ofstream(host.sIniFile) << "[Net]\nUpdateHost=" << kHost << "\n";
    host.sDataFolder = m_sDir;
    host.pfnCrc16 = &CArchiveServer::Crc;
    SetOnlineHost(host);
  }
  ~CArchiveServer() {
    SetOnlineHost(COnlineHost{});
    if (!m_sDir.empty())
      std::filesystem::remove_all(m_sDir);
  }
  bool Ready() const { return !m_sDir.empty(); }
  void RemoveArchive() const {
    std::remove((m_sDir + "Vellacor_Update1.rez").c_str());
    std::remove((m_sDir + "Vellacor_Update1.rez.sha256").c_str());
  }

  // Set when the worker has begun the archive's check (its checksum comes first).
  static std::atomic<bool> s_bStoring;

private:
  static uint16_t Crc(const void*, size_t) {
    s_bStoring.store(true);
    return 0;
  }

  kivtest::LoopbackHttpServer m_Server;
  std::string m_sDir;
};

std::atomic<bool> CArchiveServer::s_bStoring{false};

// The resident memory the manager still holds once its download ended, good or failed, before Term (the game
// keeps the manager for the whole session).
void BM_UpdateRssAfterDownload(benchmark::State& state) {
  CArchiveServer server(state.range(0));
  if (!server.Ready()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  long nHeldKb = 0;
  for (auto _ : state) {
    server.RemoveArchive();
    const long nBaseKb = StatusKb("VmRSS");
    CUpdateMgr mgr;
    if (!mgr.Start()) {
      state.SkipWithError("the update did not start");
      break;
    }
    while (mgr.m_nState != kUpdateStateDone) {
      mgr.Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The network's own thread lets the released tracker go at its next step.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    nHeldKb = std::max(nHeldKb, StatusKb("VmRSS") - nBaseKb);
    if ((state.range(0) == CArchiveServer::kWhole) != (mgr.CountLocalUpdates() == 1))
      state.SkipWithError("the download did not end as the case says");
    mgr.Term();
  }
  state.counters["rss_held_mb"] = static_cast<double>(nHeldKb) / 1024.0;
}
BENCHMARK(BM_UpdateRssAfterDownload)
    ->ArgName("whole0_short1_long2_dropped3")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// Term while the worker checks and writes the 100 MB archive: the time the shutdown waits.
void BM_UpdateTermDuringStore(benchmark::State& state) {
  CArchiveServer server(CArchiveServer::kWhole);
  if (!server.Ready()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  double fLongestTermMs = 0;
  for (auto _ : state) {
    server.RemoveArchive();
    CArchiveServer::s_bStoring.store(false);
    CUpdateMgr mgr;
    if (!mgr.Start()) {
      state.SkipWithError("the update did not start");
      break;
    }
    while (mgr.m_nState != kUpdateStateDone && !CArchiveServer::s_bStoring.load()) {
      mgr.Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
    const auto start = std::chrono::steady_clock::now();
    mgr.Term();
    fLongestTermMs = std::max(
        fLongestTermMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["longest_term_ms"] = fLongestTermMs;
}
// The pause after the store began: in the digest, and later in the write.
BENCHMARK(BM_UpdateTermDuringStore)
    ->ArgName("ms_into_store")
    ->Arg(5)
    ->Arg(150)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
