// The null network.
#include "platform/net/null/NullHttpClient.h"

namespace plat {

uint32_t NullHttpClient::PostAsync(const HttpRequest& request, HttpCallback callback) {
  const uint32_t nId = m_nNextId++;
  if (m_nNextId == 0)
    m_nNextId = 1;
  m_Pending.emplace(nId, std::move(callback));
  return nId;
}

void NullHttpClient::Poll() {
  std::map<uint32_t, HttpCallback> pending;
  pending.swap(m_Pending);  // a callback may start a new request
  HttpResult result;
  result.sError = "no network";
  for (auto& [nId, callback] : pending) {
    if (callback)
      callback(result);
  }
}

}  // namespace plat
