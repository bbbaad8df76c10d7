// Asynchronous HTTP POST requests with status callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

struct HttpRequest {
  std::string sUrl;
  std::string sBody;  // form-encoded
  std::vector<std::pair<std::string, std::string>> headers;
};

struct HttpResult {
  bool bOk = false;        // a reply arrived
  int nStatusCode = 0;     // HTTP status, 0 when no reply
  std::string sBody;
  std::string sError;      // why it failed, for the log
};

using HttpCallback = std::function<void(const HttpResult&)>;

class HttpClient {
public:
  virtual ~HttpClient() = default;
  virtual const char* GetName() const = 0;
  // Starts a request; the callback runs from Poll on the caller's thread. Answers a request id (never 0).
  virtual uint32_t PostAsync(const HttpRequest& request, HttpCallback callback) = 0;
  // Advances transfers and delivers finished results.
  virtual void Poll() = 0;
  // Drops a request; its callback is not called.
  virtual void Cancel(uint32_t nRequest) = 0;
};

inline constexpr const char* kNetBackendEnv = "VELLACOR_NET";

std::unique_ptr<HttpClient> CreateHttpClient(const char* pszName);

}  // namespace plat
