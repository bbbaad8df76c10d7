// The process-wide connection rules shared by every network back end.
#include <arpa/inet.h>
#include <strings.h>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <string>

#include "platform/net/HttpClient.h"

namespace plat {
namespace {

// Guards every read and write of the override map; the loopback-only flag is an atomic and needs
// no lock.
std::mutex g_OverrideLock;
// A function-local static is built on first use, so a call made during another file's static
// initialisation still finds the map.
std::map<std::string, uint16_t>& Overrides() {
  static std::map<std::string, uint16_t> s_Overrides;
  return s_Overrides;
}
std::atomic<bool> g_bLoopbackOnly{false};

// Every key is stored and looked up through this, so "Example.COM." and "example.com" name the
// same entry.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  // A trailing dot names the same host.
  if (!out.empty() && out.back() == '.')
    out.pop_back();
  return out;
}

}  // namespace

void SetConnectOverride(std::string_view sHost, uint16_t nPort) {
  std::lock_guard<std::mutex> lock(g_OverrideLock);
  Overrides()[Lower(sHost)] = nPort;
}

void ClearConnectOverride(std::string_view sHost) {
  std::lock_guard<std::mutex> lock(g_OverrideLock);
  Overrides().erase(Lower(sHost));
}

void ClearConnectOverrides() {
  std::lock_guard<std::mutex> lock(g_OverrideLock);
  Overrides().clear();
}

std::optional<uint16_t> FindConnectOverride(std::string_view sHost) {
  std::lock_guard<std::mutex> lock(g_OverrideLock);
  const auto& overrides = Overrides();
  // A host's own entry wins; "*" is consulted only when the host has none.
  auto it = overrides.find(Lower(sHost));
  if (it == overrides.end())
    it = overrides.find("*");
  if (it == overrides.end())
    return std::nullopt;
  return it->second;
}

std::optional<uint16_t> FindConnectOverride(std::string_view sHost, uint16_t nPort) {
  {
    std::lock_guard<std::mutex> lock(g_OverrideLock);
    const auto& overrides = Overrides();
    // Example: "API.example.com" and port 443 look up "api.example.com:443".
    const auto it = overrides.find(Lower(sHost) + ":" + std::to_string(nPort));
    if (it != overrides.end())
      return it->second;
  }
  return FindConnectOverride(sHost);
}

void SetLoopbackOnly(bool bOnly) {
  g_bLoopbackOnly.store(bOnly);
}
bool IsLoopbackOnly() {
  return g_bLoopbackOnly.load();
}

bool IsLoopbackHost(std::string_view sHost) {
  const std::string sLower = Lower(sHost);
  if (sLower == "localhost")
    return true;
  in_addr v4{};
  if (inet_pton(AF_INET, sLower.c_str(), &v4) == 1)
    return (ntohl(v4.s_addr) >> 24) == 127;
  std::string sV6 = sLower;
  // Strips the brackets of the URL form, so "[::1]" is tested as "::1".
  if (sV6.size() >= 2 && sV6.front() == '[' && sV6.back() == ']')
    sV6 = sV6.substr(1, sV6.size() - 2);
  in6_addr v6{};
  return inet_pton(AF_INET6, sV6.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool IsInvalidDomainHost(std::string_view sHost) {
  const std::string sLower = Lower(sHost);
  constexpr std::string_view kSuffix = ".invalid";
  return sLower == "invalid" || (sLower.size() > kSuffix.size() &&
                                 sLower.compare(sLower.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0);
}

// Unlike the others, this tests the text as given: no lowering and no trailing-dot removal.
bool IsBareHostName(std::string_view sHost) {
  if (sHost.empty() || sHost.size() > 253)
    return false;
  return std::all_of(sHost.begin(), sHost.end(), [](char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    return std::isalnum(c) || c == '.' || c == '-' || c == '_';
  });
}

}  // namespace plat
