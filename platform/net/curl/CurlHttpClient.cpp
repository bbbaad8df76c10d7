// The libcurl network: polled posts on one multi handle per client.
#include "platform/net/curl/CurlHttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/os/Utf8Text.h"

namespace plat {

// What the client calls in libcurl. The library is opened when a client is first made, not linked to the
// program: it brings two dozen libraries of its own that every launch would otherwise load and relocate.
struct CurlApi {
  // Open fills each pointer from the libcurl symbol of the same name with a "curl_" prefix; a
  // client never holds an api with any of them null.
  CURLcode (*global_init)(long);
  CURL* (*easy_init)();
  void (*easy_cleanup)(CURL*);
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  const char* (*easy_strerror)(CURLcode);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
  CURLU* (*url)();
  CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int);
  CURLUcode (*url_get)(const CURLU*, CURLUPart, char**, unsigned int);
  void (*url_cleanup)(CURLU*);
  void (*free)(void*);
  CURLM* (*multi_init)();
  CURLMcode (*multi_cleanup)(CURLM*);
  CURLMcode (*multi_add_handle)(CURLM*, CURL*);
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
  CURLMcode (*multi_perform)(CURLM*, int*);
  CURLMcode (*multi_poll)(CURLM*, curl_waitfd*, unsigned int, int, int*);
  CURLMcode (*multi_wakeup)(CURLM*);
  CURLMsg* (*multi_info_read)(CURLM*, int*);
};

namespace {

// Fn is deduced from the field, so dlsym's pointer is cast to that field's exact signature; the
// chain below stops at the first missing symbol.
template <typename Fn>
bool Find(void* pLibrary, const char* pszName, Fn& pfn) {
  pfn = reinterpret_cast<Fn>(dlsym(pLibrary, pszName));
  return pfn != nullptr;
}

// Opens pszLibrary and looks up every function; nullptr, and a notice for the log, when either fails.
std::unique_ptr<CurlApi> Open(const char* pszLibrary) {
  // RTLD_NOW binds all of libcurl's own symbols at open, so an incomplete install fails here
  // rather than at a first call.
  void* pLibrary = dlopen(pszLibrary, RTLD_NOW | RTLD_LOCAL);
  if (pLibrary == nullptr) {
    // The loader's reason names files on this machine: it is shown escaped.
    const char* pszWhy = dlerror();
    NetNotice("net: libcurl not available (%s)\n", pszWhy != nullptr ? EscapeText(pszWhy).c_str() : pszLibrary);
    return nullptr;
  }
  auto pApi = std::make_unique<CurlApi>();
  CurlApi& api = *pApi;
  const bool bAll =
      Find(pLibrary, "curl_global_init", api.global_init) && Find(pLibrary, "curl_easy_init", api.easy_init) &&
      Find(pLibrary, "curl_easy_cleanup", api.easy_cleanup) && Find(pLibrary, "curl_easy_setopt", api.easy_setopt) &&
      Find(pLibrary, "curl_easy_getinfo", api.easy_getinfo) &&
      Find(pLibrary, "curl_easy_strerror", api.easy_strerror) &&
      Find(pLibrary, "curl_slist_append", api.slist_append) &&
      Find(pLibrary, "curl_slist_free_all", api.slist_free_all) && Find(pLibrary, "curl_url", api.url) &&
      Find(pLibrary, "curl_url_set", api.url_set) && Find(pLibrary, "curl_url_get", api.url_get) &&
      Find(pLibrary, "curl_url_cleanup", api.url_cleanup) && Find(pLibrary, "curl_free", api.free) &&
      Find(pLibrary, "curl_multi_init", api.multi_init) && Find(pLibrary, "curl_multi_cleanup", api.multi_cleanup) &&
      Find(pLibrary, "curl_multi_add_handle", api.multi_add_handle) &&
      Find(pLibrary, "curl_multi_remove_handle", api.multi_remove_handle) &&
      Find(pLibrary, "curl_multi_perform", api.multi_perform) && Find(pLibrary, "curl_multi_poll", api.multi_poll) &&
      Find(pLibrary, "curl_multi_wakeup", api.multi_wakeup) &&
      Find(pLibrary, "curl_multi_info_read", api.multi_info_read);
  if (!bAll) {
    NetNotice("net: libcurl not available (%s lacks a function the network uses)\n", pszLibrary);
    dlclose(pLibrary);
    return nullptr;
  }
  // Set up once for the process, as libcurl asks, before any handle is made; the library stays open.
  api.global_init(CURL_GLOBAL_DEFAULT);
  return pApi;
}

// Each library is opened once for the process (a failure too, so it is logged once).
const CurlApi* OpenOnce(const char* pszLibrary) {
  // A failed open is stored as nullptr, so later clients get nullptr at once, with no second
  // dlopen and no second notice.
  static std::mutex s_Mutex;
  static std::map<std::string, std::unique_ptr<CurlApi>> s_Opened;
  const std::lock_guard<std::mutex> lock(s_Mutex);
  auto it = s_Opened.find(pszLibrary);
  if (it == s_Opened.end())
    it = s_Opened.emplace(pszLibrary, Open(pszLibrary)).first;
  return it->second.get();
}

}  // namespace

