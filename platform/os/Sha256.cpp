// SHA-256 through libcrypto's digest interface.
#include "platform/os/Sha256.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace plat {

// Hashes the whole block in one call. A null pointer with a nonzero length is refused with "". A
// null pointer with length 0 is hashed as empty input.
std::string Sha256Hex(const void* pData, size_t nLength) {
  if (pData == nullptr && nLength != 0)
    return {};
  unsigned char aDigest[EVP_MAX_MD_SIZE];
  unsigned int nDigest = 0;
  // EVP_Digest is given a real address even for empty input. With nLength 0 no byte is read from
  // it, so the result is the digest of nothing.
  static const unsigned char kNothing = 0;
  // Anything but 32 bytes is refused, so every non-empty answer has exactly 64 digits, as
  // Sha256Matches relies on.
  if (EVP_Digest(pData != nullptr ? pData : &kNothing, nLength, aDigest, &nDigest, EVP_sha256(), nullptr) != 1 ||
      nDigest != 32)
    return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string sHex;
  sHex.reserve(64);
  for (unsigned int i = 0; i < nDigest; ++i) {
    // Each byte gives two digits, high nibble first: 0x3A gives "3a".
    sHex.push_back(kHex[aDigest[i] >> 4]);
    sHex.push_back(kHex[aDigest[i] & 0x0F]);
  }
  return sHex;
}

namespace {

std::string ToHex(const unsigned char* pDigest, unsigned int nDigest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string sHex;
  sHex.reserve(2 * nDigest);
  for (unsigned int i = 0; i < nDigest; ++i) {
    sHex.push_back(kHex[pDigest[i] >> 4]);
    sHex.push_back(kHex[pDigest[i] & 0x0F]);
  }
  return sHex;
}

// Ends a SHA-256 digest into 64 hex digits.
bool FinalHex(EVP_MD_CTX* pCtx, std::string& sHex) {
  unsigned char aDigest[EVP_MAX_MD_SIZE];
  unsigned int nDigest = 0;
  if (EVP_DigestFinal_ex(pCtx, aDigest, &nDigest) != 1 || nDigest != 32)
    return false;
  sHex = ToHex(aDigest, nDigest);
  return true;
}

}  // namespace

bool Sha256HexInPieces(const void* pData, size_t nLength, std::string& sHex, bool (*pfnGoOn)(void*), void* pContext) {
  static constexpr size_t kPiece = 1024 * 1024;
  // Cleared first so that every false return below leaves sHex empty.
  sHex.clear();
  if (pData == nullptr && nLength != 0)
    return false;
  // The unique_ptr frees the context on each early return.
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> pCtx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!pCtx || EVP_DigestInit_ex(pCtx.get(), EVP_sha256(), nullptr) != 1)
    return false;
  const auto* pBytes = static_cast<const unsigned char*>(pData);
  // A 2.5 MiB block is fed as 1 MiB, 1 MiB and 0.5 MiB, with pfnGoOn asked three times. For an
  // empty block the loop never runs and pfnGoOn is never asked.
  for (size_t nDone = 0; nDone < nLength;) {
    if (pfnGoOn != nullptr && !pfnGoOn(pContext))
      return false;
    const size_t nPiece = std::min(kPiece, nLength - nDone);
    if (EVP_DigestUpdate(pCtx.get(), pBytes + nDone, nPiece) != 1)
      return false;
    nDone += nPiece;
  }
  return FinalHex(pCtx.get(), sHex);
}

bool Sha256HexOfFile(const std::string& sPath, std::string& sHex, uint64_t& nSize, bool (*pfnGoOn)(void*),
                     void* pContext, FileIdentity* pIdentity) {
  static constexpr size_t kPiece = 1024 * 1024;
  sHex.clear();
  nSize = 0;
  if (pIdentity != nullptr)
    *pIdentity = FileIdentity{};
  FileIdentity before;
  // The identity taken at open is kept to be compared with the one after reading.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> pFile(OpenRegularFile(sPath, before), &std::fclose);
  if (!pFile)
    return false;
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> pCtx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!pCtx || EVP_DigestInit_ex(pCtx.get(), EVP_sha256(), nullptr) != 1)
    return false;
  std::unique_ptr<unsigned char[]> pBuffer(new unsigned char[kPiece]);
  for (;;) {
    if (pfnGoOn != nullptr && !pfnGoOn(pContext))
      return false;
    const size_t nRead = std::fread(pBuffer.get(), 1, kPiece, pFile.get());
    if (nRead > 0 && EVP_DigestUpdate(pCtx.get(), pBuffer.get(), nRead) != 1)
      return false;
    nSize += nRead;
    // A short read ends the loop, whether at end of file or on an error (ferror tells them apart
    // below). A file of exactly 2 MiB takes a third read that returns 0.
    if (nRead < kPiece)
      break;
  }
  if (std::ferror(pFile.get()))
    return false;
  // A file written to while it was read has no one digest: it is taken as unreadable.
  FileIdentity after;
  // Besides an unchanged identity, the bytes actually counted must equal the size the file reports
  // now.
  if (!GetFileIdentity(pFile.get(), after) || after != before || after.nSize != nSize)
    return false;
  if (!FinalHex(pCtx.get(), sHex))
    return false;
  // Filled only on success; it was reset at the start, so a failure leaves it default.
  if (pIdentity != nullptr)
    *pIdentity = after;
  return true;
}

bool Sha256Matches(const void* pData, size_t nLength, std::string_view sHex) {
  // A digest of the wrong length is refused before any hashing.
  if (sHex.size() != 64)
    return false;
  const std::string sDigest = Sha256Hex(pData, nLength);
  if (sDigest.size() != 64)
    return false;
  // Only the caller's digit is lowered: sDigest is lower case already.
  for (size_t i = 0; i < 64; ++i)
    if (std::tolower(static_cast<unsigned char>(sHex[i])) != sDigest[i])
      return false;
  return true;
}

}  // namespace plat
