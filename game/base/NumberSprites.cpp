// Numbers drawn with digit images: formatting, layout of the digit children, creation and the four logics.
#include "game/base/NumberSprites.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/Image.h"
#include "Src/runtime/ImageSet.h"
#include "Src/runtime/KivGuiCtrlSprite.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/Logic.h"
#include "game/base/GameSettings.h"

// This is the layer list the next CreateSpriteNum adds to. The create call reads it and sets it
// back to null before anything can fail, so each setting serves one number; null means the scene's
// own dynamic list.
CDynamicMgr* g_NumberSpriteTargetPage = nullptr;
CDynamicMgr* g_TimeNumberSpriteTargetPage = nullptr;

namespace {

// These are bits of a sprite's m_uDrawFlags. Every child is hidden before layout and shown again
// only if LayOut keeps it; SetChildAlpha toggles alpha; the alternative bit has the same value as
// kSpriteNumAltDrawing.
constexpr uint32_t kDrawHidden = 0x1;
constexpr uint32_t kDrawAlpha = 0x10;
constexpr uint32_t kDrawAlternative = 0x400;

// Room for the widest fixed-width text kept (only the first children's worth is ever shown; the rest still
// counts towards the centred and right-aligned layouts).
constexpr int32_t kMaxFieldWidth = 256;
// The eight bytes past the widest field cover the terminator and the 'P' and 'S' markers that
// AddSymbols may add.
constexpr size_t kTextBytes = kMaxFieldWidth + 8;

constexpr int32_t kTimeNumValue = 100;
constexpr int32_t kTimeNumWidth = 4;
constexpr int32_t kTimeNumX = 210;
constexpr int32_t kTimeNumY = 455;

// These are the template names paired with the logic functions in CreateNumber, one pair for each
// kind of number.
constexpr const char* kParentLogicName = "SpriteNumParentLogic";
constexpr const char* kDigitLogicName = "SpriteNumDigitLogic";
constexpr const char* kTimeParentLogicName = "SpriteTimeNumParentLogic";
constexpr const char* kTimeDigitLogicName = "SpriteTimeNumDigitLogic";

void Hide(CSprite* pSprite) {
  pSprite->m_uDrawFlags |= kDrawHidden;
}

// The value with a ',' before every group of three digits from the right; plainly when negative or below
// 1000.
void FormatSeparated(int64_t nValue, char* pszOut, size_t nBytes) {
  // Every negative value takes this plain branch. Example: 1234567 prints as seven digits, and a
  // comma goes before indexes 1 and 4, where the count of digits left is a multiple of three,
  // giving "1,234,567".
  if (nValue < 1000) {
    std::snprintf(pszOut, nBytes, "%" PRId64, nValue);
    return;
  }
  char szDigits[32];
  const int nDigits = std::snprintf(szDigits, sizeof(szDigits), "%" PRId64, nValue);
  size_t n = 0;
  // The n + 1 bound keeps room for the terminator, and a comma is written only when a digit can
  // still follow it.
  for (int i = 0; i < nDigits && n + 1 < nBytes; ++i) {
    if (i > 0 && (nDigits - i) % 3 == 0 && n + 2 < nBytes)
      pszOut[n++] = ',';
    pszOut[n++] = szDigits[i];
  }
  pszOut[n] = '\0';
}

// 'S' and 'P' are markers, not text: CharWidth and LayOut turn them into the suffix and prefix
// frames. The suffix is appended first, then memmove shifts the text and its terminator one byte
// right for the prefix, so with both flags "1,234" becomes "P1,234S". A symbol that would not fit
// is dropped.
void AddSymbols(uint32_t uFlags, char* pszText, size_t nBytes) {
  size_t nLength = std::strlen(pszText);
  if ((uFlags & kSpriteNumSuffix) != 0 && nLength + 1 < nBytes) {
    pszText[nLength++] = 'S';
    pszText[nLength] = '\0';
  }
  if ((uFlags & kSpriteNumPrefix) != 0 && nLength + 1 < nBytes) {
    std::memmove(pszText + 1, pszText, nLength + 1);
    pszText[0] = 'P';
  }
}

// The money rule: the symbol goes where the currency settings put it.
uint32_t WithMoneySymbol(uint32_t uFlags) {
  if ((uFlags & kSpriteNumMoney) != 0)
    uFlags |= g_bCurrencySymbolAtEnd ? kSpriteNumSuffix : kSpriteNumPrefix;
  return uFlags;
}

// The type check comes before the dynamic_cast, so an object of another kind yields null.
CSpriteNum* AsNumber(CDynamic* pObject) {
  return pObject != nullptr && pObject->GetType() == kWapTypeMultiSprite ? dynamic_cast<CSpriteNum*>(pObject) : nullptr;
}

// Returns 0 only when the object is not a number or has no logic. On the first run, the start
// state becomes the running state and the started flag is set. From then on, every run lays out
// the digits for the current value and then runs the children's logics.
int32_t RunParentLogic(CDynamic* pObject) {
  CSpriteNum* pNumber = AsNumber(pObject);
  if (pNumber == nullptr || pNumber->m_pLogic == nullptr)
    return 0;
  CLogic* pLogic = pNumber->m_pLogic;
  if (pLogic->m_nState == kLogicStateStart) {
    pLogic->m_nState = kSpriteNumLogicRunning;
    pNumber->m_uNumFlags |= kSpriteNumStarted;
  }
  if (pLogic->m_nState == kSpriteNumLogicRunning) {
    pNumber->UpdateDigits();
    pNumber->RunChildLogics();
  }
  return 1;
}

// Builds a number of either kind; every failure deletes what was made, so nothing is left in the scene.
template <typename TNumber>
TNumber* CreateNumber(CDynamicMgr* pTarget, int32_t nId, int32_t nValue, const char* pszImageSet, int32_t x, int32_t y,
                      int32_t z, int32_t nWidth, int32_t nSpacing, uint32_t uFlags, int32_t nChildren,
                      const char* pszParentLogic, WapLogicFunc pParentLogic, const char* pszDigitLogic,
                      WapLogicFunc pDigitLogic) {
  // Nothing is allocated until the image set name, the scene and both logic templates are found,
  // so these early returns leave nothing to clean up.
  if (pszImageSet == nullptr || !g_Wap.IsValid() || g_Wap.m_pLogicMgr == nullptr)
    return nullptr;
  CDynamicMgr* pMgr = pTarget != nullptr ? pTarget : g_Wap.m_pDynamicMgr;
  if (pMgr == nullptr)
    return nullptr;
  const CLogic* pParentTemplate = Kiv_GuiLogicTemplate(&g_Wap, pszParentLogic, pParentLogic);
  const CLogic* pDigitTemplate = Kiv_GuiLogicTemplate(&g_Wap, pszDigitLogic, pDigitLogic);
  if (pParentTemplate == nullptr || pDigitTemplate == nullptr)
    return nullptr;
  auto* pNumber = new (std::nothrow) TNumber(nId, 0, &g_Wap);
  if (pNumber == nullptr)
    return nullptr;
  pNumber->m_nValue = nValue;
  pNumber->m_nWidth = nWidth;
  pNumber->m_nSpacing = nSpacing;
  // The money flag gains its suffix or prefix flag here, once, so a later change to the currency
  // setting does not move the symbol of an existing number.
  pNumber->m_uNumFlags = WithMoneySymbol(uFlags);
  pNumber->SetImageSetByNameFirst(pszImageSet);
  if (pNumber->GetImageSet() == nullptr || !pNumber->Init(x, y, z, pParentTemplate) ||
      !pNumber->AddDigits(nChildren, pDigitTemplate)) {
    delete pNumber;
    return nullptr;
  }
  // The number is laid out before it joins the list, so its first frame already shows the value.
  pNumber->UpdateDigits();
  if (!pMgr->AddDynamic(pNumber, true)) {
    delete pNumber;
    return nullptr;
  }
  return pNumber;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CSpriteNum

CSpriteNum::CSpriteNum(int32_t nId, uint32_t uCreationFlags, CKivWap* pWap) : CMultiSprite(nId, uCreationFlags, pWap) {}

bool CSpriteNum::Init(int32_t x, int32_t y, int32_t z, const CLogic* pTemplate) {
  // The multi-sprite lets its children go here.
  ForgetDigits();
  return CMultiSprite::Init(x, y, z, pTemplate);
}

void CSpriteNum::Term() {
  ForgetDigits();
  CMultiSprite::Term();
  m_nWidth = 0;
  m_nSpacing = 0;
  m_uNumFlags = 0;
  // The symbol frames go back to the set's defaults; a subclass with its own separator must set it
  // again after this.
  m_nSeparatorFrame = kSpriteNumSeparatorFrame;
  m_nSuffixFrame = kSpriteNumSuffixFrame;
  m_nPrefixFrame = kSpriteNumPrefixFrame;
}

// This only drops the pointers; the children themselves belong to the multi-sprite.
void CSpriteNum::ForgetDigits() {
  for (CSprite*& pDigit : m_pDigits)
    pDigit = nullptr;
  m_nDigits = 0;
}

bool CSpriteNum::AddDigits(int32_t nCount, const CLogic* pTemplate) {
  // The count is capped at the size of m_pDigits. On a partial failure, the children already made
  // stay counted and the method returns false.
  if (nCount > kSpriteNumChildren)
    nCount = kSpriteNumChildren;
  CImageSet* pSet = GetImageSet();
  for (int32_t i = 0; i < nCount; ++i) {
    // Every child starts at the parent's position with the first image of the parent's set, and
    // stays hidden until LayOut shows it.
    CSprite* pDigit = AddChild(m_nX, m_nY, m_nZ, pTemplate);
    if (pDigit == nullptr)
      return false;
    m_pDigits[m_nDigits++] = pDigit;
    if (pSet != nullptr)
      pDigit->SetImageSet(pSet, pSet->GetFirst());
    Hide(pDigit);
    if ((m_uNumFlags & kSpriteNumAltDrawing) != 0)
      pDigit->m_uDrawFlags |= kDrawAlternative;
  }
  return true;
}

// With no usable set, or no image for the frame, a character is just the spacing wide. A space
// measures as frame 0, the '0' image, so fixed-width padding takes a zero's width. Any other
// character, such as '-', measures as the set's first image.
int32_t CSpriteNum::CharWidth(char c) const {
  CImageSet* pSet = GetImageSet();
  if (pSet == nullptr || pSet->IsRemoved())
    return m_nSpacing;
  int32_t nFrame = pSet->GetFirst();
  if (c == ' ')
    nFrame = 0;
  else if (c >= '0' && c <= '9')
    nFrame = c - '0';
  else if (c == ',' || c == ':')  // the one separator each kind prints
    nFrame = m_nSeparatorFrame;
  else if (c == 'S')
    nFrame = m_nSuffixFrame;
  else if (c == 'P')
    nFrame = m_nPrefixFrame;
  CImage* pImage = pSet->GetImage(nFrame);
  if (pImage == nullptr)
    return m_nSpacing;
  // An image that loads on first use learns its size from its texture.
  if (pImage->m_nWidth <= 0)
    pImage->Load();
  return pImage->m_nWidth + m_nSpacing;
}

// Each child is centred on its character: x steps by half this width plus half the next. With
// three characters 10 wide, centred layout starts at m_nX + 5 - 15, so the children stand at m_nX
// - 10, m_nX and m_nX + 10; right-aligned layout starts at m_nX - 25, and the last child stands at
// m_nX - 5.
void CSpriteNum::LayOut(const char* pszText, bool bKeepZeroBeforeColon) {
  const size_t nLength = std::strlen(pszText);
  int32_t nTotal = 0;
  for (size_t i = 0; i < nLength; ++i)
    nTotal += CharWidth(pszText[i]);
  const int32_t nFirst = nLength > 0 ? CharWidth(pszText[0]) : 0;
  int32_t x = m_nX;
  if ((m_uNumFlags & kSpriteNumCentred) != 0)
    x += nFirst / 2 - nTotal / 2;
  else if ((m_uNumFlags & kSpriteNumRightAlign) != 0)
    x += nFirst / 2 - nTotal;
  // In fixed width every zero stays shown. Otherwise leading zeros are hidden, except when the
  // value is 0, so that its "0" shows.
  const bool bHideLeadingZeros = (m_uNumFlags & kSpriteNumFixedWidth) == 0 && m_nValue != 0;
  bool bLeading = true;
  // Characters past the last child are not shown, though their widths already counted towards
  // nTotal.
  for (size_t i = 0; i < nLength && i < static_cast<size_t>(m_nDigits); ++i) {
    CSprite* pDigit = m_pDigits[i];
    char c = pszText[i];
    pDigit->m_nX = x;
    pDigit->m_nY = m_nY;
    pDigit->m_rcClip = m_rcClip;
    // Fixed-width padding spaces become shown zeros: 42 in 4 places prints "  42" and shows
    // "0042".
    if (c == ' ')
      c = '0';
    if (c >= '0' && c <= '9')
      pDigit->SetFrame(c - '0');
    else if (c == ',' || c == ':')
      pDigit->SetFrame(m_nSeparatorFrame);
    else if (c == 'S')
      pDigit->SetFrame(m_nSuffixFrame);
    else if (c == 'P')
      pDigit->SetFrame(m_nPrefixFrame);
    else
      pDigit->SetFrame(-1);  // no image: a blank of the set's first image's width
    bool bShown = true;
    // For a time of 5000 ms the text is "00:05": the first '0' is hidden, and the second stays
    // because ':' follows it. At the last character, the next character read is the terminator.
    if (c == '0' && bLeading) {
      const bool bBeforeColon = bKeepZeroBeforeColon && pszText[i + 1] == ':';
      if (bHideLeadingZeros && !bBeforeColon)
        bShown = false;
    } else {
      bLeading = false;
    }
    if ((m_uNumFlags & kSpriteNumHideDigits) != 0)
      bShown = false;
    // Only shown children get the hidden bit cleared; all the others keep the bit that
    // UpdateDigits set.
    if (bShown)
      pDigit->m_uDrawFlags &= ~kDrawHidden;
    const int32_t nNext = i + 1 < nLength ? CharWidth(pszText[i + 1]) : 0;
    x += (CharWidth(pszText[i]) + nNext) / 2;
  }
}

void CSpriteNum::UpdateDigits() {
  for (int32_t i = 0; i < m_nDigits; ++i)
    Hide(m_pDigits[i]);
  char szText[kTextBytes];
  if ((m_uNumFlags & kSpriteNumSeparators) != 0) {
    int64_t nValue = m_nValue;
    // The magnitude and currency rules apply only in the separated form; the fixed-width and plain
    // forms keep the minus sign and the raw value.
    if ((m_uNumFlags & kSpriteNumMagnitude) != 0 && nValue < 0)
      nValue = -nValue;
    if ((m_uNumFlags & kSpriteNumMoney) != 0) {
      // The settings keep both between 1 and 100,000, so the product stays well inside 64 bits.
      const int64_t nDivisor = g_nCurrencyDivisor != 0 ? g_nCurrencyDivisor : 1;
      // With multiplier 3 and divisor 2, a value of 1000 shows as "1,500"; the division truncates
      // towards zero.
      nValue = nValue * g_nCurrencyMultiplier / nDivisor;
    }
    FormatSeparated(nValue, szText, sizeof(szText));
  } else if ((m_uNumFlags & kSpriteNumFixedWidth) != 0 && m_nWidth >= 1) {
    // The width is capped so that the padded text fits szText.
    const int nWidth = m_nWidth < kMaxFieldWidth ? m_nWidth : kMaxFieldWidth;
    std::snprintf(szText, sizeof(szText), "%*i", nWidth, m_nValue);
  } else {
    std::snprintf(szText, sizeof(szText), "%i", m_nValue);
  }
  AddSymbols(m_uNumFlags, szText, sizeof(szText));
  LayOut(szText, false);
  // A hidden parent hides its children again after layout, although their positions were still
  // updated.
  if ((m_uDrawFlags & kDrawHidden) != 0)
    for (int32_t i = 0; i < m_nDigits; ++i)
      Hide(m_pDigits[i]);
}

// ---------------------------------------------------------------------------------------------------------
// CSpriteTimeNum

CSpriteTimeNum::CSpriteTimeNum(int32_t nId, uint32_t uCreationFlags, CKivWap* pWap)
    : CSpriteNum(nId, uCreationFlags, pWap) {
  m_nSeparatorFrame = kSpriteNumTimeSeparatorFrame;
}

void CSpriteTimeNum::Term() {
  CSpriteNum::Term();
  // The base Term resets the separator to the ',' frame, so the time number restores its ':' frame
  // afterwards.
  m_nSeparatorFrame = kSpriteNumTimeSeparatorFrame;
}

void CSpriteTimeNum::UpdateDigits() {
  for (int32_t i = 0; i < m_nDigits; ++i)
    Hide(m_pDigits[i]);
  // A money-flagged time number shows nothing, because every child stays hidden.
  if ((m_uNumFlags & kSpriteNumMoney) != 0)
    return;
  char szText[kTextBytes];
  // 3,725,000 ms is 3725 s, which is 1 h 2 min 5 s and shows "1:02:05". Below an hour, 65,000 ms
  // prints "01:05" and lays out as "1:05".
  const int32_t nSeconds = m_nValue / 1000;
  const int32_t nHours = nSeconds / 3600;
  const int32_t nMinutes = nSeconds / 60 % 60;
  if (nHours != 0)
    std::snprintf(szText, sizeof(szText), "%i:%02i:%02i", nHours, nMinutes, nSeconds % 60);
  else
    std::snprintf(szText, sizeof(szText), "%02i:%02i", nMinutes, nSeconds % 60);
  AddSymbols(m_uNumFlags, szText, sizeof(szText));
  // A zero just before ':' stays, so five seconds read "0:05" rather than ":05".
  LayOut(szText, true);
}

// ---------------------------------------------------------------------------------------------------------
// Creation, alpha and logics

CSpriteNum* CreateSpriteNum(int32_t nId, int32_t nValue, const char* pszImageSet, int32_t x, int32_t y, int32_t z,
                            int32_t nWidth, int32_t nSpacing, uint32_t uFlags) {
  CDynamicMgr* pTarget = g_NumberSpriteTargetPage;
  // The target is cleared before creating, so it serves this call alone, even when creation fails.
  g_NumberSpriteTargetPage = nullptr;
  return CreateNumber<CSpriteNum>(pTarget, nId, nValue, pszImageSet, x, y, z, nWidth, nSpacing, uFlags,
                                  kSpriteNumChildren, kParentLogicName, SpriteNumParentLogic, kDigitLogicName,
                                  SpriteNumDigitLogic);
}

CSpriteTimeNum* CreateSpriteTimeNum(int32_t nId, const char* pszImageSet, uint32_t uFlags, int32_t z) {
  CDynamicMgr* pTarget = g_TimeNumberSpriteTargetPage;
  g_TimeNumberSpriteTargetPage = nullptr;
  return CreateNumber<CSpriteTimeNum>(pTarget, nId, kTimeNumValue, pszImageSet, kTimeNumX, kTimeNumY, z, kTimeNumWidth,
                                      0, uFlags, kSpriteTimeNumChildren, kTimeParentLogicName, SpriteTimeNumParentLogic,
                                      kTimeDigitLogicName, SpriteTimeNumDigitLogic);
}

// Turning alpha off clears only the flag; the transparency value stays on the children.
void SetChildAlpha(CSpriteNum* pNumber, bool bOn, uint8_t byAlpha) {
  if (pNumber == nullptr)
    return;
  for (int32_t i = 0; i < pNumber->GetDigitCount(); ++i) {
    CSprite* pDigit = pNumber->GetDigit(i);
    if (bOn) {
      pDigit->m_uDrawFlags |= kDrawAlpha;
      pDigit->m_byTransparency = byAlpha;
    } else {
      pDigit->m_uDrawFlags &= ~kDrawAlpha;
    }
  }
}

int32_t SpriteNumParentLogic(CDynamic* pObject) {
  return RunParentLogic(pObject);
}

// The digits do nothing on their own, since the parent's logic positions them every frame.
int32_t SpriteNumDigitLogic(CDynamic*) {
  return 1;
}

int32_t SpriteTimeNumParentLogic(CDynamic* pObject) {
  return RunParentLogic(pObject);
}

int32_t SpriteTimeNumDigitLogic(CDynamic*) {
  return 1;
}
