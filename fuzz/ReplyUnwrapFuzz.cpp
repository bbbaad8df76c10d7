// Server replies of any bytes unwrap without faults, and what either form accepts wraps back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "online/KivServerPostEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  const std::string reply(reinterpret_cast<const char*>(pData), nSize);

  // kivenc1: a zero-terminated reply into a buffer sized from the input.
  const size_t nReplySize = nSize / 2 + 1;
  std::vector<char> text(nReplySize);
  if (UnwrapReplyKivenc1(nReplySize, reply.c_str(), text.data())) {
    const size_t nText = strnlen(text.data(), nReplySize);
    if (nText == nReplySize)
      std::abort();  // an accepted reply is always terminated inside the buffer
    if (nText > 0) {
      std::vector<char> wrapped(2 * nText + kKivWrapExtra);
      if (!WrapBodyKivenc1(wrapped.size(), wrapped.data(), text.data()))
        std::abort();
      std::vector<char> again(nText + 1);
      if (!UnwrapReplyKivenc1(again.size(), wrapped.data(), again.data()) ||
          std::strcmp(again.data(), text.data()) != 0)
        std::abort();
    }
  } else if (strnlen(text.data(), nReplySize) >= nReplySize) {
    std::abort();  // a refused reply is handed back cut and terminated
  }

  // simpbin: the bytes as they came, no terminator, into a buffer just big enough.
  std::vector<uint8_t> bytes(nSize > 0 ? nSize : 1);
  size_t nDecoded = 0;
  if (UnwrapReplySimpbin(bytes.data(), nSize, reply.data(), nSize, &nDecoded) && nDecoded > 0) {
    std::vector<uint8_t> wrapped(nDecoded + kKivWrapExtra);
    const int32_t nLength = WrapBodySimpbin(wrapped.data(), bytes.data(), static_cast<int32_t>(nDecoded));
    std::vector<uint8_t> again(nDecoded);
    size_t nAgain = 0;
    if (nLength <= 0 ||
        !UnwrapReplySimpbin(again.data(), again.size(), reinterpret_cast<const char*>(wrapped.data()),
                            static_cast<size_t>(nLength), &nAgain) ||
        nAgain != nDecoded || std::memcmp(again.data(), bytes.data(), nDecoded) != 0)
      std::abort();
  }
  return 0;
}
