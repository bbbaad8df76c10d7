// Numbers drawn with the frames of a digit image set: the text built from the value and the flags, measured,
// then placed character by character (centre to centre) into an image or as tiles of the scene.
#include "game/world/ImageNumber.h"

#include <cstdio>
#include <cstring>

#include "Src/runtime/FixedMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageMgr.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivWap.h"
#include "game/base/GameDrawUtils.h"
#include "game/base/GameSettings.h"
#include "game/base/GameUtils.h"

namespace {

constexpr int32_t kDefaultValue = 898989;
constexpr int32_t kDefaultWidth = 12;
constexpr int32_t kEmptySlotFrame = 10;
// Field widths beyond this would only pad with zeros past any tab header.
constexpr int32_t kMaxFieldWidth = 32;
constexpr size_t kNumberTextSize = 96;

// The frame's image made ready so that it has its size; null when the set lacks the frame.
CImage* ReadyImage(CImageSet* pSet, int32_t nFrame) {
  if (pSet == nullptr)
    return nullptr;
  CImage* pImage = pSet->GetImage(nFrame);
  if (pImage != nullptr && pImage->m_nWidth <= 0)
    pImage->Load();
  return pImage != nullptr && pImage->m_nWidth > 0 ? pImage : nullptr;
}

// The frame a character is drawn with; -1 for one without a frame (a minus sign, say). A blank is a "0".
int32_t FrameOfChar(char c, const ImageNumber* pNumber) {
  if (c == ' ')
    c = '0';
  if (c >= '0' && c <= '9')
    return c - '0';
  switch (c) {
    case ',':
      return pNumber->nCommaFrame;
    case 'S':
      return pNumber->nSuffixFrame;
    case 'P':
      return pNumber->nPrefixFrame;
    default:
      return -1;
  }
}

CImage* ImageOfChar(char c, const ImageNumber* pNumber) {
  const int32_t nFrame = FrameOfChar(c, pNumber);
  return nFrame >= 0 ? ReadyImage(pNumber->pSet, nFrame) : nullptr;
}

// The value as the number shows it: scaled to the local currency with the money flag, in 64 bits, then held
// to the 32-bit range the formatters take.
int32_t ShownValue(const ImageNumber* pNumber) {
  if ((pNumber->uFlags & kImageNumberMoney) == 0)
    return pNumber->nValue;
  const int64_t nDivisor = g_nCurrencyDivisor != 0 ? g_nCurrencyDivisor : 1;
  int64_t nScaled = int64_t{pNumber->nValue} * g_nCurrencyMultiplier / nDivisor;
  if (nScaled > INT32_MAX)
    nScaled = INT32_MAX;
  if (nScaled < INT32_MIN)
    nScaled = INT32_MIN;
  return static_cast<int32_t>(nScaled);
}

void BuildText(const ImageNumber* pNumber, char* pszText) {
  const int32_t nValue = ShownValue(pNumber);
  char szDigits[kFormatBufferSize] = {};
  if ((pNumber->uFlags & kImageNumberSeparators) != 0) {
    FormatNumberWithSeparators(nValue, szDigits, ",");
  } else if ((pNumber->uFlags & kImageNumberFixedWidth) != 0) {
    const int32_t nWidth =
        pNumber->nWidth < 0 ? 0 : (pNumber->nWidth > kMaxFieldWidth ? kMaxFieldWidth : pNumber->nWidth);
    std::snprintf(szDigits, sizeof(szDigits), "%*i", static_cast<int>(nWidth), nValue);
  } else {
    std::snprintf(szDigits, sizeof(szDigits), "%i", nValue);
  }
  std::snprintf(pszText, kNumberTextSize, "%s%s%s", (pNumber->uFlags & kImageNumberPrefix) != 0 ? "P" : "", szDigits,
                (pNumber->uFlags & kImageNumberSuffix) != 0 ? "S" : "");
}

// Into the target at the point minus the hot spot, or queued as a tile centred on the point.
void PutImage(CImage* pTarget, CImage* pImage, int32_t x, int32_t y) {
  if (pImage == nullptr)
    return;
  if (pTarget != nullptr) {
    DrawImageAtHotSpot(pTarget, pImage, x, y);
  } else if (g_Wap.IsValid() && g_Wap.m_pFixedMgr != nullptr) {
    g_Wap.m_pFixedMgr->AddTileWithImage(x, y, pImage, 0);
  }
}

// The slot style: a fixed row of slots, empty ones drawn with the empty-slot frame (or "0" with the fixed
// width flag), the digits placed left, right or centred in the row. x is the centre of the row's first slot
// (centred: the centre of the row).
void DrawSlots(CImage* pTarget, ImageNumber* pNumber, const char* pszText) {
  const uint32_t uFlags = pNumber->uFlags;
  const int32_t nSlots =
      pNumber->nWidth > 0 ? (pNumber->nWidth > kMaxFieldWidth ? kMaxFieldWidth : pNumber->nWidth) : 0;
  const int32_t nLength = static_cast<int32_t>(std::strlen(pszText));
  const int32_t nStep = pNumber->nDigitWidth + pNumber->nSpacing;
  const bool bTooLong = nLength > nSlots;
  const int32_t nPadding = bTooLong ? nSlots : nSlots - nLength;
  const bool bDrawEmpty = (uFlags & kImageNumberNoPadding) == 0 && pNumber->pBackground == nullptr;
  CImage* pPad = (uFlags & kImageNumberFixedWidth) != 0
                     ? ReadyImage(pNumber->pSet, 0)
                     : (bDrawEmpty ? ReadyImage(pNumber->pSet, kEmptySlotFrame) : nullptr);
  pNumber->nDrawnWidth = nSlots * nStep;
  const int32_t y = pNumber->y;

  // Left edges: the point is a character's centre.
  auto putAtLeft = [&](CImage* pImage, int32_t nLeft) {
    if (pImage != nullptr)
      PutImage(pTarget, pImage, nLeft + pImage->m_nCentreX, y);
  };
  auto putDigits = [&](int32_t nLeft) {
    for (const char* p = pszText; *p != '\0'; ++p) {
      CImage* pImage = ImageOfChar(*p, pNumber);
      putAtLeft(pImage, nLeft);
      nLeft += GetImageNumberCharWidth(*p, pNumber);
    }
  };
  auto putPadding = [&](int32_t nLeft, int32_t nCount) {
    for (int32_t i = 0; i < nCount; ++i, nLeft += nStep)
      putAtLeft(pPad, nLeft);
  };

  const int32_t nRowLeft = pNumber->x - pNumber->nDigitWidth / 2;
  if ((uFlags & kImageNumberCentred) != 0) {
    const int32_t nCentredLeft = pNumber->x - pNumber->nDrawnWidth / 2;
    if (bDrawEmpty)
      putPadding(nCentredLeft, nSlots);
    if (!bTooLong)
      putDigits(pNumber->x - MeasureImageNumber(pNumber, pszText) / 2);
  } else if ((uFlags & kImageNumberRight) != 0) {
    putPadding(nRowLeft, nPadding);
    if (!bTooLong)
      putDigits(nRowLeft + nPadding * nStep);
  } else if (bTooLong) {
    putPadding(nRowLeft, nPadding);
  } else {
    putDigits(nRowLeft);
    putPadding(nRowLeft + MeasureImageNumber(pNumber, pszText), nPadding);
  }
}

}  // namespace

