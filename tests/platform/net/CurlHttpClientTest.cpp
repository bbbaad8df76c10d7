// The libcurl back end against the loopback server: what goes out, what comes back, and what never leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/curl/CurlHttpClient.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/StalledResolver.h"
#include "tests/support/TempDir.h"

namespace {

using plat::HttpFailure;
using plat::HttpPhase;
using plat::HttpProgress;

// Steps a post until it ends, waiting on its sockets between steps (a post that never ends is the test
// runner's time-out).
HttpProgress RunToEnd(plat::HttpClient& client, uint32_t nPost) {
  // Done and Failed are the only phases that end the loop; a false from GetProgress means the id
  // was never issued, or is no longer known, and it stops the loop with a test failure.
  HttpProgress progress;
  for (;;) {
    client.Step();
    if (!client.GetProgress(nPost, progress)) {
      ADD_FAILURE() << "post " << nPost << " is unknown";
      return progress;
    }
    if (progress.ePhase == HttpPhase::Done || progress.ePhase == HttpPhase::Failed)
      return progress;
    client.Wait(20);
  }
}

// The spec keeps pointers to sBody's bytes and to pReply, so both must outlive the post; every
// caller keeps the body as a named local. Callers that check for a closing zero pass one less than
// the buffer's size.
plat::HttpPostSpec Spec(const std::string& sHost, uint16_t nPort, const std::string& sPath, const std::string& sBody,
                        char* pReply, size_t nCapacity) {
  plat::HttpPostSpec spec;
  spec.sHost = sHost;
  spec.nPort = nPort;
  spec.sPath = sPath;
  spec.pBody = sBody.data();
  spec.nBodyLength = sBody.size();
  spec.pReply = pReply;
  spec.nReplyCapacity = nCapacity;
  return spec;
}

std::vector<std::string>& Notices() {
  // A function-local static so that RecordNotice, a plain function handed over as the sink, can
  // append to it; it lasts across tests, so each test that reads it clears it first.
  static std::vector<std::string> s_Notices;
  return s_Notices;
}

void RecordNotice(const char* pszLine) {
  Notices().emplace_back(pszLine);
}

bool HasNoticeAbout(const std::string& sLibrary) {
  // A notice counts only as a whole line: the prefix names the library, and the closing newline
  // must be there.
  for (const std::string& sLine : Notices())
    if (sLine.starts_with("net: libcurl not available (" + sLibrary) && sLine.ends_with("\n"))
      return true;
  return false;
}

// A missing libcurl is said once for the log: to the sink set for it, or, said before there is one, handed to the
// sink when it is set.
TEST(CurlHttpClientTest, AMissingLibcurlIsANoticeForTheLog) {
  const std::string sBefore = "libvellacor-missing-before-the-sink.so.4";
  const std::string sAfter = "libvellacor-missing-after-the-sink.so.4";
  // With no sink set, the first missing library's notice is held, as the empty Notices() below
  // shows, until a sink is set.
  plat::SetNetNoticeSink(nullptr);
  Notices().clear();
  EXPECT_EQ(plat::CurlHttpClient::CreateWith(sBefore.c_str()), nullptr);
  EXPECT_TRUE(Notices().empty());
  plat::SetNetNoticeSink(&RecordNotice);
  EXPECT_TRUE(HasNoticeAbout(sBefore));
  EXPECT_EQ(plat::CurlHttpClient::CreateWith(sAfter.c_str()), nullptr);
  EXPECT_TRUE(HasNoticeAbout(sAfter));
  // Once for the process, however many clients find it missing.
  const size_t nSaid = Notices().size();
  // A second client for the same missing library adds no line.
  EXPECT_EQ(plat::CurlHttpClient::CreateWith(sAfter.c_str()), nullptr);
  EXPECT_EQ(Notices().size(), nSaid);
  // The sink is cleared so later tests do not append to Notices() by accident.
  plat::SetNetNoticeSink(nullptr);
}

// An https host whose certificate does not verify is named for the log once, with the TLS layer's reason, however
// many posts meet it; the line names the host and port, never the path or the body. Another host has a line of its
// own.
TEST(CurlHttpClientTest, AnHttpsHostThatFailsVerificationIsNamedOnceForTheLog) {
  // The certificate is made with the openssl command, so without it the test is skipped rather
  // than failed.
  if (std::system("command -v openssl >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "openssl is not installed";
  kivtest::TempDir dir;
  const std::string sCert = dir.Path("cert.pem");
  const std::string sKey = dir.Path("key.pem");
  // The certificate names both hosts but is self-signed, so verification fails for each of them.
  ASSERT_TRUE(kivtest::MakeSelfSignedCertificate(sCert, sKey, {"unverified.vellacor.test", "second.vellacor.test"}));
  kivtest::LoopbackHttpServer server(sCert, sKey);
  ASSERT_TRUE(server.IsListening());
  server.RouteHost("unverified.vellacor.test");
  server.RouteHost("second.vellacor.test");
  plat::SetNetNoticeSink(&RecordNotice);
  Notices().clear();
  plat::CurlHttpClient client;
  // The body, the path and its query act as markers: none of them may appear in a logged line.
  const std::string sBody = "password=hunter2";
  for (const char* pszHost :
       {"unverified.vellacor.test", "unverified.vellacor.test", "unverified.vellacor.test", "second.vellacor.test"}) {
    char reply[16] = {};
    plat::HttpPostSpec spec = Spec(pszHost, 443, "/private/path?key=k123", sBody, reply, sizeof(reply));
    spec.sScheme = "https";
    const HttpProgress progress = RunToEnd(client, client.StartPost(spec));
    EXPECT_EQ(progress.ePhase, HttpPhase::Failed);
    EXPECT_EQ(progress.eFailure, HttpFailure::Connect) << progress.sError;
  }
  plat::SetNetNoticeSink(nullptr);
  // Four failed posts to two hosts leave exactly two lines, in the order the hosts were first met.
  ASSERT_EQ(Notices().size(), 2u);
  EXPECT_TRUE(Notices()[0].starts_with("net: no https connection to unverified.vellacor.test:443 (")) << Notices()[0];
  EXPECT_TRUE(Notices()[1].starts_with("net: no https connection to second.vellacor.test:443 (")) << Notices()[1];
  for (const std::string& sLine : Notices()) {
    EXPECT_NE(sLine.find("certificate"), std::string::npos) << sLine;
    EXPECT_TRUE(sLine.ends_with("\n"));
    EXPECT_EQ(sLine.find("private"), std::string::npos) << sLine;
    EXPECT_EQ(sLine.find("k123"), std::string::npos) << sLine;
    EXPECT_EQ(sLine.find("hunter2"), std::string::npos) << sLine;
  }
  // Verification fails during the handshake, so no HTTP request ever reaches the server.
  EXPECT_EQ(server.CountRequests(), 0u);
}

TEST(CurlHttpClientTest, CurlIsTheFirstBackEnd) {
  auto pClient = plat::CreateHttpClient(nullptr);
  ASSERT_NE(pClient, nullptr);
  EXPECT_STREQ(pClient->GetName(), "curl");
}

// libcurl is opened when the network is first used: a library that is not there, or is not libcurl, leaves the
// game without the network, never with a crash.
TEST(CurlHttpClientTest, WithoutLibcurlThereIsNoClientAndEveryPostFailsAtOnce) {
  // One name does not exist; the other is a real library that is not libcurl. Both must give no
  // client.
  for (const char* pszLibrary : {"libvellacor-no-such-curl.so.4", "libz.so.1"}) {
    SCOPED_TRACE(pszLibrary);
    EXPECT_EQ(plat::CurlHttpClient::CreateWith(pszLibrary), nullptr);
    // A client built this way still takes posts, and each one fails with the same reason.
    plat::CurlHttpClient client(pszLibrary);
    char reply[16] = {};
    const uint32_t nPost = client.StartPost(Spec("127.0.0.1", 1, "/post", "a=1", reply, sizeof(reply)));
    const HttpProgress progress = RunToEnd(client, nPost);
    EXPECT_EQ(progress.ePhase, HttpPhase::Failed);
    EXPECT_EQ(progress.eFailure, HttpFailure::Connect);
    EXPECT_EQ(progress.sError, "libcurl not available");
    // Waking and cancelling a client that has no libcurl, and an ended post, must be harmless.
    client.Wakeup();
    client.Cancel(nPost);

    plat::HttpRequest request;
    request.sUrl = "http://127.0.0.1:1/post";
    bool bCalled = false;
    plat::HttpResult result;
    client.PostAsync(request, [&](const plat::HttpResult& got) {
      bCalled = true;
      result = got;
    });
    // With no libcurl, a single Poll is enough to deliver the failed result to the callback.
    client.Poll();
    EXPECT_TRUE(bCalled);
    EXPECT_FALSE(result.bOk);
    EXPECT_EQ(result.sError, "libcurl not available");
  }
}

TEST(CurlHttpClientTest, PostSendsTheFormHeadersAndBodyThroughTheOverride) {
  kivtest::LoopbackHttpServer server;
  ASSERT_TRUE(server.IsListening());
  // Routing the name sends it to the loopback server while the request still carries the original
  // Host header.
  server.RouteHost("try2.srv7.vellacor.test");
  server.SetReply("/svc/post", {200, "retval=ok"});
  // Large enough that libcurl would otherwise wait for "100 Continue".
  const std::string sBody = "a=1&b=" + std::string(4000, 'x');
  char reply[64] = {};
  plat::CurlHttpClient client;
  // A capacity of 63 in a 64-byte buffer keeps room for a closing zero.
  const uint32_t nPost = client.StartPost(Spec("try2.srv7.vellacor.test", 80, "/svc/post", sBody, reply, 63));
  const HttpProgress progress = RunToEnd(client, nPost);
  EXPECT_EQ(progress.ePhase, HttpPhase::Done) << progress.sError;
  EXPECT_EQ(progress.nHttpStatus, 200);
  EXPECT_EQ(progress.nBytesReceived, 9u);
  EXPECT_FALSE(progress.bCut);
  EXPECT_EQ(std::string(reply, 9), "retval=ok");

  const auto requests = server.GetRequests();
  ASSERT_EQ(requests.size(), 1u);
  const kivtest::LoopbackRequest& request = requests[0];
  EXPECT_EQ(request.sMethod, "POST");
  EXPECT_EQ(request.sPath, "/svc/post");
  EXPECT_EQ(request.sHost, "try2.srv7.vellacor.test");
  EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(request.Header("Accept"), "*/*");
  EXPECT_EQ(request.Header("User-Agent"), "KIV");
  // A post without an Expect header is sent at once rather than held for the server's go-ahead.
  EXPECT_EQ(request.CountHeader("Expect"), 0u);
  EXPECT_EQ(request.sBody, sBody);
}

TEST(CurlHttpClientTest, FailuresAreClassifiedWhereTheyHappen) {
  kivtest::LoopbackHttpServer server;
  server.FailHost("refused.vellacor.test", kivtest::LoopbackHostFailure::Refused);
  server.FailHost("dropped.vellacor.test", kivtest::LoopbackHostFailure::Dropped);
  server.FailHost("broken.vellacor.test", kivtest::LoopbackHostFailure::Status500);
  server.RouteHost("ok.vellacor.test");
  kivtest::LoopbackReply shortReply{200, std::string(1000, 'z')};
  shortReply.bCutShort = true;
  server.SetReply("/short", shortReply);
  struct Case {
    const char* pszHost;
    const char* pszPath;
    HttpFailure eFailure;
    // The status a failed post reports: 0 when no status line arrived, else the server's code,
    // even a 200 when the body came up short.
    int nStatus;
  } const cases[] = {
      {"refused.vellacor.test", "/", HttpFailure::Connect, 0},
      {"nowhere.vellacor.test", "/", HttpFailure::Connect, 0},  // no override: blocked, loopback only
      {"api.vellacor.invalid", "/", HttpFailure::Connect, 0},
      {"dropped.vellacor.test", "/", HttpFailure::Reply, 0},
      {"broken.vellacor.test", "/", HttpFailure::Reply, 500},
      {"ok.vellacor.test", "/missing", HttpFailure::Reply, 404},
      {"ok.vellacor.test", "/short", HttpFailure::Reply, 200},
  };
  plat::CurlHttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pszHost) + c.pszPath);
    char reply[2048] = {};
    const std::string sBody = "q=1";
    // The capacity is one less than the buffer so the reply stays zero-terminated.
    const uint32_t nPost = client.StartPost(Spec(c.pszHost, 80, c.pszPath, sBody, reply, sizeof(reply) - 1));
    const HttpProgress progress = RunToEnd(client, nPost);
    EXPECT_EQ(progress.ePhase, HttpPhase::Failed);
    EXPECT_EQ(progress.eFailure, c.eFailure) << progress.sError;
    EXPECT_EQ(progress.nHttpStatus, c.nStatus);
  }
}

