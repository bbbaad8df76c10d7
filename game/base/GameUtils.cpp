// Free helpers shared by the game's managers and screens.
#include "game/base/GameUtils.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>

#include "Src/core/KivDeviceKind.h"
#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivLookupMisses.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/core/KivStringEncoding.h"
#include "Src/runtime/KivWap.h"
#include "game/base/GameSettings.h"
#include "game/base/InputRecorder.h"
#include "platform/os/DataFolder.h"
#include "platform/os/FileIo.h"
#include "platform/os/KeyValueStore.h"
#include "platform/os/SystemInfo.h"
#include "platform/os/UrlOpener.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

namespace {

// Copies sText as a terminated string of at most nSize - 1 bytes, cut by Kiv_Utf8CutLength so that
// no character is split. A null buffer or a zero size writes nothing.
void CopyText(char* pBuffer, size_t nSize, std::string_view sText) {
  if (pBuffer == nullptr || nSize == 0)
    return;
  // A text longer than the buffer is cut before the character its end would split.
  const size_t n = Kiv_Utf8CutLength(sText, nSize - 1);
  std::memcpy(pBuffer, sText.data(), n);
  pBuffer[n] = '\0';
}

// Set by SetRegistryStoreFiles; while one is empty, its getter below falls back to a fixed file
// under the user data root.
std::string g_sCurrentUserStore;
std::string g_sLocalMachineStore;

// The machine's product key; the game never writes it.
constexpr const char* kMachineProductKey = "SOFTWARE\\Morvane\\Vellacor";

}  // namespace

// --- System helpers -----------------------------------------------------------------------------------------

bool LaunchUrlWithBrowser(const char* pszUrl) {
  // A null link, or one the platform check rejects, is refused before the recorder is asked. The
  // text is escaped and shortened to 200 characters before it reaches the log.
  if (pszUrl == nullptr || !plat::IsOpenableUrl(pszUrl)) {
    // The link may come from a server or a content file: a line feed in it never starts a line of the log's own.
    LogPrintf("LaunchUrl : refused link \"%s\"\n", Kiv_EscapeLogText(pszUrl ? pszUrl : "", 200).c_str());
    return false;
  }
  // A recorded or replayed run reaches nothing outside: a replayed click would open the page again on another
  // machine. Refused in both, so the replay takes the path the recorded run took.
  if (g_InputRecorder.IsRecording() || g_InputRecorder.IsReplaying()) {
    LogPrintf("LaunchUrl : input is recorded or replayed; the link is not opened\n");
    return false;
  }
  // The opener runs only after both checks pass; a false answer from it is logged and passed on.
  if (!plat::OpenUrl(pszUrl)) {
    LogPrintf("LaunchUrl : the link opener could not start\n");
    return false;
  }
  return true;
}

bool LaunchUrl(const char* pszUrl) {
  return LaunchUrlWithBrowser(pszUrl);
}

void SetRegistryStoreFiles(const std::string& sCurrentUser, const std::string& sLocalMachine) {
  g_sCurrentUserStore = sCurrentUser;
  g_sLocalMachineStore = sLocalMachine;
}

// Worked out on every call, so a path set later by SetRegistryStoreFiles is used at once; a
// non-empty override always wins.
std::string GetCurrentUserRegistryFile() {
  return g_sCurrentUserStore.empty() ? plat::GetUserDataRoot() + "Morvane/registry-user.ini" : g_sCurrentUserStore;
}

std::string GetLocalMachineRegistryFile() {
  return g_sLocalMachineStore.empty() ? plat::GetUserDataRoot() + "Morvane/registry-machine.ini" : g_sLocalMachineStore;
}

bool WriteRegistryValue(const char* pszValue, const char* pszName) {
  if (pszValue == nullptr || pszName == nullptr)
    return false;
  const std::string sFile = GetCurrentUserRegistryFile();
  // The store's folder is created before the first write so a fresh machine has somewhere to put
  // the file; a path without a slash skips this.
  const size_t nSlash = sFile.find_last_of('/');
  if (nSlash != std::string::npos)
    plat::CreateDirectories(sFile.substr(0, nSlash));
  return plat::KeyValueStore(sFile).SetString(g_BuildSettings.m_szRegistryFolder, pszName, pszValue);
}

