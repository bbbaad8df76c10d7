// The analytics and remote-variables client: the session start, the events, and the remote variables of the
// start reply (kept in the profile so they apply before, or without, a new reply).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "online/KivServerPost.h"

struct cJSON;

// The start reply and its saved copy (the profile's analytics block).
inline constexpr size_t kLeanplumReplySize = 32768;
// Longest query of a call; longer ones are cut (never inside an escape).
inline constexpr size_t kLeanplumMaxQuery = 2047;
// Longest part of a variable's path; a longer part is not found.
inline constexpr size_t kLeanplumMaxPathPart = 127;
inline constexpr const char* kLeanplumApiVersion = "1.0.6";

class CLeanplumMgr {
public:
  CLeanplumMgr();
  ~CLeanplumMgr();
  CLeanplumMgr(const CLeanplumMgr&) = delete;
  CLeanplumMgr& operator=(const CLeanplumMgr&) = delete;

  // Ready to start: false for a null device id or when the service cannot start. The host, application id and
  // keys come from the settings; pszBackend picks the network back end (null: the preferred one).
  bool Init(const char* pszDeviceId, const char* pszBackend = nullptr);
  // True when the start request is queued or the session runs already (then nothing is sent).
  bool StartSession();
  // One poll of the start request (every frame).
  void Update();
  // Takes a finished start reply; true when the session started.
  bool OnStartSessionResponse();
  // The same for a reply's bytes (at most kLeanplumReplySize - 1 are taken).
  bool TakeStartReply(const char* pData, size_t nLength);
  // A call: path "/api?" + query, body (null: "&foo=bar"); fire and forget.
  bool Post(const char* pszQuery, const char* pszBody);
  bool StopSession();
  // The request text of an action, clientKey included.
  std::string BuildRequest(const char* pszAction) const;

  bool TrackEvent(const char* pszEvent);
  bool TrackEventWithParams(const char* pszEvent, const char* pszParams);
  bool TrackWorldPointsConverted(const char* pszParams, int32_t nValue);
  bool TrackPurchase(const char* pszParams, double dValue);

  // Lookups by name or slash-separated path, ignoring case.
  int32_t GetVarInt(const char* pszName, int32_t nDefault) const;
  bool GetVarBool(const char* pszName) const;
  bool HasVar(const char* pszName) const;
  // A text variable's value; null when missing or not a text.
  const char* GetVarText(const char* pszName) const;
  static const cJSON* FindVarByPath(const cJSON* pNode, const char* pszPath);

  // Takes a saved kLeanplumReplySize block while no variables are loaded; answers the address past it.
  const uint8_t* LoadVars(const uint8_t* pBlock);
  void Term();
  // Term, and forget the variables and the reply copy too (a fresh client, as when the game starts).
  void Reset();

  bool IsInitialized() const { return m_bInitialized; }
  bool IsStartRequested() const { return m_bStartRequested; }
  bool IsStarted() const { return m_bStarted; }
  bool IsStartFailed() const { return m_bStartFailed; }
  bool HasVars() const { return m_pVars != nullptr; }
  // The reply copy the profile keeps, and whether a new one with variables waits to be saved.
  const uint8_t* GetReplyCopy() const { return m_pReplyCopy.get(); }
  bool IsReplyCopyChanged() const { return m_bReplyCopyChanged; }
  void SetReplyCopyChanged(bool bChanged) { m_bReplyCopyChanged = bChanged; }
  const std::string& GetDeviceId() const { return m_sDeviceId; }
  CKivServerPost& GetService() { return m_Service; }

  // Turns events off: the game sends none while it is set.
  bool m_bEventTrackingOff = false;
  // Told the query of every call queued (the log viewer and tests look; the body is never secret).
  std::function<void(const std::string& sQuery)> m_pfnOnCall;

private:
  bool Track(const std::string& sQuery);
  void SendCollectorCopies(const char* pszBody);
  // The text with the clientKey value taken out, for copies that leave the client.
  static std::string WithoutClientKey(const std::string& sText);
  const cJSON* FindVar(const char* pszName) const;
  void FreeTree();

  bool m_bInitialized = false;
  CKivServerPost m_Service;
  CKivServerPostTracker* m_pStartTracker = nullptr;
  std::unique_ptr<char[]> m_pStartReply;
  std::unique_ptr<uint8_t[]> m_pReplyCopy;
  bool m_bStartRequested = false;
  bool m_bStartFailed = false;
  bool m_bStarted = false;
  std::string m_sDeviceId;
  std::string m_sVersionName;
  cJSON* m_pTree = nullptr;
  const cJSON* m_pVars = nullptr;
  bool m_bReplyCopyChanged = false;
  std::string m_sHost;
  std::string m_sAppId;
  std::string m_sProductionKey;
  std::string m_sDevelopmentKey;
  // The start request kept for the collector until it runs.
  std::string m_sStartCopy;
  bool m_bStartCopySent = false;
};

extern CLeanplumMgr g_LeanplumMgr;