TEST(CurlHttpClientTest, BlockedHostsFailWithoutAnyNetworkWork) {
  plat::CurlHttpClient client;
  const std::string sBody = "q=1";
  // None of these is loopback, and none has an override, so each is blocked.
  for (const char* pszHost : {"example.com", "api.vellacor.invalid", "10.0.0.1"}) {
    // A null reply with zero capacity is enough here, since these posts fail before a reply could
    // arrive.
    const uint32_t nPost = client.StartPost(Spec(pszHost, 80, "/", sBody, nullptr, 0));
    HttpProgress progress;
    ASSERT_TRUE(client.GetProgress(nPost, progress));  // failed before any Step
    EXPECT_EQ(progress.ePhase, HttpPhase::Failed) << pszHost;
    EXPECT_EQ(progress.eFailure, HttpFailure::Connect);
  }
}

TEST(CurlHttpClientTest, AReplyLongerThanTheBufferIsCutThere) {
  kivtest::LoopbackHttpServer server;
  server.RouteAllHosts();
  server.SetReply("/long", {200, std::string(100000, 'L')});
  char reply[100] = {};
  plat::CurlHttpClient client;
  const std::string sBody = "q=1";
  // 100000 bytes meet a capacity of 99. Truncation is reported through bCut while the post still
  // ends Done, unlike a reply the server itself cuts short.
  const uint32_t nPost = client.StartPost(Spec("srv.vellacor.test", 80, "/long", sBody, reply, 99));
  const HttpProgress progress = RunToEnd(client, nPost);
  EXPECT_EQ(progress.ePhase, HttpPhase::Done);
  EXPECT_TRUE(progress.bCut);
  EXPECT_EQ(progress.nBytesReceived, 99u);
  EXPECT_EQ(reply[99], '\0');
}