// Reads only the machine's store; on a miss the answer is false and the buffer is left untouched,
// and a found path is cut between characters to fit kInstallerPathSize.
bool ReadInstallerPath(char* pBuffer) {
  if (pBuffer == nullptr)
    return false;
  std::optional<std::string> sPath =
      plat::KeyValueStore(GetLocalMachineRegistryFile()).GetString(kMachineProductKey, "InstallerPath");
  if (!sPath)
    return false;
  CopyText(pBuffer, kInstallerPathSize, *sPath);
  return true;
}

bool IsValidEmail(const char* pszText) {
  if (pszText == nullptr)
    return false;
  const std::string_view s(pszText);
  return s.size() > 5 && s.find('@') != s.npos && s.find('.') != s.npos && s.find(',') == s.npos &&
         s.find(' ') == s.npos;
}

bool GetClipboardText(char* pBuffer) {
  if (pBuffer == nullptr)
    return false;
  // Emptied first, so every path, including a failing one, leaves a terminated string.
  pBuffer[0] = '\0';
  // A replay pastes what its record kept, never what the replaying machine's clipboard holds.
  std::string sText;
  if (g_InputRecorder.ReplayPastedText(sText)) {
    CopyText(pBuffer, kClipboardTextSize, sText);
    return true;
  }
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  if (pSystem != nullptr)
    CopyText(pBuffer, kClipboardTextSize, pSystem->GetClipboardText());
  // Whatever was read, even an empty text when no window system exists, goes to the recorder; the
  // answer is false only when there is no window system.
  g_InputRecorder.RecordPastedText(pBuffer);
  return pSystem != nullptr;
}

bool SetClipboardText(const char* pszText) {
  plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
  // The text is passed whole, with no size limit like the one reading applies; false for a null
  // text, no window system or a platform refusal.
  return pSystem != nullptr && pszText != nullptr && pSystem->SetClipboardText(pszText);
}

// Fails on a null path and on any reader result other than Ok. Every carriage return is dropped,
// even one not followed by a line feed, before the text replaces the clipboard.
bool ReadTextFile(const char* pszPath) {
  if (pszPath == nullptr)
    return false;
  std::string sText;
  if (plat::ReadWholeFile(pszPath, kMaxTextFileBytes, sText) != plat::ReadResult::Ok)
    return false;
  // Text mode: line ends become plain line feeds.
  sText.erase(std::remove(sText.begin(), sText.end(), '\r'), sText.end());
  return SetClipboardText(sText.c_str());
}

bool CreateGuidString(char* pBuffer) {
  if (pBuffer == nullptr)
    return false;
  pBuffer[0] = '\0';
  plat::Guid g;
  if (!plat::CreateGuid(g))
    return false;
  // The parts are printed in hex without zero padding, so the length varies: at most 8 + 4 + 4 + 8
  // × 2 = 32 characters, inside the 64 bytes the call assumes.
  std::snprintf(pBuffer, 64, "%X%X%X%X%X%X%X%X%X%X%X", g.nData1, unsigned(g.nData2), unsigned(g.nData3),
                unsigned(g.aData4[0]), unsigned(g.aData4[1]), unsigned(g.aData4[2]), unsigned(g.aData4[3]),
                unsigned(g.aData4[4]), unsigned(g.aData4[5]), unsigned(g.aData4[6]), unsigned(g.aData4[7]));
  return true;
}

bool IsSocialEnabled() {
  return GetDeviceKind() != kDeviceKindComputer;
}

// --- Formatting ---------------------------------------------------------------------------------------------

