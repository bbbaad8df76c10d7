// The table of network back ends, preferred first.
#include "platform/Backend.h"
#include "platform/net/HttpClient.h"
#include "platform/net/curl/CurlHttpClient.h"
#include "platform/net/null/NullHttpClient.h"

namespace plat {
namespace {
const BackendEntry<HttpClient> kBackends[] = {
    {"curl", &CurlHttpClient::Create},
    {"null", &NullHttpClient::Create},
};
}

std::unique_ptr<HttpClient> CreateHttpClient(const char* pszName) {
  return CreateBackend<HttpClient>(kBackends, pszName, kNetBackendEnv);
}

}  // namespace plat
