// Free helpers the game's managers, menus and dialogs share: links, registry values, the clipboard, number,
// money and time formats, localised texts, the log line, small arithmetic, packed points and the CRC-16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

// --- System helpers -----------------------------------------------------------------------------------------

// Opens a web link through the platform's opener (http and https only, no shell); false with a log line
// when the link is refused or the opener cannot start.
bool LaunchUrl(const char* pszUrl);
bool LaunchUrlWithBrowser(const char* pszUrl);

// The registry stands in as two small stores: the current user's (written) and the machine's (read only).
// Tests point them at temporary files; an empty path restores the default under the user data root.
void SetRegistryStoreFiles(const std::string& sCurrentUser, const std::string& sLocalMachine);
std::string GetCurrentUserRegistryFile();
std::string GetLocalMachineRegistryFile();

// Stores a string value under the build's registry folder of the current user.
bool WriteRegistryValue(const char* pszValue, const char* pszName);
// "InstallerPath" of the machine's product key into a 512-byte buffer; true only when it is a string.
inline constexpr size_t kInstallerPathSize = 512;
bool ReadInstallerPath(char* pBuffer);

// Longer than 5 characters, with "@" and ".", without "," and blanks.
bool IsValidEmail(const char* pszText);

// Up to 255 bytes of the clipboard's text (cut between characters) into a kClipboardTextSize buffer; while input is
// recorded or replayed the text is kept in the record, and a replay takes it from there.
inline constexpr size_t kClipboardTextSize = 256;
bool GetClipboardText(char* pBuffer);
bool SetClipboardText(const char* pszText);
// Puts a text file's contents (at most kMaxTextFileBytes) on the clipboard.
inline constexpr size_t kMaxTextFileBytes = 4u * 1024u * 1024u;
bool ReadTextFile(const char* pszPath);

// Eleven "%X" parts of a fresh identifier, no separators; the buffer holds at least 64 bytes.
bool CreateGuidString(char* pBuffer);
// Social links are offered only away from a computer.
bool IsSocialEnabled();

// --- Formatting ---------------------------------------------------------------------------------------------

// Buffers of the formatting helpers hold at least this much.
inline constexpr size_t kFormatBufferSize = 64;

// Below 1,000 (and every negative value) plain; otherwise grouped by three with the separator (null: the
// localised one).
void FormatNumberWithSeparators(int32_t nValue, char* pBuffer, const char* pszSeparator);
void FormatNumber64WithSeparators(char* pBuffer, int64_t nValue, const char* pszSeparator);
void FormatSignedNumber(char* pBuffer, int32_t nValue);
// amount x multiplier / divisor (64-bit, toward zero), grouped, with the currency symbol before or after.
void FormatMoney(char* pBuffer, int32_t nAmount);
void FormatSignedMoney(char* pBuffer, int32_t nAmount);
// "mm:ss", or "h:mm:ss" from an hour on.
void FormatTimeMs(char* pBuffer, uint32_t nMs);
void SplitMinutesSeconds(int32_t nSeconds, int32_t* pnMinutes, int32_t* pnSeconds);

// --- Localised texts ----------------------------------------------------------------------------------------

// The buffer gets the default (or empty), then the key's text when it exists; answers the text's length,
// 0 when the key is missing. Always terminated within nSize.
size_t GetLocalizedText(const char* pszDefault, char* pBuffer, size_t nSize, const char* pszKey);
// The key's text, at most 510 characters, or empty (buffer of kLocalizedCopySize).
inline constexpr size_t kLocalizedCopySize = 511;
void GetLocalizedTextCopy(const char* pszKey, char* pBuffer);
// The param of the first element of a type of the string table, or the default.
size_t GetStringTableParam(const char* pszDefault, const char* pszType, const char* pszParam, char* pBuffer,
                           size_t nSize);
// Shortens the text to at most nMaxBytes without splitting a UTF-8 character.
void CutUtf8Text(std::string* pText, size_t nMaxBytes);

// Loads an info file by name from the archives (LoadInfoWithLanguage) or from disk (LoadLocalizedInfoFile):
// with a language prefix set, the prefixed variant with the language's meta file first, else the plain file.
class CKivInfo;
bool LoadInfoWithLanguage(CKivInfo* pInfo, const char* pszName);
bool LoadLocalizedInfoFile(CKivInfo* pInfo, const char* pszName);

// One argument of FormatLocalizedText: a number or a text.
struct GameTextArg {
  GameTextArg(int32_t n) : m_bText(false), m_nValue(n) {}
  GameTextArg(const char* psz) : m_bText(true), m_pszText(psz ? psz : "") {}
  bool m_bText;
  int32_t m_nValue = 0;
  const char* m_pszText = "";
};
// Fills the key's text with the arguments. Texts come from content, so they never reach printf: only
// %i %d %u (a number argument) and %s (a text argument), with flags and a width, and %% are substituted;
// any other or mismatched directive is copied as it stands and logged once per key. Answers the length.
size_t FormatLocalizedText(char* pBuffer, size_t nSize, const char* pszKey, std::initializer_list<GameTextArg> args);
// The same with the format given directly (sKeyForLog names it in the log).
size_t FormatTextSafely(char* pBuffer, size_t nSize, const char* pszFormat, const char* pszKeyForLog,
                        std::initializer_list<GameTextArg> args);

// Formats one line of at most kLogLineSize - 1 characters into the engine log when logging is on.
inline constexpr size_t kLogLineSize = 1025;
void LogPrintf(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// --- Numbers and time ---------------------------------------------------------------------------------------

// Major and minor of a version text ("v1.4" gives 1 and 4); false, both 0, when the text is too short.
bool ParseVersionText(const char* pszVersion, int32_t* pnMajor, int32_t* pnMinor);
// The same of g_sVersion.
bool ParseVersion(int32_t* pnMajor, int32_t* pnMinor);

float InterpolateClampedFloat(float x0, float x1, float y0, float y1, float x);
int64_t Percent64(int64_t nTotal, int64_t nValue);
// With more left than the frame's step, counts down and answers false; else reloads and answers true.
bool CountDownTimer(uint32_t* pnTimer, uint32_t nReload);
bool CountDownTimer(uint32_t* pnTimer, uint32_t nReload, uint32_t nStep);

// x and y in one 32-bit value (the persons' saved positions).
uint32_t PackPoint(int32_t x, int32_t y);
void UnpackPoint(uint32_t nValue, int32_t* px, int32_t* py);

// CRC-16/X-25 of the first (length mod 65,536) bytes, its two bytes swapped; 0 for none.
uint16_t Crc16(const void* pData, size_t nLength);
// The plain bit-by-bit form, kept beside the table-driven one as its reference.
uint16_t Crc16Bitwise(const void* pData, size_t nLength);

struct GameDate {
  int32_t nMonth = 0;
  int32_t nDay = 0;
  int32_t nYear = 0;
  int32_t nUnused = 0;
};
// -1 when a is earlier, 1 when later, 0 on the same day.
int32_t CompareDates(const GameDate& a, const GameDate& b);