void FormatNumber64WithSeparators(char* pBuffer, int64_t nValue, const char* pszSeparator) {
  if (pBuffer == nullptr)
    return;
  // Every negative value also takes this plain path, so a separator never follows a minus sign.
  if (nValue < 1000) {
    std::snprintf(pBuffer, kFormatBufferSize, "%" PRId64, nValue);
    return;
  }
  const char* pszSep = pszSeparator != nullptr ? pszSeparator : g_szThousandsSeparator;
  char szDigits[32];
  const int nDigits = std::snprintf(szDigits, sizeof(szDigits), "%" PRId64, nValue);
  std::string sOut;
  // A separator goes before each digit whose count of digits still to come, itself included, is a
  // multiple of three. "1234567" has 7 digits, so separators fall before indexes 1 and 4, which
  // gives "1,234,567" with a comma.
  for (int i = 0; i < nDigits; ++i) {
    if (i > 0 && (nDigits - i) % 3 == 0)
      sOut += pszSep;
    sOut += szDigits[i];
  }
  CopyText(pBuffer, kFormatBufferSize, sOut);
}

void FormatNumberWithSeparators(int32_t nValue, char* pBuffer, const char* pszSeparator) {
  if (pBuffer == nullptr)
    return;
  if (nValue < 1000) {
    std::snprintf(pBuffer, kFormatBufferSize, "%i", nValue);
    return;
  }
  FormatNumber64WithSeparators(pBuffer, nValue, pszSeparator);
}

void FormatSignedNumber(char* pBuffer, int32_t nValue) {
  if (pBuffer == nullptr)
    return;
  char szNumber[kFormatBufferSize];
  FormatNumberWithSeparators(nValue, szNumber, nullptr);
  CopyText(pBuffer, kFormatBufferSize, std::string("+") + szNumber);
}

void FormatMoney(char* pBuffer, int32_t nAmount) {
  if (pBuffer == nullptr)
    return;
  // A divisor of 0 is treated as 1, so the division below never divides by zero.
  const int64_t nDivisor = g_nCurrencyDivisor != 0 ? g_nCurrencyDivisor : 1;
  // Done in 64 bits so amount times multiplier does not wrap; the division truncates toward zero,
  // so 250 × 1 / 100 gives 2.
  const int64_t nScaled = int64_t(nAmount) * g_nCurrencyMultiplier / nDivisor;
  char szNumber[kFormatBufferSize];
  FormatNumber64WithSeparators(szNumber, nScaled, g_szThousandsSeparator);
  const std::string sMoney =
      g_bCurrencySymbolAtEnd ? std::string(szNumber) + g_szCurrencySymbol : std::string(g_szCurrencySymbol) + szNumber;
  CopyText(pBuffer, kFormatBufferSize, sMoney);
}

void FormatSignedMoney(char* pBuffer, int32_t nAmount) {
  if (pBuffer == nullptr)
    return;
  char szMoney[kFormatBufferSize];
  FormatMoney(szMoney, nAmount);
  CopyText(pBuffer, kFormatBufferSize, std::string("+") + szMoney);
}

void FormatTimeMs(char* pBuffer, uint32_t nMs) {
  if (pBuffer == nullptr)
    return;
  const uint32_t nSeconds = nMs / 1000;
  const uint32_t nMinutes = nSeconds / 60;
  // Hours show only from 60 minutes on: 65,000 ms gives "01:05", and 3,725,000 ms is 62 minutes,
  // which gives "1:02:05".
  if (nMinutes >= 60)
    std::snprintf(pBuffer, kFormatBufferSize, "%u:%02u:%02u", nMinutes / 60, nMinutes % 60, nSeconds % 60);
  else
    std::snprintf(pBuffer, kFormatBufferSize, "%02u:%02u", nMinutes, nSeconds % 60);
}

// Division truncates toward zero, so a negative count gives two negative parts: -75 gives -1 and
// -15. Null out-pointers are skipped.
void SplitMinutesSeconds(int32_t nSeconds, int32_t* pnMinutes, int32_t* pnSeconds) {
  if (pnMinutes)
    *pnMinutes = nSeconds / 60;
  if (pnSeconds)
    *pnSeconds = nSeconds % 60;
}

