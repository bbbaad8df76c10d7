// The log file, written under its own lock and reopened after every line; the debugger print.
#include "Src/core/KivLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/Terminal.h"
#include "platform/os/Utf8Text.h"

namespace {

// A short format fits this buffer; a longer one gets kDebugLongFactor times its own length.
constexpr size_t kDebugShortFormatMax = 128;
constexpr size_t kDebugShortBufferSize = 512;
constexpr size_t kDebugLongFactor = 4;

void DefaultDebugSink(const char* pszText) {
  if (std::getenv("VELLACOR_DEBUG_PRINT") != nullptr)
    plat::TerminalWrite(pszText);
}

std::atomic<KivDebugPrintSink> g_pDebugSink{&DefaultDebugSink};

}  // namespace

constinit CKivLog g_Log;
constinit CKivLog g_Log2;

void DeleteLock(KivLockRecord* pLock) {
  if (pLock != nullptr)
    pLock->m_bInitialized.store(false, std::memory_order_release);
}

CKivLog::~CKivLog() {
  Close();
}

bool CKivLog::Open(const char* pszPath) {
  std::lock_guard<std::mutex> guard(m_Lock.m_Mutex);
  if (m_bEnabled.load(std::memory_order_relaxed))
    return false;
  if (pszPath != nullptr) {
    // A cut path would name another file, so a path that does not fit is refused.
    const size_t nLen = std::strlen(pszPath);
    if (nLen >= sizeof(m_szPath))
      return false;
    std::FILE* pFile = std::fopen(pszPath, "a+");
    if (pFile == nullptr)
      return false;
    std::memcpy(m_szPath, pszPath, nLen + 1);
    m_pFile = pFile;
  } else {
    m_szPath[0] = '\0';
  }
  m_bReopenAfterWrite = true;
  m_Lock.m_bInitialized.store(true, std::memory_order_relaxed);
  m_bEnabled.store(true, std::memory_order_release);
  return true;
}

void CKivLog::VPrintf(const char* pszFormat, va_list args) {
  // A disabled log never touches the lock; the test is repeated under the lock because a close may
  // have happened in between.
  if (pszFormat == nullptr || !m_bEnabled.load(std::memory_order_acquire))
    return;
  std::lock_guard<std::mutex> guard(m_Lock.m_Mutex);
  if (!m_bEnabled.load(std::memory_order_relaxed))
    return;
  // A reopen that failed earlier is tried again before the line would be lost.
  if (m_pFile == nullptr && m_bReopenAfterWrite && m_szPath[0] != '\0')
    ReopenLocked();
  if (m_pFile != nullptr) {
    // Whoever formed the line, the file gets it by the writers' rule: the format's own line ends stay, and a
    // control byte or a byte of no well-formed character that an argument carried is shown by value.
    const std::string sSafe = plat::SafeLineText(plat::FormatText(pszFormat, args));
    std::fwrite(sSafe.data(), 1, sSafe.size(), m_pFile);
  }
  if (m_bReopenAfterWrite && m_szPath[0] != '\0')
    ReopenLocked();
}

void CKivLog::Printf(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  VPrintf(pszFormat, args);
  va_end(args);
}

void CKivLog::Output(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  VPrintf(pszFormat, args);
  va_end(args);
}

void CKivLog::PrintfChecked(CKivLog* pLog, const char* pszFormat, ...) {
  if (pLog == nullptr)
    return;
  va_list args;
  va_start(args, pszFormat);
  pLog->VPrintf(pszFormat, args);
  va_end(args);
}

void CKivLog::ReopenLocked() {
  if (m_pFile != nullptr) {
    std::fflush(m_pFile);
    std::fclose(m_pFile);
  }
  m_pFile = std::fopen(m_szPath, "a+");
  if (m_pFile != nullptr)
    std::fseek(m_pFile, 0, SEEK_END);
}

void CKivLog::CloseLocked() {
  m_bEnabled.store(false, std::memory_order_release);
  if (m_pFile != nullptr) {
    std::fclose(m_pFile);
    m_pFile = nullptr;
  }
  DeleteLock(&m_Lock);
}

void CKivLog::Close() {
  // Taking the lock lets a write in progress on another thread end before the file goes.
  std::lock_guard<std::mutex> guard(m_Lock.m_Mutex);
  CloseLocked();
}

void CKivLog::Disable() {
  std::lock_guard<std::mutex> guard(m_Lock.m_Mutex);
  if (m_bEnabled.load(std::memory_order_relaxed))
    CloseLocked();
}

bool CKivLog::WriteLineNow(const char* pszLine) const {
  // The lines written before are on the disk already (the file is reopened after each), so a line appended
  // here starts a line of its own; a line another thread is writing now stays in its stream.
  if (pszLine == nullptr || !IsEnabled() || m_szPath[0] == '\0')
    return false;
  const int nFd = open(m_szPath, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
  if (nFd < 0)
    return false;
  const size_t nLength = std::strlen(pszLine);
  const ssize_t nWritten = write(nFd, pszLine, nLength);
  close(nFd);
  return nWritten == static_cast<ssize_t>(nLength);
}

bool OpenTraceFile(const char* pszPath) {
  return g_Log.Open(pszPath);
}

bool Kiv_WriteFatalLogLine(const char* pszLine) {
  return g_Log.WriteLineNow(pszLine);
}

void DebugPrintf(const char* pszFormat, ...) {
  if (pszFormat == nullptr)
    return;
  const size_t nFormatLen = std::strlen(pszFormat);
  const size_t nSize = nFormatLen <= kDebugShortFormatMax ? kDebugShortBufferSize : nFormatLen * kDebugLongFactor;
  std::string buffer(nSize, '\0');
  va_list args;
  va_start(args, pszFormat);
  // vsnprintf cuts the text to the buffer and always terminates it.
  std::vsnprintf(buffer.data(), nSize, pszFormat, args);
  va_end(args);
  g_pDebugSink.load()(buffer.c_str());
}

KivDebugPrintSink SetDebugPrintSink(KivDebugPrintSink pSink) {
  return g_pDebugSink.exchange(pSink != nullptr ? pSink : &DefaultDebugSink);
}

std::string Kiv_EscapeLogText(std::string_view sText, size_t nMost) {
  return plat::EscapeText(sText, nMost);
}
