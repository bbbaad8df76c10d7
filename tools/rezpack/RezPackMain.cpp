// rezpack: packs a folder tree into a resource archive, or lists an archive's tree.
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "Src/core/KivLog.h"
#include "platform/os/Clock.h"
#include "platform/os/FileIo.h"
#include "platform/os/Terminal.h"
#include "tools/rezpack/RezWriter.h"

namespace {

// Archive positions are 32-bit, so no readable archive can be larger than this; the limit only
// bounds the read.
constexpr size_t kMaxListedArchive = std::numeric_limits<uint32_t>::max();

// Every command-line mistake returns 2, while read, pack and write failures return 1.
int Usage() {
  plat::TerminalPrintf(
      "usage: rezpack [--title TEXT] [--time SECONDS] FOLDER OUT.rez\n"
      "       rezpack --list ARCHIVE.rez\n");
  return 2;
}

int List(const std::string& sPath) {
  std::string sBytes;
  if (plat::ReadWholeFile(sPath, kMaxListedArchive, sBytes) != plat::ReadResult::Ok) {
    plat::TerminalPrintf("rezpack: cannot read \"%s\"\n", Kiv_EscapeLogText(sPath).c_str());
    return 1;
  }
  std::string sText;
  // The listing is printed even when ListArchive fails, so the tree read so far appears above the
  // damage message.
  const bool bOk = rezpack::ListArchive(sBytes, sText);
  std::fputs(sText.c_str(), stdout);
  if (!bOk) {
    plat::TerminalPrintf("rezpack: \"%s\" is damaged\n", Kiv_EscapeLogText(sPath).c_str());
    return 1;
  }
  return 0;
}

// Accepts only a whole decimal string that fits 32 bits: "86400" gives 86400, but "", "12x" and
// "4294967296" are rejected. An empty string is caught because pEnd stays at psz.
bool ParseSeconds(const char* psz, uint32_t& nOut) {
  char* pEnd = nullptr;
  const unsigned long long n = std::strtoull(psz, &pEnd, 10);
  if (pEnd == psz || *pEnd != '\0' || n > std::numeric_limits<uint32_t>::max())
    return false;
  nOut = uint32_t(n);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--list")
    return List(argv[2]);

  rezpack::CRezWriter writer;
  // Default stamp: the wall clock's 100 ns count divided by 10,000,000 gives seconds, then
  // kEpochDelta1601Seconds is subtracted and the result is cut to 32 bits. A --time value replaces
  // it.
  uint32_t nTime = uint32_t(plat::GetWallTime100ns() / 10000000ULL - plat::kEpochDelta1601Seconds);
  bool bTimeGiven = false;
  std::string sTitle;
  int nArg = 1;
  // Options come in pairs starting with "--", and each needs a value after it. A trailing option
  // with no value drops out of the loop and then fails the count check below, which requires
  // exactly FOLDER and OUT to remain.
  for (; nArg + 1 < argc && argv[nArg][0] == '-' && argv[nArg][1] == '-'; nArg += 2) {
    const std::string_view sOption(argv[nArg]);
    if (sOption == "--title") {
      sTitle = argv[nArg + 1];
    } else if (sOption == "--time") {
      if (!ParseSeconds(argv[nArg + 1], nTime))
        return Usage();
      bTimeGiven = true;
    } else {
      return Usage();
    }
  }
  if (argc - nArg != 2)
    return Usage();
  writer.SetTitle(sTitle);
  writer.SetTime(nTime);

  std::string sError;
  // A time given stands for every file too, so that a build packs the same archive wherever and whenever it runs.
  // The reasons quote paths and names as they are on disk.
  if (!rezpack::PackFolder(argv[nArg], writer, sError, bTimeGiven ? &nTime : nullptr)) {
    plat::TerminalPrintf("rezpack: %s\n", Kiv_EscapeLogText(sError).c_str());
    return 1;
  }
  if (!writer.WriteToFile(argv[nArg + 1])) {
    plat::TerminalPrintf("rezpack: %s\n", Kiv_EscapeLogText(writer.GetError()).c_str());
    return 1;
  }
  std::printf("rezpack: %zu items written to %s\n", writer.GetItemCount(), Kiv_EscapeLogText(argv[nArg + 1]).c_str());
  return 0;
}
