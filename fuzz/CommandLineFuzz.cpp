// Command lines of any bytes go through the game manager's track and mode switches and the developer switch
// without faults; the mode flag only ever clears.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Src/core/KivParser.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/PlayRun.h"
#include "game/play/GameMgrBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  // The program hands the manager a terminated line; an embedded NUL ends it there.
  const std::string sLine(reinterpret_cast<const char*>(pData), nSize);
  g_Track = 1;
  g_bModeFlag = false;
  ParseCommandLineTrackMode(sLine.c_str());
  if (g_bModeFlag)
    std::abort();
  g_bModeFlag = true;
  ParseCommandLineTrackMode(sLine.c_str());
  CKivParserToKivCollectionList parser;
  HasCmdLineSwitch(ParseCommandLine(&parser, sLine.c_str()), "DEVMODE");
  return 0;
}
