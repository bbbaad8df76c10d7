// The data collector: its adders and keys, the request body it posts, and the recycling of its groups.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "online/KivNetDataCollector.h"
#include "online/KivServerPostEncoding.h"
#include "online/OnlineHost.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

// Exercises CKivNetDataCollector with a loopback server and a fixed GUID maker, so the posted body
// is the same on every run. Groups come from CreateGroup, collect typed elements through the Add
// calls, and go out through the static Send, which moves them to a free list for reuse. Init must
// succeed, with an app GUID and a version from the online host, before Send posts anything. The
// body goes out kivenc1-wrapped, so the test unwraps it before comparing. TearDown terms the
// collector and clears the process-wide online host.
bool FixedGuid(plat::Guid& g) {
  g.nData1 = 0x0A1B2C3D;
  g.nData2 = 0x0E0F;
  g.nData3 = 0x1;
  const uint8_t bytes[8] = {0x00, 0x01, 0xAB, 0x10, 0xFF, 0x02, 0x30, 0x04};
  for (int i = 0; i < 8; ++i)
    g.aData4[i] = bytes[i];
  return true;
}

class KivNetDataCollectorTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_Server.IsListening());
    // Any host name reaches the server, so the collector domain from the ini needs no routing of
    // its own.
    m_Server.RouteAllHosts();
    m_Server.SetDefaultReply({200, "ok"});
    COnlineHost host;
    host.sAppGuid = "5A1F-G&1";
    host.sVersionWithTimeStamp = "1.0.208 (Dec 15 2026)";
    host.sIniFile = m_Dir.WriteFile("game.ini", "[Net]\nCollectorDomain=collect.vellacor.test\n");
    SetOnlineHost(host);
    // With a fixed GUID, the _datagroupguid field of the body is known in advance.
    m_Collector.m_pfnCreateGuid = FixedGuid;
  }
  void TearDown() override {
    m_Collector.Term();
    SetOnlineHost(COnlineHost());
  }

  kivtest::TempDir m_Dir;
  kivtest::LoopbackHttpServer m_Server;
  CKivNetDataCollector m_Collector;
};

TEST_F(KivNetDataCollectorTest, AddersWriteTheirValueTexts) {
  CKivNetDataCollectorDataGroup* pGroup = m_Collector.CreateGroup("Adders");
  ASSERT_NE(pGroup, nullptr);
  struct Case {
    bool bAdded;
    int32_t nType;
    const char* pszValue;
  };
  // String values are written as the hex of their bytes followed by the zero, so "A" gives "4100"
  // and null gives "00" alone; only 1 counts as true; the cast makes -1 arrive as 4294967295,
  // which is what the text shows.
  const Case cases[] = {
      {pGroup->AddString("s", "A"), kCollectorTypeString, "4100"},
      {pGroup->AddString("n", nullptr), kCollectorTypeString, "00"},
      {pGroup->AddString("u", "\xC3\xA9&"), kCollectorTypeString, "C3A92600"},
      {pGroup->AddBool("b1", 1), kCollectorTypeBool, "true"},
      {pGroup->AddBool("b2", 2), kCollectorTypeBool, "false"},
      {pGroup->AddInt("i", -5), kCollectorTypeInt, "-5"},
      {pGroup->AddInt64("big", 4294967295u), kCollectorTypeInt64, "4294967295"},
      {pGroup->AddInt64("neg", static_cast<uint32_t>(-1)), kCollectorTypeInt64, "4294967295"},
  };
  // Elements are kept in adding order, so walking the list lines them up with the cases.
  const CKivBaseListElem* p = pGroup->m_Elems.m_pFirst;
  for (const Case& c : cases) {
    ASSERT_TRUE(c.bAdded);
    ASSERT_NE(p, nullptr);
    const auto* pElem = static_cast<const CKivNetDataCollectorDataGroupElem*>(p);
    EXPECT_EQ(pElem->m_nType, c.nType);
    EXPECT_STREQ(pElem->m_sValue.GetText(), c.pszValue);
    p = p->m_pNext;
  }
  EXPECT_EQ(p, nullptr);
}

TEST_F(KivNetDataCollectorTest, KeysAreLettersDigitsAndUnderscoresNotLeadingOne) {
  const struct {
    const char* pszKey;
    bool bValid;
  } cases[] = {{"Level", true},  {"a_1_Z", true}, {"9", true},    {"_x", false},    {"", false},
               {nullptr, false}, {"a b", false},  {"a-b", false}, {"a=b&c", false}, {"\xC3\xA9", false}};
  CKivNetDataCollectorDataGroup* pGroup = m_Collector.CreateGroup("Keys");
  int nAdded = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszKey != nullptr ? c.pszKey : "(null)");
    // A key may start with a digit but not with an underscore, and any byte other than an ASCII
    // letter, a digit or '_' makes it invalid.
    EXPECT_EQ(CKivNetDataCollector::IsValidKey(c.pszKey), c.bValid);
    // AddInt checks the key the same way and adds nothing when the check fails.
    EXPECT_EQ(pGroup->AddInt(c.pszKey, 1), c.bValid);
    nAdded += c.bValid ? 1 : 0;
  }
  int nElems = 0;
  for (const CKivBaseListElem* p = pGroup->m_Elems.m_pFirst; p != nullptr; p = p->m_pNext)
    ++nElems;
  EXPECT_EQ(nElems, nAdded);  // a refused key left the group as it was
}

