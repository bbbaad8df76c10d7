// The null network: every request fails on the next poll, as with no connection.
#pragma once

#include <map>
#include <memory>

#include "platform/net/HttpClient.h"

namespace plat {

class NullHttpClient final : public HttpClient {
public:
  const char* GetName() const override { return "null"; }
  uint32_t PostAsync(const HttpRequest& request, HttpCallback callback) override;
  void Poll() override;
  void Cancel(uint32_t nRequest) override { m_Pending.erase(nRequest); }

  static std::unique_ptr<HttpClient> Create() { return std::make_unique<NullHttpClient>(); }

private:
  uint32_t m_nNextId = 1;
  std::map<uint32_t, HttpCallback> m_Pending;
};

}  // namespace plat
