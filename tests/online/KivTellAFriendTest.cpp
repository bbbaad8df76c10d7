// The tell-a-friend service against the loopback server: the check, the send to the host the check names, the
// reply rules and the requests' life on the worker's list.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Src/core/KivLog.h"
#include "online/KivTellAFriend.h"
#include "online/OnlineHost.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

// The check and the send both go to this one path, so the single reply set on it answers both.
constexpr const char* kPath = "/KivTellAFriendServer/KivTellAFriendServer";
// The only send host the ini allows. SendsReceived keeps requests whose host equals it exactly, so
// the check, sent to a taf.vellacor.test host, is never counted as a send.
constexpr const char* kSendHost = "send.vellacor.test";
// Bounds each polling loop: 5000 waits of 2 ms give WaitForEmptyList about ten seconds before its
// assert fails the test instead of hanging it.
constexpr int kMostWaits = 5000;

class KivTellAFriendTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The ini names the tell-a-friend domain and its allowed send hosts. SetOnlineHost installs it
    // here, so it is in place before any test calls Init.
    const std::string sIni = m_TempDir.WriteFile(
        "Vellacor.ini",
        std::string("[Net]\nTellAFriendDomain=taf.vellacor.test\nTellAFriendSendHosts=") + kSendHost + "\n");
    COnlineHost host;
    host.sIniFile = sIni;
    SetOnlineHost(host);
    // Rotation hosts under the domain and the send host alike all reach the loopback server.
    m_Server.RouteAllHosts();
    // Opened per test so a test can read the service's log lines back from its own temp directory.
    g_Log.Open(m_TempDir.Path("log.txt").c_str());
  }
  void TearDown() override {
    // Term runs before the log closes, so anything it writes lands in the file. The host settings
    // are then reset so the next test starts empty.
    m_Mgr.Term();
    g_Log.Close();
    SetOnlineHost(COnlineHost{});
  }

  // Builds a request with a fixed sender and details and adds each recipient in order, but never
  // starts it.
  std::shared_ptr<CKivTellAFriend> MakeRequest(const std::string& sName, const std::vector<std::string>& recipients) {
    std::shared_ptr<CKivTellAFriend> pRequest = m_Mgr.Create();
    pRequest->SetSender("me@example.test", sName);
    pRequest->SetDetails("1.0.208", "GUID-1", "en", "US", "Vellacor");
    for (const std::string& sTo : recipients)
      CKivTellAFriend::AddRecipient(pRequest.get(), sTo.c_str());
    return pRequest;
  }
  // Waits for the worker to drop every request.
  void WaitForEmptyList() {
    for (int i = 0; i < kMostWaits && m_Mgr.CountRequests() != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(m_Mgr.CountRequests(), 0u);
  }
  // The server keeps every request across cases, so callers compare counts taken before and after.
  std::vector<kivtest::LoopbackRequest> SendsReceived() const {
    std::vector<kivtest::LoopbackRequest> sends;
    for (const kivtest::LoopbackRequest& request : m_Server.GetRequests())
      if (request.sHost == kSendHost)
        sends.push_back(request);
    return sends;
  }

  kivtest::TempDir m_TempDir;
  kivtest::LoopbackHttpServer m_Server;
  CKivTellAFriendMgr m_Mgr;
};

TEST_F(KivTellAFriendTest, ACheckThenOneSendToTheNamedHostWithEveryFieldEncoded) {
  // The check reply has check=ok and a servers field naming the allowed host, which is what leads
  // to the send.
  m_Server.SetReply(kPath, {200, std::string("retval=ok&check=ok&servers=") + kSendHost});
  ASSERT_TRUE(m_Mgr.Init());
  // A name that tries to add a recipient stays one value.
  std::shared_ptr<CKivTellAFriend> pRequest =
      MakeRequest("Ann & Bo&toemail9=spam@evil.test",
                  {"one@example.test", "two@example.test", "three@example.test", "four+x@example.test"});
  // StartComm hands the request to the worker, which drops it from the list once done; it is then
  // Closed.
  ASSERT_TRUE(CKivTellAFriend::StartComm(pRequest.get()));
  WaitForEmptyList();
  EXPECT_EQ(pRequest->GetState(), kTellAFriendClosed);

  const std::vector<kivtest::LoopbackRequest> sends = SendsReceived();
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].sPath, kPath);
  // Each value is percent-encoded (space %20, & %26, = %3D, @ %40, + %2B). So "&toemail9=spam@..."
  // stays inside the name and never becomes a fifth recipient.
  EXPECT_EQ(sends[0].sBody,
            "action=tellfriend&game=Vellacor&name=Ann%20%26%20Bo%26toemail9%3Dspam%40evil.test"
            "&fromemail=me%40example.test&toemail1=one%40example.test&toemail2=two%40example.test"
            "&toemail3=three%40example.test&toemail4=four%2Bx%40example.test&version=1.0.208&installguid=GUID-1"
            "&language=en&region=US");
  // The check went first, to the tell-a-friend domain's rotation.
  const std::vector<kivtest::LoopbackRequest> all = m_Server.GetRequests();
  ASSERT_GE(all.size(), 2u);
  // The first request is the check, which went to a host under the tell-a-friend domain.
  EXPECT_NE(all.front().sHost.find("taf.vellacor.test"), std::string::npos) << all.front().sHost;

  const std::string sLog = m_TempDir.ReadFile("log.txt");
  for (const char* pszLine :
       {"CKivTellAFriendMgr::Init : Enter\n", "CKivTellAFriendMgr::Init : Success\n",
        "CKivTellAFriendMgr::Create : Enter (before lock)\n", "CKivTellAFriendMgr::Create : Exit\n",
        "CKivTellAFriend::StartComm : Enter\n", "CKivTellAFriend::StartComm : Exit Success\n"})
    EXPECT_NE(sLog.find(pszLine), std::string::npos) << pszLine;
}

