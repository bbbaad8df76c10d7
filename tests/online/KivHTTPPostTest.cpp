// The polled HTTP post over the real back end against the loopback server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Src/core/KivLog.h"
#include "online/KivHTTPPost.h"
#include "online/KivNetSettings.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/StalledResolver.h"
#include "tests/support/TempDir.h"

namespace {

// Checks CKivHTTPPost end to end. Init validates host, path and time-out, Post hands over a body
// and a reply buffer the caller owns, and repeated Update calls advance the status until it leaves
// class 1. A loopback server answers on its own thread and records each request, while a fake
// clock is moved by hand so time-outs fire at chosen moments. CKivNetSettings is process-wide, so
// tests that change it set the saved copy back at the end. The last test checks how Load reads the
// [Net] section.
constexpr const char* kHost = "post.vellacor.test";

// Updates until the post leaves "in progress", at most a number of updates with a short pause each (the
// loopback server answers on its own thread); answers every status seen.
std::vector<int32_t> RunPost(CKivHTTPPost& post) {
  constexpr int kMostUpdates = 20000;
  std::vector<int32_t> seen;
  for (int nUpdate = 0; nUpdate < kMostUpdates; ++nUpdate) {
    const int32_t nStatus = post.Update();
    // Only changes are recorded, so a run of equal statuses shows once and the ordering check in
    // the first test compares distinct steps.
    if (seen.empty() || seen.back() != nStatus)
      seen.push_back(nStatus);
    // kKivHTTPPosted lies outside class 1 yet is not final, so it keeps the loop going like any
    // in-progress word.
    if (KivHTTPStatusClass(nStatus) != 1 && nStatus != kKivHTTPPosted)
      return seen;
    // The pause gives the server thread time to answer; 20000 updates of at least 1 ms each allow
    // at least 20 seconds before the failure below.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ADD_FAILURE() << "post did not end";
  return seen;
}

class KivHTTPPostTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Every test needs a listening server, and RouteHost makes kHost reach it.
    ASSERT_TRUE(m_Server.IsListening());
    m_Server.RouteHost(kHost);
  }
  kivtest::FakeClock m_Clock;
  kivtest::LoopbackHttpServer m_Server;
};

TEST_F(KivHTTPPostTest, PostsTheBodyAndCollectsATerminatedReplyInOrder) {
  m_Server.SetReply("/KivSvc/KivSvc", {200, "retval=ok&x=1"});
  CKivHTTPPost post;
  ASSERT_EQ(post.Init(kHost, "KivSvc/KivSvc", 30), kKivHTTPReady);  // the path gains its "/"
  const char body[] = "action=test&v=a%20b";
  char reply[64];
  // Filling with 'X' makes the string check below prove that the post wrote its own terminating
  // zero.
  std::memset(reply, 'X', sizeof(reply));
  // sizeof(body) - 1 leaves the array's zero out, so the server sees only the 19 body bytes.
  ASSERT_EQ(post.Post(body, sizeof(body) - 1, reply, sizeof(reply)), kKivHTTPPosted);
  const std::vector<int32_t> seen = RunPost(post);
  // Done may be numerically below the in-progress words it follows, which is why the loop below
  // accepts it as the one exception.
  ASSERT_EQ(seen.back(), kKivHTTPDone);
  for (size_t i = 1; i < seen.size(); ++i)  // the status only moves forward
    EXPECT_TRUE(seen[i] == kKivHTTPDone || seen[i] > seen[i - 1]) << std::hex << seen[i - 1] << " -> " << seen[i];
  EXPECT_STREQ(reply, "retval=ok&x=1");
  // 13 is the length of "retval=ok&x=1"; the count leaves out the terminating zero.
  EXPECT_EQ(post.GetBytesRead(), 13u);

  const auto requests = m_Server.GetRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].sMethod, "POST");
  // The '/' that Init added to the path arrives at the server.
  EXPECT_EQ(requests[0].sPath, "/KivSvc/KivSvc");
  EXPECT_EQ(requests[0].sHost, kHost);
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[0].Header("Accept"), "*/*");
  EXPECT_EQ(requests[0].sBody, "action=test&v=a%20b");
}

