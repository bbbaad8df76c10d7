// A 64 MiB reply over loopback: the server post with its worker against a bare transfer on the same back end,
// and the longest wait of the caller polling the server post meanwhile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "online/KivServerPost.h"
#include "platform/net/HttpClient.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

constexpr size_t kReplyBytes = 64u * 1024u * 1024u;
constexpr const char* kHost = "updates.vellacor.test";

kivtest::LoopbackHttpServer& Server() {
  static kivtest::LoopbackHttpServer* s_pServer = [] {
    plat::SetLoopbackOnly(true);  // a benchmark never leaves the machine either
    auto* pServer = new kivtest::LoopbackHttpServer();
    pServer->RouteHost(kHost);
    pServer->SetReply("/Vellacor_Update1.rez", {200, std::string(kReplyBytes, 'u')});
    return pServer;
  }();
  return *s_pServer;
}

// libcurl on its own: start, then step and wait on the sockets until the transfer ends.
void BM_PlainTransfer(benchmark::State& state) {
  Server();
  auto pClient = plat::CreateHttpClient("curl");
  std::vector<char> reply(kReplyBytes + 32);
  const std::string sBody = "foo";
  for (auto _ : state) {
    plat::HttpPostSpec spec;
    spec.sHost = kHost;
    spec.sPath = "/Vellacor_Update1.rez";
    spec.pBody = sBody.data();
    spec.nBodyLength = sBody.size();
    spec.pReply = reply.data();
    spec.nReplyCapacity = reply.size() - 1;
    const uint32_t nPost = pClient->StartPost(spec);
    plat::HttpProgress progress;
    do {
      pClient->Step();
      pClient->GetProgress(nPost, progress);
      if (progress.ePhase != plat::HttpPhase::Done && progress.ePhase != plat::HttpPhase::Failed)
        pClient->Wait(50);
    } while (progress.ePhase != plat::HttpPhase::Done && progress.ePhase != plat::HttpPhase::Failed);
    if (progress.ePhase != plat::HttpPhase::Done || progress.nBytesReceived != kReplyBytes)
      state.SkipWithError("plain transfer failed");
    pClient->Cancel(nPost);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kReplyBytes));
}
BENCHMARK(BM_PlainTransfer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// The same reply as an update archive request: flags 15, one try, the worker stepping every 50 ms at most.
void BM_ServerPostTransfer(benchmark::State& state) {
  Server();
  CKivServerPost service;
  if (!service.Init()) {
    state.SkipWithError("service did not start");
    return;
  }
  std::vector<char> reply(kReplyBytes + 32);
  double fLongestPollMs = 0;
  for (auto _ : state) {
    CKivServerPostTracker* pTracker = nullptr;
    CKivServerPost::PostString(&service, kHost, "/Vellacor_Update1.rez", 15, reply.data(),
                               static_cast<uint32_t>(reply.size()), &pTracker, 6000, 1, 10, "foo");
    // The game polls from its frame loop: the longest poll shows whether the worker kept the caller waiting.
    for (;;) {
      const auto pollStart = std::chrono::steady_clock::now();
      const int32_t nState = CKivServerPost::GetTrackerState(&service, pTracker);
      fLongestPollMs =
          std::max(fLongestPollMs,
                   std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pollStart).count());
      if (nState >= kKivTrackerSucceeded)
        break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (CKivServerPost::GetTrackerState(&service, pTracker) != kKivTrackerSucceeded ||
        CKivServerPost::GetTrackerBytesRead(&service, pTracker) != kReplyBytes)
      state.SkipWithError("server post failed");
    CKivServerPost::ReleaseTracker(&service, pTracker);
    // The next request reuses this tracker and its buffer, as a client fetching archives one by one does.
    while (service.CountActiveTrackers() > 0)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kReplyBytes));
  state.counters["longest_poll_ms"] = fLongestPollMs;
  service.Term();
}
BENCHMARK(BM_ServerPostTransfer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

}  // namespace
