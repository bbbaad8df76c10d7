// Command-line switches of the start-up and the window size fitted to the screen around the logical screen.
#include <strings.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Src/core/KivCollectionList.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivParser.h"
#include "Src/core/KivString.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivDisplayRenderViewFrameLayout.h"
#include "Src/runtime/KivStartup.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/IniFile.h"
#include "platform/window/ActiveWindow.h"

namespace {

// The share of the screen that the window takes falls from 90 % at 1024 x 768 pixels of work area to
// 70 % at 1920 x 1200, and stays within 60 .. 90 %.
constexpr double kShareAtSmall = 0.9;
constexpr double kShareAtLarge = 0.7;
constexpr double kSmallArea = 1024.0 * 768.0;
constexpr double kLargeArea = 1920.0 * 1200.0;
constexpr int32_t kMinSharePercent = 60;
constexpr int32_t kMaxSharePercent = 90;
// Room left around the largest client.
constexpr int32_t kWorkAreaMargin = 16;
constexpr int32_t kMinClientSide = 128;
constexpr double kMinAspect = 1.28;
constexpr double kMaxAspect = 1.78;
constexpr double kSameShare = 0.0001;
constexpr double kFourByThree = 4.0 / 3.0;
// Only this much of a switch value is read as a number.
constexpr size_t kMaxNumberChars = 64;
constexpr int32_t kMinAspectWidth = 20;
constexpr int32_t kMinAspectHeight = 15;
constexpr double kAspectSwitchMin = 0.33333;
constexpr double kAspectSwitchMax = 3.0;
// A fitted client at most this much larger than the logical screen on each side takes the logical screen's
// size: shown pixel for pixel it is sharp, and the frame is not scaled for a few per cent of size.
constexpr int32_t kOneToOnePercent = 5;

// Makes the size 4:3 by narrowing the wider side, as the settings' "ForceAspectRatio4By3" asks.
void ForceFourByThree(int32_t& nW, int32_t& nH) {
  if (nH <= 0)
    return;
  const double dNow = static_cast<double>(nW) / nH;
  if (std::abs(kFourByThree - dNow) <= kSameShare)
    return;
  if (dNow > kFourByThree)
    nW = static_cast<int32_t>(nH * kFourByThree);
  else
    nH = static_cast<int32_t>(nW / kFourByThree);
}

// The fitted size, or the logical screen's when the fitted one is just a little larger.
void PreferOneToOne(int32_t& nW, int32_t& nH) {
  const bool bWide = nW >= kKivLogicalWidth && nW * 100 <= kKivLogicalWidth * (100 + kOneToOnePercent);
  const bool bTall = nH >= kKivLogicalHeight && nH * 100 <= kKivLogicalHeight * (100 + kOneToOnePercent);
  if (bWide && bTall) {
    nW = kKivLogicalWidth;
    nH = kKivLogicalHeight;
  }
}

std::string TokenText(const CKivObject* pObject) {
  const auto* pString = static_cast<const CKivString*>(pObject);
  if (pString == nullptr)
    return {};
  std::vector<char> buffer(static_cast<size_t>(pString->GetLength()) * 4 + 1);
  if (!pString->ToUtf8(buffer.data(), static_cast<int32_t>(buffer.size())))
    return {};
  return buffer.data();
}

std::vector<std::string> Tokens(const CKivCollectionList* pTokens) {
  std::vector<std::string> tokens;
  if (pTokens == nullptr)
    return tokens;
  for (const CKivCollectionList::CElem* p = pTokens->GetHeadElem(); p != nullptr; p = p->m_pNext)
    tokens.push_back(TokenText(p->m_pObject));
  return tokens;
}

bool StartsWithIgnoreCase(const std::string& s, size_t nAt, const char* pszName) {
  const size_t nLen = std::strlen(pszName);
  return s.size() >= nAt + nLen && strncasecmp(s.c_str() + nAt, pszName, nLen) == 0;
}

// A decimal integer at the start of the text (sign allowed); 0 when none. Values beyond int32 are held at its ends.
int32_t ReadInt(const std::string& s) {
  const std::string sHead = s.substr(0, kMaxNumberChars);
  const long long n = std::strtoll(sHead.c_str(), nullptr, 10);
  if (n > INT32_MAX)
    return INT32_MAX;
  if (n < INT32_MIN)
    return INT32_MIN;
  return static_cast<int32_t>(n);
}

std::vector<std::string> Split(const std::string& s, const char* pszSeparators) {
  std::vector<std::string> parts;
  size_t nStart = 0;
  for (;;) {
    const size_t nEnd = s.find_first_of(pszSeparators, nStart);
    parts.push_back(s.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart));
    if (nEnd == std::string::npos)
      return parts;
    nStart = nEnd + 1;
  }
}