// Owned through a unique_ptr in m_Transfers, so its address stays fixed while libcurl holds it as
// callback data and as CURLOPT_PRIVATE.
struct CurlHttpClient::Transfer {
  uint32_t nId = 0;
  // Copied from the client so that OnHeader can call easy_getinfo.
  const CurlApi* pApi = nullptr;
  CURL* pEasy = nullptr;
  curl_slist* pHeaders = nullptr;
  curl_slist* pConnectTo = nullptr;
  // Tells Cancel whether the easy handle must be taken out of the multi handle before it is
  // cleaned up.
  bool bInMulti = false;
  // Taken when the post starts, so a later SetLoopbackOnly does not change the socket check of a
  // running transfer.
  bool bLoopbackOnly = false;
  std::string sTarget;  // "host:port", for the log
  HttpProgress progress;
  // Compared with the upload count in OnProgress to tell Sending from Sent.
  uint64_t nBodyLength = 0;
  // Polled post: the caller's buffer. Callback request: the reply collects into sReply.
  uint8_t* pReply = nullptr;
  size_t nReplyCapacity = 0;
  std::string sReply;
  std::string sBody;  // callback requests own their body
  HttpCallback callback;
  bool bCallback = false;
  // Set by Finish or FailAtOnce; Poll delivers a callback request only once this is true.
  bool bFinished = false;
  char szError[CURL_ERROR_SIZE] = {};
};