TEST_F(KivHTTPPostTest, RepliesFillAtMostSizeMinusOneAndAlwaysEndInZero) {
  // With 32 bytes of room a reply keeps at most 31 of its bytes, and the zero goes at index
  // nExpectBytes.
  constexpr uint32_t kSize = 32;
  struct Case {
    const char* pszName;
    std::string sReply;
    std::string sBody;
    uint32_t nExpectBytes;
    bool bExpectCut;
  } const cases[] = {
      {"exactly size - 1", std::string(kSize - 1, 'a'), "q=1", kSize - 1, false},
      {"one longer", std::string(kSize, 'b'), "q=1", kSize - 1, true},
      {"much longer", std::string(100000, 'c'), "q=1", kSize - 1, true},
      {"empty reply and empty body", "", "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    // SetReply replaces the previous case's answer on the same path, and each case gets a fresh
    // post and buffer.
    m_Server.SetReply("/r", {200, c.sReply});
    CKivHTTPPost post;
    ASSERT_EQ(post.Init(kHost, "/r", 30), kKivHTTPReady);
    std::vector<char> reply(kSize, 'X');
    post.Post(c.sBody.data(), static_cast<uint32_t>(c.sBody.size()), reply.data(), kSize);
    EXPECT_EQ(RunPost(post).back(), kKivHTTPDone);
    EXPECT_EQ(post.GetBytesRead(), c.nExpectBytes);
    // IsCut is set only when bytes were dropped: 31 bytes fill the room exactly and report false,
    // while 32 or 100000 report true.
    EXPECT_EQ(post.IsCut(), c.bExpectCut);
    // Index 0 for the empty reply and 31 otherwise: the zero always follows the kept bytes.
    EXPECT_EQ(reply[c.nExpectBytes], '\0');
    EXPECT_EQ(std::string(reply.data()), c.sReply.substr(0, c.nExpectBytes));
  }
}

TEST_F(KivHTTPPostTest, FailuresGiveTheirStatusWords) {
  m_Server.FailHost("refused.vellacor.test", kivtest::LoopbackHostFailure::Refused);
  m_Server.FailHost("broken.vellacor.test", kivtest::LoopbackHostFailure::Status500);
  kivtest::LoopbackReply cutShort{200, std::string(500, 'z')};
  // bCutShort makes the reply stop before the 500 promised bytes have arrived.
  cutShort.bCutShort = true;
  m_Server.SetReply("/cut", cutShort);
  struct Case {
    const char* pszHost;
    const char* pszPath;
    int32_t nStatus;
  } const cases[] = {
      {"refused.vellacor.test", "/", kKivHTTPConnectFailed},
      {"unrouted.vellacor.test", "/", kKivHTTPConnectFailed},
      {"api.vellacor.invalid", "/", kKivHTTPConnectFailed},
      {kHost, "/missing", kKivHTTPReadFailed},  // 404
      {"broken.vellacor.test", "/", kKivHTTPReadFailed},
      {kHost, "/cut", kKivHTTPReadFailed},  // ends before its Content-Length
  };
  // The first three names never get a connection; a 404, a 500 and a body shorter than its
  // Content-Length all reach the server but fail while the reply is read.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pszHost) + c.pszPath);
    CKivHTTPPost post;
    ASSERT_EQ(post.Init(c.pszHost, c.pszPath, 30), kKivHTTPReady);
    char reply[1024];
    post.Post("q=1", 3, reply, sizeof(reply));
    EXPECT_EQ(RunPost(post).back(), c.nStatus);
  }
}

