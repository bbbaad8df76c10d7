// An OpenJPEG input stream over bytes in memory.
#pragma once

#include <openjpeg.h>

#include <cstddef>
#include <cstdint>

namespace plat {

struct OpenJpegMemoryInput {
  const uint8_t* pData = nullptr;
  size_t nSize = 0;
  size_t nPos = 0;
};

// A read stream over *pInput, which must outlive it; null when OpenJPEG cannot make one.
opj_stream_t* CreateOpenJpegMemoryStream(OpenJpegMemoryInput* pInput);

}  // namespace plat
