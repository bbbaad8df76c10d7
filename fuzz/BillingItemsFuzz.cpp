// The purchased-items list: hexadecimal text decoded, then read as JSON, over any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "online/KivBillingWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  const std::string_view sInput(reinterpret_cast<const char*>(pData), nSize);
  // The decoded text is capped at kBillingJsonSize bytes.
  const std::string sDecoded = HexTextToBytes(sInput, kBillingJsonSize);
  if (sDecoded.size() > kBillingJsonSize)
    std::abort();
  // Both the decoded text and the raw input are parsed as JSON, and no parsed item identifier may
  // exceed kBillingItemIdMax bytes.
  for (const std::string_view sJson : {std::string_view(sDecoded), sInput})
    for (const CBillingPurchasedEntry& entry : ParsePurchasedItemsJson(sJson))
      if (entry.sItemId.size() > kBillingItemIdMax)
        std::abort();
  return 0;
}
