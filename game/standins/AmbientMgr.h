// Stand-in for the ambient sound player until it arrives: it only remembers the volume it was given.
#pragma once

#include <cstdint>

class CAmbientMgr {
public:
  void SetVolume(int32_t nPercent) {
    m_nVolume = nPercent;
    ++m_nSetVolumeCalls;
  }

  // For tests.
  int32_t m_nVolume = 0;
  int32_t m_nSetVolumeCalls = 0;
};

extern CAmbientMgr g_AmbientMgr;