TEST(CurlHttpClientTest, OverridesAreOneRuleForTheWholeProcess) {
  // Matching ignores case and a trailing dot, so this rule also answers to host.vellacor.test.
  plat::SetConnectOverride("Host.Vellacor.Test.", 1234);
  EXPECT_EQ(plat::FindConnectOverride("host.vellacor.test"), 1234);
  EXPECT_FALSE(plat::FindConnectOverride("other.vellacor.test"));
  // "*" catches every host without a rule of its own; a host's own rule still wins.
  plat::SetConnectOverride("*", 99);
  EXPECT_EQ(plat::FindConnectOverride("other.vellacor.test"), 99);
  EXPECT_EQ(plat::FindConnectOverride("host.vellacor.test"), 1234);
  // A rule for one port comes before the host's own.
  plat::SetConnectOverride("host.vellacor.test:8443", 555);
  EXPECT_EQ(plat::FindConnectOverride("host.vellacor.test", 8443), 555);
  EXPECT_EQ(plat::FindConnectOverride("host.vellacor.test", 80), 1234);
  EXPECT_EQ(plat::FindConnectOverride("other.vellacor.test", 8443), 99);
  // Overrides belong to the whole process, so they are cleared before the test ends.
  plat::ClearConnectOverrides();
  EXPECT_FALSE(plat::FindConnectOverride("host.vellacor.test"));

  EXPECT_TRUE(plat::IsLoopbackHost("127.0.0.1"));
  // Any 127.x.x.x address counts, as do ::1 and localhost in any case, but not a longer name that
  // begins with localhost.
  EXPECT_TRUE(plat::IsLoopbackHost("127.8.9.10"));
  EXPECT_TRUE(plat::IsLoopbackHost("::1"));
  EXPECT_TRUE(plat::IsLoopbackHost("LocalHost"));
  EXPECT_FALSE(plat::IsLoopbackHost("128.0.0.1"));
  EXPECT_FALSE(plat::IsLoopbackHost("localhost.example.com"));
  // The .invalid check also ignores case and a trailing dot.
  EXPECT_TRUE(plat::IsInvalidDomainHost("a.b.INVALID."));
  EXPECT_FALSE(plat::IsInvalidDomainHost("notinvalid"));
  EXPECT_TRUE(plat::IsLoopbackOnly());  // every test program runs loopback only
}

