// Numbers drawn with the frames of a digit image set (0-9, 10 "S" and the empty slot, 11 ",", 12 "P"),
// either into an image or as fixed tiles of the scene.
#pragma once

#include <cstdint>

class CImage;
class CImageSet;

inline constexpr uint32_t kImageNumberNoPadding = 0x1;
inline constexpr uint32_t kImageNumberRight = 0x2;
inline constexpr uint32_t kImageNumberHidden = 0x4;
inline constexpr uint32_t kImageNumberCentred = 0x8;
inline constexpr uint32_t kImageNumberFixedWidth = 0x10;
inline constexpr uint32_t kImageNumberSeparators = 0x20;
inline constexpr uint32_t kImageNumberSuffix = 0x40;
inline constexpr uint32_t kImageNumberPrefix = 0x80;
inline constexpr uint32_t kImageNumberMoney = 0x100;
inline constexpr uint32_t kImageNumberSlots = 0x1000;

struct ImageNumber {
  uint32_t uFlags = 0;
  int32_t nValue = 898989;
  CImageSet* pSet = nullptr;
  int32_t nDigitWidth = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t nWidth = 12;
  int32_t nSpacing = 0;
  int32_t xBackground = 0;
  int32_t yBackground = 0;
  CImage* pBackground = nullptr;
  int32_t nCommaFrame = 11;
  int32_t nSuffixFrame = 10;
  int32_t nPrefixFrame = 12;
  int32_t nDrawnWidth = 0;
};

bool InitImageNumber(int32_t x, int32_t y, ImageNumber* pNumber, const char* pszSet, uint32_t uFlags);
// Into the image (at the point minus each character's hot spot), or as tiles when pTarget is null.
bool DrawImageNumber(CImage* pTarget, ImageNumber* pNumber);
int32_t MeasureImageNumber(const ImageNumber* pNumber, const char* pszText);
int32_t GetImageNumberCharWidth(char c, const ImageNumber* pNumber);
