// Fuzz harness: any bytes as UTF-8 text laid out, broken and drawn in a box chosen by the first bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Src/graphics/KivImage.h"
#include "Src/graphics/KivText.h"

namespace {

// The test font every build machine has (fonts-dejavu-core).
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr size_t kMaxTextBytes = 4096;

CKivText* FontList() {
  static CKivText* pText = [] {
    auto* p = new CKivText();
    p->LoadFont(kFontPath, "Body", false, 0, false, 3000);
    return p;
  }();
  return pText;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize < 4 || nSize > kMaxTextBytes + 4)
    return 0;
  CKivText* pText = FontList();
  const uint32_t uFlags = (pData[0] | pData[1] << 8) & 0x3FFF;
  const int32_t nWidth = pData[2] % 160;
  const int32_t nSize26 = 256 + (pData[3] % 32) * 64;
  const std::string sText(reinterpret_cast<const char*>(pData + 4), nSize - 4);
  CKivImageGray8Generic image(96, 64, true);
  int32_t nLeft = 4, nTop = 2, nRight = 4 + nWidth, nBottom = 60;
  pText->Draw(nullptr, &image, nullptr, &nLeft, &nTop, &nRight, &nBottom, "Body", nSize26, nSize26, 0xFFFFFF, 255,
              pData[3] & 3, pData[3] & 1, 0x808080, 128, 0, uFlags, (pData[2] & 7) * 8, sText.c_str());
  return 0;
}
