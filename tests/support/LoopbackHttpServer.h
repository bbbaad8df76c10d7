// An HTTP server inside the test process on 127.0.0.1, with scripted replies and a record of requests.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace kivtest {

struct LoopbackReply {
  int nStatus = 200;
  std::string sBody;
  uint32_t nDelayMs = 0;      // real time before the reply starts
  size_t nTrickleBytes = 0;   // send the body in pieces of this size (0: at once)
  uint32_t nTrickleMs = 0;    // pause between pieces
  bool bCutShort = false;     // announce the whole length, send half the body, close
  bool bNeverAnswer = false;  // read the request, then say nothing until the server stops
  bool bDropped = false;      // read the request, then close the connection without a word
};

// What a chosen host meets instead of a reply.
enum class LoopbackHostFailure {
  Refused,    // its connections go to a closed port
  Dropped,    // the connection is accepted and closed without a word
  Status500,  // an HTTP 500 reply
};

struct LoopbackRequest {
  std::string sMethod;
  std::string sPath;
  std::string sHost;  // the Host header without its port
  std::vector<std::pair<std::string, std::string>> headers;
  std::string sBody;

  // The first header of that name (ignoring case), or "" with bFound false.
  std::string Header(std::string_view sName, bool* pbFound = nullptr) const;
  size_t CountHeader(std::string_view sName) const;
};

class LoopbackHttpServer {
public:
  // With certificate and key files (PEM) the server speaks TLS.
  LoopbackHttpServer();
  LoopbackHttpServer(const std::string& sCertFile, const std::string& sKeyFile);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  bool IsListening() const { return m_nListenFd >= 0; }
  uint16_t GetPort() const { return m_nPort; }

  // Sends connections for the host (or "*": every host) here; undone when the server goes.
  void RouteHost(const std::string& sHost);
  void RouteAllHosts() { RouteHost("*"); }
  void FailHost(const std::string& sHost, LoopbackHostFailure eFailure);

  // Replies by path (the query is part of it); any other path gets the default (404 when not set).
  void SetReply(const std::string& sPath, const LoopbackReply& reply);
  void SetDefaultReply(const LoopbackReply& reply);
  // Replies to the requests on the path whose body holds sBodyPart, one after another, the last one repeated;
  // such a rule (the first set that matches) comes before the path's own reply.
  void SetBodyReplies(const std::string& sPath, const std::string& sBodyPart, std::vector<LoopbackReply> replies);

  std::vector<LoopbackRequest> GetRequests() const;
  size_t CountRequests() const;
  // Every connection accepted, whether a request came on it or not.
  size_t CountConnections() const { return m_nConnections.load(); }

  // A port on 127.0.0.1 where nothing listens.
  static uint16_t FindClosedPort();

private:
  void AcceptLoop();
  void Serve(int nFd);
  // Waits up to nMs real milliseconds; false when the server is stopping.
  bool WaitOrStop(uint32_t nMs);

  int m_nListenFd = -1;
  int m_anWakePipe[2] = {-1, -1};
  uint16_t m_nPort = 0;
  void* m_pSslCtx = nullptr;  // SSL_CTX*
  std::atomic<bool> m_bStop{false};
  std::atomic<size_t> m_nConnections{0};
  std::thread m_AcceptThread;

  mutable std::mutex m_Lock;
  std::vector<std::thread> m_Connections;
  // Shared, so a large reply is never copied per request.
  std::map<std::string, std::shared_ptr<const LoopbackReply>> m_Replies;
  std::shared_ptr<const LoopbackReply> m_pDefaultReply =
      std::make_shared<LoopbackReply>(LoopbackReply{404, "not found"});
  std::map<std::string, LoopbackHostFailure> m_Failures;  // lower-case host
  struct BodyRule {
    std::string sPath;
    std::string sBodyPart;
    std::vector<std::shared_ptr<const LoopbackReply>> replies;
    size_t nServed = 0;
  };
  std::vector<BodyRule> m_BodyRules;
  std::vector<LoopbackRequest> m_Requests;
  std::vector<std::string> m_RoutedHosts;
};

// A self-signed certificate for the host names (the first also its subject) and its key, made by the openssl tool
// into the two files; false when the tool could not make them.
bool MakeSelfSignedCertificate(const std::string& sCertPath, const std::string& sKeyPath,
                               const std::vector<std::string>& hostNames);

}  // namespace kivtest
