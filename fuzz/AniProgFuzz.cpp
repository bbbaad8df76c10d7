// Any bytes read as an "ANI" item either parse into commands inside the item or are refused cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Src/runtime/AniProgData.h"
#include "Src/runtime/Sound.h"

namespace {

// Names starting with "S" count as loaded, so both kinds of sound-list entries are built.
CSound* FindSound(void*, const char* pszName) {
  if (std::strlen(pszName) > kAniMaxSoundName)
    std::abort();
  static CSound s_Sound(nullptr, 0);
  return pszName[0] == 'S' ? &s_Sound : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > UINT32_MAX)
    return 0;
  CAni ani;
  if (ani.Parse(pData, static_cast<uint32_t>(nSize), FindSound, nullptr)) {
    // Every command's fixed record alone needs this much room.
    if (uint64_t(ani.GetCommandCount()) * kAniCmdRecordSize + kAniHeaderSize > nSize)
      std::abort();
    for (int32_t i = 0; i < ani.GetCommandCount(); ++i) {
      if (ani.GetCommand(i) == nullptr || !ani.GetCommand(i)->IsValid())
        std::abort();
    }
  } else if (ani.GetCommandCount() != 0) {
    std::abort();
  }
  return 0;
}