TEST_F(KivTellAFriendTest, OnlyAnExactCheckReplyNamingAnAllowedHostLeadsToASend) {
  struct Case {
    std::string sReply;
    bool bSent;
  };
  // A send needs check=ok in that exact case and a servers value equal to an allowed host. An
  // empty or missing value, another host, or the host with "/x" or ":81" appended gives none.
  const Case kCases[] = {
      {std::string("retval=ok&check=ok&servers=") + kSendHost, true},
      {std::string("retval=ok&check=OK&servers=") + kSendHost, false},  // case counts
      {"retval=ok&check=ok", false},                                    // no host
      {"retval=ok&check=ok&servers=", false},                           // an empty host
      {"retval=ok&check=ok&servers=elsewhere.example.test", false},     // not an allowed host
      {std::string("retval=ok&check=ok&servers=") + kSendHost + "/x", false},
      {std::string("retval=ok&check=ok&servers=") + kSendHost + ":81", false},
  };
  ASSERT_TRUE(m_Mgr.Init());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sReply);
    const size_t nSendsBefore = SendsReceived().size();
    m_Server.SetReply(kPath, {200, c.sReply});
    std::shared_ptr<CKivTellAFriend> pRequest = MakeRequest("Ann", {"one@example.test"});
    ASSERT_TRUE(CKivTellAFriend::StartComm(pRequest.get()));
    WaitForEmptyList();
    EXPECT_EQ(SendsReceived().size() - nSendsBefore, c.bSent ? 1u : 0u);
    std::string sHost;
    // The parser is also checked directly: it answers false and leaves sHost empty on each
    // rejected reply.
    EXPECT_EQ(GetTellAFriendSendHost(c.sReply, kSendHost, sHost), c.bSent);
    EXPECT_EQ(sHost, c.bSent ? kSendHost : "");
  }
}

TEST_F(KivTellAFriendTest, ARequestNeverStartedStaysUntilTerm) {
  ASSERT_TRUE(m_Mgr.Init());
  // Never started, so nothing goes out and the worker must leave it alone.
  std::shared_ptr<CKivTellAFriend> pRequest = MakeRequest("Ann", {""});
  const uint64_t nSteps = m_Mgr.GetStepCount();
  // Waits for at least three worker steps past this point, proving a new request survives steps.
  for (int i = 0; i < kMostWaits && m_Mgr.GetStepCount() < nSteps + 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_GE(m_Mgr.GetStepCount(), nSteps + 3);
  EXPECT_EQ(m_Mgr.CountRequests(), 1u);
  EXPECT_EQ(pRequest->GetState(), kTellAFriendNew);
  // Term both empties the list and closes the request still on it.
  m_Mgr.Term();
  EXPECT_EQ(m_Mgr.CountRequests(), 0u);
  EXPECT_EQ(pRequest->GetState(), kTellAFriendClosed);
  EXPECT_EQ(m_Server.CountRequests(), 0u);
  const std::string sLog = m_TempDir.ReadFile("log.txt");
  EXPECT_NE(sLog.find("CKivTellAFriendMgr::Term : Exit Complete\n"), std::string::npos);
  // A second Term finds the manager no longer initialized and logs that instead.
  m_Mgr.Term();
  EXPECT_NE(m_TempDir.ReadFile("log.txt").find("CKivTellAFriendMgr::Term : Exit not initialized\n"), std::string::npos);
}

TEST_F(KivTellAFriendTest, TheCheckBodyCarriesEncodedDetailsAndLongBodiesAreCutOutsideAnEscape) {
  // No Init here: only the body builders run, and nothing is sent.
  std::shared_ptr<CKivTellAFriend> pRequest = m_Mgr.Create();
  pRequest->SetDetails("1.0 beta", "G&U", "en", "U=S", "Vellacor");
  EXPECT_EQ(pRequest->BuildCheckBody(), "action=check&version=1.0%20beta&installguid=G%26U&language=en&region=U%3DS");
  // 400 recipients push the send body past its size limit, so it must be cut.
  for (int i = 0; i < 400; ++i)
    CKivTellAFriend::AddRecipient(pRequest.get(), "a@b.test");
  const std::string sBody = pRequest->BuildSendBody();
  EXPECT_LE(sBody.size(), kTellAFriendSendBodySize - 1);
  const size_t nPercent = sBody.rfind('%');
  ASSERT_NE(nPercent, std::string::npos);
  // The last '%' still has its two hex digits, so the cut never split an escape.
  EXPECT_LE(nPercent + 3, sBody.size());
}

}  // namespace
