// Fuzz harness: atlas descriptions, master XML and element files in XML or binary KAT form.
#include <cstddef>
#include <cstdint>

#include "Src/graphics/KivImageAtlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > kKivAtlasMaxDescriptionSize)
    return 0;
  const auto nBytes = static_cast<uint32_t>(nSize);
  CKivImageAtlasElem elem;
  elem.Read(pData, nBytes);
  CKivImageAtlasMaster master(nullptr);
  master.ReadXml(reinterpret_cast<const char*>(pData), nBytes);
  return 0;
}
