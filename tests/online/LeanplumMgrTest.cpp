// The analytics client against the loopback server: the start reply, the calls, the remote variables and the
// copies it gives the data collector.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Src/core/KivLog.h"
#include "online/KivNetDataCollector.h"
#include "online/KivServerPostEncoding.h"
#include "online/LeanplumMgr.h"
#include "online/OnlineHost.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

// The fixed start of every call's query, built from the ini installed in SetUp (app id, production
// key), the device id given to Init and the host's sVersion; each call test appends its own event
// part to it.
constexpr const char* kQueryHead =
    "action=track&appId=app1&clientKey=prodKEY&deviceId=DEV-1&apiVersion=1.0.6&versionName=1.0.208";

// Polls until the condition holds, a bounded number of times.
bool WaitFor(const std::function<bool()>& done) {
  // 5000 tries with a 2 ms sleep each give the worker roughly ten seconds before the wait gives
  // up.
  for (int i = 0; i < 5000; ++i) {
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // One last check after the final sleep, so a condition met during that sleep still counts.
  return done();
}

std::vector<uint8_t> Block(const std::string& sText) {
  // The area is as large as LoadVars reads and zero-filled, so shorter text ends with a NUL; text
  // as long as the area is cut and has no terminator, a case used with the all-'{' block.
  std::vector<uint8_t> block(kLeanplumReplySize, 0);
  std::memcpy(block.data(), sText.data(), std::min(sText.size(), block.size()));
  return block;
}

std::string VarsReply(const std::string& sVars) {
  // Wraps a vars object in the shape of a successful start reply: a response array with one entry
  // whose success is true.
  return "{\"response\":[{\"success\":true,\"vars\":" + sVars + "}]}";
}

std::string FromHex(const std::string& sHex) {
  // Each pair of hex digits becomes one byte, so "4142" gives "AB"; an odd last digit is dropped
  // because the loop needs i + 1 below the size.
  std::string s;
  for (size_t i = 0; i + 1 < sHex.size(); i += 2)
    s += static_cast<char>(std::stoi(sHex.substr(i, 2), nullptr, 16));
  return s;
}

class LeanplumMgrTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_Server.IsListening());
    // Every host name resolves to the loopback server, so the test names in the ini below need no
    // real DNS.
    m_Server.RouteAllHosts();
    // Paths without their own reply get "{}"; the collector path gets "retval=ok" so its posts
    // succeed.
    m_Server.SetDefaultReply({200, "{}"});
    m_Server.SetReply(kCollectorPath, {200, "retval=ok"});
    InstallHost(
        "[Net]\nAnalyticsHost=api.vellacor.test\nAnalyticsAppID=app1\nAnalyticsProductionKey=prodKEY\n"
        "CollectorDomain=collect.vellacor.test\n");
    ASSERT_TRUE(g_Log.Open(m_Dir.Path("test.log").c_str()));
  }
  void TearDown() override {
    m_Mgr.Term();
    g_DataCollector.Term();
    g_Log.Close();
    // A default host is installed again so the next test starts without this test's ini file or
    // online callback.
    SetOnlineHost(COnlineHost());
  }
  void InstallHost(const std::string& sIni) {
    COnlineHost host;
    host.sVersion = "1.0.208";
    host.sVersionWithTimeStamp = "1.0.208 (Dec 15 2026)";
    host.sAppGuid = "GUID1";
    host.sIniFile = m_Dir.WriteFile("game.ini", sIni);
    // The callback reads m_bOnline at each call, so a test can take the game offline and back
    // while the manager runs.
    host.pfnIsOnline = [this] { return m_bOnline; };
    SetOnlineHost(host);
  }
  // Starts against a reply and answers whether the session runs.
  bool StartWith(const std::string& sReply) {
    m_Server.SetReply("/api", {200, sReply});
    // A failed Init or StartSession returns false at once, without polling.
    if (!m_Mgr.Init("DEV-1") || !m_Mgr.StartSession())
      return false;
    // Update is what moves the start along, so it is driven inside the poll; the start ends either
    // started or failed, and a timeout is reported without stopping the test.
    EXPECT_TRUE(WaitFor([this] {
      m_Mgr.Update();
      return m_Mgr.IsStarted() || m_Mgr.IsStartFailed();
    }));
    return m_Mgr.IsStarted();
  }
  std::vector<kivtest::LoopbackRequest> RequestsTo(const std::string& sPrefix) const {
    std::vector<kivtest::LoopbackRequest> out;
    // A prefix match: "/api" takes both start posts and "/api?" calls, while "/api?" takes only
    // the calls.
    for (const auto& r : m_Server.GetRequests())
      if (r.sPath.compare(0, sPrefix.size(), sPrefix) == 0)
        out.push_back(r);
    return out;
  }
  std::string ReadLog() {
    // Closing flushes every written line into the file before it is read; a caller that logs again
    // must reopen the log first.
    g_Log.Close();
    std::ifstream in(m_Dir.Path("test.log"));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  kivtest::TempDir m_Dir;
  kivtest::LoopbackHttpServer m_Server;
  CLeanplumMgr m_Mgr;
  bool m_bOnline = true;
};