namespace {

using Transfer = CurlHttpClient::Transfer;

// Example: capacity 10, 8 bytes held, a 5-byte chunk: room is 2, 2 are taken and 2 returned;
// libcurl treats the short count as a write error, which Finish accepts because bCut is set.
size_t OnWrite(char* pData, size_t nSize, size_t nCount, void* pUser) {
  auto* pTransfer = static_cast<Transfer*>(pUser);
  const size_t nBytes = nSize * nCount;
  pTransfer->progress.ePhase = HttpPhase::Receiving;
  // Counts only stored bytes, so it is also the write offset into the caller's buffer.
  const size_t nHave = static_cast<size_t>(pTransfer->progress.nBytesReceived);
  const size_t nRoom = pTransfer->nReplyCapacity > nHave ? pTransfer->nReplyCapacity - nHave : 0;
  const size_t nTake = std::min(nRoom, nBytes);
  if (nTake > 0) {
    if (pTransfer->bCallback)
      pTransfer->sReply.append(pData, nTake);
    else
      std::memcpy(pTransfer->pReply + nHave, pData, nTake);
  }
  pTransfer->progress.nBytesReceived += nTake;
  if (nTake < nBytes) {
    // The buffer is full: the reply ends here, and the transfer with it.
    pTransfer->progress.bCut = true;
    return nTake;
  }
  return nBytes;
}

// Runs once for each header line; on a status line the code is read back from libcurl rather than
// parsed, and a later status line overwrites an earlier one.
size_t OnHeader(char* pData, size_t nSize, size_t nCount, void* pUser) {
  auto* pTransfer = static_cast<Transfer*>(pUser);
  const size_t nBytes = nSize * nCount;
  if (nBytes > 5 && strncasecmp(pData, "HTTP/", 5) == 0) {
    long nCode = 0;
    pTransfer->pApi->easy_getinfo(pTransfer->pEasy, CURLINFO_RESPONSE_CODE, &nCode);
    pTransfer->progress.nHttpStatus = static_cast<int>(nCode);
    pTransfer->progress.ePhase = HttpPhase::Receiving;
  }
  return nBytes;
}

// Only the upload count is used. The phase moves only from Connected or Sending, so a late call
// during the reply never sets it back. Example: a 100-byte body gives Sending at 40 and Sent at
// 100.
int OnProgress(void* pUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t nUpNow) {
  auto* pTransfer = static_cast<Transfer*>(pUser);
  HttpProgress& progress = pTransfer->progress;
  progress.nBytesSent = static_cast<uint64_t>(nUpNow);
  if (progress.ePhase == HttpPhase::Connected || progress.ePhase == HttpPhase::Sending) {
    if (nUpNow > 0)
      progress.ePhase = HttpPhase::Sending;
    if (static_cast<uint64_t>(nUpNow) >= pTransfer->nBodyLength && nUpNow >= 0 &&
        (nUpNow > 0 || pTransfer->nBodyLength == 0))
      progress.ePhase = HttpPhase::Sent;
  }
  return 0;
}

// Runs once the connection stands, just before the request goes out; with an empty body there is
// nothing to upload, so the phase goes straight to Sent.
int OnPrereq(void* pUser, char*, char*, int, int) {
  auto* pTransfer = static_cast<Transfer*>(pUser);
  if (pTransfer->progress.ePhase == HttpPhase::Connecting)
    pTransfer->progress.ePhase = pTransfer->nBodyLength == 0 ? HttpPhase::Sent : HttpPhase::Connected;
  return CURL_PREREQFUNC_OK;
}

// The last line of the loopback-only rule: even a name that resolved somewhere else gets no socket.
curl_socket_t OnOpenSocket(void* pUser, curlsocktype, curl_sockaddr* pAddress) {
  auto* pTransfer = static_cast<Transfer*>(pUser);
  if (pTransfer->bLoopbackOnly) {
    bool bLoopback = false;
    if (pAddress->family == AF_INET) {
      const auto* pIn = reinterpret_cast<const sockaddr_in*>(&pAddress->addr);
      bLoopback = (ntohl(pIn->sin_addr.s_addr) >> 24) == 127;
    } else if (pAddress->family == AF_INET6) {
      const auto* pIn6 = reinterpret_cast<const sockaddr_in6*>(&pAddress->addr);
      bLoopback = IN6_IS_ADDR_LOOPBACK(&pIn6->sin6_addr);
    }
    if (!bLoopback)
      return CURL_SOCKET_BAD;
  }
  return socket(pAddress->family, pAddress->socktype, pAddress->protocol);
}

// Codes that say where they failed decide first; any other code falls back to the phase reached.
// Example: a receive error after Sent gives Reply; an error while Sending gives Send.
HttpFailure ClassifyFailure(const Transfer& transfer, CURLcode nCode) {
  switch (nCode) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return HttpFailure::Connect;
    case CURLE_SEND_ERROR:
      return HttpFailure::Send;
    default:
      break;
  }
  switch (transfer.progress.ePhase) {
    case HttpPhase::Connecting:
      return HttpFailure::Connect;
    case HttpPhase::Connected:
    case HttpPhase::Sending:
      return HttpFailure::Send;
    default:
      return HttpFailure::Reply;
  }
}

// A failure of the TLS connection itself: a certificate that does not verify, a handshake that fails.
bool IsTlsFailure(CURLcode nCode) {
  switch (nCode) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return true;
    default:
      return false;
  }
}

