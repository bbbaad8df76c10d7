// One polled HTTP POST of a form-encoded body into a reply buffer that the caller owns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "online/KivNetSettings.h"
#include "platform/net/HttpClient.h"

class CKivLog;

// Status words: bits 16-23 give the class (1 in progress, 2 error, 3 ready or posted); 1 is done.
inline constexpr int32_t kKivHTTPDone = 1;
inline constexpr int32_t kKivHTTPConnecting = 0x10001;
inline constexpr int32_t kKivHTTPConnected = 0x10002;
inline constexpr int32_t kKivHTTPSending = 0x10003;
inline constexpr int32_t kKivHTTPSent = 0x10004;
inline constexpr int32_t kKivHTTPReading = 0x10005;
inline constexpr int32_t kKivHTTPBadArgs = 0x20002;
inline constexpr int32_t kKivHTTPNoMemory = 0x20003;
inline constexpr int32_t kKivHTTPConnectFailed = 0x20005;
inline constexpr int32_t kKivHTTPSendFailed = 0x20007;
inline constexpr int32_t kKivHTTPNotInitialized = 0x20009;
inline constexpr int32_t kKivHTTPBusy = 0x2000c;
inline constexpr int32_t kKivHTTPAlreadyInitialized = 0x2000e;
inline constexpr int32_t kKivHTTPReadFailed = 0x2000f;
inline constexpr int32_t kKivHTTPTimedOut = 0x20011;
inline constexpr int32_t kKivHTTPNoContext = 0x20012;
inline constexpr int32_t kKivHTTPReady = 0x30001;
inline constexpr int32_t kKivHTTPPosted = 0x30002;

// How many posts may be initialised at once in the whole process.
inline constexpr int32_t kKivHTTPMaxLivePosts = 32;
// The read-chunk limit once the update manager asks for bounded reads.
inline constexpr uint32_t kKivHTTPBoundedReadChunk = 0x100000;

inline int32_t KivHTTPStatusClass(int32_t nStatus) {
  return (nStatus >> 16) & 0xFF;
}

class CKivHTTPPost {
public:
  CKivHTTPPost() = default;
  ~CKivHTTPPost();
  CKivHTTPPost(const CKivHTTPPost&) = delete;
  CKivHTTPPost& operator=(const CKivHTTPPost&) = delete;

  // The back end that carries the post; without one the post makes its own from the back-end table.
  // Must outlive the post, and is used only from the thread that updates it.
  void SetClient(plat::HttpClient* pClient) { m_pClient = pClient; }
  void SetLog(CKivLog* pLog) { m_pLog = pLog; }
  // The scheme, port and certificates this post takes; without a call before Init, Init takes the ones in
  // force then. A request queued earlier keeps the settings of its queuing.
  void SetNetSettings(const CKivNetSettings& settings) {
    m_NetSettings = settings;
    m_bNetSettingsGiven = true;
  }

  // Host is a bare host name; the path gets a leading "/" when it lacks one. While the online host keeps requests
  // home the post is refused with kKivHTTPConnectFailed.
  int32_t Init(const char* pszHost, const char* pszPath, int32_t nTimeOut);
  // No network work happens here; the body and reply buffer must stay valid until the post ends.
  int32_t Post(const void* pData, uint32_t nDataLength, char* pResponse, uint32_t nResponseSize);
  // One polled step.
  int32_t Update();
  int32_t GetStatus() const { return m_bInitialized ? m_nStatus : kKivHTTPNotInitialized; }
  void Term();

  bool IsInitialized() const { return m_bInitialized; }
  const char* GetHost() const { return m_bInitialized ? m_sUrl.c_str() : nullptr; }
  uint32_t GetBytesRead() const { return m_nBytesRead; }
  // The reply was longer than the buffer allows and was cut there (still done).
  bool IsCut() const { return m_bCut; }

  static int32_t GetLivePostCount();
  // Most bytes one read asks for (0xFFFFFFFF: no limit); applies to every post from then on.
  static void SetReadChunkLimit(uint32_t nLimit);
  static uint32_t GetReadChunkLimit();

private:
  void CloseTransfer();

  bool m_bInitialized = false;
  int32_t m_nMode = 2;  // polled
  std::string m_sUrl;
  std::string m_sFile;
  int64_t m_nTimeOut = 0;
  int64_t m_nStartTime = 0;
  const void* m_pData = nullptr;
  uint32_t m_nDataLength = 0;
  char* m_pResponse = nullptr;
  uint32_t m_nResponseSize = 0;
  int32_t m_nStatus = 0;
  CKivLog* m_pLog = nullptr;
  uint32_t m_nBytesRead = 0;
  bool m_bCut = false;

  CKivNetSettings m_NetSettings;
  bool m_bNetSettingsGiven = false;
  plat::HttpClient* m_pClient = nullptr;
  std::unique_ptr<plat::HttpClient> m_pOwnClient;
  uint32_t m_nTransfer = 0;  // 0: none running
};