TEST_F(KivHTTPPostTest, TimeOutIsNoticedOnlyByUpdateAfterItsWholeSeconds) {
  kivtest::LoopbackReply never;
  never.bNeverAnswer = true;
  m_Server.SetReply("/slow", never);
  CKivHTTPPost post;
  ASSERT_EQ(post.Init(kHost, "/slow", 5), kKivHTTPReady);
  char reply[64];
  post.Post("q=1", 3, reply, sizeof(reply));
  // About 40 ms of updates let the post reach the server, which never answers, so the status stays
  // in class 1.
  for (int i = 0; i < 20; ++i) {
    post.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(KivHTTPStatusClass(post.GetStatus()), 1);
  m_Clock.Advance(5000);  // now == start + 5: not yet
  EXPECT_EQ(KivHTTPStatusClass(post.Update()), 1);
  // The clock is now at start + 6, past the 5 whole seconds; the time-out needs the clock strictly
  // beyond them.
  m_Clock.Advance(1000);
  EXPECT_EQ(KivHTTPStatusClass(post.GetStatus()), 1);  // nobody asked yet
  // The clock is compared only in Update, so this call is the one that turns the status into
  // TimedOut.
  EXPECT_EQ(post.Update(), kKivHTTPTimedOut);
}

TEST_F(KivHTTPPostTest, AFinishedPostKeepsItsOutcomeWhenUpdatedAfterItsTimeOut) {
  m_Server.SetReply("/done", {200, "ok"});
  CKivHTTPPost post;
  ASSERT_EQ(post.Init(kHost, "/done", 2), kKivHTTPReady);
  char reply[16];
  post.Post("q=1", 3, reply, sizeof(reply));
  ASSERT_EQ(RunPost(post).back(), kKivHTTPDone);
  m_Clock.Advance(10000);  // the owner reads it late
  // Once Done, a late Update keeps the outcome and the reply text instead of reporting a time-out.
  EXPECT_EQ(post.Update(), kKivHTTPDone);
  EXPECT_STREQ(reply, "ok");
}

TEST_F(KivHTTPPostTest, InitRefusesBadArgumentsAndKeepsThePostUninitialised) {
  struct Case {
    const char* pszHost;
    const char* pszPath;
    int32_t nTimeOut;
  } const cases[] = {
      {kHost, "/", 0},
      {"", "/", 5},
      {nullptr, "/", 5},
      {kHost, "", 5},
      {kHost, nullptr, 5},
      {"http://post.vellacor.test", "/", 5},
      {"post.vellacor.test:8080", "/", 5},
      {"user@post.vellacor.test", "/", 5},
      {"post.vellacor.test/path", "/", 5},
      {kHost, "/a b", 5},
      {kHost, "/a\r\nX-Injected: 1", 5},
  };
  // The cases cover a zero time-out, an empty or null host or path, a host carrying a scheme,
  // port, user part or path, and paths with a space or with a CR LF that would add a header line.
  for (const Case& c : cases) {
    CKivHTTPPost post;
    EXPECT_EQ(post.Init(c.pszHost, c.pszPath, c.nTimeOut), kKivHTTPBadArgs) << (c.pszHost ? c.pszHost : "null");
    EXPECT_EQ(post.GetStatus(), kKivHTTPNotInitialized);
    EXPECT_EQ(post.Update(), kKivHTTPNotInitialized);
    // Even with a null reply buffer and size 0, Post reports the uninitialised state.
    EXPECT_EQ(post.Post("a", 1, nullptr, 0), kKivHTTPNotInitialized);
  }
  CKivHTTPPost post;
  ASSERT_EQ(post.Init(kHost, "/", 5), kKivHTTPReady);
  // A second Init on a ready post is refused with its own status.
  EXPECT_EQ(post.Init(kHost, "/", 5), kKivHTTPAlreadyInitialized);
}

TEST_F(KivHTTPPostTest, AtMostThirtyTwoPostsLiveAtOnce) {
  // The live count is shared by every post in the process, so the loop only tops it up from
  // whatever is already live.
  const int32_t nBefore = CKivHTTPPost::GetLivePostCount();
  std::vector<std::unique_ptr<CKivHTTPPost>> posts;
  for (int32_t i = nBefore; i < kKivHTTPMaxLivePosts; ++i) {
    posts.push_back(std::make_unique<CKivHTTPPost>());
    ASSERT_EQ(posts.back()->Init(kHost, "/", 5), kKivHTTPReady);
  }
  CKivHTTPPost extra;
  // Past the cap, Init answers NoContext and leaves extra uninitialised.
  EXPECT_EQ(extra.Init(kHost, "/", 5), kKivHTTPNoContext);
  EXPECT_EQ(extra.GetStatus(), kKivHTTPNotInitialized);
  EXPECT_EQ(CKivHTTPPost::GetLivePostCount(), kKivHTTPMaxLivePosts);
  // Term on one live post frees its slot, which the retried Init then takes.
  posts.back()->Term();
  EXPECT_EQ(extra.Init(kHost, "/", 5), kKivHTTPReady);
}

TEST_F(KivHTTPPostTest, PostWhileInProgressIsRefusedAndChangesNothing) {
  kivtest::LoopbackReply slow{200, "ok"};
  // The 200 ms delay keeps the first post in progress while the second Post is tried.
  slow.nDelayMs = 200;
  m_Server.SetReply("/slow", slow);
  CKivHTTPPost post;
  ASSERT_EQ(post.Init(kHost, "/slow", 30), kKivHTTPReady);
  char reply[64];
  char other[64] = "untouched";
  post.Post("q=1", 3, reply, sizeof(reply));
  const int32_t nStatus = post.Update();
  ASSERT_EQ(KivHTTPStatusClass(nStatus), 1);
  // Busy leaves the first post's buffer and body in place and never writes to other.
  EXPECT_EQ(post.Post("z=9", 3, other, sizeof(other)), kKivHTTPBusy);
  EXPECT_EQ(RunPost(post).back(), kKivHTTPDone);
  EXPECT_STREQ(reply, "ok");
  EXPECT_STREQ(other, "untouched");
  // Only the first body reached the server.
  EXPECT_EQ(m_Server.GetRequests().at(0).sBody, "q=1");
}

// https needs a certificate made for the test; without the openssl tool there is none to make.
TEST(KivHTTPPostHttpsTest, SelfSignedServerIsTrustedOnlyThroughCaFile) {
  // The shell's command -v exits non-zero when openssl is not on the path.
  if (std::system("command -v openssl >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "openssl is not installed";
  kivtest::TempDir dir;
  const std::string sCert = dir.Path("cert.pem");
  const std::string sKey = dir.Path("key.pem");
  // The certificate names only the secure host, and the other-host case relies on that for its
  // name mismatch.
  ASSERT_TRUE(kivtest::MakeSelfSignedCertificate(sCert, sKey, {"secure.vellacor.test"}));
  kivtest::LoopbackHttpServer server(sCert, sKey);
  ASSERT_TRUE(server.IsListening());
  server.RouteHost("secure.vellacor.test");
  server.RouteHost("other.vellacor.test");
  server.SetReply("/s", {200, "ok"});

  // Settings are process-wide; the copy saved here is set back at the end.
  const CKivNetSettings saved = CKivNetSettings::Get();
  CKivNetSettings settings;
  settings.m_sScheme = "https";
  settings.m_nPort = 443;
  struct Case {
    const char* pszHost;
    bool bCaFile;
    int32_t nStatus;
  } const cases[] = {
      {"secure.vellacor.test", false, kKivHTTPConnectFailed},  // unknown issuer
      {"secure.vellacor.test", true, kKivHTTPDone},
      {"other.vellacor.test", true, kKivHTTPConnectFailed},  // the name does not match
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pszHost) + (c.bCaFile ? " with CaFile" : ""));
    // With an empty CaFile the self-signed issuer is unknown; with the file, only the name on the
    // certificate is accepted.
    settings.m_sCaFile = c.bCaFile ? sCert : "";
    CKivNetSettings::Set(settings);
    CKivHTTPPost post;
    ASSERT_EQ(post.Init(c.pszHost, "/s", 30), kKivHTTPReady);
    char reply[64];
    post.Post("q=1", 3, reply, sizeof(reply));
    EXPECT_EQ(RunPost(post).back(), c.nStatus);
  }
  CKivNetSettings::Set(saved);
}

// A post whose name lookup hangs times out on the caller's thread without waiting for the lookup.
TEST_F(KivHTTPPostTest, ATimeOutDuringAStalledLookupDoesNotWaitForIt) {
  kivtest::StalledResolver resolver;
  CKivHTTPPost post;
  ASSERT_EQ(post.Init(kivtest::kStalledLookupHost, "/s", 1), kKivHTTPReady);
  char reply[16];
  post.Post("q=1", 3, reply, sizeof(reply));
  EXPECT_EQ(post.Update(), kKivHTTPConnecting);
  // Waiting until the lookup is held makes sure the time-out below strikes during the lookup.
  ASSERT_TRUE(resolver.WaitForHeldLookup());
  // Two seconds pass the one-second time-out.
  m_Clock.Advance(2000);
  EXPECT_EQ(post.Update(), kKivHTTPTimedOut);
  post.Term();
  // Had Term waited for the lookup, the resolver would no longer be holding it here.
  EXPECT_TRUE(resolver.IsHolding()) << "the post waited for the lookup";
}

// A scheme that is neither http nor https never falls back to plain http: nothing reaches the server.
TEST_F(KivHTTPPostTest, ABadSchemeSettingPostsNothing) {
  kivtest::TempDir dir;
  m_Server.SetReply("/s", {200, "ok"});
  const CKivNetSettings saved = CKivNetSettings::Get();
  CKivNetSettings settings;
  // Loading from a file runs the scheme check that marks "htps" invalid.
  settings.Load(dir.WriteFile("v.ini", "[Net]\nScheme=htps\n"));
  CKivNetSettings::Set(settings);
  CKivHTTPPost post;
  ASSERT_EQ(post.Init(kHost, "/s", 30), kKivHTTPReady);
  char reply[16];
  post.Post("q=1", 3, reply, sizeof(reply));
  // The invalid scheme ends as ConnectFailed, and the request count shows that nothing was sent.
  EXPECT_EQ(RunPost(post).back(), kKivHTTPConnectFailed);
  EXPECT_EQ(m_Server.CountRequests(), 0u);
  CKivNetSettings::Set(saved);
}

// The scheme as the settings give it is shown escaped in both lines that name it: it can neither start a log line of
// its own nor drive a terminal.
TEST_F(KivHTTPPostTest, ABadSchemeIsLoggedEscaped) {
  kivtest::TempDir dir;
  struct Case {
    std::string sScheme;
    const char* pszShown;
    bool bFromFile;  // a settings file cannot hold a line feed; a settings copy can
  };
  // The ESC byte shows as \x1B, each byte of an invalid UTF-8 sequence shows as its own \xNN, a
  // backslash is doubled and a line feed shows as \n.
  const Case cases[] = {
      {"ht\x1B[31mtp", "ht\\x1B[31mtp", true},
      {"\xE0\x82\x9B"
       "31m",
       "\\xE0\\x82\\x9B31m", true},               // an overlong U+009B (CSI)
      {"\xED\xA0\x80", "\\xED\\xA0\\x80", true},  // a surrogate
      {"a\\b", "a\\\\b", true},
      {"http\nCKivForged", "http\\nCKivForged", false},
  };
  const std::string sLogPath = dir.Path("post.log");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszShown);
    // The log is removed first, so each case reads only its own lines.
    std::remove(sLogPath.c_str());
    ASSERT_TRUE(g_Log.Open(sLogPath.c_str()));
    CKivNetSettings settings;
    if (c.bFromFile) {
      settings.Load(dir.WriteFile("v.ini", "[Net]\nScheme=" + c.sScheme + "\n"));
    } else {
      settings.m_sScheme = c.sScheme;
      // A copy set by hand must mark the scheme invalid itself, because here Load does not run.
      settings.m_bSchemeValid = false;
    }
    ASSERT_EQ(settings.m_sScheme, c.sScheme);
    CKivHTTPPost post;
    post.SetLog(&g_Log);
    post.SetNetSettings(settings);
    ASSERT_EQ(post.Init(kHost, "/s", 30), kKivHTTPReady);
    char reply[16];
    post.Post("q=1", 3, reply, sizeof(reply));
    EXPECT_EQ(RunPost(post).back(), kKivHTTPConnectFailed);
    g_Log.Close();
    const std::string sLog = dir.ReadFile("post.log");
    const std::string sShown = std::string("Scheme=") + c.pszShown + " is neither http nor https; ";
    if (c.bFromFile)
      EXPECT_NE(sLog.find("CKivNetSettings::Load : " + sShown), std::string::npos) << sLog;
    EXPECT_NE(sLog.find("CKivHTTPPost::Update : [Net] " + sShown), std::string::npos) << sLog;
    // The raw scheme text must appear nowhere in the log.
    EXPECT_EQ(sLog.find(c.sScheme), std::string::npos) << sLog;
  }
  // No case, whether loaded from a file or set by hand, sent a request.
  EXPECT_EQ(m_Server.CountRequests(), 0u);
}