// Says why https could not connect to the target, once per host and port in a run: every try of every service
// meets the same certificate, and one line tells the player's log all it needs. Only the host, the port and the
// TLS layer's reason are said, never a path or a body.
void NoteTlsFailure(const std::string& sTarget, const std::string& sWhy) {
  // Caps the set of named targets, so a run that meets many hosts logs at most 64 of these lines
  // and the set stays bounded.
  static constexpr size_t kMostTargets = 64;
  static constexpr size_t kMostWhy = 200;
  static std::mutex s_Mutex;
  static std::set<std::string> s_Said;
  {
    const std::lock_guard<std::mutex> lock(s_Mutex);
    // A false insert result means this target was already named.
    if (s_Said.size() >= kMostTargets || !s_Said.insert(sTarget).second)
      return;
  }
  // The host comes from the services' lists and the reason may quote the server's certificate: both are escaped.
  NetNotice("net: no https connection to %s (%s); the services cannot reach it\n", EscapeText(sTarget).c_str(),
            EscapeText(sWhy, kMostWhy).c_str());
}

// Used where no libcurl transfer runs. The transfer stays in the map, so GetProgress reports
// Failed, and Poll delivers it on its next call.
void FailAtOnce(Transfer& transfer, HttpFailure eFailure, const char* pszWhy) {
  transfer.progress.ePhase = HttpPhase::Failed;
  transfer.progress.eFailure = eFailure;
  transfer.progress.sError = pszWhy;
  transfer.bFinished = true;
}

}  // namespace

CurlHttpClient::CurlHttpClient() : CurlHttpClient(kLibrary) {}

// m_pMulti stays null when the library cannot be opened; each method checks it, or m_pApi, before
// calling libcurl.
CurlHttpClient::CurlHttpClient(const char* pszLibrary) : m_pApi(OpenOnce(pszLibrary)) {
  if (m_pApi != nullptr)
    m_pMulti = m_pApi->multi_init();
}

// Cancel erases the transfer, so begin() moves on; every handle and list is freed before the multi
// handle is cleaned up.
CurlHttpClient::~CurlHttpClient() {
  while (!m_Transfers.empty())
    Cancel(m_Transfers.begin()->first);
  if (m_pMulti != nullptr)
    m_pApi->multi_cleanup(static_cast<CURLM*>(m_pMulti));
}

std::unique_ptr<HttpClient> CurlHttpClient::Create() {
  return CreateWith(kLibrary);
}

// Answers nullptr, not a client whose every post would fail, when the library or the multi handle
// is missing.
std::unique_ptr<HttpClient> CurlHttpClient::CreateWith(const char* pszLibrary) {
  auto pClient = std::make_unique<CurlHttpClient>(pszLibrary);
  if (pClient->m_pMulti == nullptr)
    return nullptr;
  return pClient;
}

// Example: with the counter at 0xFFFFFFFF, that value is used and the counter wraps to 0 and is
// reset to 1; the loop skips 0 and any id still in use.
uint32_t CurlHttpClient::NextId() {
  uint32_t nId = m_nNextId++;
  if (m_nNextId == 0)
    m_nNextId = 1;
  while (m_Transfers.count(nId) != 0 || nId == 0)
    nId = m_nNextId++;
  return nId;
}

namespace {

// Scheme, host, port and path of a callback request's URL; false for anything but http(s).
bool SplitUrl(const CurlApi& api, const std::string& sUrl, HttpPostSpec& spec) {
  CURLU* pUrl = api.url();
  if (pUrl == nullptr)
    return false;
  bool bOk = api.url_set(pUrl, CURLUPART_URL, sUrl.c_str(), 0) == CURLUE_OK;
  char* pszScheme = nullptr;
  char* pszHost = nullptr;
  char* pszPort = nullptr;
  char* pszPath = nullptr;
  char* pszQuery = nullptr;
  bOk = bOk && api.url_get(pUrl, CURLUPART_SCHEME, &pszScheme, 0) == CURLUE_OK &&
        api.url_get(pUrl, CURLUPART_HOST, &pszHost, 0) == CURLUE_OK &&
        api.url_get(pUrl, CURLUPART_PORT, &pszPort, CURLU_DEFAULT_PORT) == CURLUE_OK &&
        api.url_get(pUrl, CURLUPART_PATH, &pszPath, 0) == CURLUE_OK;
  if (bOk) {
    spec.sScheme = pszScheme;
    spec.sHost = pszHost;
    spec.nPort = static_cast<uint16_t>(std::atoi(pszPort));
    spec.sPath = pszPath;
    if (api.url_get(pUrl, CURLUPART_QUERY, &pszQuery, 0) == CURLUE_OK && pszQuery != nullptr)
      spec.sPath += std::string("?") + pszQuery;
  }
  // Every part is handed to free, including any left null when an earlier step failed.
  api.free(pszScheme);
  api.free(pszHost);
  api.free(pszPort);
  api.free(pszPath);
  api.free(pszQuery);
  api.url_cleanup(pUrl);
  return bOk;
}

}  // namespace