// --- Localised texts ----------------------------------------------------------------------------------------

namespace {
const char* FindLocalizedText(const char* pszKey) {
  // Null and empty keys count as missing without a lookup; otherwise the answer is the "val" of
  // the "string" element whose "ID" is the key.
  if (pszKey == nullptr || pszKey[0] == '\0')
    return nullptr;
  return g_StringTableInfo.GetParamStr("string", "ID", pszKey, "val", nullptr);
}
}  // namespace

size_t GetLocalizedText(const char* pszDefault, char* pBuffer, size_t nSize, const char* pszKey) {
  if (pBuffer == nullptr || nSize == 0)
    return 0;
  // The default is copied before the lookup, so a miss leaves it in the buffer, yet the answer is
  // then 0. That tells callers the key was missing even when the default is not empty.
  CopyText(pBuffer, nSize, pszDefault != nullptr ? pszDefault : "");
  const char* pszText = FindLocalizedText(pszKey);
  if (pszText == nullptr) {
    Kiv_NoteLookupMiss(EKivLookupKind::Text, pszKey);
    return 0;
  }
  CopyText(pBuffer, nSize, pszText);
  return std::strlen(pBuffer);
}

void GetLocalizedTextCopy(const char* pszKey, char* pBuffer) {
  // With an empty default, a missing key leaves an empty string; the buffer must hold
  // kLocalizedCopySize bytes.
  GetLocalizedText("", pBuffer, kLocalizedCopySize, pszKey);
}

size_t GetStringTableParam(const char* pszDefault, const char* pszType, const char* pszParam, char* pBuffer,
                           size_t nSize) {
  if (pBuffer == nullptr || nSize == 0)
    return 0;
  // Without both a type and a param the table is not asked and the default is used; a null result
  // from either path leaves an empty string.
  const char* pszValue = pszType != nullptr && pszParam != nullptr
                             ? g_StringTableInfo.GetParamStr(pszType, nullptr, nullptr, pszParam, pszDefault)
                             : pszDefault;
  CopyText(pBuffer, nSize, pszValue != nullptr ? pszValue : "");
  return std::strlen(pBuffer);
}

namespace {
bool LoadInfoLocalized(CKivInfo* pInfo, const char* pszName, CKivRez* pRez) {
  if (pInfo == nullptr || pszName == nullptr)
    return false;
  if (g_szLanguagePrefix[0] != '\0') {
    // The prefix goes before the file's own name, after its folders.
    const std::string sName = pszName;
    const size_t nSlash = sName.find_last_of("/\\");
    const size_t nAt = nSlash == std::string::npos ? 0 : nSlash + 1;
    // With the name "a/b.kif" and a prefix P this gives "a/Pb.kif", and a bare name just gets the
    // prefix in front. Either kind of slash counts as a folder separator.
    const std::string sLocalized = sName.substr(0, nAt) + g_szLanguagePrefix + sName.substr(nAt);
    const std::string sMeta = std::string("info\\meta-") + g_szLanguage + ".kif";
    // The prefixed file is loaded together with the language's meta file. If that fails, the plain
    // name is tried next with no meta file.
    if (pInfo->Load(sLocalized.c_str(), pRez, sMeta.c_str()))
      return true;
  }
  return pInfo->Load(pszName, pRez, nullptr);
}
}  // namespace

bool LoadInfoWithLanguage(CKivInfo* pInfo, const char* pszName) {
  return LoadInfoLocalized(pInfo, pszName, g_pRezWrapRezMgr);
}

bool LoadLocalizedInfoFile(CKivInfo* pInfo, const char* pszName) {
  return LoadInfoLocalized(pInfo, pszName, nullptr);
}

