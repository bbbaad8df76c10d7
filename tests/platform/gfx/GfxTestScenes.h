// Small textures and helpers shared by the graphics device tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gfx/GfxDevice.h"
#include "tests/support/ImageCompare.h"

namespace gfxtest {

// Creates a managed texture, locks all of it, sets each texel to pixel(x, y) row by row, then
// unlocks; failed calls are recorded as test failures without stopping the test.
inline std::unique_ptr<plat::GfxTexture> MakeTexture(plat::GfxDevice& device, int nWidth, int nHeight,
                                                     const std::function<uint32_t(int, int)>& pixel,
                                                     plat::GfxFormat eFormat = plat::GfxFormat::Argb8888) {
  std::unique_ptr<plat::GfxTexture> pTex;
  EXPECT_EQ(device.CreateTexture(nWidth, nHeight, eFormat, plat::GfxPool::Managed, pTex), plat::GfxResult::Ok);
  // If creation left no texture, the caller gets null and nothing is locked.
  if (!pTex)
    return nullptr;
  plat::GfxLockedRect locked;
  EXPECT_EQ(pTex->Lock(nullptr, plat::GfxLockMode::ReadWrite, locked), plat::GfxResult::Ok);
  for (int y = 0; y < nHeight; ++y) {
    // Rows start a pitch apart, which can exceed the row's width in bytes; the ptrdiff_t cast
    // keeps y times pitch out of int arithmetic.
    auto* pRow = reinterpret_cast<uint32_t*>(locked.pBits + static_cast<ptrdiff_t>(y) * locked.nPitch);
    for (int x = 0; x < nWidth; ++x)
      pRow[x] = pixel(x, y);
  }
  EXPECT_EQ(pTex->Unlock(), plat::GfxResult::Ok);
  return pTex;
}

inline kivtest::ImageView View(const plat::GfxImage& image) {
  // The stride passed is the width, since the image's pixels are packed row after row.
  return {image.pixels.data(), image.nWidth, image.nHeight, image.nWidth};
}

inline uint32_t At(const plat::GfxImage& image, int x, int y) {
  // Row-major index, for example x 3, y 2 in a width of 10 gives 23; nothing checks the bounds.
  return image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.nWidth) + static_cast<size_t>(x)];
}

}  // namespace gfxtest
