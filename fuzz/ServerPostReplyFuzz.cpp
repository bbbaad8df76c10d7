// The server post's reply check and copy over any reply bytes, any flags and small caller buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "online/KivServerPost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 2)
    return 0;
  const int32_t nFlags = pData[0] & 0x3F;
  const uint32_t nCallerSize = pData[1] & 0x3F;
  // A finished try's buffer: the reply bytes and the zero the post always adds.
  const uint32_t nReplyLength = static_cast<uint32_t>(nSize - 2);
  std::vector<char> tryBuffer(pData + 2, pData + nSize);
  tryBuffer.push_back('\0');
  // Exactly the caller's size on the heap, so the sanitizer sees any write past it.
  std::unique_ptr<char[]> pCaller(nCallerSize > 0 ? new char[nCallerSize] : nullptr);
  if (pCaller)
    std::memset(pCaller.get(), '#', nCallerSize);
  const KivReplyCheck eCheck = KivCheckServerReply(nFlags, tryBuffer.data(), nReplyLength, pCaller.get(), nCallerSize);
  if (eCheck == KivReplyCheck::Accepted && pCaller && (nFlags & kKivPostSimpbin) == 0 &&
      std::memchr(pCaller.get(), '\0', nCallerSize) == nullptr)
    std::abort();  // text replies reach the caller terminated
  return 0;
}