TEST_F(KivNetDataCollectorTest, SendPostsTheBodyInOrderWithTheTextsEncoded) {
  ASSERT_TRUE(m_Collector.Init());
  EXPECT_FALSE(m_Collector.Init());  // once only
  CKivNetDataCollectorDataGroup* pGroup = m_Collector.CreateGroup("Level Pass");
  ASSERT_TRUE(pGroup->AddString("Player", "Al"));
  ASSERT_TRUE(pGroup->AddInt("Level", 7));
  ASSERT_TRUE(pGroup->AddInt64("GameTime", 90000));
  ASSERT_TRUE(pGroup->AddBool("JumpstartUsed", 1));
  // Send counts the group at once, but the request may reach the server later, hence the wait
  // below.
  ASSERT_TRUE(CKivNetDataCollectorDataGroup::Send(pGroup));
  EXPECT_EQ(m_Collector.m_nGroupsSent, 1);

  // The loop waits up to 5000 pauses of 2 ms, so at least 10 seconds, for the first request.
  for (int i = 0; i < 5000 && m_Server.CountRequests() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const auto requests = m_Server.GetRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].sPath, kCollectorPath);
  EXPECT_NE(requests[0].sHost.find("collect.vellacor.test"), std::string::npos);
  std::string sDecoded(requests[0].sBody.size() + 1, '\0');
  // Size plus one of the wrapped body is enough room, because unwrapping kivenc1 halves the
  // letters.
  ASSERT_TRUE(UnwrapReplyKivenc1(sDecoded.size(), requests[0].sBody.c_str(), sDecoded.data()));
  // Header fields come first, then each element in adding order as type code, key and value. GUID
  // fields print as hex without leading zeros, and form values percent-encode characters such as
  // '&', ' ' and '('.
  EXPECT_STREQ(sDecoded.c_str(),
               "action=datagroup&1=_datagroupguid=A1B2C3D-E0F-1-0-1-AB-10-FF-2-30-4"
               "&1=_appname=Vellacor&1=_appguid=5A1F-G%261&1=_appversion=1.0.208%20%28Dec%2015%202026%29"
               "&1=_datagrouptype=Level%20Pass&1=Player=416C00&7=Level=7&10=GameTime=90000&2=JumpstartUsed=true");
}

TEST_F(KivNetDataCollectorTest, NoGuidOrVersionMeansNoCollector) {
  COnlineHost host;
  host.sAppGuid = "G";
  SetOnlineHost(host);
  // A GUID without a version fails Init, and so does a version without a GUID.
  EXPECT_FALSE(m_Collector.Init());
  host.sAppGuid.clear();
  host.sVersionWithTimeStamp = "1.0";
  SetOnlineHost(host);
  EXPECT_FALSE(m_Collector.Init());
}

TEST_F(KivNetDataCollectorTest, AnEmptyGroupPostsNothingAndStaysActive) {
  ASSERT_TRUE(m_Collector.Init());
  CKivNetDataCollectorDataGroup* pGroup = m_Collector.CreateGroup("Empty");
  // Send returns true for an empty group but leaves it active, unposted and uncounted, with no
  // tracker started.
  EXPECT_TRUE(CKivNetDataCollectorDataGroup::Send(pGroup));
  EXPECT_EQ(m_Collector.m_ActiveGroups.m_pFirst, pGroup);
  EXPECT_EQ(m_Collector.m_FreeGroups.m_pFirst, nullptr);
  EXPECT_EQ(m_Collector.m_nGroupsSent, 0);
  EXPECT_EQ(m_Collector.GetService().CountActiveTrackers(), 0);
}

TEST_F(KivNetDataCollectorTest, GroupsAndElementsAreReusedAfterSending) {
  // Not initialised: groups fill and recycle, nothing is posted.
  CKivNetDataCollectorDataGroup* pFirst = m_Collector.CreateGroup("One");
  ASSERT_TRUE(pFirst->AddInt("a", 1));
  const CKivBaseListElem* pElem = pFirst->m_Elems.m_pFirst;
  // Without Init, Send still counts the group and moves it to the free list, but posts nothing.
  ASSERT_TRUE(CKivNetDataCollectorDataGroup::Send(pFirst));
  EXPECT_EQ(m_Collector.m_ActiveGroups.m_pFirst, nullptr);
  CKivNetDataCollectorDataGroup* pSecond = m_Collector.CreateGroup(nullptr);
  // CreateGroup takes the freed group back, with its type name and element list cleared.
  EXPECT_EQ(pSecond, pFirst);
  EXPECT_STREQ(pSecond->m_sTypeName.GetText(), "");
  EXPECT_EQ(pSecond->m_Elems.m_pFirst, nullptr);
  ASSERT_TRUE(pSecond->AddBool("b", 1));
  // The new element reuses the node that the first group held.
  EXPECT_EQ(pSecond->m_Elems.m_pFirst, pElem);
  // Without a type name the body has no type field.
  EXPECT_EQ(m_Collector.BuildBody(*pSecond).find("_datagrouptype"), std::string::npos);
  ASSERT_TRUE(CKivNetDataCollectorDataGroup::Send(pSecond));
  // Both sends counted, although nothing reached the server.
  EXPECT_EQ(m_Collector.m_nGroupsSent, 2);
  EXPECT_EQ(m_Server.CountRequests(), 0u);
}

}  // namespace