TEST(KivNetSettingsTest, NetSectionGivesSchemePortAndCaFile) {
  kivtest::TempDir dir;
  struct Case {
    const char* pszIni;
    const char* pszScheme;
    int nPort;
    const char* pszCaFile;
    bool bValid;
  } const cases[] = {
      {"", "http", 80, "", true},
      {"[Net]\nScheme=https\n", "https", 443, "", true},
      {"[Net]\nScheme=HTTPS\nPort=8443\nCaFile=/etc/ca.pem\n", "https", 8443, "/etc/ca.pem", true},
      {"[Net]\nScheme=ftp\nPort=70000\n", "ftp", 80, "", false},
      {"[Net]\nScheme=htps\n", "htps", 80, "", false},
      {"[Net]\nScheme=https://\n", "https://", 80, "", false},
  };
  // An empty file gives http on 80, and https alone brings port 443. The scheme is lower-cased. An
  // unknown scheme keeps its text, is marked invalid and leaves the port at 80, and 70000 is not
  // taken as the port.
  for (const Case& c : cases) {
    const std::string sIni = dir.WriteFile("v.ini", c.pszIni);
    CKivNetSettings settings;
    settings.Load(sIni);
    EXPECT_EQ(settings.m_bSchemeValid, c.bValid) << c.pszIni;
    EXPECT_EQ(settings.m_sScheme, c.pszScheme) << c.pszIni;
    EXPECT_EQ(settings.m_nPort, c.nPort) << c.pszIni;
    EXPECT_EQ(settings.m_sCaFile, c.pszCaFile) << c.pszIni;
  }
}

}  // namespace