namespace {

// The most of a bad directive's key and of the directive itself that its log line shows.
constexpr size_t kLoggedKeyMost = 100;
constexpr size_t kLoggedDirectiveMost = 40;

std::mutex g_LoggedKeysLock;
std::set<std::string> g_LoggedKeys;

void LogBadDirectiveOnce(const char* pszKey, std::string_view sDirective) {
  const std::string sKey = pszKey != nullptr ? pszKey : "";
  {
    std::lock_guard<std::mutex> lock(g_LoggedKeysLock);
    // Only the first bad directive of each key is logged; a null key shares the empty key's entry.
    // The set only grows, one entry for each distinct key, and the log call runs after the lock is
    // released.
    if (!g_LoggedKeys.insert(sKey).second)
      return;
  }
  // The key and the text may come from an info file in the content folder.
  LogPrintf("FormatLocalizedText : text \"%s\" has a directive \"%s\" that does not fit its arguments\n",
            Kiv_EscapeLogText(sKey, kLoggedKeyMost).c_str(),
            Kiv_EscapeLogText(sDirective, kLoggedDirectiveMost).c_str());
}

// Appends without ever passing the buffer's end.
class CBoundedOut {
public:
  // Stores at most nSize - 1 characters so Finish always has room for the terminator. Characters
  // beyond that are dropped, and the buffer stays unterminated until Finish.
  CBoundedOut(char* pBuffer, size_t nSize) : m_pBuffer(pBuffer), m_nSize(nSize) {}
  void Put(char c) {
    if (m_nLength + 1 < m_nSize)
      m_pBuffer[m_nLength++] = c;
  }
  void Put(std::string_view s) {
    for (char c : s)
      Put(c);
  }
  void Pad(char c, size_t n) {
    for (size_t i = 0; i < n && m_nLength + 1 < m_nSize; ++i)
      Put(c);
  }
  size_t Finish() {
    if (m_nSize > 0)
      m_pBuffer[m_nLength] = '\0';
    return m_nLength;
  }

private:
  char* m_pBuffer;
  size_t m_nSize;
  size_t m_nLength = 0;
};

}  // namespace

// Walks the format once. Plain characters are copied, and each directive that fits takes the next
// argument in order. Extra arguments are ignored. For "%05i" with -42, the flags give zero padding
// and width 5, the body is "42" and the sign "-", so two zeros of padding give "-0042".
size_t FormatTextSafely(char* pBuffer, size_t nSize, const char* pszFormat, const char* pszKeyForLog,
                        std::initializer_list<GameTextArg> args) {
  if (pBuffer == nullptr || nSize == 0)
    return 0;
  CBoundedOut out(pBuffer, nSize);
  const char* p = pszFormat != nullptr ? pszFormat : "";
  const GameTextArg* pArg = args.begin();
  while (*p != '\0') {
    if (*p != '%') {
      out.Put(*p++);
      continue;
    }
    const char* pStart = p++;
    if (*p == '%') {
      out.Put('%');
      ++p;
      continue;
    }
    // Flags may repeat and come in any order. No precision or length modifier is parsed, so "%.2d"
    // ends at "." and comes out as it stands.
    bool bLeft = false, bZero = false, bPlus = false, bSpace = false;
    for (;; ++p) {
      if (*p == '-')
        bLeft = true;
      else if (*p == '0')
        bZero = true;
      else if (*p == '+')
        bPlus = true;
      else if (*p == ' ')
        bSpace = true;
      else
        break;
    }
    // The width grows digit by digit but is capped at nSize, so a huge width cannot overflow
    // size_t.
    size_t nWidth = 0;
    while (*p >= '0' && *p <= '9') {
      nWidth = std::min<size_t>(nWidth * 10 + size_t(*p - '0'), nSize);  // no padding beyond the buffer
      ++p;
    }
    const char cConv = *p;
    const bool bNumber = cConv == 'i' || cConv == 'd' || cConv == 'u';
    const bool bText = cConv == 's';
    // Fits only with a known conversion, an argument left and a matching kind: a text argument for
    // %i, or a number for %s, does not fit, and that argument is not consumed.
    const bool bFits = (bNumber || bText) && pArg != args.end() && pArg->m_bText == bText;
    if (!bFits) {
      // Copied as it stands: the percent sign and everything up to the character that ended it.
      const char* pEnd = cConv != '\0' ? p + 1 : p;
      LogBadDirectiveOnce(pszKeyForLog, std::string_view(pStart, size_t(pEnd - pStart)));
      out.Put(std::string_view(pStart, size_t(pEnd - pStart)));
      p = pEnd;
      continue;
    }
    ++p;
    std::string sBody;
    std::string sSign;
    if (bText) {
      sBody = pArg->m_pszText;
    } else if (cConv == 'u') {
      // Shows the number's bits as unsigned, so -1 prints as 4294967295, and no sign flag applies.
      sBody = std::to_string(uint32_t(pArg->m_nValue));
    } else {
      // The magnitude is taken in 64 bits, so the most negative int32 negates without overflow;
      // the plus flag beats the space flag.
      const int64_t n = pArg->m_nValue;
      sBody = std::to_string(n < 0 ? -n : n);
      sSign = n < 0 ? "-" : bPlus ? "+" : bSpace ? " " : "";
    }
    ++pArg;
    const size_t nText = sSign.size() + sBody.size();
    // The width counts the sign: "%+4d" with 7 gives "+7" with two spaces of padding before it.
    const size_t nPad = nWidth > nText ? nWidth - nText : 0;
    if (bLeft) {
      out.Put(sSign);
      out.Put(sBody);
      out.Pad(' ', nPad);
    } else if (bZero && bNumber) {
      out.Put(sSign);
      out.Pad('0', nPad);
      out.Put(sBody);
    } else {
      out.Pad(' ', nPad);
      out.Put(sSign);
      out.Put(sBody);
    }
  }
  return out.Finish();
}

