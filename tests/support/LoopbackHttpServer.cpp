// The loopback test server: one accepting thread, one thread per connection, every wait ends on stop.
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/net/HttpClient.h"

namespace kivtest {
namespace {

// A client that sends more than 64 KiB without the blank line ending the head has its connection
// closed.
constexpr size_t kMaxHeadBytes = 64 * 1024;

// Host names are kept lowercased in the failure table so the Host header matches them whatever its
// case.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Strips spaces and tabs from both ends and a '\r' from the end.
std::string Trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t'))
    ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
    --e;
  return std::string(s.substr(b, e - b));
}

// Reads and writes one connection, plain or TLS.
class Conn {
public:
  // Owns the socket and the TLS state: its destructor shuts TLS down and closes the socket, so
  // each return in Serve after the handshake closes the connection.
  Conn(int nFd, SSL* pSsl) : m_nFd(nFd), m_pSsl(pSsl) {}
  ~Conn() {
    if (m_pSsl != nullptr) {
      SSL_shutdown(m_pSsl);
      SSL_free(m_pSsl);
    }
    close(m_nFd);
  }
  // Bytes read, 0 when the peer closed, negative on error.
  long Read(char* pBuf, size_t n) {
    if (m_pSsl != nullptr)
      return SSL_read(m_pSsl, pBuf, static_cast<int>(n));
    return recv(m_nFd, pBuf, n, 0);
  }
  // Loops until every byte is sent or a write fails. TLS writes are capped at 1 MiB because
  // SSL_write takes an int, and MSG_NOSIGNAL makes a closed peer an error rather than a signal.
  bool WriteAll(const char* pData, size_t n) {
    while (n > 0) {
      long nDone = m_pSsl != nullptr ? SSL_write(m_pSsl, pData, static_cast<int>(std::min<size_t>(n, 1 << 20)))
                                     : send(m_nFd, pData, n, MSG_NOSIGNAL);
      if (nDone <= 0)
        return false;
      pData += nDone;
      n -= static_cast<size_t>(nDone);
    }
    return true;
  }
  int Fd() const { return m_nFd; }

private:
  int m_nFd;
  SSL* m_pSsl;
};

}  // namespace

// The first header with that name, compared without case; pbFound tells a missing header from an
// empty one.
std::string LoopbackRequest::Header(std::string_view sName, bool* pbFound) const {
  for (const auto& [sKey, sValue] : headers) {
    if (strcasecmp(sKey.c_str(), std::string(sName).c_str()) == 0) {
      if (pbFound != nullptr)
        *pbFound = true;
      return sValue;
    }
  }
  if (pbFound != nullptr)
    *pbFound = false;
  return "";
}

// Repeated headers of the same name are each counted.
size_t LoopbackRequest::CountHeader(std::string_view sName) const {
  return static_cast<size_t>(std::count_if(headers.begin(), headers.end(), [&](const auto& header) {
    return strcasecmp(header.first.c_str(), std::string(sName).c_str()) == 0;
  }));
}

// No certificate, so connections are plain HTTP.
LoopbackHttpServer::LoopbackHttpServer() : LoopbackHttpServer("", "") {}

