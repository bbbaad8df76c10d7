// SHA-256 digests of byte blocks, for checking downloaded files against their published digest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/FileIdentity.h"

namespace plat {

// The digest of the bytes as 64 lower-case hex digits; "" when the digest could not be made.
std::string Sha256Hex(const void* pData, size_t nLength);

// The digest of a file's bytes, read in pieces of at most 1 MiB (never the whole file at once), and its size;
// false when it is no regular file, cannot be opened or read, changed while it was read, or pfnGoOn (asked before
// each piece, may be null) says stop. pIdentity (may be null) gets the identity of the file whose bytes were read,
// so that a later open can tell it holds those bytes still.
bool Sha256HexOfFile(const std::string& sPath, std::string& sHex, uint64_t& nSize, bool (*pfnGoOn)(void*) = nullptr,
                     void* pContext = nullptr, FileIdentity* pIdentity = nullptr);

// The digest of the bytes taken in pieces of at most 1 MiB, pfnGoOn (may be null) asked before each; false, with
// sHex empty, when it says stop or the digest could not be made.
bool Sha256HexInPieces(const void* pData, size_t nLength, std::string& sHex, bool (*pfnGoOn)(void*) = nullptr,
                       void* pContext = nullptr);

// True when sHex (either case) is the digest of the bytes.
bool Sha256Matches(const void* pData, size_t nLength, std::string_view sHex);

}  // namespace plat
