// The null network.
#include "platform/net/null/NullHttpClient.h"

#include <chrono>

namespace plat {

// Returns the current counter and then advances it, skipping 0 on wrap-around: after 4294967295
// the counter becomes 0 and is reset to 1, so 0 is never handed out as an id.
uint32_t NullHttpClient::NextId() {
  const uint32_t nId = m_nNextId++;
  if (m_nNextId == 0)
    m_nNextId = 1;
  return nId;
}

uint32_t NullHttpClient::PostAsync(const HttpRequest& request, HttpCallback callback) {
  const uint32_t nId = NextId();
  m_Pending.emplace(nId, std::move(callback));
  return nId;
}

void NullHttpClient::Poll() {
  std::map<uint32_t, HttpCallback> pending;
  // A request that a callback posts lands in the fresh m_Pending, so it is answered on the next
  // Poll, not in this loop.
  pending.swap(m_Pending);  // a callback may start a new request
  HttpResult result;
  result.sError = "no network";
  for (auto& [nId, callback] : pending) {
    if (callback)
      callback(result);
  }
}

// PostAsync and StartPost share one counter, so an id sits in at most one of the two maps; an
// unknown id changes nothing.
void NullHttpClient::Cancel(uint32_t nRequest) {
  m_Pending.erase(nRequest);
  m_Posts.erase(nRequest);
}

uint32_t NullHttpClient::StartPost(const HttpPostSpec& spec) {
  const uint32_t nId = NextId();
  m_Posts.emplace(nId, HttpProgress{});
  return nId;
}

// Posts are only marked failed, never removed: GetProgress keeps reporting the failure until
// Cancel. A post started after this Step shows default progress until the next Step.
void NullHttpClient::Step() {
  for (auto& [nId, progress] : m_Posts) {
    if (progress.ePhase != HttpPhase::Failed) {
      progress.ePhase = HttpPhase::Failed;
      progress.eFailure = HttpFailure::Connect;
      progress.sError = "no network";
    }
  }
}

bool NullHttpClient::GetProgress(uint32_t nPost, HttpProgress& progress) const {
  auto it = m_Posts.find(nPost);
  if (it == m_Posts.end())
    return false;
  progress = it->second;
  return true;
}

void NullHttpClient::Wait(uint32_t nMaxMs) {
  std::unique_lock<std::mutex> lock(m_WakeLock);
  // Returns on a Wakeup or after nMaxMs. The flag is cleared afterwards, so a Wakeup that came
  // before Wait makes this Wait return at once, and several Wakeups count as one.
  m_Wake.wait_for(lock, std::chrono::milliseconds(nMaxMs), [this] { return m_bWoken; });
  m_bWoken = false;
}

void NullHttpClient::Wakeup() {
  {
    // The flag is set under the lock so a Wait between its predicate check and its sleep cannot
    // miss it.
    std::lock_guard<std::mutex> lock(m_WakeLock);
    m_bWoken = true;
  }
  m_Wake.notify_all();
}

}  // namespace plat