LoopbackHttpServer::LoopbackHttpServer(const std::string& sCertFile, const std::string& sKeyFile) {
  // SIGPIPE is ignored for the whole process, which also covers TLS writes that cannot pass
  // MSG_NOSIGNAL.
  std::signal(SIGPIPE, SIG_IGN);
  if (!sCertFile.empty()) {
    SSL_CTX* pCtx = SSL_CTX_new(TLS_server_method());
    if (pCtx == nullptr || SSL_CTX_use_certificate_file(pCtx, sCertFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(pCtx, sKeyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
      SSL_CTX_free(pCtx);
      // A certificate or key that does not load leaves the server without a socket or accepting
      // thread.
      return;
    }
    m_pSslCtx = pCtx;
  }
  // The wake pipe lets the destructor end every poll that waits on its read end.
  if (pipe2(m_anWakePipe, O_CLOEXEC) != 0)
    return;
  const int nFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (nFd < 0)
    return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, read back by getsockname below.
  address.sin_port = 0;
  socklen_t nLength = sizeof(address);
  if (bind(nFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(nFd, 64) != 0 ||
      getsockname(nFd, reinterpret_cast<sockaddr*>(&address), &nLength) != 0) {
    close(nFd);
    return;
  }
  m_nListenFd = nFd;
  m_nPort = ntohs(address.sin_port);
  // The thread starts last, once the listening socket and port are set.
  m_AcceptThread = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // The flag is set before the wake byte, so a thread woken by it sees the stop. The byte is never
  // read, so every later poll on the pipe returns at once.
  m_bStop.store(true);
  if (m_anWakePipe[1] >= 0) {
    const char ch = 'x';
    [[maybe_unused]] ssize_t n = write(m_anWakePipe[1], &ch, 1);
  }
  // The accepting thread is joined first, so no connection thread can be added after the swap
  // below.
  if (m_AcceptThread.joinable())
    m_AcceptThread.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    connections.swap(m_Connections);
  }
  // Joined outside the lock, because serving threads take m_Lock to record their requests.
  for (std::thread& thread : connections)
    thread.join();
  // Overrides are cleared only after every thread has ended.
  for (const std::string& sHost : m_RoutedHosts)
    plat::ClearConnectOverride(sHost);
  if (m_nListenFd >= 0)
    close(m_nListenFd);
  for (int nFd : m_anWakePipe) {
    if (nFd >= 0)
      close(nFd);
  }
  SSL_CTX_free(static_cast<SSL_CTX*>(m_pSslCtx));
}

void LoopbackHttpServer::RouteHost(const std::string& sHost) {
  // Connections to this host now reach this server's port; the name is kept so the destructor can
  // clear the override.
  plat::SetConnectOverride(sHost, m_nPort);
  std::lock_guard<std::mutex> lock(m_Lock);
  m_RoutedHosts.push_back(sHost);
}

void LoopbackHttpServer::FailHost(const std::string& sHost, LoopbackHostFailure eFailure) {
  if (eFailure == LoopbackHostFailure::Refused) {
    // A refused host goes to a port with nothing listening, so connecting fails; it is not added
    // to the failure table.
    plat::SetConnectOverride(sHost, FindClosedPort());
    std::lock_guard<std::mutex> lock(m_Lock);
    m_RoutedHosts.push_back(sHost);
    return;
  }
  RouteHost(sHost);
  std::lock_guard<std::mutex> lock(m_Lock);
  // Other failures reach this server, and Serve answers them by the lowercased Host header.
  m_Failures[Lower(sHost)] = eFailure;
}

void LoopbackHttpServer::SetReply(const std::string& sPath, const LoopbackReply& reply) {
  std::lock_guard<std::mutex> lock(m_Lock);
  // Matched against the whole request target as written in the request line. Replies are shared so
  // a serving thread keeps its reply even if it is replaced meanwhile.
  m_Replies[sPath] = std::make_shared<const LoopbackReply>(reply);
}

void LoopbackHttpServer::SetDefaultReply(const LoopbackReply& reply) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_pDefaultReply = std::make_shared<const LoopbackReply>(reply);
}

void LoopbackHttpServer::SetBodyReplies(const std::string& sPath, const std::string& sBodyPart,
                                        std::vector<LoopbackReply> replies) {
  // Requests on sPath whose body contains sBodyPart get these replies in order, the last one
  // repeating: with A and B, the third request gets B again.
  BodyRule rule{sPath, sBodyPart, {}, 0};
  for (LoopbackReply& reply : replies)
    rule.replies.push_back(std::make_shared<const LoopbackReply>(std::move(reply)));
  std::lock_guard<std::mutex> lock(m_Lock);
  // A rule for the same path and body part is replaced, which also restarts its count at zero.
  for (BodyRule& old : m_BodyRules)
    if (old.sPath == sPath && old.sBodyPart == sBodyPart) {
      old = std::move(rule);
      return;
    }
  m_BodyRules.push_back(std::move(rule));
}

std::vector<LoopbackRequest> LoopbackHttpServer::GetRequests() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  // A copy taken under the lock, so the caller can read it while connections are still served.
  return m_Requests;
}

size_t LoopbackHttpServer::CountRequests() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Requests.size();
}

