// Any bytes parse as the text form of info files, whole and by section, without faults; lookups then work.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/core/KivInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > (1u << 20))
    return 0;
  // The bytes are copied without a terminator, so any read past the length is caught.
  const std::vector<char> text(pData, pData + nSize);
  const auto nLength = static_cast<int32_t>(nSize);
  CKivInfo info;
  info.ParseText(text.data(), nLength, nullptr);
  info.ParseText(text.data(), nLength, "");
  info.ParseText(text.data(), nLength, "a.kif");
  // Meta text kept for a second section, as a later load would read it.
  if (info.LoadMeta("meta.kif", text.data(), nLength))
    info.ParseWithMeta("b.kif", 0, nullptr);
  for (CKivInfoType* pType = info.GetFirstType(); pType != nullptr; pType = pType->GetNext()) {
    info.GetParamStr(pType->GetName(), "ID", "KEY", "val", "");
    info.GetParamInt(pType->GetName(), nullptr, nullptr, "n", 0);
    info.GetParamFloat(pType->GetName(), nullptr, nullptr, "f", 0.0f);
    for (CKivInfoElem* pElem = pType->GetFirstElem(); pElem != nullptr; pElem = pElem->GetNext()) {
      for (CKivInfoElemParam* p = pElem->GetFirstParam(); p != nullptr; p = p->GetNext()) {
        pElem->GetParamInt(p->GetName(), 0);
        pElem->GetParamFloat(p->GetName(), 0.0f);
        pElem->GetParamBool(p->GetName(), false);
        p->GetValueUInt();
      }
    }
  }
  info.MaskTextValues(nullptr);
  return 0;
}
