// Command lines of any bytes go through the start-up's switches and the window fitting without faults, and
// the fitted window never leaves the work area.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Src/core/KivParser.h"
#include "Src/core/KivString.h"
#include "Src/runtime/KivStartup.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static auto s_pSystem = plat::CreateWindowSystem("null");
  plat::SetActiveWindowSystem(s_pSystem.get());
  g_sIniFile[0] = '\0';
  const std::string sLine(reinterpret_cast<const char*>(pData), nSize);
  CKivParserToKivCollectionList parser;
  const CKivCollectionList* pTokens = ParseCommandLine(&parser, sLine.c_str());
  HasCrudeKimsSwitch(pTokens);
  CKivString sValue;
  GetCmdLineSwitchValue("RESOLUTION", pTokens, &sValue);
  int32_t nW = 0;
  int32_t nH = 0;
  FitWindowSize(&nW, &nH, pTokens);
  plat::Rect work;
  s_pSystem->GetWorkArea(work);
  if (nW > work.Width() || nH > work.Height())
    std::abort();
  return 0;
}
