// The libcurl network: polled posts on one multi handle per client.
#pragma once

#include <map>
#include <memory>

#include "platform/net/HttpClient.h"

namespace plat {

struct CurlApi;

class CurlHttpClient final : public HttpClient {
public:
  // The libcurl opened when the first client is made.
  static constexpr const char* kLibrary = "libcurl.so.4";

  CurlHttpClient();
  // A client on the libcurl at pszLibrary. When it cannot be opened (logged once) every post fails at once
  // with "libcurl not available".
  explicit CurlHttpClient(const char* pszLibrary);
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  const char* GetName() const override { return "curl"; }
  uint32_t PostAsync(const HttpRequest& request, HttpCallback callback) override;
  void Poll() override;
  void Cancel(uint32_t nRequest) override;

  uint32_t StartPost(const HttpPostSpec& spec) override;
  void Step() override;
  bool GetProgress(uint32_t nPost, HttpProgress& progress) const override;
  void Wait(uint32_t nMaxMs) override;
  void Wakeup() override;

  static std::unique_ptr<HttpClient> Create();
  // nullptr when the library cannot be opened: the game then runs without the network.
  static std::unique_ptr<HttpClient> CreateWith(const char* pszLibrary);

  struct Transfer;

private:
  uint32_t NextId();
  void Finish(Transfer& transfer, int nCurlCode);

  const CurlApi* m_pApi = nullptr;
  void* m_pMulti = nullptr;  // CURLM*
  uint32_t m_nNextId = 1;
  std::map<uint32_t, std::unique_ptr<Transfer>> m_Transfers;
};

}  // namespace plat
