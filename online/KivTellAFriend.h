// The tell-a-friend service: a request checks in with the tell-a-friend server, whose reply names the host
// that takes the invitation, then sends the invitation there. The service's worker steps every request.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "online/KivHTTPPost.h"
#include "online/KivServerPost.h"

class CKivLog;
class CKivTellAFriendMgr;

inline constexpr int32_t kTellAFriendNew = 1;
inline constexpr int32_t kTellAFriendCheckPending = 2;
inline constexpr int32_t kTellAFriendSendPending = 3;
inline constexpr int32_t kTellAFriendEnded = 5;
inline constexpr int32_t kTellAFriendClosed = 6;

inline constexpr const char* kTellAFriendPath = "KivTellAFriendServer/KivTellAFriendServer";
inline constexpr const char* kTellAFriendCheckOk = "retval=ok&check=ok";
inline constexpr uint32_t kTellAFriendStepMs = 50;
inline constexpr size_t kTellAFriendCheckBodySize = 1024;
inline constexpr size_t kTellAFriendSendBodySize = 4096;
inline constexpr uint32_t kTellAFriendReplySize = 4096;

// The send host a check reply names: the text from its 28th character, when the reply starts with
// "retval=ok&check=ok" exactly (case counts) and the host is a bare name within sAllowedHosts.
bool GetTellAFriendSendHost(std::string_view sReply, std::string_view sAllowedHosts, std::string& sHost);

class CKivTellAFriend {
public:
  ~CKivTellAFriend();
  CKivTellAFriend(const CKivTellAFriend&) = delete;
  CKivTellAFriend& operator=(const CKivTellAFriend&) = delete;

  // Filled in by the dialog before StartComm.
  void SetSender(const std::string& sEmail, const std::string& sName);
  void SetDetails(const std::string& sVersion, const std::string& sInstallGuid, const std::string& sLanguage,
                  const std::string& sRegion, const std::string& sGameName);
  // One field each, for a caller that fills them one by one.
  void SetGameName(const std::string& s);
  void SetVersion(const std::string& s);
  void SetInstallGuid(const std::string& s);
  void SetLanguage(const std::string& s);
  void SetRegion(const std::string& s);
  static void AddRecipient(CKivTellAFriend* pRequest, const char* pszAddress);
  // True when the check post was queued.
  static bool StartComm(CKivTellAFriend* pRequest);

  int32_t GetState();
  // The send body as it goes out (also before the send, for the dialog's tests).
  std::string BuildSendBody();
  std::string BuildCheckBody();

private:
  friend class CKivTellAFriendMgr;
  explicit CKivTellAFriend(CKivTellAFriendMgr* pMgr) : m_pMgr(pMgr) {}

  void Step();
  void Close();
  void StopCheck();

  std::mutex m_Lock;
  int32_t m_nState = kTellAFriendNew;
  std::string m_sEmail;
  std::string m_sName;
  std::vector<std::string> m_aryRecipients;
  std::unique_ptr<CKivServerPost> m_pCheck;
  CKivServerPostTracker* m_pTracker = nullptr;
  CKivHTTPPost m_SendPost;
  char m_szReply[kTellAFriendReplySize] = {};
  std::string m_sVersion;
  std::string m_sInstallGuid;
  std::string m_sLanguage;
  std::string m_sRegion;
  std::string m_sGameName;
  std::string m_sSendHost;
  std::string m_sSendBody;
  CKivTellAFriendMgr* m_pMgr;
};

class CKivTellAFriendMgr {
public:
  CKivTellAFriendMgr() = default;
  ~CKivTellAFriendMgr();
  CKivTellAFriendMgr(const CKivTellAFriendMgr&) = delete;
  CKivTellAFriendMgr& operator=(const CKivTellAFriendMgr&) = delete;

  // Starts the worker; the domain and send hosts come from the ini's [Net] keys of the online host. pszBackend
  // picks the network back end of the posts (null: the preferred).
  bool Init(const char* pszBackend = nullptr);
  // A new request in state 1 on the list; the list keeps it until it ends (or Term), the caller's copy only
  // keeps it alive.
  std::shared_ptr<CKivTellAFriend> Create();
  // Stops and joins the worker, closes and drops every request.
  void Term();

  bool IsInitialized() const { return m_bInitialized.load(); }
  size_t CountRequests();
  // Steps the worker has run (tests wait on it).
  uint64_t GetStepCount() const { return m_nSteps.load(); }
  const std::string& GetHost() const { return m_sHost; }

private:
  friend class CKivTellAFriend;

  void RunWorker();
  void StepAll();

  std::atomic<bool> m_bQuit{false};
  std::atomic<bool> m_bThreadFinished{false};
  std::atomic<bool> m_bInitialized{false};
  std::string m_sHost;
  std::string m_sPath;
  std::string m_sSendHosts;
  std::string m_sBackend;
  bool m_bHasBackend = false;
  std::thread m_Worker;
  std::mutex m_Lock;
  std::condition_variable m_Wake;
  std::vector<std::shared_ptr<CKivTellAFriend>> m_aryRequests;
  std::atomic<uint64_t> m_nSteps{0};
  CKivLog* m_pLog = nullptr;
};

extern CKivTellAFriendMgr g_TellAFriendMgr;
