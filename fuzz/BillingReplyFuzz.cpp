// The payment service's replies: reply values, the payment URL and the status, over any reply bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "online/KivBillingWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  const std::string sReply(reinterpret_cast<const char*>(pData), nSize);
  for (const char* pszKey : {"retval", "serverurl", "serverpath", "status", "userid", "kivid", "numitems"}) {
    std::string sValue;
    if (GetReplyValue(pszKey, sValue, sReply.c_str(), sReply.size(), 128) && sValue.size() > 127)
      std::abort();
  }
  std::string sUrl;
  if (GetPaymentUrl(sReply, sUrl) && (sUrl.size() > 511 || sUrl.rfind("http", 0) != 0))
    std::abort();
  return 0;
}