TEST_F(LeanplumMgrTest, StartRepliesStartTheSessionOnlyOnSuccess) {
  const struct {
    const char* pszName;
    const char* pszReply;
    bool bStarted;
    bool bVars;
    const char* pszLogged;  // null: no error line
  } cases[] = {
      {"number", "{\"response\":[{\"success\":1,\"vars\":{\"A\":1}}]}", true, true, nullptr},
      {"true without vars", "{\"response\":[{\"success\":true}]}", true, false, nullptr},
      {"false", "{\"response\":[{\"success\":false,\"error\":{\"message\":\"bad app\"}}]}", false, false, "bad app"},
      {"zero", "{\"response\":[{\"success\":0}]}", false, false, ""},
      // Server text can never start a log line of its own.
      {"message with a line break",
       "{\"response\":[{\"success\":false,\"error\":{\"message\":\"bad\\nCKivForged ok\\u0001\"}}]}", false, false,
       "bad\\nCKivForged ok\\x01"},
      // Nor drive a terminal with bytes of no well-formed UTF-8 character: an overlong U+009B (CSI), a surrogate and a
      // value past U+10FFFF are shown by value; a well-formed character is kept.
      {"message with malformed UTF-8",
       "{\"response\":[{\"success\":false,\"error\":{\"message\":\"bad \xE0\x82\x9B"
       "31m \xED\xA0\x80 \xF4\x90\x80\x80 "
       "\xE2\x82\xAC\"}}]}",
       false, false, "bad \\xE0\\x82\\x9B31m \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80 \xE2\x82\xAC"},
      {"no response", "{\"success\":true}", false, false, nullptr},
      {"response not an array", "{\"response\":{\"success\":true}}", false, false, nullptr},
      {"unparsable", "{\"response\":[{\"success\":tr", false, false, nullptr},
      {"empty", "", false, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    // Each case reopens and at its end removes the log, so a case's log holds only its own lines,
    // while the server keeps every case's requests.
    g_Log.Close();
    ASSERT_TRUE(g_Log.Open(m_Dir.Path("test.log").c_str()));
    EXPECT_EQ(StartWith(c.pszReply), c.bStarted);
    // Started and failed are exact opposites once the wait has ended.
    EXPECT_NE(m_Mgr.IsStartFailed(), c.bStarted);  // either way the start is over
    EXPECT_EQ(m_Mgr.HasVars(), c.bVars);
    // The reply copy is marked changed only when a start reply carried vars.
    EXPECT_EQ(m_Mgr.IsReplyCopyChanged(), c.bVars);
    const std::string sLog = ReadLog();
    const std::string sLine = "Unsuccessful start response error message: ";
    // A case with text expects the whole line up to its line end; the "zero" case expects the line
    // with an empty message.
    if (c.pszLogged != nullptr)
      EXPECT_NE(sLog.find(sLine + c.pszLogged + "\n"), std::string::npos) << sLog;
    else
      EXPECT_EQ(sLog.find(sLine), std::string::npos) << sLog;
    EXPECT_EQ(sLog.find("prodKEY"), std::string::npos);  // the client key is never logged
    // A line break inside the message is shown escaped, so the forged text never starts a line.
    EXPECT_EQ(sLog.find("\nCKivForged"), std::string::npos) << sLog;
    for (const char* pszRaw : {"\xE0\x82\x9B", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
      EXPECT_EQ(sLog.find(pszRaw), std::string::npos) << sLog;
    // Term between cases lets the next Init start from nothing.
    m_Mgr.Term();
    std::remove(m_Dir.Path("test.log").c_str());
  }
  // The start request itself.
  const auto starts = RequestsTo("/api");
  ASSERT_FALSE(starts.empty());
  EXPECT_EQ(starts[0].sPath, "/api");
  // The start goes as a form-encoded body with action=start, the same fields as kQueryHead and the
  // system name and version.
  EXPECT_EQ(starts[0].sBody,
            "action=start&appId=app1&clientKey=prodKEY&deviceId=DEV-1&apiVersion=1.0.6&versionName=1.0.208"
            "&systemName=Windows&systemVersion=UNKNOWN");
}

// The analytics host from the settings file is shown escaped in the line that refuses it.
TEST_F(LeanplumMgrTest, AnUnusableHostIsLoggedEscaped) {
  const struct {
    const char* pszHost;
    const char* pszShown;
  } cases[] = {
      {"api\x1B[31m.test", "api\\x1B[31m.test"},
      {"api.\xE0\x82\x9B"
       "31m.test",
       "api.\\xE0\\x82\\x9B31m.test"},                        // an overlong U+009B (CSI)
      {"api.\xED\xA0\x80.test", "api.\\xED\\xA0\\x80.test"},  // a surrogate
      {"api\\test", "api\\\\test"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszShown);
    g_Log.Close();
    std::remove(m_Dir.Path("test.log").c_str());
    ASSERT_TRUE(g_Log.Open(m_Dir.Path("test.log").c_str()));
    // This ini sets only the host and the app id.
    InstallHost(std::string("[Net]\nAnalyticsHost=") + c.pszHost + "\nAnalyticsAppID=app1\n");
    ASSERT_TRUE(m_Mgr.Init("DEV-1"));
    // An unusable host fails the start at once, and the failed state is set before any poll.
    EXPECT_FALSE(m_Mgr.StartSession());
    EXPECT_TRUE(m_Mgr.IsStartFailed());
    const std::string sLog = ReadLog();
    EXPECT_NE(sLog.find(std::string("no analytics host (\"") + c.pszShown + "\"); the session is not started\n"),
              std::string::npos)
        << sLog;
    // The raw host bytes never reach the log; only the escaped form does.
    EXPECT_EQ(sLog.find(c.pszHost), std::string::npos) << sLog;
    m_Mgr.Term();
  }
  // No case sent any start request.
  EXPECT_TRUE(RequestsTo("/api").empty());
}

TEST_F(LeanplumMgrTest, PathLookupsIgnoreCaseAndStopAtNonObjects) {
  // A path part of 127 characters is the longest that is looked up; 128 is refused.
  const std::string sLong(128, 'a');
  const std::string sMost(127, 'b');
  const auto block =
      Block(VarsReply("{\"Features\":{\"Energy\":{\"Max\":40},\"Flag\":1},\"Top\":7,\"On\":true,"
                      "\"Off\":false,\"" +
                      sLong + "\":1,\"" + sMost + "\":{\"" + sMost + "\":5}}"));
  EXPECT_EQ(m_Mgr.GetVarInt("Top", -1), -1);  // nothing loaded yet
  EXPECT_FALSE(m_Mgr.HasVar("Top"));
  // LoadVars returns the pointer just past the area: it always consumes kLeanplumReplySize bytes.
  EXPECT_EQ(m_Mgr.LoadVars(block.data()), block.data() + kLeanplumReplySize);
  const struct {
    std::string sName;
    bool bFound;
    int32_t nValue;  // GetVarInt with the default -1
  } cases[] = {
      {"Features/Energy/Max", true, 40},
      {"features/energy/max", true, 40},
      {"top", true, 7},
      {"On", true, 1},
      {"Off", true, 0},
      {"Features/Flag/Max", false, -1},  // a middle part that is not an object
      {"Features/Missing/Max", false, -1},
      {"Features/Energy/Min", false, -1},
      {"Energy/Max", false, -1},
      {"Features/", false, -1},
      {sLong, false, -1},  // a part longer than 127 characters
      {sMost + "/" + sMost, true, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sName);
    EXPECT_EQ(m_Mgr.HasVar(c.sName.c_str()), c.bFound);
    EXPECT_EQ(m_Mgr.GetVarInt(c.sName.c_str(), -1), c.nValue);
    // GetVarBool is true only where the int is above zero: true reads 1, false reads 0 and a
    // missing name gives the default -1.
    EXPECT_EQ(m_Mgr.GetVarBool(c.sName.c_str()), c.nValue > 0);
  }
  EXPECT_FALSE(m_Mgr.HasVar(nullptr));
  EXPECT_EQ(m_Mgr.GetVarInt(nullptr, 9), 9);
  // Loading a saved block never marks the reply copy as changed.
  EXPECT_FALSE(m_Mgr.IsReplyCopyChanged());  // a saved block is not new
}

TEST_F(LeanplumMgrTest, ASavedBlockCountsOnlyWhileNoVariablesAreLoaded) {
  const auto empty = Block("");
  const auto first = Block(VarsReply("{\"V\":1}"));
  const auto second = Block(VarsReply("{\"V\":2}"));
  m_Mgr.LoadVars(empty.data());
  EXPECT_FALSE(m_Mgr.HasVars());
  m_Mgr.LoadVars(first.data());
  // Once variables are loaded, a later block is ignored, so V stays 1.
  m_Mgr.LoadVars(second.data());
  EXPECT_EQ(m_Mgr.GetVarInt("V", 0), 1);
  // A block that fills the whole area without an end is read within it.
  CLeanplumMgr other;
  std::vector<uint8_t> full(kLeanplumReplySize, '{');
  // An area with no NUL is read only within its size and, unparsable, loads nothing.
  other.LoadVars(full.data());
  EXPECT_FALSE(other.HasVars());

  // A successful start reply replaces the saved variables; a block after it is ignored.
  ASSERT_TRUE(StartWith(VarsReply("{\"V\":3}")));
  EXPECT_EQ(m_Mgr.GetVarInt("V", 0), 3);
  m_Mgr.LoadVars(first.data());
  EXPECT_EQ(m_Mgr.GetVarInt("V", 0), 3);
  // The copy is the start reply's text, NUL-terminated.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_Mgr.GetReplyCopy())), VarsReply("{\"V\":3}"));
}

TEST_F(LeanplumMgrTest, AFailedReplyKeepsTheSavedVariables) {
  const auto saved = Block(VarsReply("{\"V\":1}"));
  m_Mgr.LoadVars(saved.data());
  EXPECT_FALSE(StartWith("{\"response\":[{\"success\":false}]}"));
  EXPECT_EQ(m_Mgr.GetVarInt("V", 0), 1);
  // The failed start leaves no session, so calls return false.
  EXPECT_FALSE(m_Mgr.TrackEvent("LevelStarted"));  // no session: nothing sent
}

TEST_F(LeanplumMgrTest, CallsSendTheirQueriesEncodedAndCutBetweenEscapes) {
  ASSERT_TRUE(StartWith(VarsReply("{}")));
  const size_t nStarts = RequestsTo("/api").size();
  // The count checked below shows this second start sent nothing.
  EXPECT_TRUE(m_Mgr.StartSession());  // running already: nothing sent
  EXPECT_TRUE(m_Mgr.TrackPurchase("{\"ItemName\":\"a&b=c\",\"Price\":1.99}", 1.99));
  EXPECT_TRUE(m_Mgr.TrackWorldPointsConverted("{}", 25));
  EXPECT_TRUE(m_Mgr.TrackEvent("Out Of&Energy"));
  for (const char* pszEvent : {"E", "EE", "EEE"})
    EXPECT_TRUE(m_Mgr.TrackEventWithParams(pszEvent, std::string(1000, '"').c_str()));
  // A null event name returns false and sends nothing.
  EXPECT_FALSE(m_Mgr.TrackEvent(nullptr));
  ASSERT_TRUE(WaitFor([&] { return RequestsTo("/api?").size() == 6; }));
  EXPECT_EQ(RequestsTo("/api").size(), nStarts + 6);

  // The worker runs calls side by side: they arrive in any order.
  auto calls = RequestsTo("/api?");
  std::sort(calls.begin(), calls.end(), [](const auto& a, const auto& b) {
    // Sorting the event parts in descending order gives WorldPointsConverted, Purchase, Out, EEE,
    // EE, E, because 'E' sorts after the '&' that ends a shorter name.
    return a.sPath.substr(a.sPath.find("&event=")) > b.sPath.substr(b.sPath.find("&event="));
  });
  EXPECT_EQ(calls[1].sPath, std::string("/api?") + kQueryHead +
                                "&event=Purchase&value=1.99&params=%7B%22ItemName%22%3A%22a%26b%3Dc%22%2C%22"
                                "Price%22%3A1.99%7D");
  // Each call also carries the body "&foo=bar".
  EXPECT_EQ(calls[1].sBody, "&foo=bar");
  EXPECT_EQ(calls[0].sPath, std::string("/api?") + kQueryHead + "&event=WorldPointsConverted&value=25&params=%7B%7D");
  // A space becomes %20 and an ampersand %26 in the event name.
  EXPECT_EQ(calls[2].sPath, std::string("/api?") + kQueryHead + "&event=Out%20Of%26Energy");
  for (size_t i = 3; i < 6; ++i) {
    // Dropping "/api?" leaves the query alone, whose size the cut bounds.
    const std::string sQuery = calls[i].sPath.substr(5);
    EXPECT_LE(sQuery.size(), kLeanplumMaxQuery);
    EXPECT_GE(sQuery.size(), kLeanplumMaxQuery - 2);
    // The cut always lands after a whole escape, so at most two characters short of the limit.
    EXPECT_EQ(sQuery.substr(sQuery.size() - 3), "%22") << sQuery.size();
  }
}

TEST_F(LeanplumMgrTest, CollectorCopiesCarryNoClientKey) {
  // The start comes before the game is online and its collector runs: its copy waits for the first call.
  m_bOnline = false;
  ASSERT_TRUE(StartWith(VarsReply("{}")));
  ASSERT_TRUE(g_DataCollector.Init());
  m_bOnline = true;
  // The start copy waited for this first call; together with the call's own copy, two collector
  // posts are expected.
  ASSERT_TRUE(m_Mgr.Post(m_Mgr.BuildRequest("heartbeat").c_str(), nullptr));
  ASSERT_TRUE(WaitFor([&] { return RequestsTo(kCollectorPath).size() == 2; }));
  std::vector<std::string> groups;
  for (const auto& r : RequestsTo(kCollectorPath)) {
    // One byte more than the body leaves room for a terminator; the text is then trimmed at its
    // first NUL.
    std::string sDecoded(r.sBody.size() + 1, '\0');
    ASSERT_TRUE(UnwrapReplyKivenc1(sDecoded.size(), r.sBody.c_str(), sDecoded.data()));
    sDecoded.resize(std::strlen(sDecoded.c_str()));
    const size_t nData = sDecoded.find("&1=data=");
    ASSERT_NE(nData, std::string::npos) << sDecoded;
    // The group type lies between "_datagrouptype=" (15 characters) and the next '&'; it is joined
    // with ":" to the hex data after "&1=data=", decoded.
    groups.push_back(
        sDecoded.substr(sDecoded.find("_datagrouptype=") + 15,
                        sDecoded.find('&', sDecoded.find("_datagrouptype=")) - sDecoded.find("_datagrouptype=") - 15) +
        ":" + FromHex(sDecoded.substr(nData + 8)));
  }
  ASSERT_EQ(groups.size(), 2u);
  std::sort(groups.begin(), groups.end());  // posted side by side: any order
  // The call's copy keeps its body's terminating NUL.
  EXPECT_EQ(groups[0], std::string("Leanplum%20Post:&foo=bar") + '\0');
  EXPECT_EQ(groups[1].substr(0, 17), "Leanplum%20Start:");
  // The start copy carries the client key field empty.
  EXPECT_NE(groups[1].find("action=start&appId=app1&clientKey=&deviceId="), std::string::npos) << groups[1];
  for (const auto& r : m_Server.GetRequests())
    if (r.sPath == kCollectorPath) {
      EXPECT_EQ(r.sBody.find("prodKEY"), std::string::npos);
    }
}

TEST_F(LeanplumMgrTest, OfflineTheStartFailsAtOnce) {
  const struct {
    const char* pszName;
    const char* pszIni;
  } cases[] = {
      {"under .invalid", "[Net]\n"},
      {"no host", "[Net]\nAnalyticsHost=\n"},
      {"not a host name", "[Net]\nAnalyticsHost=a/b@c\n"},
      {"refused", "[Net]\nAnalyticsHost=refused.vellacor.test\n"},
  };
  // Connections to this host are refused, so its start fails only after an attempt.
  m_Server.FailHost("refused.vellacor.test", kivtest::LoopbackHostFailure::Refused);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    InstallHost(c.pszIni);
    ASSERT_TRUE(m_Mgr.Init("DEV-1"));
    // Some cases fail inside StartSession and others later, so its result is not checked; the poll
    // waits for the failed state either way.
    m_Mgr.StartSession();
    EXPECT_TRUE(WaitFor([this] {
      m_Mgr.Update();
      return m_Mgr.IsStartFailed();
    }));
    EXPECT_FALSE(m_Mgr.IsStarted());
    m_Mgr.Term();
  }
  // After Term the manager must be initialised again before it can start.
  EXPECT_FALSE(m_Mgr.StartSession());  // not initialised
  EXPECT_FALSE(m_Mgr.Init(nullptr));
}

}  // namespace
