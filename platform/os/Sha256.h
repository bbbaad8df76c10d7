// SHA-256 digests of byte blocks, for checking downloaded files against their published digest.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// The digest of the bytes as 64 lower-case hex digits; "" when the digest could not be made.
std::string Sha256Hex(const void* pData, size_t nLength);

// True when sHex (either case) is the digest of the bytes.
bool Sha256Matches(const void* pData, size_t nLength, std::string_view sHex);

}  // namespace plat
