// The libcurl network: polled posts on one multi handle per client.
#include "platform/net/curl/CurlHttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace plat {

struct CurlHttpClient::Transfer {
  uint32_t nId = 0;
  CURL* pEasy = nullptr;
  curl_slist* pHeaders = nullptr;
  curl_slist* pConnectTo = nullptr;
  bool bInMulti = false;
  bool bLoopbackOnly = false;
  HttpProgress progress;
  uint64_t nBodyLength = 0;
  // Polled post: the caller's buffer. Callback request: the reply collects into sReply.
  uint8_t* pReply = nullptr;
  size_t nReplyCapacity = 0;
  std::string sReply;
  std::string sBody;  // callback requests own their body
  HttpCallback callback;
  bool bCallback = false;
  bool bFinished = false;
  char szError[CURL_ERROR_SIZE] = {};
};

namespace {

void GlobalInit() {
  static std::once_flag s_Once;
  std::call_once(s_Once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Transfer = CurlHttpClient::Transfer;

size_t OnWrite(char* pData, size_t nSize, size_t nCount, void* pUser) {
  auto* pTransfer = static_cast<Transfer*>(pUser);
  const size_t nBytes = nSize * nCount;
  pTransfer->progress.ePhase = HttpPhase::Receiving;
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

size_t OnHeader(char* pData, size_t nSize, size_t nCount, void* pUser) {
  auto* pTransfer = static_cast<Transfer*>(pUser);
  const size_t nBytes = nSize * nCount;
  if (nBytes > 5 && strncasecmp(pData, "HTTP/", 5) == 0) {
    long nCode = 0;
    curl_easy_getinfo(pTransfer->pEasy, CURLINFO_RESPONSE_CODE, &nCode);
    pTransfer->progress.nHttpStatus = static_cast<int>(nCode);
    pTransfer->progress.ePhase = HttpPhase::Receiving;
  }
  return nBytes;
}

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

void FailAtOnce(Transfer& transfer, HttpFailure eFailure, const char* pszWhy) {
  transfer.progress.ePhase = HttpPhase::Failed;
  transfer.progress.eFailure = eFailure;
  transfer.progress.sError = pszWhy;
  transfer.bFinished = true;
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
  GlobalInit();
  m_pMulti = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
  while (!m_Transfers.empty())
    Cancel(m_Transfers.begin()->first);
  if (m_pMulti != nullptr)
    curl_multi_cleanup(static_cast<CURLM*>(m_pMulti));
}

std::unique_ptr<HttpClient> CurlHttpClient::Create() {
  auto pClient = std::make_unique<CurlHttpClient>();
  if (pClient->m_pMulti == nullptr)
    return nullptr;
  return pClient;
}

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
bool SplitUrl(const std::string& sUrl, HttpPostSpec& spec) {
  CURLU* pUrl = curl_url();
  if (pUrl == nullptr)
    return false;
  bool bOk = curl_url_set(pUrl, CURLUPART_URL, sUrl.c_str(), 0) == CURLUE_OK;
  char* pszScheme = nullptr;
  char* pszHost = nullptr;
  char* pszPort = nullptr;
  char* pszPath = nullptr;
  char* pszQuery = nullptr;
  bOk = bOk && curl_url_get(pUrl, CURLUPART_SCHEME, &pszScheme, 0) == CURLUE_OK &&
        curl_url_get(pUrl, CURLUPART_HOST, &pszHost, 0) == CURLUE_OK &&
        curl_url_get(pUrl, CURLUPART_PORT, &pszPort, CURLU_DEFAULT_PORT) == CURLUE_OK &&
        curl_url_get(pUrl, CURLUPART_PATH, &pszPath, 0) == CURLUE_OK;
  if (bOk) {
    spec.sScheme = pszScheme;
    spec.sHost = pszHost;
    spec.nPort = static_cast<uint16_t>(std::atoi(pszPort));
    spec.sPath = pszPath;
    if (curl_url_get(pUrl, CURLUPART_QUERY, &pszQuery, 0) == CURLUE_OK && pszQuery != nullptr)
      spec.sPath += std::string("?") + pszQuery;
  }
  curl_free(pszScheme);
  curl_free(pszHost);
  curl_free(pszPort);
  curl_free(pszPath);
  curl_free(pszQuery);
  curl_url_cleanup(pUrl);
  return bOk;
}

}  // namespace

uint32_t CurlHttpClient::PostAsync(const HttpRequest& request, HttpCallback callback) {
  HttpPostSpec spec;
  const bool bSplit = SplitUrl(request.sUrl, spec);
  const uint32_t nId = StartPost(spec);
  Transfer& transfer = *m_Transfers[nId];
  transfer.bCallback = true;
  transfer.nReplyCapacity = request.nReplyCapacity;
  transfer.callback = std::move(callback);
  transfer.sBody = request.sBody;
  if (!bSplit) {
    FailAtOnce(transfer, HttpFailure::Connect, "bad URL");
  } else if (transfer.pEasy != nullptr) {
    curl_easy_setopt(transfer.pEasy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.sBody.size()));
    curl_easy_setopt(transfer.pEasy, CURLOPT_POSTFIELDS, transfer.sBody.c_str());
    transfer.nBodyLength = transfer.sBody.size();
    for (const auto& [sName, sValue] : request.headers)
      transfer.pHeaders = curl_slist_append(transfer.pHeaders, (sName + ": " + sValue).c_str());
    curl_easy_setopt(transfer.pEasy, CURLOPT_HTTPHEADER, transfer.pHeaders);
  }
  return nId;
}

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
  if (transfer.pEasy != nullptr) {
    if (transfer.bInMulti)
      curl_multi_remove_handle(static_cast<CURLM*>(m_pMulti), transfer.pEasy);
    curl_easy_cleanup(transfer.pEasy);
  }
  curl_slist_free_all(transfer.pHeaders);
  curl_slist_free_all(transfer.pConnectTo);
  m_Transfers.erase(it);
}

uint32_t CurlHttpClient::StartPost(const HttpPostSpec& spec) {
  const uint32_t nId = NextId();
  auto pOwned = std::make_unique<Transfer>();
  Transfer& transfer = *pOwned;
  transfer.nId = nId;
  m_Transfers.emplace(nId, std::move(pOwned));

  const bool bHttps = strcasecmp(spec.sScheme.c_str(), "https") == 0;
  if (!bHttps && strcasecmp(spec.sScheme.c_str(), "http") != 0) {
    FailAtOnce(transfer, HttpFailure::Connect, "only http and https are spoken");
    return nId;
  }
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

  CURL* pEasy = curl_easy_init();
  if (pEasy == nullptr) {
    FailAtOnce(transfer, HttpFailure::Connect, "out of memory");
    return nId;
  }
  transfer.pEasy = pEasy;
  transfer.pReply = static_cast<uint8_t*>(spec.pReply);
  transfer.nReplyCapacity = spec.pReply != nullptr ? spec.nReplyCapacity : 0;
  transfer.nBodyLength = spec.nBodyLength;

  const std::string sUrl = spec.sScheme + "://" + spec.sHost + ":" + std::to_string(spec.nPort) + spec.sPath;
  curl_easy_setopt(pEasy, CURLOPT_URL, sUrl.c_str());
  curl_easy_setopt(pEasy, CURLOPT_PRIVATE, &transfer);
  curl_easy_setopt(pEasy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(pEasy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(pEasy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(pEasy, CURLOPT_NOSIGNAL, 1L);
  // Dropping a transfer must never wait for its name lookup: the resolver thread is left to end by itself.
  curl_easy_setopt(pEasy, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(pEasy, CURLOPT_USERAGENT, "KIV");
  curl_easy_setopt(pEasy, CURLOPT_POST, 1L);
  curl_easy_setopt(pEasy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(spec.nBodyLength));
  curl_easy_setopt(pEasy, CURLOPT_POSTFIELDS, spec.nBodyLength > 0 ? spec.pBody : "");
  // libcurl would hold a larger body back waiting for "100 Continue"; an empty Expect stops that.
  transfer.pHeaders = curl_slist_append(transfer.pHeaders, "Content-Type: application/x-www-form-urlencoded");
  transfer.pHeaders = curl_slist_append(transfer.pHeaders, "Accept: */*");
  transfer.pHeaders = curl_slist_append(transfer.pHeaders, "Cache-Control: no-cache");
  transfer.pHeaders = curl_slist_append(transfer.pHeaders, "Expect:");
  curl_easy_setopt(pEasy, CURLOPT_HTTPHEADER, transfer.pHeaders);
  curl_easy_setopt(pEasy, CURLOPT_ERRORBUFFER, transfer.szError);
  curl_easy_setopt(pEasy, CURLOPT_WRITEFUNCTION, &OnWrite);
  curl_easy_setopt(pEasy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(pEasy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(pEasy, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(pEasy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(pEasy, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(pEasy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(pEasy, CURLOPT_PREREQFUNCTION, &OnPrereq);
  curl_easy_setopt(pEasy, CURLOPT_PREREQDATA, &transfer);
  curl_easy_setopt(pEasy, CURLOPT_OPENSOCKETFUNCTION, &OnOpenSocket);
  curl_easy_setopt(pEasy, CURLOPT_OPENSOCKETDATA, &transfer);
  if (spec.nReadChunkLimit < CURL_MAX_READ_SIZE)
    curl_easy_setopt(pEasy, CURLOPT_BUFFERSIZE, static_cast<long>(std::max<uint32_t>(spec.nReadChunkLimit, 1024)));
  else
    curl_easy_setopt(pEasy, CURLOPT_BUFFERSIZE, static_cast<long>(CURL_MAX_READ_SIZE));
  // https is never spoken unverified.
  curl_easy_setopt(pEasy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(pEasy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!spec.sCaFile.empty())
    curl_easy_setopt(pEasy, CURLOPT_CAINFO, spec.sCaFile.c_str());
  if (nOverride) {
    const std::string sRule =
        spec.sHost + ":" + std::to_string(spec.nPort) + ":127.0.0.1:" + std::to_string(*nOverride);
    transfer.pConnectTo = curl_slist_append(nullptr, sRule.c_str());
    curl_easy_setopt(pEasy, CURLOPT_CONNECT_TO, transfer.pConnectTo);
  }
  if (nOverride || transfer.bLoopbackOnly)
    curl_easy_setopt(pEasy, CURLOPT_PROXY, "");

  if (curl_multi_add_handle(static_cast<CURLM*>(m_pMulti), pEasy) != CURLM_OK) {
    FailAtOnce(transfer, HttpFailure::Connect, "the transfer could not be queued");
    return nId;
  }
  transfer.bInMulti = true;
  return nId;
}

void CurlHttpClient::Finish(Transfer& transfer, int nCurlCode) {
  const CURLcode nCode = static_cast<CURLcode>(nCurlCode);
  curl_multi_remove_handle(static_cast<CURLM*>(m_pMulti), transfer.pEasy);
  transfer.bInMulti = false;
  transfer.bFinished = true;
  HttpProgress& progress = transfer.progress;
  long nStatus = 0;
  curl_easy_getinfo(transfer.pEasy, CURLINFO_RESPONSE_CODE, &nStatus);
  progress.nHttpStatus = static_cast<int>(nStatus);
  const bool bCutHere = nCode == CURLE_WRITE_ERROR && progress.bCut;
  if (nCode != CURLE_OK && !bCutHere) {
    progress.eFailure = ClassifyFailure(transfer, nCode);
    progress.sError = transfer.szError[0] != '\0' ? transfer.szError : curl_easy_strerror(nCode);
    progress.ePhase = HttpPhase::Failed;
    return;
  }
  if (nStatus < 200 || nStatus > 299) {
    progress.eFailure = HttpFailure::Reply;
    progress.sError = "HTTP status " + std::to_string(nStatus);
    progress.ePhase = HttpPhase::Failed;
    return;
  }
  progress.nBytesSent = transfer.nBodyLength;
  progress.ePhase = HttpPhase::Done;
}

void CurlHttpClient::Step() {
  CURLM* pMulti = static_cast<CURLM*>(m_pMulti);
  int nRunning = 0;
  curl_multi_perform(pMulti, &nRunning);
  int nLeft = 0;
  while (CURLMsg* pMsg = curl_multi_info_read(pMulti, &nLeft)) {
    if (pMsg->msg != CURLMSG_DONE)
      continue;
    Transfer* pTransfer = nullptr;
    curl_easy_getinfo(pMsg->easy_handle, CURLINFO_PRIVATE, &pTransfer);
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

bool CurlHttpClient::GetProgress(uint32_t nPost, HttpProgress& progress) const {
  auto it = m_Transfers.find(nPost);
  if (it == m_Transfers.end())
    return false;
  progress = it->second->progress;
  return true;
}

void CurlHttpClient::Wait(uint32_t nMaxMs) {
  int nFds = 0;
  curl_multi_poll(static_cast<CURLM*>(m_pMulti), nullptr, 0, static_cast<int>(nMaxMs), &nFds);
}

void CurlHttpClient::Wakeup() {
  curl_multi_wakeup(static_cast<CURLM*>(m_pMulti));
}

}  // namespace plat