// Builds on StartPost, then replaces the body with a copy held in transfer.sBody. POSTFIELDS
// points into that string, so it must not change while the handle lives.
uint32_t CurlHttpClient::PostAsync(const HttpRequest& request, HttpCallback callback) {
  HttpPostSpec spec;
  const bool bSplit = m_pApi != nullptr && SplitUrl(*m_pApi, request.sUrl, spec);
  const uint32_t nId = StartPost(spec);
  Transfer& transfer = *m_Transfers[nId];
  transfer.bCallback = true;
  // Set after StartPost, which saw no buffer and set 0; OnWrite then appends up to this many bytes
  // to sReply.
  transfer.nReplyCapacity = request.nReplyCapacity;
  transfer.callback = std::move(callback);
  transfer.sBody = request.sBody;
  // When SplitUrl fails, StartPost has already failed the empty host; this replaces that reason
  // with "bad URL". Without libcurl, StartPost's reason stays.
  if (!bSplit && m_pMulti != nullptr) {
    FailAtOnce(transfer, HttpFailure::Connect, "bad URL");
  } else if (transfer.pEasy != nullptr) {
    const CurlApi& api = *m_pApi;
    api.easy_setopt(transfer.pEasy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.sBody.size()));
    api.easy_setopt(transfer.pEasy, CURLOPT_POSTFIELDS, transfer.sBody.c_str());
    transfer.nBodyLength = transfer.sBody.size();
    // The request's own headers follow StartPost's defaults on the same list, which is then set on
    // the handle again.
    for (const auto& [sName, sValue] : request.headers)
      transfer.pHeaders = api.slist_append(transfer.pHeaders, (sName + ": " + sValue).c_str());
    api.easy_setopt(transfer.pEasy, CURLOPT_HTTPHEADER, transfer.pHeaders);
  }
  return nId;
}

// Ids are collected first because Cancel erases from the map and a callback may start or cancel
// transfers. Polled posts are left for their caller to read and cancel.
void CurlHttpClient::Poll() {
  Step();
  std::vector<uint32_t> finished;
  for (auto& [nId, pTransfer] : m_Transfers) {
    if (pTransfer->bCallback && pTransfer->bFinished)
      finished.push_back(nId);
  }
  for (uint32_t nId : finished) {
    auto it = m_Transfers.find(nId);
    if (it == m_Transfers.end())
      continue;  // a callback cancelled it
    HttpResult result;
    const HttpProgress& progress = it->second->progress;
    result.bOk = progress.ePhase == HttpPhase::Done;
    result.nStatusCode = progress.nHttpStatus;
    result.sBody = std::move(it->second->sReply);
    result.bCut = progress.bCut;
    result.sError = progress.sError;
    // The result and callback are taken out before Cancel destroys the transfer; the callback runs
    // only after, so it sees no freed state.
    HttpCallback callback = std::move(it->second->callback);
    Cancel(nId);
    if (callback)
      callback(result);
  }
}

