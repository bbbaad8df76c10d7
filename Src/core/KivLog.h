// The engine's log file (g_Log), the silent second log (g_Log2) and the debugger print.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#define KIV_PRINTF_LIKE(fmt, args) __attribute__((format(printf, fmt, args)))

// Room for a log path and its terminator.
inline constexpr int kKivLogPathSize = 256;

// A lock with the flag that says whether it was set up. The mutex itself lives as long as its owner,
// so "deleting" a lock only clears the flag: a writer on another thread can never enter a destroyed lock.
struct KivLockRecord {
  std::atomic<bool> m_bInitialized{false};
  std::mutex m_Mutex;
};

// Clears the lock's initialised flag.
void DeleteLock(KivLockRecord* pLock);

// A log file written line by line from any thread. Built constant-initialised, disabled and without a file.
class CKivLog {
public:
  constexpr CKivLog() = default;
  ~CKivLog();
  CKivLog(const CKivLog&) = delete;
  CKivLog& operator=(const CKivLog&) = delete;

  // Opens the log on a file appended to (or enables it without a file for a null path).
  // False, with the log left as it was, when it is already enabled, the path is too long or the file
  // cannot be opened.
  bool Open(const char* pszPath);

  // Writes printf-style text (the caller supplies the line end); nothing while disabled. The file is
  // flushed and reopened after each write so that every line reaches the disk. The formed text is written by
  // plat::SafeLineText: a control byte other than a line feed or a tab, or a byte of no well-formed UTF-8
  // character, never reaches the file as it is.
  void Printf(const char* pszFormat, ...) KIV_PRINTF_LIKE(2, 3);
  void VPrintf(const char* pszFormat, va_list args);
  // The same, the entry used by the formatter and the text code.
  void Output(const char* pszFormat, ...) KIV_PRINTF_LIKE(2, 3);
  // The same through a log pointer that may be null.
  static void PrintfChecked(CKivLog* pLog, const char* pszFormat, ...) KIV_PRINTF_LIKE(2, 3);

  // Disables the log and closes its file; a write in progress on another thread finishes first.
  void Close();
  // Close for an enabled log; a log that is not enabled is left untouched.
  void Disable();

  // Writes one whole line straight to the file, past the lock and the stream, in one write: for a handler that
  // ends the process right after, on whatever thread (async-signal-safe). False while disabled or without a file.
  bool WriteLineNow(const char* pszLine) const;

  bool IsEnabled() const { return m_bEnabled.load(std::memory_order_acquire); }
  const char* GetPath() const { return m_szPath; }

private:
  void CloseLocked();
  void ReopenLocked();

  std::atomic<bool> m_bEnabled{false};
  std::FILE* m_pFile = nullptr;
  KivLockRecord m_Lock;
  bool m_bReopenAfterWrite = false;
  char m_szPath[kKivLogPathSize] = {};
};

// The program's log, opened by the game when logging is on.
extern CKivLog g_Log;
// A log that is never opened: the default of objects whose lines go nowhere unless pointed at g_Log.
extern CKivLog g_Log2;

// Text from outside (server replies, hosts, paths, names, settings values, player input) made safe for one log
// line: plat::EscapeText. Control characters (the C1 ones U+0080 to U+009F too) and the backslash become escapes
// (\n, \r, \t, \\, \xNN), so such text can never start a line of its own or drive a terminal; well-formed UTF-8 is
// kept, and every other byte (overlong forms, surrogates, values past U+10FFFF, stray or cut sequences) is shown as
// \xNN. Text longer than nMost bytes is cut there and ends in "...". Every line the log writes also goes through
// the writers' rule (plat::SafeLineText), which keeps the format's line ends and this escaper's output as they are.
inline constexpr size_t kKivLogTextMost = 512;
std::string Kiv_EscapeLogText(std::string_view sText, size_t nMost = kKivLogTextMost);

// Opens g_Log (see CKivLog::Open).
bool OpenTraceFile(const char* pszPath);
// g_Log.WriteLineNow, for the platform's handlers that end the process (plat::SetFatalLogSink).
bool Kiv_WriteFatalLogLine(const char* pszLine);

// Formats one line for the debugger output, never the log. A format of up to 128 characters gets a
// 512-byte buffer, a longer one four times its length; longer text is cut to fit.
void DebugPrintf(const char* pszFormat, ...) KIV_PRINTF_LIKE(1, 2);

// Where debugger output goes. The default writes to stderr when VELLACOR_DEBUG_PRINT is set.
using KivDebugPrintSink = void (*)(const char* pszText);
// Replaces the sink (null restores the default); answers the previous one.
KivDebugPrintSink SetDebugPrintSink(KivDebugPrintSink pSink);