size_t FormatLocalizedText(char* pBuffer, size_t nSize, const char* pszKey, std::initializer_list<GameTextArg> args) {
  const char* pszFormat = FindLocalizedText(pszKey);
  // A key with no text gives an empty format, so the output is empty and the answer is 0; the key
  // still names any bad directive in the log.
  return FormatTextSafely(pBuffer, nSize, pszFormat != nullptr ? pszFormat : "", pszKey, args);
}

void LogPrintf(const char* pszFormat, ...) {
  if (pszFormat == nullptr || !g_Log.IsEnabled())
    return;
  char szLine[kLogLineSize];
  va_list args;
  va_start(args, pszFormat);
  // Output longer than kLogLineSize - 1 characters is cut. The line then goes out through "%s", so
  // any percent signs in it are not read again.
  std::vsnprintf(szLine, sizeof(szLine), pszFormat, args);
  va_end(args);
  g_Log.Printf("%s", szLine);
}

// --- Numbers and time ---------------------------------------------------------------------------------------

namespace {
int32_t ReadDecimal(const char* pszText, size_t nLength, size_t nPos, size_t* pnDigits) {
  int32_t nValue = 0;
  size_t i = nPos;
  // Stops once the value reaches 100,000,000, so the largest result is 99,999,999 × 10 + 9 =
  // 999,999,999, which fits an int32.
  while (i < nLength && pszText[i] >= '0' && pszText[i] <= '9' && nValue < 100000000) {
    nValue = nValue * 10 + (pszText[i] - '0');
    ++i;
  }
  if (pnDigits)
    *pnDigits = i - nPos;
  return nValue;
}
}  // namespace