void CurlHttpClient::Cancel(uint32_t nRequest) {
  auto it = m_Transfers.find(nRequest);
  if (it == m_Transfers.end())
    return;
  Transfer& transfer = *it->second;
  // Without libcurl no transfer got a handle or a list.
  if (m_pApi != nullptr) {
    if (transfer.pEasy != nullptr) {
      if (transfer.bInMulti)
        m_pApi->multi_remove_handle(static_cast<CURLM*>(m_pMulti), transfer.pEasy);
      m_pApi->easy_cleanup(transfer.pEasy);
    }
    m_pApi->slist_free_all(transfer.pHeaders);
    m_pApi->slist_free_all(transfer.pConnectTo);
  }
  m_Transfers.erase(it);
}

// The checks touch no network; each failure still leaves a finished transfer, so the id reports
// Failed. The transfer enters the map before any setup, so its address is fixed.
uint32_t CurlHttpClient::StartPost(const HttpPostSpec& spec) {
  const uint32_t nId = NextId();
  auto pOwned = std::make_unique<Transfer>();
  Transfer& transfer = *pOwned;
  transfer.nId = nId;
  transfer.pApi = m_pApi;
  m_Transfers.emplace(nId, std::move(pOwned));
  if (m_pMulti == nullptr) {
    FailAtOnce(transfer, HttpFailure::Connect, "libcurl not available");
    return nId;
  }
  const CurlApi& api = *m_pApi;

  const bool bHttps = strcasecmp(spec.sScheme.c_str(), "https") == 0;
  if (!bHttps && strcasecmp(spec.sScheme.c_str(), "http") != 0) {
    FailAtOnce(transfer, HttpFailure::Connect, "only http and https are spoken");
    return nId;
  }
  // The path is pasted into the URL unchanged, so it must start with '/' and hold no space,
  // control or DEL byte; "/a b" is refused.
  if (!IsBareHostName(spec.sHost) || spec.sPath.empty() || spec.sPath[0] != '/' ||
      std::any_of(spec.sPath.begin(), spec.sPath.end(),
                  [](char ch) { return static_cast<unsigned char>(ch) <= ' ' || ch == 0x7f; })) {
    FailAtOnce(transfer, HttpFailure::Connect, "bad host or path");
    return nId;
  }
  // Names under ".invalid" never resolve, so they fail here without troubling a resolver.
  if (IsInvalidDomainHost(spec.sHost)) {
    FailAtOnce(transfer, HttpFailure::Connect, "host under .invalid");
    return nId;
  }
  const std::optional<uint16_t> nOverride = FindConnectOverride(spec.sHost, spec.nPort);
  transfer.bLoopbackOnly = IsLoopbackOnly();
  if (transfer.bLoopbackOnly && !nOverride && !IsLoopbackHost(spec.sHost)) {
    FailAtOnce(transfer, HttpFailure::Connect, "blocked: loopback only");
    return nId;
  }

  CURL* pEasy = api.easy_init();
  if (pEasy == nullptr) {
    FailAtOnce(transfer, HttpFailure::Connect, "out of memory");
    return nId;
  }
  transfer.pEasy = pEasy;
  transfer.sTarget = spec.sHost + ":" + std::to_string(spec.nPort);
  transfer.pReply = static_cast<uint8_t*>(spec.pReply);
  // A polled post with no buffer gets capacity 0, so its reply is cut at the first body byte.
  transfer.nReplyCapacity = spec.pReply != nullptr ? spec.nReplyCapacity : 0;
  transfer.nBodyLength = spec.nBodyLength;

  const std::string sUrl = spec.sScheme + "://" + spec.sHost + ":" + std::to_string(spec.nPort) + spec.sPath;
  api.easy_setopt(pEasy, CURLOPT_URL, sUrl.c_str());
  // Lets Step map a finished easy handle back to its Transfer.
  api.easy_setopt(pEasy, CURLOPT_PRIVATE, &transfer);
  api.easy_setopt(pEasy, CURLOPT_PROTOCOLS_STR, "http,https");
  api.easy_setopt(pEasy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Redirects are not followed; a 3xx reply ends Failed with its status in Finish.
  api.easy_setopt(pEasy, CURLOPT_FOLLOWLOCATION, 0L);
  api.easy_setopt(pEasy, CURLOPT_NOSIGNAL, 1L);
  // Dropping a transfer must never wait for its name lookup: the resolver thread is left to end by itself.
  api.easy_setopt(pEasy, CURLOPT_QUICK_EXIT, 1L);
  api.easy_setopt(pEasy, CURLOPT_USERAGENT, "KIV");
  api.easy_setopt(pEasy, CURLOPT_POST, 1L);
  api.easy_setopt(pEasy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(spec.nBodyLength));
  api.easy_setopt(pEasy, CURLOPT_POSTFIELDS, spec.nBodyLength > 0 ? spec.pBody : "");
  // libcurl would hold a larger body back waiting for "100 Continue"; an empty Expect stops that.
  transfer.pHeaders = api.slist_append(transfer.pHeaders, "Content-Type: application/x-www-form-urlencoded");
  transfer.pHeaders = api.slist_append(transfer.pHeaders, "Accept: */*");
  transfer.pHeaders = api.slist_append(transfer.pHeaders, "Cache-Control: no-cache");
  transfer.pHeaders = api.slist_append(transfer.pHeaders, "Expect:");
  api.easy_setopt(pEasy, CURLOPT_HTTPHEADER, transfer.pHeaders);
  api.easy_setopt(pEasy, CURLOPT_ERRORBUFFER, transfer.szError);
  api.easy_setopt(pEasy, CURLOPT_WRITEFUNCTION, &OnWrite);
  api.easy_setopt(pEasy, CURLOPT_WRITEDATA, &transfer);
  api.easy_setopt(pEasy, CURLOPT_HEADERFUNCTION, &OnHeader);
  api.easy_setopt(pEasy, CURLOPT_HEADERDATA, &transfer);
  api.easy_setopt(pEasy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  api.easy_setopt(pEasy, CURLOPT_XFERINFODATA, &transfer);
  api.easy_setopt(pEasy, CURLOPT_NOPROGRESS, 0L);
  api.easy_setopt(pEasy, CURLOPT_PREREQFUNCTION, &OnPrereq);
  api.easy_setopt(pEasy, CURLOPT_PREREQDATA, &transfer);
  api.easy_setopt(pEasy, CURLOPT_OPENSOCKETFUNCTION, &OnOpenSocket);
  api.easy_setopt(pEasy, CURLOPT_OPENSOCKETDATA, &transfer);
  // Example: a limit of 500 gives a 1024-byte buffer, 4096 gives 4096, and the default 0xFFFFFFFF
  // gives CURL_MAX_READ_SIZE.
  if (spec.nReadChunkLimit < CURL_MAX_READ_SIZE)
    api.easy_setopt(pEasy, CURLOPT_BUFFERSIZE, static_cast<long>(std::max<uint32_t>(spec.nReadChunkLimit, 1024)));
  else
    api.easy_setopt(pEasy, CURLOPT_BUFFERSIZE, static_cast<long>(CURL_MAX_READ_SIZE));
  // https is never spoken unverified.
  api.easy_setopt(pEasy, CURLOPT_SSL_VERIFYPEER, 1L);
  api.easy_setopt(pEasy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!spec.sCaFile.empty())
    api.easy_setopt(pEasy, CURLOPT_CAINFO, spec.sCaFile.c_str());
  if (nOverride) {
    const std::string sRule =
        spec.sHost + ":" + std::to_string(spec.nPort) + ":127.0.0.1:" + std::to_string(*nOverride);
    transfer.pConnectTo = api.slist_append(nullptr, sRule.c_str());
    api.easy_setopt(pEasy, CURLOPT_CONNECT_TO, transfer.pConnectTo);
  }
  // An empty proxy keeps a proxy from the environment from carrying an overridden or loopback-only
  // connection elsewhere.
  if (nOverride || transfer.bLoopbackOnly)
    api.easy_setopt(pEasy, CURLOPT_PROXY, "");

  // On failure the handle stays on the transfer with bInMulti false, so Cancel frees it without
  // removing it from the multi handle.
  if (api.multi_add_handle(static_cast<CURLM*>(m_pMulti), pEasy) != CURLM_OK) {
    FailAtOnce(transfer, HttpFailure::Connect, "the transfer could not be queued");
    return nId;
  }
  transfer.bInMulti = true;
  return nId;
}

// The status is read even for a failure, so GetProgress shows it. A write error caused by a cut
// counts as success when the status is 2xx. Example: 1024-byte capacity, 2000-byte reply, status
// 200: Done, bCut set, 1024 bytes received.
void CurlHttpClient::Finish(Transfer& transfer, int nCurlCode) {
  const CurlApi& api = *m_pApi;
  const CURLcode nCode = static_cast<CURLcode>(nCurlCode);
  api.multi_remove_handle(static_cast<CURLM*>(m_pMulti), transfer.pEasy);
  transfer.bInMulti = false;
  transfer.bFinished = true;
  HttpProgress& progress = transfer.progress;
  long nStatus = 0;
  api.easy_getinfo(transfer.pEasy, CURLINFO_RESPONSE_CODE, &nStatus);
  progress.nHttpStatus = static_cast<int>(nStatus);
  const bool bCutHere = nCode == CURLE_WRITE_ERROR && progress.bCut;
  if (nCode != CURLE_OK && !bCutHere) {
    progress.eFailure = ClassifyFailure(transfer, nCode);
    // libcurl's detailed message in the error buffer is preferred over the generic text for the
    // code.
    progress.sError = transfer.szError[0] != '\0' ? transfer.szError : api.easy_strerror(nCode);
    progress.ePhase = HttpPhase::Failed;
    if (IsTlsFailure(nCode))
      NoteTlsFailure(transfer.sTarget, progress.sError);
    return;
  }
  if (nStatus < 200 || nStatus > 299) {
    progress.eFailure = HttpFailure::Reply;
    progress.sError = "HTTP status " + std::to_string(nStatus);
    progress.ePhase = HttpPhase::Failed;
    return;
  }
  // On Done the sent count is set to the whole body length.
  progress.nBytesSent = transfer.nBodyLength;
  progress.ePhase = HttpPhase::Done;
}

// One multi_perform moves every transfer on without blocking; then each CURLMSG_DONE message is
// finished.
void CurlHttpClient::Step() {
  if (m_pMulti == nullptr)
    return;
  const CurlApi& api = *m_pApi;
  CURLM* pMulti = static_cast<CURLM*>(m_pMulti);
  int nRunning = 0;
  api.multi_perform(pMulti, &nRunning);
  int nLeft = 0;
  while (CURLMsg* pMsg = api.multi_info_read(pMulti, &nLeft)) {
    if (pMsg->msg != CURLMSG_DONE)
      continue;
    Transfer* pTransfer = nullptr;
    api.easy_getinfo(pMsg->easy_handle, CURLINFO_PRIVATE, &pTransfer);
    // If the private pointer cannot be read, the transfer is found by its easy handle instead.
    if (pTransfer == nullptr) {
      for (auto& [nId, pEach] : m_Transfers) {
        if (pEach->pEasy == pMsg->easy_handle)
          pTransfer = pEach.get();
      }
    }
    if (pTransfer != nullptr)
      Finish(*pTransfer, pMsg->data.result);
  }
}

// Copies a snapshot; a finished polled post stays readable until it is cancelled.
bool CurlHttpClient::GetProgress(uint32_t nPost, HttpProgress& progress) const {
  auto it = m_Transfers.find(nPost);
  if (it == m_Transfers.end())
    return false;
  progress = it->second->progress;
  return true;
}

void CurlHttpClient::Wait(uint32_t nMaxMs) {
  // Without libcurl there is nothing to wait on, and this returns at once instead of sleeping.
  if (m_pMulti == nullptr)
    return;
  int nFds = 0;
  // multi_poll returns on socket activity, on the timeout, or on a multi_wakeup from Wakeup.
  m_pApi->multi_poll(static_cast<CURLM*>(m_pMulti), nullptr, 0, static_cast<int>(nMaxMs), &nFds);
}

void CurlHttpClient::Wakeup() {
  if (m_pMulti != nullptr)
    m_pApi->multi_wakeup(static_cast<CURLM*>(m_pMulti));
}

}  // namespace plat