int Metric(int nIndex) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  return pSystem ? pSystem->GetSystemMetrics(nIndex) : 0;
}

// A switch value as text; the same rules as GetCmdLineSwitchValue.
bool SwitchValue(const char* pszName, const CKivCollectionList* pTokens, std::string& sValue) {
  if (pszName == nullptr || *pszName == '\0')
    return false;
  const size_t nNameLen = std::strlen(pszName);
  for (const std::string& sToken : Tokens(pTokens)) {
    if (sToken.size() <= nNameLen || (sToken[0] != '-' && sToken[0] != '/') ||
        !StartsWithIgnoreCase(sToken, 1, pszName))
      continue;
    // The first token that names the switch decides, even when a later one would have a value.
    const size_t nAfter = 1 + nNameLen;
    if (sToken.size() > nAfter + 1 && (sToken[nAfter] == ':' || sToken[nAfter] == '=')) {
      sValue = sToken.substr(nAfter + 1);
      return true;
    }
    return false;
  }
  return false;
}

}  // namespace

CKivCollectionList* ParseCommandLine(CKivParserToKivCollectionList* pTokens, const char* pszCmdLine) {
  if (pTokens == nullptr || pszCmdLine == nullptr)
    return nullptr;
  const CKivString sLine(pszCmdLine);
  pTokens->Parse(&sLine);
  return &pTokens->m_List;
}

bool HasCmdLineSwitch(const CKivCollectionList* pTokens, const char* pszName) {
  if (pszName == nullptr)
    return false;
  for (const std::string& sToken : Tokens(pTokens)) {
    // The first character (- or / or anything) is not looked at.
    if (!sToken.empty() && StartsWithIgnoreCase(sToken, 1, pszName))
      return true;
  }
  return false;
}

bool HasCrudeKimsSwitch(const CKivCollectionList* pTokens) {
  return HasCmdLineSwitch(pTokens, "CRUDEKIMS");
}

bool GetCmdLineSwitchValue(const char* pszName, const CKivCollectionList* pTokens, CKivString* pValue) {
  std::string sValue;
  if (!SwitchValue(pszName, pTokens, sValue))
    return false;
  if (pValue != nullptr)
    *pValue = CKivString(sValue.c_str());
  return true;
}

bool GetCmdLineSwitchLimit(const char* pszName, const CKivCollectionList* pTokens, int32_t* pnValue, int32_t nLimit) {
  std::string sValue;
  if (pnValue == nullptr || nLimit < kMinClientSide || !SwitchValue(pszName, pTokens, sValue) || sValue.empty())
    return false;
  int32_t n = ReadInt(sValue);
  if (n < kMinClientSide)
    n = kMinClientSide;
  *pnValue = n < nLimit ? n : nLimit;
  return true;
}

bool GetCmdLineResolution(const CKivCollectionList* pTokens, int32_t nMaxWidth, int32_t nMaxHeight) {
  std::string sValue;
  if (nMaxWidth < 0 || nMaxHeight < 0 || !SwitchValue("RESOLUTION", pTokens, sValue))
    return false;
  const std::vector<std::string> parts = Split(sValue, "xX");
  if (parts.size() != 2)
    return false;
  const int32_t nW = ReadInt(parts[0]);
  const int32_t nH = ReadInt(parts[1]);
  g_nWindowedSizeX = std::min(nMaxWidth, std::max(0, nW));
  g_nWindowedSizeY = std::min(nMaxHeight, std::max(0, nH));
  g_bWindowedSizeSet = true;
  return true;
}