TEST(CurlHttpClientTest, CancelStopsAPostAndWakeupEndsAWait) {
  kivtest::LoopbackHttpServer server;
  server.RouteAllHosts();
  kivtest::LoopbackReply never;
  // The server takes the request and never replies, so the post stays in the Sent phase.
  never.bNeverAnswer = true;
  server.SetReply("/never", never);
  char reply[16] = {};
  plat::CurlHttpClient client;
  const std::string sBody = "q=1";
  const uint32_t nPost = client.StartPost(Spec("srv.vellacor.test", 80, "/never", sBody, reply, 15));
  for (int i = 0; i < 5; ++i) {
    client.Step();
    client.Wait(10);
  }
  HttpProgress progress;
  ASSERT_TRUE(client.GetProgress(nPost, progress));
  EXPECT_EQ(progress.ePhase, HttpPhase::Sent);
  client.Cancel(nPost);
  // A cancelled post is forgotten: its id is no longer known.
  EXPECT_FALSE(client.GetProgress(nPost, progress));

  // A wake-up from another thread ends a wait that would otherwise outlast the test runner's time-out, also
  // when it comes before the wait begins.
  std::thread waker([&] { client.Wakeup(); });
  // Joining first makes sure the wake-up has happened before Wait begins, so only a stored wake-up
  // can end the hour-long wait.
  waker.join();
  client.Wait(3600 * 1000);
}

}  // namespace