bool ParseVersionText(const char* pszVersion, int32_t* pnMajor, int32_t* pnMinor) {
  int32_t nMajor = 0, nMinor = 0;
  bool bOk = false;
  const size_t nLength = pszVersion != nullptr ? std::strlen(pszVersion) : 0;
  if (nLength >= 3) {
    size_t nStart = 0;
    const bool bDigit = pszVersion[0] >= '0' && pszVersion[0] <= '9';
    // Texts under 3 characters fail. A text whose first character is not a digit needs 4, because
    // that character is skipped as a prefix.
    if (bDigit || nLength >= 4) {
      nStart = bDigit ? 0 : 1;
      nMajor = ReadDecimal(pszVersion, nLength, nStart, nullptr);
      // The minor starts one separator after the major, which is taken as one digit below 10 and
      // two from 10 on: "v1.4" gives 1 and 4, and "12.3" gives 12 and 3.
      nMinor = ReadDecimal(pszVersion, nLength, nStart + (nMajor >= 10 ? 3 : 2), nullptr);
      bOk = true;
    }
  }
  if (pnMajor)
    *pnMajor = nMajor;
  if (pnMinor)
    *pnMinor = nMinor;
  return bOk;
}

bool ParseVersion(int32_t* pnMajor, int32_t* pnMinor) {
  return ParseVersionText(g_sVersion, pnMajor, pnMinor);
}

float InterpolateClampedFloat(float x0, float x1, float y0, float y1, float x) {
  if (x <= x0)
    return y0;
  if (x >= x1)
    return y1;
  // Reached only strictly between the ends: with 0, 10, 100, 200 and x = 2.5 the answer is 125.
  return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

// Non-positive values give 0, and values at or above the total give 100, so only 0 < nValue <
// nTotal reaches the division and nTotal is positive there. The result truncates, so 2 of 3 gives
// 66.
int64_t Percent64(int64_t nTotal, int64_t nValue) {
  if (nValue <= 0)
    return 0;
  if (nValue >= nTotal)
    return 100;
  return nValue * 100 / nTotal;
}

bool CountDownTimer(uint32_t* pnTimer, uint32_t nReload, uint32_t nStep) {
  if (pnTimer == nullptr)
    return false;
  // A timer equal to the step also reloads: with step 16, 50 becomes 34 and the answer is false,
  // while 16 or 10 reload and the answer is true.
  if (*pnTimer > nStep) {
    *pnTimer -= nStep;
    return false;
  }
  *pnTimer = nReload;
  return true;
}

bool CountDownTimer(uint32_t* pnTimer, uint32_t nReload) {
  return CountDownTimer(pnTimer, nReload, g_WapFrameDelta);
}

uint32_t PackPoint(int32_t x, int32_t y) {
  x = std::clamp(x, -32767, 32767);
  y = std::clamp(y, -32767, 32767);
  // For negative y, the x values 0 and -1 are swapped before packing; UnpackPoint swaps them back,
  // so the pair still round-trips.
  if (y < 0) {
    if (x == 0)
      x = -1;
    else if (x == -1)
      x = 0;
  }
  uint32_t n = 0;
  if (y < 0)
    n |= 0x80000000u;
  if (x < 0)
    n |= 0x40000000u;
  // Bit 31 flags a negative y and bit 30 a negative x. x goes in bits 15–29 and y in bits 0–14,
  // each kept as its low 15 bits, so -3 is stored as 0x7FFD and unpacks as 0x7FFD - 0x8000 = -3.
  n |= (uint32_t(x) & 0x7FFFu) << 15;
  n |= uint32_t(y) & 0x7FFFu;
  return n;
}

void UnpackPoint(uint32_t nValue, int32_t* px, int32_t* py) {
  int32_t y = int32_t(nValue & 0x7FFFu);
  if (nValue & 0x80000000u)
    y -= 0x8000;
  int32_t x = int32_t((nValue >> 15) & 0x7FFFu);
  if (nValue & 0x40000000u)
    x -= 0x8000;
  if (y < 0) {
    if (x == 0)
      x = -1;
    else if (x == -1)
      x = 0;
  }
  if (px)
    *px = x;
  if (py)
    *py = y;
}

namespace {

constexpr uint16_t kCrcPolynomial = 0x8408;  // X-25, reflected

struct CrcTables {
  uint16_t a[8][256];
};

// Row 0 is the byte table of the reflected polynomial, built bit by bit. Each later row pushes the
// row before it through one more zero byte, which lets Crc16 fold eight bytes in one step.
constexpr CrcTables MakeCrcTables() {
  CrcTables t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint16_t c = uint16_t(n);
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? uint16_t((c >> 1) ^ kCrcPolynomial) : uint16_t(c >> 1);
    t.a[0][n] = c;
  }
  for (uint32_t n = 0; n < 256; ++n)
    for (int k = 1; k < 8; ++k)
      t.a[k][n] = uint16_t((t.a[k - 1][n] >> 8) ^ t.a[0][t.a[k - 1][n] & 0xFF]);
  return t;
}

constexpr CrcTables kCrc = MakeCrcTables();

uint16_t SwapBytes(uint16_t n) {
  return uint16_t((n >> 8) | (n << 8));
}

}  // namespace