bool GetCmdLineAspectRatio(const CKivCollectionList* pTokens, int32_t nWidth, int32_t nHeight, double dMinAspect,
                           double dMaxAspect) {
  std::string sValue;
  if (nWidth < kMinAspectWidth || nHeight < kMinAspectHeight || !SwitchValue("ASPECTRATIO", pTokens, sValue))
    return false;
  double dAspect = 0.0;
  const std::vector<std::string> parts = Split(sValue, ":");
  if (parts.size() == 2) {
    const int32_t nSecond = ReadInt(parts[1]);
    if (nSecond == 0)
      return false;
    dAspect = static_cast<double>(ReadInt(parts[0])) / static_cast<double>(nSecond);
  } else {
    dAspect = std::strtod(sValue.substr(0, kMaxNumberChars).c_str(), nullptr);
  }
  if (!std::isfinite(dAspect))
    return false;  // "nan" or "1e999" is no ratio
  int32_t nOutW = 0;
  int32_t nOutH = 0;
  if (!FitAspectRatio(&nOutW, &nOutH, nWidth, nHeight, dAspect, dMinAspect, dMaxAspect))
    return false;
  if (nOutW < kMinAspectWidth || nOutH < kMinAspectHeight)
    return false;
  g_nWindowedSizeX = nOutW;
  g_nWindowedSizeY = nOutH;
  g_bWindowedSizeSet = true;
  return true;
}

bool IsUsableClientSize(int32_t nWidth, int32_t nHeight, std::string* pWhy) {
  auto why = [pWhy](std::string sText) {
    if (pWhy != nullptr)
      *pWhy = std::move(sText);
    return false;
  };
  if (nWidth < kKivMinClientWidth || nHeight < kKivMinClientHeight)
    return why("is below the smallest of " + std::to_string(kKivMinClientWidth) + " x " +
               std::to_string(kKivMinClientHeight));
  // The display draws the logical screen into a surface of the visible area, widened or heightened to
  // the client's shape; the device makes no texture past its largest side.
  KivFrameLayoutInput in;
  in.nWorkSizeX = kKivLogicalWidth;
  in.nWorkSizeY = kKivLogicalHeight;
  in.nOutputSizeX = nWidth;
  in.nOutputSizeY = nHeight;
  in.nBackFrameSizeX = kKivBackFrameWidth;
  in.nBackFrameSizeY = kKivBackFrameHeight;
  KivFrameLayout layout;
  if (!Kiv_ComputeFrameLayout(in, &layout))
    return why("has no screen layout");
  if (layout.nVisibleSizeX > plat::kGfxMaxTextureSize || layout.nVisibleSizeY > plat::kGfxMaxTextureSize)
    return why("needs a " + std::to_string(layout.nVisibleSizeX) + " x " + std::to_string(layout.nVisibleSizeY) +
               " screen surface, past the device's largest texture side of " +
               std::to_string(plat::kGfxMaxTextureSize));
  return true;
}

