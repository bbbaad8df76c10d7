// The null network: every request fails on the next poll or step, as with no connection.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "platform/net/HttpClient.h"

namespace plat {

// Callbacks are called only from Poll and post progress changes only in Step, so results reach
// whoever drives those two calls.
class NullHttpClient final : public HttpClient {
public:
  const char* GetName() const override { return "null"; }
  uint32_t PostAsync(const HttpRequest& request, HttpCallback callback) override;
  void Poll() override;
  void Cancel(uint32_t nRequest) override;

  uint32_t StartPost(const HttpPostSpec& spec) override;
  void Step() override;
  bool GetProgress(uint32_t nPost, HttpProgress& progress) const override;
  void Wait(uint32_t nMaxMs) override;
  void Wakeup() override;

  static std::unique_ptr<HttpClient> Create() { return std::make_unique<NullHttpClient>(); }

private:
  uint32_t NextId();

  uint32_t m_nNextId = 1;
  // Callbacks waiting for the next Poll, by request id.
  std::map<uint32_t, HttpCallback> m_Pending;
  // Progress of each started post, kept until Cancel.
  std::map<uint32_t, HttpProgress> m_Posts;
  // Guards m_bWoken; together with m_Wake it is used only by Wait and Wakeup.
  std::mutex m_WakeLock;
  std::condition_variable m_Wake;
  bool m_bWoken = false;
};

}  // namespace plat
