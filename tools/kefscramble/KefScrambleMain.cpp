// kefscramble: enciphers an info file into the scrambled letter form that enciphered info items and resources
// hold (read back by the info loader).
#include <cstdint>
#include <cstdio>
#include <string>

#include "Src/core/KivLog.h"
#include "Src/core/KivScrambler.h"
#include "platform/os/FileIo.h"
#include "platform/os/Terminal.h"

namespace {
// Info files compiled into the program are small; anything larger is a mistake.
constexpr size_t kMaxInfoBytes = 1u << 20;
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    plat::TerminalPrintf("usage: kefscramble IN.kif OUT.kef\n");
    return 2;
  }
  std::string sPlain;
  if (plat::ReadWholeFile(argv[1], kMaxInfoBytes, sPlain) != plat::ReadResult::Ok || sPlain.empty()) {
    plat::TerminalPrintf("kefscramble: cannot read \"%s\"\n", Kiv_EscapeLogText(argv[1]).c_str());
    return 1;
  }
  std::string sOut(sPlain.size() * 2 + 8, '\0');
  if (!ScrambleToText(reinterpret_cast<const uint8_t*>(sPlain.data()), static_cast<int32_t>(sPlain.size()), sOut.data(),
                      static_cast<int32_t>(sOut.size()))) {
    plat::TerminalPrintf("kefscramble: cannot encipher \"%s\"\n", Kiv_EscapeLogText(argv[1]).c_str());
    return 1;
  }
  sOut.resize(sOut.find('\0'));
  if (!plat::WriteFileAtomically(argv[2], sOut)) {
    plat::TerminalPrintf("kefscramble: cannot write \"%s\"\n", Kiv_EscapeLogText(argv[2]).c_str());
    return 1;
  }
  return 0;
}