bool InitImageNumber(int32_t x, int32_t y, ImageNumber* pNumber, const char* pszSet, uint32_t uFlags) {
  if (pNumber == nullptr)
    return false;
  *pNumber = ImageNumber{};
  pNumber->x = x;
  pNumber->y = y;
  pNumber->nValue = kDefaultValue;
  pNumber->nWidth = kDefaultWidth;
  if ((uFlags & kImageNumberMoney) != 0)
    uFlags |= g_bCurrencySymbolAtEnd ? kImageNumberSuffix : kImageNumberPrefix;
  pNumber->uFlags = uFlags;
  if (pszSet == nullptr || !g_Wap.IsValid() || g_Wap.m_pImageMgr == nullptr)
    return false;
  pNumber->pSet = g_Wap.m_pImageMgr->FindImageSet(pszSet);
  CImage* pZero = ReadyImage(pNumber->pSet, 0);
  if (pZero == nullptr)
    return false;
  pNumber->nDigitWidth = pZero->m_nWidth;
  return true;
}

int32_t GetImageNumberCharWidth(char c, const ImageNumber* pNumber) {
  if (pNumber == nullptr)
    return 0;
  CImage* pImage = ImageOfChar(c, pNumber);
  return (pImage != nullptr ? pImage->m_nWidth : 0) + pNumber->nSpacing;
}

int32_t MeasureImageNumber(const ImageNumber* pNumber, const char* pszText) {
  if (pNumber == nullptr || pszText == nullptr)
    return 0;
  int32_t nWidth = 0;
  for (const char* p = pszText; *p != '\0'; ++p)
    nWidth += GetImageNumberCharWidth(*p, pNumber);
  return nWidth;
}

bool DrawImageNumber(CImage* pTarget, ImageNumber* pNumber) {
  if (pNumber == nullptr || pNumber->pSet == nullptr)
    return false;
  if ((pNumber->uFlags & kImageNumberHidden) != 0)
    return true;
  if (pTarget == nullptr && pNumber->pBackground != nullptr)
    PutImage(nullptr, pNumber->pBackground, pNumber->xBackground, pNumber->yBackground);

  char szText[kNumberTextSize] = {};
  if ((pNumber->uFlags & kImageNumberSlots) != 0) {
    const int32_t nValue = ShownValue(pNumber);
    std::snprintf(szText, sizeof(szText), "%i", nValue);
    DrawSlots(pTarget, pNumber, szText);
    return true;
  }
  BuildText(pNumber, szText);
  const int32_t nLength = static_cast<int32_t>(std::strlen(szText));
  pNumber->nDrawnWidth = MeasureImageNumber(pNumber, szText);
  if (nLength == 0)
    return true;

  // The point is the centre of the character being placed.
  int32_t x = pNumber->x;
  const int32_t nFirst = GetImageNumberCharWidth(szText[0], pNumber);
  const int32_t nLast = GetImageNumberCharWidth(szText[nLength - 1], pNumber);
  if ((pNumber->uFlags & kImageNumberCentred) != 0)
    x += nFirst / 2 - pNumber->nDrawnWidth / 2;
  else if ((pNumber->uFlags & kImageNumberRight) != 0)
    x += nLast - pNumber->nDrawnWidth;

  const bool bShowLeadingZeros = (pNumber->uFlags & kImageNumberFixedWidth) != 0 || ShownValue(pNumber) == 0;
  bool bLeading = true;
  for (int32_t i = 0; i < nLength; ++i) {
    const char c = szText[i] == ' ' ? '0' : szText[i];
    if (c != '0')
      bLeading = false;
    if (!bLeading || bShowLeadingZeros)
      PutImage(pTarget, ImageOfChar(c, pNumber), x, pNumber->y);
    if (i + 1 < nLength)
      x += GetImageNumberCharWidth(c, pNumber) / 2 + GetImageNumberCharWidth(szText[i + 1], pNumber) / 2;
  }
  return true;
}
