// SHA-256 through libcrypto's digest interface.
#include "platform/os/Sha256.h"

#include <openssl/evp.h>

#include <cctype>

namespace plat {

std::string Sha256Hex(const void* pData, size_t nLength) {
  if (pData == nullptr && nLength != 0)
    return {};
  unsigned char aDigest[EVP_MAX_MD_SIZE];
  unsigned int nDigest = 0;
  static const unsigned char kNothing = 0;
  if (EVP_Digest(pData != nullptr ? pData : &kNothing, nLength, aDigest, &nDigest, EVP_sha256(), nullptr) != 1 ||
      nDigest != 32)
    return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string sHex;
  sHex.reserve(64);
  for (unsigned int i = 0; i < nDigest; ++i) {
    sHex.push_back(kHex[aDigest[i] >> 4]);
    sHex.push_back(kHex[aDigest[i] & 0x0F]);
  }
  return sHex;
}

bool Sha256Matches(const void* pData, size_t nLength, std::string_view sHex) {
  if (sHex.size() != 64)
    return false;
  const std::string sDigest = Sha256Hex(pData, nLength);
  if (sDigest.size() != 64)
    return false;
  for (size_t i = 0; i < 64; ++i)
    if (std::tolower(static_cast<unsigned char>(sHex[i])) != sDigest[i])
      return false;
  return true;
}

}  // namespace plat
