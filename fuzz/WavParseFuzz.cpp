// WAV bytes of any kind parse without reading outside them, and loading them into a sound is clean.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Src/runtime/KivDirectSoundMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  static CKivDirectSoundMgr* s_pMgr = [] {
    auto* pMgr = new CKivDirectSoundMgr;
    if (!pMgr->Init(0, kKivCoopLevelNormal, "null"))
      std::abort();
    return pMgr;
  }();
  if (nSize > UINT32_MAX)
    return 0;
  const uint32_t nBytes = static_cast<uint32_t>(nSize);
  plat::WaveFormat format;
  const uint8_t* pSamples = nullptr;
  uint32_t nSampleBytes = 0;
  if (ParseWav(pData, nBytes, &format, &pSamples, &nSampleBytes)) {
    if (pSamples < pData || pSamples + nSampleBytes > pData + nSize)
      std::abort();
  }
  if (CKivDirectSoundBuffer* pBuffer = s_pMgr->CreateBufferFromWav(pData, nBytes)) {
    pBuffer->Play(100, 0, false);
    s_pMgr->DestroyBuffer(pBuffer);
  }
  return 0;
}
