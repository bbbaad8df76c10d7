// Ini text of any bytes parses, looks up and rewrites without faults, and rewriting is stable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/os/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  const std::string_view text(reinterpret_cast<const char*>(pData), nSize);
  plat::IniDocument doc;
  doc.Parse(text);
  for (const std::string& sSection : doc.GetSectionNames()) {
    for (const std::string& sKey : doc.GetKeyNames(sSection))
      (void)doc.GetValue(sSection, sKey);
  }
  doc.SetValue("Display", "Width", "1024");
  const std::string sOnce = doc.Serialize();
  plat::IniDocument again;
  again.Parse(sOnce);
  if (again.Serialize() != sOnce)
    std::abort();
  return 0;
}