bool FitWindowSize(int32_t* pnWidth, int32_t* pnHeight, const CKivCollectionList* pTokens) {
  const int32_t fw = Metric(plat::SM_CYDLGFRAME);  // added to widths
  const int32_t fh = Metric(plat::SM_CXDLGFRAME);  // added to heights
  const int32_t nCaption = Metric(plat::SM_CYCAPTION);
  const int32_t nMenu = 0;  // the window never has a menu
  KivInclusiveRect work;
  int32_t aw = kKivLogicalWidth;
  int32_t ah = kKivLogicalHeight;
  if (GetWorkArea(&work)) {
    aw = work.m_nRight - work.m_nLeft + 1;
    ah = work.m_nBottom - work.m_nTop + 1;
  } else {
    // No screen to measure: fit around the logical screen as if it were the whole desktop.
    g_Log.Printf("FitWindowSize : no work area; assuming %i x %i\n", aw, ah);
  }
  const int32_t nMaxW = aw - 2 * fw - kWorkAreaMargin;
  const int32_t nMaxH = ah - 2 * fh - nCaption - kWorkAreaMargin;

  const double dSlope = (kShareAtLarge - kShareAtSmall) / (kLargeArea - kSmallArea);
  int32_t nPercent = static_cast<int32_t>(
      100.0 * (kShareAtSmall + (static_cast<double>(aw) * static_cast<double>(ah) - kSmallArea) * dSlope));
  nPercent = std::clamp(nPercent, kMinSharePercent, kMaxSharePercent);

  const int32_t cw = Metric(plat::SM_CXSCREEN) * nPercent / 100;
  const int32_t ch = Metric(plat::SM_CYSCREEN) * nPercent / 100;
  int32_t cw2 = cw;
  int32_t ch2 = ch;
  GetCmdLineSwitchLimit("ASPECTMAXWIDTH", pTokens, &cw2, nMaxW);
  GetCmdLineSwitchLimit("ASPECTMAXHEIGHT", pTokens, &ch2, nMaxH);

  const int32_t w0 = cw < 1 ? kKivLogicalWidth : cw;
  const int32_t h0 = ch < 1 ? kKivLogicalHeight : ch;
  const int32_t wc = std::max(kMinClientSide, std::min(w0, nMaxW));
  const int32_t hc = std::max(kMinClientSide, std::min(h0, nMaxH));
  const double dShareW = std::abs(static_cast<double>(w0 - wc)) / w0;
  const double dShareH = std::abs(static_cast<double>(h0 - hc)) / h0;
  int32_t nW = w0;
  int32_t nH = h0;
  if (dShareW > kSameShare || dShareH > kSameShare) {
    if (dShareW > dShareH) {
      nW = wc;
      nH = static_cast<int32_t>(h0 * (wc > w0 ? wc + 0.5 : wc - 0.5) / w0);
    } else {
      nH = hc;
      nW = static_cast<int32_t>(w0 * (hc > h0 ? hc + 0.5 : hc - 0.5) / h0);
    }
  }
  const double dAspect = static_cast<double>(nW) / nH;
  if (dAspect < kMinAspect)
    nH = static_cast<int32_t>(nW / kMinAspect + 0.5);
  else if (dAspect > kMaxAspect)
    nW = static_cast<int32_t>(kMaxAspect * nH + 0.5);
  g_nWindowedSizeX = nW;
  g_nWindowedSizeY = nH;
  // What the window gets when a size asked for below cannot be shown.
  const bool bForce4By3 = plat::IniGetInt("Display", "ForceAspectRatio4By3", 1, g_sIniFile) != 0;
  int32_t nDefaultW = nW;
  int32_t nDefaultH = nH;
  if (bForce4By3)
    ForceFourByThree(nDefaultW, nDefaultH);
  PreferOneToOne(nDefaultW, nDefaultH);

  GetCmdLineAspectRatio(pTokens, cw2, ch2, kAspectSwitchMin, kAspectSwitchMax);
  GetCmdLineResolution(pTokens, nMaxW, nMaxH);

  if (plat::IniGetInt("Display", "Windowed1024x768", 0, g_sIniFile) != 0) {
    g_nWindowedSizeX = kKivLogicalWidth;
    g_nWindowedSizeY = kKivLogicalHeight;
    g_bWindowedSizeSet = true;
  } else if (plat::IniGetInt("Display", "WindowedCustom", 0, g_sIniFile) != 0) {
    const int32_t nCustomW = plat::IniGetInt("Display", "WindowedCustomWidth", 1280, g_sIniFile);
    const int32_t nCustomH = plat::IniGetInt("Display", "WindowedCustomHeight", 800, g_sIniFile);
    g_nWindowedSizeX = std::max(kMinClientSide, std::min(nCustomW, nMaxW));
    g_nWindowedSizeY = std::max(kMinClientSide, std::min(nCustomH, nMaxH));
    g_bWindowedSizeSet = true;
  } else if (bForce4By3) {
    ForceFourByThree(g_nWindowedSizeX, g_nWindowedSizeY);
  }
  // Nothing asked for: the fitted size, as shown pixel for pixel where it is just a little larger.
  if (!g_bWindowedSizeSet) {
    g_nWindowedSizeX = nDefaultW;
    g_nWindowedSizeY = nDefaultH;
  }

  std::string sWhy;
  const bool bAskedFor = g_nWindowedSizeX != nDefaultW || g_nWindowedSizeY != nDefaultH;
  if (bAskedFor && !IsUsableClientSize(g_nWindowedSizeX, g_nWindowedSizeY, &sWhy)) {
    Kiv_StartupPrintf("FitWindowSize : a client of %i x %i %s; using %i x %i\n", g_nWindowedSizeX, g_nWindowedSizeY,
                      sWhy.c_str(), nDefaultW, nDefaultH);
    g_nWindowedSizeX = nDefaultW;
    g_nWindowedSizeY = nDefaultH;
    g_bWindowedSizeSet = false;
  }
  // Not even a small screen makes the window smaller than this; the outer size below still keeps to the
  // work area.
  g_nWindowedSizeX = std::max(g_nWindowedSizeX, kKivMinClientWidth);
  g_nWindowedSizeY = std::max(g_nWindowedSizeY, kKivMinClientHeight);

  int32_t nOuterW = g_nWindowedSizeX + 2 * fw;
  int32_t nOuterH = g_nWindowedSizeY + 2 * fh + nCaption + nMenu;
  if (nOuterW > aw)
    nOuterW = aw;
  if (nOuterH > ah)
    nOuterH = ah;
  if (pnWidth != nullptr)
    *pnWidth = nOuterW;
  if (pnHeight != nullptr)
    *pnHeight = nOuterH;
  return true;
}