uint16_t Crc16(const void* pData, size_t nLength) {
  // Only the length mod 65,536 counts: 65,536 bytes count as none and give 0, while 65,537 checks
  // just the first byte.
  const size_t nCount = nLength % 65536u;
  if (pData == nullptr || nCount == 0)
    return 0;
  const uint8_t* p = static_cast<const uint8_t*>(pData);
  uint16_t crc = 0xFFFF;
  size_t i = 0;
  // Eight bytes per step ("slicing by eight").
  for (; i + 8 <= nCount; i += 8) {
    // The 16-bit state overlaps only the block's first two bytes, so only those are mixed with it;
    // the other six index their tables directly.
    const uint8_t b0 = uint8_t(p[i] ^ (crc & 0xFF));
    const uint8_t b1 = uint8_t(p[i + 1] ^ (crc >> 8));
    crc = uint16_t(kCrc.a[7][b0] ^ kCrc.a[6][b1] ^ kCrc.a[5][p[i + 2]] ^ kCrc.a[4][p[i + 3]] ^ kCrc.a[3][p[i + 4]] ^
                   kCrc.a[2][p[i + 5]] ^ kCrc.a[1][p[i + 6]] ^ kCrc.a[0][p[i + 7]]);
  }
  for (; i < nCount; ++i)
    crc = uint16_t((crc >> 8) ^ kCrc.a[0][(crc ^ p[i]) & 0xFF]);
  // The complement is followed by a byte swap, so a complemented state of 0x1234 is answered as
  // 0x3412.
  return SwapBytes(uint16_t(~crc));
}

uint16_t Crc16Bitwise(const void* pData, size_t nLength) {
  const size_t nCount = nLength % 65536u;
  if (pData == nullptr || nCount == 0)
    return 0;
  const uint8_t* p = static_cast<const uint8_t*>(pData);
  uint16_t crc = 0xFFFF;
  for (size_t i = 0; i < nCount; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k)
      crc = (crc & 1) ? uint16_t((crc >> 1) ^ kCrcPolynomial) : uint16_t(crc >> 1);
  }
  return SwapBytes(uint16_t(~crc));
}

int32_t CompareDates(const GameDate& a, const GameDate& b) {
  // Compared by year, then month, then day; nUnused plays no part in the order.
  if (a.nYear != b.nYear)
    return a.nYear < b.nYear ? -1 : 1;
  if (a.nMonth != b.nMonth)
    return a.nMonth < b.nMonth ? -1 : 1;
  if (a.nDay != b.nDay)
    return a.nDay < b.nDay ? -1 : 1;
  return 0;
}

void CutUtf8Text(std::string* pText, size_t nMaxBytes) {
  // Nothing changes when the text already fits. Otherwise the cut starts at nMaxBytes: with "aé"
  // (bytes 61 C3 A9) and a limit of 2, byte 2 is A9, a continuation byte, so the text becomes "a".
  if (pText == nullptr || pText->size() <= nMaxBytes)
    return;
  size_t n = nMaxBytes;
  // Back off continuation bytes so the cut lands before a character's first byte.
  while (n > 0 && (static_cast<uint8_t>((*pText)[n]) & 0xC0) == 0x80)
    --n;
  pText->resize(n);
}
