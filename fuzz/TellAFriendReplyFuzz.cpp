// The tell-a-friend check reply to the send host, over any reply bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "online/KivTellAFriend.h"
#include "online/OnlineSettings.h"
#include "platform/net/HttpClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  // The allowed hosts are given as one comma-separated list; any host the check hands back must
  // fall within it.
  constexpr std::string_view kAllowed = "send.vellacor.test, tellafriend.vellacor.invalid";
  const std::string_view sReply(reinterpret_cast<const char*>(pData), nSize);
  std::string sHost;
  const bool bFound = GetTellAFriendSendHost(sReply, kAllowed, sHost);
  // A refused reply must leave the host empty, so no partial host can reach a caller.
  if (!bFound && !sHost.empty())
    std::abort();
  // An accepted reply must start with the check-OK marker, and its host must be a bare host name
  // within the allowed list.
  if (bFound && (sReply.substr(0, std::strlen(kTellAFriendCheckOk)) != kTellAFriendCheckOk ||
                 !plat::IsBareHostName(sHost) || !IsHostWithin(sHost, kAllowed)))
    std::abort();
  return 0;
}
