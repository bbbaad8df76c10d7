// Any bytes read as XML info documents and meta files (with aliases and text definitions) without faults.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Src/core/KivInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > (1u << 20))
    return 0;
  // Seeds usually start with the declaration; the harness adds one when missing so the XML path is reached.
  std::string text(reinterpret_cast<const char*>(pData), nSize);
  if (!IsXmlText(text.data(), static_cast<int32_t>(text.size())))
    text.insert(0, "<?xml version=\"1.0\"?>");
  const auto nLength = static_cast<int32_t>(text.size());
  CKivInfo plain;
  plain.ParseMemory(nLength, text.data());
  CKivInfo meta;
  if (meta.LoadMeta("meta.xml", text.data(), nLength)) {
    meta.ParseWithMeta("a.kif", 0, nullptr);
    meta.ParseWithMeta("dir/b.kif", 0, nullptr);
    meta.GetDefaultTextParam("item", "a.kif");
  }
  return 0;
}
