// The queue of server requests: each request runs as tries over rotating hosts on the service's worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Src/core/KivObject.h"
#include "online/KivHTTPPost.h"
#include "online/KivNetURLMgr.h"

class CKivLog;

// Request flags.
inline constexpr int32_t kKivPostFixedHost = 0x01;    // the host argument is the host itself
inline constexpr int32_t kKivPostRawBody = 0x02;      // the body goes out unchanged
inline constexpr int32_t kKivPostPlainReply = 0x04;   // the reply is not decoded
inline constexpr int32_t kKivPostAnyReply = 0x08;     // with 0x04: no reply check
inline constexpr int32_t kKivPostSimpbin = 0x10;      // without 0x02: the simpbin form both ways
inline constexpr int32_t kKivPostEscapeOctal = 0x20;  // PostString: the text is escaped first
// With 0x04 and no caller buffer: the reply stays in the request's buffer, taken with TakeTrackerReply, so a
// large download is held once.
inline constexpr int32_t kKivPostKeepReply = 0x40;

// Tracker states: 2 succeeded, 3 and above failed, below 3 not finished.
inline constexpr int32_t kKivTrackerFree = 0;
inline constexpr int32_t kKivTrackerRunning = 1;
inline constexpr int32_t kKivTrackerSucceeded = 2;
inline constexpr int32_t kKivTrackerStopped = 3;
inline constexpr int32_t kKivTrackerBadReply = 4;
inline constexpr int32_t kKivTrackerFailed = 5;
inline constexpr int32_t kKivTrackerFailedAtOnce = 6;

// The worker's pause between steps; data arriving or a stop request ends it early.
inline constexpr uint32_t kKivServerPostStepMs = 50;
// The pause while no transfer runs: every new post, release, cancel and stop wakes the worker at once, so this
// only bounds a wake-up that went astray; 20 wake-ups a second for nothing would cost an idle game a core's share.
inline constexpr uint32_t kKivServerPostIdleMs = 1000;
// More tries than this are refused: each try holds a post and a reply buffer.
inline constexpr int32_t kKivServerPostMaxTries = 64;

// What the reply check made of a finished try.
enum class KivReplyCheck {
  Accepted,      // the caller's buffer holds the reply (plain copy or decoded)
  CheckFailed,   // neither a plain nor a wrapped reply
  DecodeFailed,  // a wrapped reply that did not decode
};

// The form of a finished try's reply (pReply holds at least its first bytes and a zero).
enum class KivReplyForm {
  Plain,    // taken as it is
  Wrapped,  // to be decoded
  Failed,   // neither
};
KivReplyForm KivClassifyServerReply(int32_t nFlags, const char* pReply);

// Checks a finished try's reply (pReply holds nReplyLength bytes and a zero) and gives it to the caller's
// buffer (may be null). Touches nothing outside the two buffers.
KivReplyCheck KivCheckServerReply(int32_t nFlags, const char* pReply, uint32_t nReplyLength, char* pCallerBuffer,
                                  uint32_t nCallerSize);

// A reply buffer of a request. Tries that run one after another use the same one; a try started beside a
// live one gets another. Not filled when made: a post writes it before anyone reads it.
struct KivReplyBuffer {
  std::unique_ptr<char[]> m_pData;
  size_t m_nSize = 0;
};

// A request's tracker. The service lock guards what the caller can see or change (state, counts, the held
// and cancel flags), the delivery lock too the caller's buffer; the posts and the reply buffer belong to whoever
// steps the service.
class CKivServerPostTracker : public CKivBaseListElem {
public:
  CKivServerPostTracker() = default;
  ~CKivServerPostTracker() override;

private:
  friend class CKivServerPost;

  void FreeCopies();
  void TermPosts();
  bool AnyPostAlive() const;

  std::string m_sPath;
  std::vector<uint8_t> m_Body;
  char* m_pResponse = nullptr;  // the caller's buffer, forgotten when the caller releases the tracker
  uint32_t m_nResponseSize = 0;
  uint32_t m_nReplySize = 0;  // the reply size asked for, which sizes the reply buffer
  int32_t m_nTimeOut = 0;
  int32_t m_nTries = 0;
  int32_t m_nInterval = 0;
  int32_t m_nFlags = 0;
  std::string m_sText;
  CKivNetSettings m_NetSettings;  // as they were when the request was queued
  bool m_bHeld = false;
  bool m_bCancel = false;
  bool m_bReplyFailed = false;
  bool m_bReplyCut = false;
  CKivNetURLMgr* m_pURLMgr = nullptr;
  int32_t m_nState = kKivTrackerFree;
  int64_t m_nStartTime = 0;
  int64_t m_nNextTryTime = 0;
  int64_t m_nDeadline = 0;
  int32_t m_nTriesStarted = 0;
  std::string m_sCurrentHost;
  std::string m_sPreviousHost;
  bool m_bHasCurrentHost = false;
  bool m_bHasPreviousHost = false;
  std::vector<std::unique_ptr<CKivHTTPPost>> m_aryPosts;
  std::vector<KivReplyBuffer> m_aryReplies;
  std::vector<int32_t> m_aryTryReply;  // the reply buffer of each started try
  int32_t m_nSucceededReply = -1;      // the buffer that holds the accepted reply
  uint32_t m_nBytesRead = 0;
  uint32_t m_nProgress = 0;
  bool m_bStepCancel = false;  // the cancel flag as the current step saw it
};

