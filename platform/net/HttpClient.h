// HTTP POST requests: callback-driven and polled, with process-wide connect overrides and a loopback-only mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

// The most reply bytes a callback request keeps unless it asks for another limit.
inline constexpr size_t kHttpDefaultReplyCapacity = 1024 * 1024;

struct HttpRequest {
  std::string sUrl;
  std::string sBody;  // form-encoded
  std::vector<std::pair<std::string, std::string>> headers;
  // A longer reply is cut here and the transfer ends, as a polled post's reply ends at its buffer.
  size_t nReplyCapacity = kHttpDefaultReplyCapacity;
};

struct HttpResult {
  bool bOk = false;     // a reply arrived
  int nStatusCode = 0;  // HTTP status, 0 when no reply
  std::string sBody;
  bool bCut = false;   // the reply was longer than the request's capacity and was cut there
  std::string sError;  // why it failed, for the log
};

using HttpCallback = std::function<void(const HttpResult&)>;

// One form-encoded POST driven by polling. The body and the reply buffer are the caller's and must stay
// valid until the transfer is finished or cancelled.
struct HttpPostSpec {
  std::string sScheme = "http";  // "http" or "https"
  std::string sHost;             // a bare host name or address
  uint16_t nPort = 80;
  std::string sPath = "/";
  const void* pBody = nullptr;
  size_t nBodyLength = 0;
  void* pReply = nullptr;  // the reply's bytes go here, at most nReplyCapacity of them
  size_t nReplyCapacity = 0;
  uint32_t nReadChunkLimit = 0xFFFFFFFFu;  // most bytes one read asks for
  std::string sCaFile;                     // certificates that https trusts besides the system's
};

enum class HttpPhase : uint8_t {
  Connecting,  // resolving, connecting, TLS
  Connected,   // the connection stands, nothing sent yet
  Sending,     // request going out
  Sent,        // whole request sent, no reply yet
  Receiving,   // reply arriving
  Done,        // a complete 2xx reply (or one cut at the buffer)
  Failed,
};

// Where a failed transfer stopped.
enum class HttpFailure : uint8_t {
  None,
  Connect,  // no connection: refused, unknown or blocked host, TLS failure
  Send,     // the request could not be sent
  Reply,    // the reply failed: broken, short, or an HTTP status outside 2xx
};

struct HttpProgress {
  HttpPhase ePhase = HttpPhase::Connecting;
  HttpFailure eFailure = HttpFailure::None;
  uint64_t nBytesSent = 0;      // body bytes sent
  uint64_t nBytesReceived = 0;  // reply body bytes stored in the caller's buffer
  int nHttpStatus = 0;          // 0 until a status line arrived
  bool bCut = false;            // the reply was longer than the buffer and was cut there
  std::string sError;
};

class HttpClient {
public:
  virtual ~HttpClient() = default;
  virtual const char* GetName() const = 0;
  // Starts a request; the callback runs from Poll on the caller's thread. Answers a request id (never 0).
  virtual uint32_t PostAsync(const HttpRequest& request, HttpCallback callback) = 0;
  // Advances transfers and delivers finished results.
  virtual void Poll() = 0;
  // Drops a request or a polled post; its callback is not called and its buffers are no longer touched.
  virtual void Cancel(uint32_t nRequest) = 0;

  // Starts a polled post (id, never 0). No network work happens here; a post that cannot be made
  // (blocked, unknown scheme) is answered with an id that reports Failed.
  virtual uint32_t StartPost(const HttpPostSpec& spec) = 0;
  // Moves every polled post on as far as it can without blocking.
  virtual void Step() = 0;
  // False for an unknown id.
  virtual bool GetProgress(uint32_t nPost, HttpProgress& progress) const = 0;
  // Waits up to nMaxMs real milliseconds for activity on the transfers, or for Wakeup.
  virtual void Wait(uint32_t nMaxMs) = 0;
  // Ends a Wait early; safe from any thread.
  virtual void Wakeup() = 0;
};

inline constexpr const char* kNetBackendEnv = "VELLACOR_NET";

// --- What the back ends say about themselves (a missing library, an https host they cannot reach) --
// An https host is named once per host and port in a run, with the TLS layer's reason.

// Takes each notice line (with its line end) for the program's log; may be called from any thread.
using NetNoticeSink = void (*)(const char* pszLine);
// Sets where notices go (null: held again). Notices said before a sink was set are handed to it now, so the
// line reaches the log whether the network or the log was set up first.
void SetNetNoticeSink(NetNoticeSink pfnSink);
// A back end's notice: written to stderr at once, and to the sink (or held for it).
void NetNotice(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

std::unique_ptr<HttpClient> CreateHttpClient(const char* pszName);

// --- Process-wide connection rules (all thread-safe) ---------------------------------------------

// Sends connections for a host to 127.0.0.1:nPort while the request keeps its own host name (Host
// header, TLS name). "*" stands for every host without an entry of its own; "host:port" holds only for
// connections to that port, before the host's own entry.
void SetConnectOverride(std::string_view sHost, uint16_t nPort);
void ClearConnectOverride(std::string_view sHost);
void ClearConnectOverrides();
std::optional<uint16_t> FindConnectOverride(std::string_view sHost);
// The rule for a connection to sHost:nPort: "host:port", else the host's, else "*".
std::optional<uint16_t> FindConnectOverride(std::string_view sHost, uint16_t nPort);

// With loopback-only set, a request whose target (after overrides) is not a loopback address fails
// before any name lookup. Every test program sets it, so no test can reach outside the machine.
void SetLoopbackOnly(bool bOnly);
bool IsLoopbackOnly();

// True for 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(std::string_view sHost);
// True for names under the reserved ".invalid" domain, which never resolve.
bool IsInvalidDomainHost(std::string_view sHost);
// True for a bare host: letters, digits, '.', '-' and '_' only, not empty, at most 253 characters.
bool IsBareHostName(std::string_view sHost);

}  // namespace plat
