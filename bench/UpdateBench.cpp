// A 100 MB update archive fetched, checked and written by the update manager over loopback: the time it
// takes, the peak resident memory it adds (the archive should be held once) and the longest Update call.
#include <benchmark/benchmark.h>

#include <algorithm>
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

}  // namespace
