// Pixel-format codes of textures, surfaces and stored image data, their normalisation and conversion.
#pragma once

#include <cstdint>
#include <memory>

// 0xFFSSSSVV: family FF (2 = 32-bit, 3 = 24-bit, 4..7 = 16-bit, 8 = 8-bit), layout SSSS and
// variant VV (1 without alpha, 2 with alpha, 3 and 4 variants of their own, 0 the bare layout).
using KivPixelFormat = uint32_t;

// The 32-bit word 0xAARRGGBB (in memory blue, green, red, alpha); "URGB8888" in messages.
inline constexpr KivPixelFormat kKivPixelFormatDefault = 0x2000100;
inline constexpr KivPixelFormat kKivPixelFormatXRGB8888 = 0x2000101;
inline constexpr KivPixelFormat kKivPixelFormatARGB8888 = 0x2000102;
inline constexpr KivPixelFormat kKivPixelFormatABGR8888 = 0x2000200;  // word 0xAABBGGRR
inline constexpr KivPixelFormat kKivPixelFormatRGBA8888 = 0x2000300;  // word 0xRRGGBBAA
inline constexpr KivPixelFormat kKivPixelFormatBGRA8888 = 0x2000400;  // word 0xBBGGRRAA
inline constexpr KivPixelFormat kKivPixelFormatRGB888 = 0x3000103;    // bytes red, green, blue
inline constexpr KivPixelFormat kKivPixelFormatBGR888 = 0x3000203;    // bytes blue, green, red
inline constexpr KivPixelFormat kKivPixelFormatARGB4444 = 0x4000100;
inline constexpr KivPixelFormat kKivPixelFormatABGR4444 = 0x4000200;
inline constexpr KivPixelFormat kKivPixelFormatRGBA4444 = 0x4000300;
inline constexpr KivPixelFormat kKivPixelFormatBGRA4444 = 0x4000400;
inline constexpr KivPixelFormat kKivPixelFormatRGB565 = 0x5000100;
inline constexpr KivPixelFormat kKivPixelFormatBGR565 = 0x5000200;
inline constexpr KivPixelFormat kKivPixelFormatL8 = 0x8000103;  // grey level
inline constexpr KivPixelFormat kKivPixelFormatA8 = 0x8000504;  // coverage: white with that alpha

// Bytes of one pixel by family: 4, 3, 2 or 1; 0 for an unknown family. Codes below 0x2000000
// stand for the default format.
uint32_t Kiv_PixelFormatBytesPerPixel(KivPixelFormat nFormat);

KivPixelFormat Kiv_PixelFormatNoAlpha(KivPixelFormat nFormat);
KivPixelFormat Kiv_PixelFormatWithAlpha(KivPixelFormat nFormat);
KivPixelFormat Kiv_PixelFormatNormalize(KivPixelFormat nFormat);

// Converts nWidth x nHeight pixels. A pitch of 0 means rows without gaps. True when pDst holds the
// converted pixels; false for a destination that cannot hold them (every row at its pitch), an
// unknown layout, a 32-bit to 32-bit pair (callers use 32-bit data as it is) or an 8-bit
// destination. Writes no log line: callers report.
bool Kiv_ConvertPixels(KivPixelFormat nSrcFormat, KivPixelFormat nDstFormat, const void* pSrc, int nWidth, int nHeight,
                       void* pDst, uint32_t nDstSize, int nSrcPitch, int nDstPitch);

// Allocates nHeight x (nDstPitch, or the tight row size) bytes and converts into them; on success
// pDst owns the pixels and nDstSize holds their size, on failure both are cleared.
bool Kiv_ConvertPixelsAlloc(KivPixelFormat nSrcFormat, KivPixelFormat nDstFormat, const void* pSrc, int nWidth,
                            int nHeight, std::unique_ptr<uint8_t[]>& pDst, uint32_t& nDstSize, int nSrcPitch,
                            int nDstPitch);