namespace {

TEST(CurlHttpClientTest, CallbackRequestsDeliverTheReplyFromPoll) {
  kivtest::LoopbackHttpServer server;
  server.RouteHost("cb.vellacor.test");
  server.SetReply("/api?x=1", {200, "{\"ok\":true}"});
  plat::CurlHttpClient client;
  int nCalls = 0;
  plat::HttpResult result;
  // The request's fields are the URL, the body and extra headers; the X-Kiv header must reach the
  // server as given.
  client.PostAsync({"http://cb.vellacor.test/api?x=1", "a=1", {{"X-Kiv", "yes"}}}, [&](const plat::HttpResult& r) {
    ++nCalls;
    result = r;
  });
  // This second request is cancelled before any Poll, so its callback never runs and nCalls stays
  // at 1.
  const uint32_t nDropped = client.PostAsync({"http://cb.vellacor.test/api?x=1", "", {}}, [&](auto&) { ++nCalls; });
  client.Cancel(nDropped);
  while (nCalls == 0) {
    client.Poll();
    client.Wait(20);
  }
  EXPECT_EQ(nCalls, 1);
  EXPECT_TRUE(result.bOk) << result.sError;
  EXPECT_EQ(result.nStatusCode, 200);
  EXPECT_EQ(result.sBody, "{\"ok\":true}");
  // One request on the server shows that the cancelled one was never sent.
  ASSERT_EQ(server.CountRequests(), 1u);
  EXPECT_EQ(server.GetRequests()[0].Header("X-Kiv"), "yes");
  EXPECT_EQ(server.GetRequests()[0].sBody, "a=1");
}

}  // namespace