uint16_t LoopbackHttpServer::FindClosedPort() {
  const int nFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t nLength = sizeof(address);
  // Port 1 is the fallback when no free port could be found.
  uint16_t nPort = 1;
  if (nFd >= 0 && bind(nFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(nFd, reinterpret_cast<sockaddr*>(&address), &nLength) == 0)
    nPort = ntohs(address.sin_port);
  if (nFd >= 0)
    close(nFd);  // bound but never listening: the port is free and closed
  return nPort;
}

bool LoopbackHttpServer::WaitOrStop(uint32_t nMs) {
  // Sleeps up to nMs or until the wake pipe is readable, then reports whether the server is still
  // running; after stop it returns false at once.
  pollfd wake{m_anWakePipe[0], POLLIN, 0};
  poll(&wake, 1, static_cast<int>(nMs));
  return !m_bStop.load();
}

void LoopbackHttpServer::AcceptLoop() {
  while (!m_bStop.load()) {
    pollfd fds[2] = {{m_nListenFd, POLLIN, 0}, {m_anWakePipe[0], POLLIN, 0}};
    // Waits with no timeout; a poll error or the stop simply goes round again to the loop check.
    if (poll(fds, 2, -1) <= 0 || m_bStop.load())
      continue;
    if ((fds[0].revents & POLLIN) == 0)
      continue;
    const int nFd = accept4(m_nListenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (nFd < 0)
      continue;
    m_nConnections.fetch_add(1);
    std::lock_guard<std::mutex> lock(m_Lock);
    // The thread is added under the lock, so the destructor's swap always finds it.
    m_Connections.emplace_back([this, nFd] { Serve(nFd); });
  }
}

void LoopbackHttpServer::Serve(int nFd) {
  SSL* pSsl = nullptr;
  if (m_pSslCtx != nullptr) {
    pSsl = SSL_new(static_cast<SSL_CTX*>(m_pSslCtx));
    SSL_set_fd(pSsl, nFd);
    // On a failed handshake Conn does not exist yet, so the TLS state and socket are freed here.
    if (SSL_accept(pSsl) != 1) {
      SSL_free(pSsl);
      close(nFd);
      return;
    }
  }
  Conn conn(nFd, pSsl);

  // The request head, then the body by its Content-Length.
  std::string sData;
  size_t nHeadEnd = std::string::npos;
  char buffer[16384];
  while (nHeadEnd == std::string::npos) {
    if (pSsl == nullptr) {
      // Plain sockets also wait on the wake pipe, so a stop ends the wait for a client that sends
      // nothing.
      pollfd fds[2] = {{nFd, POLLIN, 0}, {m_anWakePipe[0], POLLIN, 0}};
      poll(fds, 2, -1);
      if (m_bStop.load())
        return;
    }
    const long n = conn.Read(buffer, sizeof(buffer));
    if (n <= 0)
      return;
    sData.append(buffer, static_cast<size_t>(n));
    // The head ends at the first blank line; bytes after it may already be body.
    nHeadEnd = sData.find("\r\n\r\n");
    if (nHeadEnd == std::string::npos && sData.size() > kMaxHeadBytes)
      return;
  }
  LoopbackRequest request;
  const std::string sHead = sData.substr(0, nHeadEnd);
  size_t nLineEnd = sHead.find("\r\n");
  const std::string sRequestLine = sHead.substr(0, nLineEnd);
  // "GET /a?b HTTP/1.1" gives method "GET" and path "/a?b", query included.
  const size_t nSpace1 = sRequestLine.find(' ');
  const size_t nSpace2 = sRequestLine.find(' ', nSpace1 + 1);
  request.sMethod = sRequestLine.substr(0, nSpace1);
  request.sPath = sRequestLine.substr(nSpace1 + 1, nSpace2 - nSpace1 - 1);
  size_t nPos = nLineEnd == std::string::npos ? sHead.size() : nLineEnd + 2;
  while (nPos < sHead.size()) {
    size_t nEnd = sHead.find("\r\n", nPos);
    if (nEnd == std::string::npos)
      nEnd = sHead.size();
    const std::string sLine = sHead.substr(nPos, nEnd - nPos);
    const size_t nColon = sLine.find(':');
    // Header lines without ':' are skipped; names and values are trimmed.
    if (nColon != std::string::npos)
      request.headers.emplace_back(Trim(sLine.substr(0, nColon)), Trim(sLine.substr(nColon + 1)));
    nPos = nEnd + 2;
  }
  request.sHost = request.Header("Host");
  // A port after the host name is dropped: "api.test:8443" gives "api.test".
  if (const size_t nColon = request.sHost.rfind(':'); nColon != std::string::npos)
    request.sHost.resize(nColon);
  // A missing or non-numeric Content-Length counts as 0, so the body is only what arrived with the
  // head.
  const size_t nLength = static_cast<size_t>(std::strtoull(request.Header("Content-Length").c_str(), nullptr, 10));
  request.sBody = sData.substr(nHeadEnd + 4);
  // Reading stops at the declared length or when the peer closes; bytes beyond the length that
  // arrived together are kept.
  while (request.sBody.size() < nLength) {
    const long n = conn.Read(buffer, sizeof(buffer));
    if (n <= 0)
      break;
    request.sBody.append(buffer, static_cast<size_t>(n));
  }

  std::shared_ptr<const LoopbackReply> pReply;
  bool bDrop = false;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    // Each request is recorded before its reply is chosen, even one that is then dropped.
    m_Requests.push_back(request);
    // Priority: a failure set for the host, then the first matching body rule, then the reply for
    // the exact path, then the default.
    auto failure = m_Failures.find(Lower(request.sHost));
    if (failure != m_Failures.end() && failure->second == LoopbackHostFailure::Dropped) {
      bDrop = true;
    } else if (failure != m_Failures.end()) {
      pReply = std::make_shared<const LoopbackReply>(LoopbackReply{500, "server error"});
    } else {
      for (BodyRule& rule : m_BodyRules)
        if (!rule.replies.empty() && rule.sPath == request.sPath &&
            request.sBody.find(rule.sBodyPart) != std::string::npos) {
          // The count grows past the end but the index is clamped to the last reply.
          pReply = rule.replies[std::min(rule.nServed++, rule.replies.size() - 1)];
          break;
        }
      if (pReply == nullptr) {
        auto it = m_Replies.find(request.sPath);
        pReply = it != m_Replies.end() ? it->second : m_pDefaultReply;
      }
    }
  }
  if (bDrop || pReply->bDropped)
    return;
  const LoopbackReply& reply = *pReply;
  // Holds the connection open without answering until the server stops, checking once a second.
  if (reply.bNeverAnswer) {
    while (WaitOrStop(1000)) {
    }
    return;
  }
  // The delay comes before the head; a stop during it ends the connection unanswered.
  if (reply.nDelayMs > 0 && !WaitOrStop(reply.nDelayMs))
    return;
  // Content-Length is always the full body length, so a reply cut short below leaves the client
  // short of the declared bytes.
  const std::string sStatusHead = "HTTP/1.1 " + std::to_string(reply.nStatus) +
                                  " Scripted\r\nContent-Length: " + std::to_string(reply.sBody.size()) +
                                  "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
  if (!conn.WriteAll(sStatusHead.data(), sStatusHead.size()))
    return;
  // A cut-short reply sends the first half: 5 of a 10-byte body.
  const size_t nSend = reply.bCutShort ? reply.sBody.size() / 2 : reply.sBody.size();
  // Without trickling the body goes as one piece; the lower bound of 1 keeps the step non-zero. A
  // 10-byte body trickled by 4 goes as 4, 4 and 2, with nTrickleMs between pieces.
  const size_t nPiece = reply.nTrickleBytes > 0 ? reply.nTrickleBytes : std::max<size_t>(nSend, 1);
  for (size_t nAt = 0; nAt < nSend; nAt += nPiece) {
    if (nAt > 0 && reply.nTrickleMs > 0 && !WaitOrStop(reply.nTrickleMs))
      return;
    if (!conn.WriteAll(reply.sBody.data() + nAt, std::min(nPiece, nSend - nAt)))
      return;
  }
  // Closing the writing side tells the client the body is over; Conn then closes the socket.
  shutdown(conn.Fd(), SHUT_WR);
}

// Runs the openssl command line for a one-day certificate with an unencrypted key, named by the
// first host and listing every host: "a.test" and "b.test" give "DNS:a.test,DNS:b.test". True only
// when the command exits with 0.
bool MakeSelfSignedCertificate(const std::string& sCertPath, const std::string& sKeyPath,
                               const std::vector<std::string>& hostNames) {
  if (hostNames.empty())
    return false;
  std::string sNames;
  for (const std::string& sName : hostNames)
    sNames += (sNames.empty() ? "DNS:" : ",DNS:") + sName;
  const std::string sCommand = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=" + hostNames.front() +
                               " -addext subjectAltName=" + sNames + " -keyout " + sKeyPath + " -out " + sCertPath +
                               " >/dev/null 2>&1";
  return std::system(sCommand.c_str()) == 0;
}

}  // namespace kivtest
