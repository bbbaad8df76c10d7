// The digest kept beside an update archive, over any bytes: read from its file as the start-up reads it, and
// parsed on its own.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzScratchFiles.h"
#include "online/UpdateWorker.h"

namespace {

// A parsed digest is always 64 lower-case hex digits.
void CheckDigest(const std::string& sHex) {
  if (sHex.size() != 64)
    std::abort();
  for (char ch : sHex)
    if (!std::isxdigit(static_cast<unsigned char>(ch)) || std::isupper(static_cast<unsigned char>(ch)))
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static const std::string s_sFolder = fuzzsupport::MakeScratchFolder("update-digest");
  const std::string sBytes(reinterpret_cast<const char*>(pData), nSize);
  std::string sHex;
  const bool bParsed = ParseArchiveDigest(sBytes, sHex);
  if (bParsed)
    CheckDigest(sHex);
  else if (!sHex.empty())
    std::abort();
  if (s_sFolder.empty())
    return 0;
  const std::string sArchive = s_sFolder + "Vellacor_Update1.rez";
  if (!fuzzsupport::WriteInput(sArchive + kUpdateDigestSuffix, sBytes))
    return 0;
  std::string sRead;
  const bool bRead = ReadArchiveDigest(sArchive, sRead);
  // The file reads as its bytes parse, except that a file past the limit is never read.
  if (bRead != (bParsed && nSize <= kUpdateDigestFileMax) || (bRead && sRead != sHex))
    std::abort();
  return 0;
}