namespace {

// A callback request keeps no more of a reply than its capacity, the default one included.
TEST(CurlHttpClientTest, CallbackRepliesAreCutAtTheirCapacity) {
  kivtest::LoopbackHttpServer server;
  server.RouteHost("cb.vellacor.test");
  server.SetReply("/small", {200, std::string(5000, 's')});
  // The huge reply is 4096 bytes longer than the default capacity, so the default case must report
  // a cut.
  server.SetReply("/huge", {200, std::string(plat::kHttpDefaultReplyCapacity + 4096, 'h')});
  struct Case {
    const char* pszPath;
    size_t nCapacity;
    size_t nKept;
    bool bCut;
  } const cases[] = {
      {"/small", 1000, 1000, true},
      {"/small", 5000, 5000, false},
      {"/huge", plat::kHttpDefaultReplyCapacity, plat::kHttpDefaultReplyCapacity, true},
  };
  plat::CurlHttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pszPath) + " " + std::to_string(c.nCapacity));
    plat::HttpRequest request{std::string("http://cb.vellacor.test") + c.pszPath, "a=1", {}};
    // The field is left alone when the case uses the default, so the third case tests the default
    // the request starts with.
    if (c.nCapacity != plat::kHttpDefaultReplyCapacity)
      request.nReplyCapacity = c.nCapacity;
    bool bCalled = false;
    plat::HttpResult result;
    client.PostAsync(request, [&](const plat::HttpResult& r) {
      bCalled = true;
      result = r;
    });
    while (!bCalled) {
      client.Poll();
      client.Wait(20);
    }
    EXPECT_TRUE(result.bOk) << result.sError;
    EXPECT_EQ(result.sBody.size(), c.nKept);
    EXPECT_EQ(result.bCut, c.bCut);
  }
}

}  // namespace

namespace {

// Dropping a transfer never waits for its name lookup: the call returns while the lookup is still held.
TEST(CurlHttpClientTest, CancelDoesNotWaitForAStalledLookup) {
  // The resolver holds lookups of kStalledLookupHost until it is released.
  kivtest::StalledResolver resolver;
  plat::CurlHttpClient client;
  const std::string sBody = "q=1";
  const uint32_t nPost = client.StartPost(Spec(kivtest::kStalledLookupHost, 80, "/", sBody, nullptr, 0));
  // The first Step starts the post's name lookup, which the resolver then holds.
  client.Step();
  ASSERT_TRUE(resolver.WaitForHeldLookup());
  HttpProgress progress;
  client.Step();
  ASSERT_TRUE(client.GetProgress(nPost, progress));
  // While the lookup is held, the post reports Connecting.
  EXPECT_EQ(progress.ePhase, HttpPhase::Connecting);
  client.Cancel(nPost);
  // The lookup is still held, so Cancel returned without waiting for it.
  EXPECT_TRUE(resolver.IsHolding()) << "the cancel waited for the lookup";
  // Releasing the lookup lets the held resolver work finish.
  resolver.Release();
}

}  // namespace