class CKivServerPost {
public:
  CKivServerPost();
  ~CKivServerPost();
  CKivServerPost(const CKivServerPost&) = delete;
  CKivServerPost& operator=(const CKivServerPost&) = delete;

  // Starts the service and its worker thread; pszBackend picks the network back end (null: the preferred).
  bool Init(const char* pszBackend = nullptr);
  // Starts the service without a thread: the owner calls DoUpdateThread for every step.
  bool InitManual(const char* pszBackend = nullptr);
  // Starts the service on a back end the caller made, with or without the worker thread.
  bool InitWithClient(std::unique_ptr<plat::HttpClient> pClient, bool bThread);
  void Term();
  // One worker step. It holds the service lock only for bookkeeping, never through a transfer step, the end
  // of a transfer or a long copy, so the caller's calls never wait on the network. True when it started a
  // try, whose transfer the next step begins: the worker then goes on without its pause.
  bool DoUpdateThread();

  void SetLog(CKivLog* pLog) { m_pLog = pLog; }
  bool IsInitialized() const { return m_bInitialized; }

  // Queues a request; false when it cannot be (bad arguments, or the online host keeps every request home).
  static bool Post(CKivServerPost* pService, const char* sURLSuffix, const char* sFileName, const void* sData,
                   uint32_t nDataLength, int32_t nFlags, char* pResponse, uint32_t nResponseSize,
                   CKivServerPostTracker** ppTracker, int32_t nTimeOut, int32_t nTries, int32_t nInterval,
                   const char* pszText);
  // The body is the zero-terminated text with its zero.
  static bool PostString(CKivServerPost* pService, const char* sURLSuffix, const char* sFileName, int32_t nFlags,
                         char* pResponse, uint32_t nResponseSize, CKivServerPostTracker** ppTracker, int32_t nTimeOut,
                         int32_t nTries, int32_t nInterval, const char* pszText);
  static int32_t GetTrackerState(CKivServerPost* pService, CKivServerPostTracker* pTracker);
  static uint32_t GetTrackerBytesRead(CKivServerPost* pService, CKivServerPostTracker* pTracker);
  static uint32_t GetTrackerProgress(CKivServerPost* pService, CKivServerPostTracker* pTracker);
  // True when the successful reply was longer than the tracker's buffer and was cut there.
  static bool IsTrackerReplyCut(CKivServerPost* pService, CKivServerPostTracker* pTracker);
  // A succeeded kKivPostKeepReply request's buffer (its reply, GetTrackerBytesRead bytes, then a zero), given
  // to the caller; null for any other tracker or when taken before.
  static std::unique_ptr<char[]> TakeTrackerReply(CKivServerPost* pService, CKivServerPostTracker* pTracker);
  static bool ReleaseTracker(CKivServerPost* pService, CKivServerPostTracker* pTracker);
  static void CancelAll(CKivServerPost* pService);

  // Counts for tests and the log.
  int32_t CountActiveTrackers();
  int32_t CountFreeTrackers();
  // The reply buffers released trackers hold for their next request.
  size_t CountFreeReplyBytes();
  int32_t CountURLItems();

  class CKivNetURLMgrItemBase;
  class CKivNetURLMgrItem;
  class CKivNetURLMgrFixedItem;

private:
  class CWorker;
  friend class CWorker;

  bool Start(std::unique_ptr<plat::HttpClient> pClient, bool bThread);
  void RunWorker();
  // A tracker is still trying: its deadlines and retries need the worker's regular steps.
  bool HasRunningTracker();
  void StopWorker();
  CKivNetURLMgr* FindURLMgr(const char* sURLSuffix, bool bFixed);
  bool BuildTracker(CKivServerPostTracker* pTracker, const char* sURLSuffix, const char* sFileName, const void* sData,
                    uint32_t nDataLength, int32_t nFlags);
  // The per-tracker part of a step, after the transfers moved on; true when a try was started.
  bool StepTracker(CKivServerPostTracker* pTracker, int64_t nNow, bool bQuit);
  void CheckReplies(CKivServerPostTracker* pTracker);
  // Gives an accepted reply to the caller's buffer (when the caller still holds one); false when a wrapped
  // reply does not decode.
  bool DeliverReply(CKivServerPostTracker* pTracker, const char* pReply, uint32_t nLength, KivReplyForm eForm);
  void SetState(CKivServerPostTracker* pTracker, int32_t nState);
  void ReportFailure(CKivServerPostTracker* pTracker, const char* pszHost);
  // True when a post was started.
  bool StartTry(CKivServerPostTracker* pTracker, int64_t nNow);

  bool m_bInitialized = false;
  std::mutex m_Lock;
  // Taken (after m_Lock when both are) by the worker for each piece of a reply it gives the caller, and by a
  // release to forget the caller's buffer, so a release never meets a copy half done while polls never wait
  // on a copy at all.
  std::mutex m_DeliverLock;
  std::unique_ptr<plat::HttpClient> m_pClient;
  std::unique_ptr<CWorker> m_pWorker;
  CKivBaseList m_URLItems;
  CKivBaseList m_Active;
  CKivBaseList m_Free;
  std::atomic<bool> m_bQuit{false};
  std::atomic<bool> m_bThreadFinished{false};
  CKivLog* m_pLog = nullptr;
};
