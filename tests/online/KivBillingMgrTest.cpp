// The payment manager: the purchase against the loopback payment server with a fake clock and a recorded
// browser, the back-offs and the give-up, the restore steps, and crediting every bought item exactly once.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Src/core/KivLog.h"
#include "online/KivBillingMgr.h"
#include "online/OnlineHost.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kLookupPath = "/KivGetVlcrServer/KivGetVlcrServer";
constexpr const char* kServerPath = "/KivPay/KivPay";
constexpr const char* kLookupOk = "retval=ok&serverurl=pay.vellacor.test&serverpath=KivPay/KivPay";
constexpr const char* kPaymentUrlOk = "retval=ok&paymenturl=https://pay.vellacor.test/p?i=1&x=2";
constexpr int kMostFrames = 4000;

struct CCredit {
  std::string sName;
  int32_t nQuantity;
};

CBillingItem Pack() {
  CBillingItem item;
  item.sName = "WorldPointsPackTier1";
  item.sDisplayName = "5 World Points";
  item.sKindName = "WorldPoints";
  item.sProductId = "wp1";
  item.nCents = 499;
  item.nQuantity = 5;
  item.bConsumable = true;
  item.bPriced = true;
  return item;
}

class KivBillingMgrTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_Log.Open(m_TempDir.Path("log.txt").c_str());
    m_Server.RouteAllHosts();
    InstallHost(m_TempDir.WriteFile("Vellacor.ini",
                                    "[Net]\nPaymentLookupDomain=lookup.vellacor.test\n"
                                    "PaymentServerHosts=pay.vellacor.test\n"));
    m_pMgr = std::make_unique<CBillingMgr_KivPay>();
    m_pMgr->m_Record.sInstallGuid = "GUID1";
  }
  void TearDown() override {
    m_pMgr.reset();
    SetOnlineHost(COnlineHost{});
    g_Log.Close();
  }

  void InstallHost(const std::string& sIni) {
    COnlineHost host;
    host.sIniFile = sIni;
    host.pfnStoreItemCount = [] { return size_t{3}; };
    host.pfnNowMs = [this] { return m_nNow; };
    host.pfnFrameTimeMs = [] { return uint32_t{100}; };
    host.pfnIsWindowActive = [this] { return m_bActive; };
    host.pfnOpenUrl = [this](const std::string& sUrl) {
      m_aryOpened.push_back(sUrl);
      return true;
    };
    host.pfnCreditStoreItem = [this](const std::string& sName, const std::string&, int32_t nQuantity,
                                     std::string& sText) {
      if (sName == "Unknown")
        return false;
      m_aryCredits.push_back({sName, nQuantity});
      m_nBalance += nQuantity;
      sText = std::to_string(nQuantity) + " " + sName;
      return true;
    };
    host.pfnStoreItemText = [](const std::string& sName, const std::string&, int32_t nQuantity) {
      return sName == "Unknown" ? std::string() : std::to_string(nQuantity) + " " + sName;
    };
    host.pfnWriteProfile = [this] {
      if (m_bWriteFails)
        return false;
      // The disk: the payment area with the balance, written together.
      m_aryDisk.assign(kInstallRecordSize + kPendingListSize, 0);
      m_pMgr->SavePaymentArea(m_aryDisk.data(), m_aryDisk.size());
      m_aryLedger.assign(kLedgerSize, 0);
      m_pMgr->SavePaymentLedger(m_aryLedger.data(), m_aryLedger.size());
      m_nDiskBalance = m_nBalance;
      m_nDeliveredAtWrite = CountBodies("actioncmd=delivered");
      // As the game's profile step: what was written is no longer dirty.
      m_pMgr->SetDirty(false);
      return true;
    };
    SetOnlineHost(host);
  }

  size_t CountBodies(const std::string& sPart) const {
    size_t n = 0;
    for (const kivtest::LoopbackRequest& r : m_Server.GetRequests())
      if (r.sPath == kServerPath && r.sBody.find(sPart) != std::string::npos)
        ++n;
    return n;
  }

  // Frames of nStepMs on the fake clock until pred holds; the server answers in real time meanwhile.
  bool Pump(const std::function<bool()>& pred, uint32_t nStepMs = 10) {
    for (int i = 0; i < kMostFrames; ++i) {
      m_nNow += nStepMs;
      m_pMgr->UpdatePurchase();
      m_pMgr->AdvanceRestoreStep();
      if (pred())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // A restore in state 2 whose details reply is sReply (no network).
  void AnswerRestore(const std::string& sReply, int32_t nMode) {
    m_pMgr->m_nRestoreState = 2;
    m_pMgr->m_bRestoreActive = true;
    m_pMgr->m_nUndeliveredCheckMode = nMode;
    m_pMgr->m_Request.m_nState = 2;
    m_pMgr->m_Request.m_bCancelled = false;
    std::snprintf(m_pMgr->m_Request.m_szReply, kBillingReplySize, "%s", sReply.c_str());
  }

  // A purchase in state 4 whose status reply is sReply (no network).
  void AnswerStatus(const std::string& sReply) {
    m_pMgr->m_nPurchaseState = 4;
    m_pMgr->m_bPurchaseActive = true;
    m_pMgr->m_Request.m_nState = 2;
    m_pMgr->m_Request.m_bCancelled = false;
    std::snprintf(m_pMgr->m_Request.m_szReply, kBillingReplySize, "%s", sReply.c_str());
  }

  static std::string ItemsHex(const std::string& sItems) { return BytesToHexText("{\"items\":[" + sItems + "]}"); }

  kivtest::TempDir m_TempDir;
  kivtest::LoopbackHttpServer m_Server;
  std::unique_ptr<CBillingMgr_KivPay> m_pMgr;
  uint32_t m_nNow = 1000;
  bool m_bActive = true;
  std::vector<std::string> m_aryOpened;
  std::vector<CCredit> m_aryCredits;
  int32_t m_nBalance = 0;
  int32_t m_nDiskBalance = 0;
  size_t m_nDeliveredAtWrite = 0;
  bool m_bWriteFails = false;
  std::vector<uint8_t> m_aryDisk;
  std::vector<uint8_t> m_aryLedger;
};

TEST_F(KivBillingMgrTest, APaidPurchaseIsCreditedOnceWrittenThenReported) {
  m_Server.SetReply(kLookupPath, {200, kLookupOk});
  m_Server.SetReply(kServerPath, {200, kPaymentUrlOk});
  ASSERT_TRUE(m_pMgr->Init());
  const CBillingItem item = Pack();
  EXPECT_FALSE(m_pMgr->StartPurchase(&item));  // no payment method yet
  m_pMgr->m_nPaymentMethod = kBillingPaymentPayPal;
  ASSERT_TRUE(m_pMgr->StartPurchase(&item));
  EXPECT_TRUE(m_pMgr->m_Pending.Contains(m_pMgr->m_sInvoice));

  ASSERT_TRUE(Pump([&] { return m_pMgr->m_nPurchaseState == 3; }));
  EXPECT_EQ(m_pMgr->m_nWait, 1500u);
  m_Server.SetReply(kServerPath, {200, "retval=ok&status=inprogress"});
  ASSERT_TRUE(Pump([&] { return m_pMgr->m_nPurchaseState == 5; }));
  ASSERT_EQ(m_aryOpened, std::vector<std::string>{"https://pay.vellacor.test/p?i=1&x=2"});
  EXPECT_EQ(m_pMgr->m_nWait, 3000u);
  ASSERT_TRUE(Pump([&] { return m_pMgr->m_nPurchaseState == 4; }));
  ASSERT_TRUE(Pump([&] { return m_pMgr->m_nPurchaseState == 5; }));
  EXPECT_EQ(m_pMgr->m_nWait, 5000u);
  // A paid status with the server's line end still reads as success.
  m_Server.SetReply(kServerPath, {200, "retval=ok&status=success\r\n"});
  ASSERT_TRUE(Pump([&] { return m_pMgr->m_nPurchaseState == 6; }));
  EXPECT_TRUE(m_pMgr->m_bPurchaseSucceeded);
  EXPECT_EQ(m_pMgr->m_Record.nPurchaseCount, 1);
  EXPECT_TRUE(m_pMgr->IsDirty());

  const std::string sInvoice = m_pMgr->m_sInvoice;
  EXPECT_TRUE(m_pMgr->GrantCurrentPurchase());
  EXPECT_FALSE(m_pMgr->GrantCurrentPurchase());  // the dialog's second path
  ASSERT_EQ(m_aryCredits.size(), 1u);
  EXPECT_EQ(m_nDiskBalance, 5);
  EXPECT_EQ(m_nDeliveredAtWrite, 0u);
  ASSERT_TRUE(Pump([&] { return !m_pMgr->m_Pending.Contains(sInvoice); }));
  EXPECT_EQ(CountBodies("actioncat=payment&actioncmd=delivered"), 1u);
  // The report took the entry away; the dialog's other path still credits nothing.
  EXPECT_FALSE(m_pMgr->GrantCurrentPurchase());
  EXPECT_EQ(m_aryCredits.size(), 1u);
  // The partner values of the embedded resource; its empty ones stay out.
  EXPECT_EQ(CountBodies("&installguid=GUID1&partnername=Morvane&partneraffiliate=vellacor&partnerchannel=pc&item"), 1u);
  EXPECT_EQ(CountBodies("itemprice=4.99&itemcatid=0&itemcatname=WorldPoints&itemconsumable=true&itemquantity=5"), 1u);
}

TEST_F(KivBillingMgrTest, PurchaseEndings) {
  const struct {
    const char* pszName;
    const char* pszLookup;
    const char* pszPaymentUrl;
    const char* pszStatus;
    bool bCancelled;
  } cases[] = {
      {"cancel", kLookupOk, kPaymentUrlOk, "retval=ok&status=cancel", true},
      {"notfound", kLookupOk, kPaymentUrlOk, "retval=ok&status=NotFound", true},
      {"garbage status", kLookupOk, kPaymentUrlOk, "retval=ok&status=paid?", false},
      {"retval not ok", kLookupOk, kPaymentUrlOk, "retval=no&status=success", false},
      {"server outside the allowed hosts", "retval=ok&serverurl=evil.test&serverpath=KivPay/KivPay", kPaymentUrlOk, "",
       false},
      {"server with a path", "retval=ok&serverurl=pay.vellacor.test/x&serverpath=KivPay/KivPay", kPaymentUrlOk, "",
       false},
      {"payment URL too short", kLookupOk, "retval=ok&paymenturl=http://", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    m_pMgr = std::make_unique<CBillingMgr_KivPay>();
    m_pMgr->m_Record.sInstallGuid = "GUID1";
    m_aryOpened.clear();
    m_Server.SetReply(kLookupPath, {200, c.pszLookup});
    m_Server.SetReply(kServerPath, {200, c.pszPaymentUrl});
    ASSERT_TRUE(m_pMgr->Init());
    m_pMgr->m_nPaymentMethod = kBillingPaymentPayPal;
    const CBillingItem item = Pack();
    ASSERT_TRUE(m_pMgr->StartPurchase(&item));
    ASSERT_TRUE(Pump([&] { return m_pMgr->m_nPurchaseState >= 3; }));
    if (m_pMgr->m_nPurchaseState == 3) {
      m_Server.SetReply(kServerPath, {200, c.pszStatus});
      ASSERT_TRUE(Pump([&] { return m_pMgr->m_nPurchaseState == 6; }));
    }
    EXPECT_EQ(m_pMgr->m_nPurchaseState, 6);
    EXPECT_TRUE(m_pMgr->m_bPurchaseFinished);
    EXPECT_FALSE(m_pMgr->m_bPurchaseSucceeded);
    EXPECT_EQ(m_pMgr->m_bPurchaseCancelled, c.bCancelled);
    EXPECT_EQ(m_pMgr->m_bPurchaseFailed, !c.bCancelled);
    EXPECT_FALSE(m_pMgr->GrantCurrentPurchase());
  }
  EXPECT_TRUE(m_aryCredits.empty());
}

TEST_F(KivBillingMgrTest, BackOffsGrowByWindowStateAndRestartWhenThePlayerComesBack) {
  const auto waitsAfterInProgress = [&](int nCount) {
    std::vector<uint32_t> waits;
    for (int i = 0; i < nCount; ++i) {
      AnswerStatus("retval=ok&status=inprogress");
      m_nNow += 10;
      m_pMgr->UpdatePurchase();
      waits.push_back(m_pMgr->m_nWait);
      m_pMgr->m_nWait = 0;
    }
    return waits;
  };
  m_bActive = false;
  EXPECT_EQ(waitsAfterInProgress(3), (std::vector<uint32_t>{30000, 50000, 70000}));
  m_bActive = true;
  m_pMgr->m_nTotalWait = 400000;
  m_pMgr->RestartStatusPolling();
  EXPECT_EQ(m_pMgr->m_nTotalWait, 380000u);
  EXPECT_EQ(waitsAfterInProgress(3), (std::vector<uint32_t>{3000, 5000, 7000}));
  m_pMgr->m_nTotalWait = 250000;
  m_pMgr->RestartStatusPolling();
  EXPECT_EQ(m_pMgr->m_nTotalWait, 250000u);
  m_pMgr->m_nFastBackOff = 59000;
  EXPECT_EQ(waitsAfterInProgress(3), (std::vector<uint32_t>{59000, 61000, 61000}));
}

TEST_F(KivBillingMgrTest, ThreeHoursOfWaitingGiveUpOnlyWhileTheWindowIsActive) {
  for (const bool bActive : {true, false}) {
    SCOPED_TRACE(bActive);
    m_bActive = bActive;
    m_pMgr->m_nPurchaseState = 5;
    m_pMgr->m_bPurchaseActive = true;
    m_pMgr->m_bPurchaseFailed = false;
    m_pMgr->m_nWait = 600000;
    m_pMgr->m_nTotalWait = kBillingGiveUpMs - 500;
    // A long pause adds at most a second.
    m_nNow += 3600000;
    m_pMgr->UpdatePurchase();
    EXPECT_EQ(m_pMgr->m_nWait, 599000u);
    EXPECT_EQ(m_pMgr->m_bPurchaseFailed, bActive);
    EXPECT_EQ(m_pMgr->m_nPurchaseState, bActive ? 6 : 5);
  }
}

TEST_F(KivBillingMgrTest, RestoreReplies) {
  const std::string sTwo = ItemsHex(R"({"itemid":"WorldPoints","quantity":"50","gift":"0"},)"
                                    R"({"itemid":"LevelJump","quantity":"12","gift":"0"})");
  const struct {
    const char* pszName;
    std::string sReply;
    int32_t nMode;
    int nFrames;  // frames until the restore ends
    bool bCompleted, bError, bNotVerified;
    int32_t nKind;
    const char* pszAccount;
    const char* pszList;
  } cases[] = {
      {"userid takes a frame", "retval=ok&verified=true&userid=U7&numitems=0", 0, 2, true, false, false, 1, "U7", ""},
      {"empty userid and kivid count as none", "retval=ok&verified=true&userid=&kivid=&numitems=0", 0, 1, true, false,
       false, 1, "", ""},
      {"kivid", "retval=ok&verified=true&kivid=K9&numitems=0", 0, 2, true, false, false, 1, "K9", ""},
      {"unverified", "retval=ok&verified=false&numitems=0", 0, 1, false, false, true, 0, "", ""},
      {"the check asks no verification", "retval=ok&numitems=0", 1, 1, true, false, false, 1, "", ""},
      {"no numitems", "retval=ok&verified=true", 0, 1, false, true, false, 0, "", ""},
      {"two delivered", "retval=ok&verified=true&numitems=2&jsondata=" + sTwo, 0, 1, true, false, false, 3, "",
       "50 WorldPoints, 12 LevelJump"},
      {"some delivered",
       "retval=ok&verified=true&numitems=2&jsondata=" +
           ItemsHex(R"({"itemid":"Unknown","quantity":"1","gift":0},{"itemid":"Jumpstarts","quantity":"3","gift":0})"),
       0, 1, true, false, false, 2, "", "3 Jumpstarts"},
      {"no gift: none delivered",
       "retval=ok&verified=true&numitems=2&jsondata=" + ItemsHex(R"({"itemid":"WorldPoints","quantity":"1"})"), 0, 1,
       false, true, false, 0, "", ""},
      {"retval not ok", "retval=fail&verified=true&numitems=0", 0, 1, false, true, false, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    m_pMgr = std::make_unique<CBillingMgr_KivPay>();
    m_pMgr->m_Record.sInstallGuid = "GUID1";
    AnswerRestore(c.sReply, c.nMode);
    int nFrames = 0;
    while (nFrames < 5 && m_pMgr->m_nRestoreState != 3) {
      m_pMgr->AdvanceRestoreStep();
      ++nFrames;
    }
    EXPECT_EQ(nFrames, c.nFrames);
    EXPECT_TRUE(m_pMgr->m_bRestoreFinished);
    EXPECT_EQ(m_pMgr->m_bRestoreCompleted, c.bCompleted);
    EXPECT_EQ(m_pMgr->m_bRestoreError, c.bError);
    EXPECT_EQ(m_pMgr->m_bRestoreNotVerified, c.bNotVerified);
    EXPECT_EQ(m_pMgr->m_nRestoreResultKind, c.nKind);
    EXPECT_EQ(m_pMgr->AccountText(), c.pszAccount);
    EXPECT_EQ(m_pMgr->m_sDeliveredList, c.pszList);
  }
}

TEST_F(KivBillingMgrTest, EveryInvoiceIsCreditedOnceAcrossRestarts) {
  // A purchase that succeeded; the game may restart before or after its profile write.
  const auto succeeded = [&](const std::string& sInvoice) {
    m_pMgr->m_sInvoice = sInvoice;
    m_pMgr->m_CurrentItem = Pack();
    m_pMgr->m_bHasCurrentItem = true;
    m_pMgr->m_Pending.AddStarted(sInvoice);
    m_pMgr->m_bPurchaseSucceeded = true;
  };
  const auto restart = [&](const std::vector<uint8_t>& aryDisk) {
    m_pMgr = std::make_unique<CBillingMgr_KivPay>();
    if (!aryDisk.empty()) {
      ASSERT_TRUE(m_pMgr->LoadPaymentArea(aryDisk.data(), aryDisk.size()));
    }
  };
  const auto undelivered = [&](const std::string& sInvoice) {
    AnswerRestore(
        "retval=ok&numitems=1&jsondata=" +
            ItemsHex(R"({"itemid":"WorldPointsPackTier1","quantity":"5","gift":0,"invoice":")" + sInvoice + "\"}"),
        1);
    m_pMgr->AdvanceRestoreStep();
    EXPECT_TRUE(m_pMgr->m_bRestoreCompleted);
  };

  const struct {
    const char* pszName;
    bool bWriteBeforeRestart;  // the credit reached the disk before the restart
    size_t nCredits;
  } cases[] = {
      {"restart after the profile write, report lost", true, 1},
      {"restart before the credit", false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    m_aryCredits.clear();
    m_aryDisk.clear();
    m_pMgr = std::make_unique<CBillingMgr_KivPay>();
    succeeded("INV-A");
    if (c.bWriteBeforeRestart) {
      EXPECT_TRUE(m_pMgr->GrantCurrentPurchase());
      EXPECT_FALSE(m_pMgr->GrantCurrentPurchase());
    }
    restart(m_aryDisk);
    undelivered("INV-A");
    EXPECT_EQ(m_aryCredits.size(), c.nCredits);
    EXPECT_TRUE(m_pMgr->m_Pending.IsCredited("INV-A"));
    // The check's credit reached the disk with its mark: another restart credits nothing.
    restart(m_aryDisk);
    undelivered("INV-A");
    EXPECT_EQ(m_aryCredits.size(), c.nCredits);
  }
  // An item the server sends without invoice is credited as it comes.
  m_pMgr = std::make_unique<CBillingMgr_KivPay>();
  AnswerRestore("retval=ok&numitems=1&jsondata=" + ItemsHex(R"({"itemid":"WorldPoints","quantity":"5","gift":0})"), 1);
  m_pMgr->AdvanceRestoreStep();
  EXPECT_EQ(m_aryCredits.size(), 2u);
}

TEST_F(KivBillingMgrTest, AfterARestartWithTheReportLostTheCheckReportsAgainAndCreditsNothing) {
  // The last run credited INV-A and wrote the profile; its delivery report never arrived.
  m_pMgr->m_Pending.AddStarted("INV-A");
  m_pMgr->m_Pending.MarkCredited("INV-A");
  std::vector<uint8_t> aryDisk(kInstallRecordSize + kPendingListSize);
  ASSERT_NE(m_pMgr->SavePaymentArea(aryDisk.data(), aryDisk.size()), nullptr);
  m_pMgr = std::make_unique<CBillingMgr_KivPay>();
  ASSERT_TRUE(m_pMgr->LoadPaymentArea(aryDisk.data(), aryDisk.size()));

  m_Server.SetReply(kLookupPath, {200, kLookupOk});
  m_Server.SetReply(kServerPath,
                    {200, "retval=ok&userid=&numitems=2&jsondata=" +
                              ItemsHex(R"({"itemid":"WorldPointsPackTier1","quantity":"5","gift":0,"invoice":"INV-A"},)"
                                       R"({"itemid":"Jumpstarts","quantity":"3","gift":0,"invoice":"INV-B"})")});
  ASSERT_TRUE(m_pMgr->Init());
  ASSERT_TRUE(m_pMgr->StartUndeliveredCheck());
  ASSERT_TRUE(Pump([&] { return m_pMgr->m_bRestoreFinished; }));
  EXPECT_TRUE(m_pMgr->m_bRestoreCompleted);
  EXPECT_EQ(m_pMgr->m_nRestoreResultKind, 3);
  // Only the new purchase is credited and listed; both reports go out and both entries go with them.
  ASSERT_EQ(m_aryCredits.size(), 1u);
  EXPECT_EQ(m_aryCredits[0].sName, "Jumpstarts");
  EXPECT_EQ(m_pMgr->m_sDeliveredList, "3 Jumpstarts");
  // No report went out before the credit reached the disk: not even the owed one, which must not drop its
  // entry while the reply that lists its item is still unread.
  EXPECT_EQ(m_nDeliveredAtWrite, 0u);
  ASSERT_TRUE(Pump([&] { return m_pMgr->m_Pending.Count() == 0; }));
  EXPECT_EQ(CountBodies("actioncat=payment&actioncmd=delivered"), 2u);
  EXPECT_EQ(CountBodies("&invoice=INV-A&end=here"), 1u);
  EXPECT_EQ(CountBodies("&invoice=INV-B&end=here"), 1u);
  EXPECT_TRUE(m_pMgr->SendRestoreDelivered());
  ASSERT_TRUE(Pump([&] { return CountBodies("actioncat=check&actioncmd=delivered") == 1; }));
}

// A purchase of the 15,000-point pack paid and credited against the loopback server, whose delivery report gets
// the answer sDeliveredReply; then a restart from what reached the disk, and the start-up check, whose list is
// sCheckItems. Answers the credits of the restarted run.
class KivBillingCreditOnceTest : public KivBillingMgrTest {
protected:
  static CBillingItem BigPack() {
    CBillingItem item = Pack();
    item.sName = "WorldPointsPackTier5";
    item.nQuantity = 15000;
    return item;
  }

  std::string BuyAndCredit(const kivtest::LoopbackReply& deliveredReply) {
    m_Server.SetReply(kLookupPath, {200, kLookupOk});
    m_Server.SetBodyReplies(kServerPath, "actioncmd=getpaymenturl", {{200, kPaymentUrlOk}});
    m_Server.SetBodyReplies(kServerPath, "actioncmd=status", {{200, "retval=ok&status=success"}});
    m_Server.SetBodyReplies(kServerPath, "actioncmd=delivered", {deliveredReply});
    EXPECT_TRUE(m_pMgr->Init());
    m_pMgr->m_nPaymentMethod = kBillingPaymentPayPal;
    const CBillingItem item = BigPack();
    EXPECT_TRUE(m_pMgr->StartPurchase(&item));
    EXPECT_TRUE(Pump([&] { return m_pMgr->m_nPurchaseState == 6; }));
    EXPECT_TRUE(m_pMgr->m_bPurchaseSucceeded);
    EXPECT_TRUE(m_pMgr->GrantCurrentPurchase());
    const std::string sInvoice = m_pMgr->m_sInvoice;
    if (deliveredReply.nStatus == 200) {
      // The report arrived: the pending entry goes.
      EXPECT_TRUE(Pump([&] { return !m_pMgr->m_Pending.Contains(sInvoice); }));
      // The game's profile step writes what changed.
      EXPECT_TRUE(m_pMgr->IsDirty());
      GetOnlineHost().pfnWriteProfile();
      EXPECT_FALSE(m_pMgr->m_Pending.Contains(sInvoice));
    } else {
      EXPECT_TRUE(Pump([&] { return CountBodies("actioncmd=delivered") > 0; }));
    }
    return sInvoice;
  }

  // A new run from the disk: the start-up check answered with the list sItems.
  void RestartAndCheck(const std::string& sItems) {
    m_pMgr = std::make_unique<CBillingMgr_KivPay>();
    ASSERT_TRUE(m_pMgr->LoadPaymentArea(m_aryDisk.data(), m_aryDisk.size()));
    ASSERT_TRUE(m_pMgr->LoadPaymentLedger(m_aryLedger.data(), m_aryLedger.size()));
    m_Server.SetBodyReplies(kServerPath, "actioncmd=undeliveredpurchases",
                            {{200, "retval=ok&numitems=1&jsondata=" + ItemsHex(sItems)}});
    ASSERT_TRUE(m_pMgr->Init());
    ASSERT_TRUE(m_pMgr->StartUndeliveredCheck());
    ASSERT_TRUE(Pump([&] { return m_pMgr->m_bRestoreFinished; }));
    EXPECT_TRUE(m_pMgr->m_bRestoreCompleted);
  }

  int32_t Paid() const { return 15000; }
};

TEST_F(KivBillingCreditOnceTest, AnInvoiceCreditedAndReportedIsNotCreditedWhenTheStartUpListNamesItAgain) {
  const std::string sInvoice = BuyAndCredit({200, "retval=ok"});
  ASSERT_EQ(m_nBalance, Paid());
  const size_t nReports = CountBodies("&invoice=" + sInvoice + "&end=here");
  for (int nRun = 0; nRun < 2; ++nRun) {
    SCOPED_TRACE(nRun);
    RestartAndCheck(R"({"itemid":"WorldPointsPackTier5","quantity":"15000","gift":0,"invoice":")" + sInvoice + "\"}");
    EXPECT_EQ(m_nBalance, Paid());
    EXPECT_EQ(m_aryCredits.size(), 1u);
    EXPECT_EQ(m_pMgr->m_sDeliveredList, "");
    // The server hears again that it was delivered.
    EXPECT_TRUE(Pump([&] { return CountBodies("&invoice=" + sInvoice + "&end=here") > nReports + nRun; }));
  }
  // The list holds the last few hundred credited invoices: the oldest goes first.
  for (size_t i = 0; i < kCreditedMaxEntries - 1; ++i)
    m_pMgr->m_Credited.Add("LATER-" + std::to_string(i));
  EXPECT_TRUE(m_pMgr->m_Credited.Contains(sInvoice));
  m_pMgr->m_Credited.Add("LAST");
  EXPECT_FALSE(m_pMgr->m_Credited.Contains(sInvoice));
  EXPECT_EQ(m_pMgr->m_Credited.Count(), kCreditedMaxEntries);
}

TEST_F(KivBillingCreditOnceTest, AReportLostAndAListedEntryWithOrWithoutItsInvoiceCreditOnce) {
  const struct {
    const char* pszName;
    bool bInvoice;
  } cases[] = {{"without invoice", false}, {"with invoice", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    m_pMgr = std::make_unique<CBillingMgr_KivPay>();
    m_pMgr->m_Record.sInstallGuid = "GUID1";
    m_aryCredits.clear();
    m_nBalance = 0;
    const std::string sInvoice = BuyAndCredit({500, "lost"});
    ASSERT_EQ(m_nBalance, Paid());
    // After the restart the server takes reports again.
    m_Server.SetBodyReplies(kServerPath, "actioncmd=delivered", {{200, "retval=ok"}});
    const std::string sEntry = R"({"itemid":"WorldPointsPackTier5","quantity":"15000","gift":0)";
    RestartAndCheck(sEntry + (c.bInvoice ? R"(,"invoice":")" + sInvoice + "\"}" : std::string("}")));
    EXPECT_EQ(m_nBalance, Paid());
    EXPECT_EQ(m_aryCredits.size(), 1u);
    // The owed report goes out with the purchase's own invoice.
    EXPECT_TRUE(Pump([&] { return !m_pMgr->m_Pending.Contains(sInvoice); }));
  }
  // Two purchases of the pack: one credited with its report lost, one started and paid but never credited (the
  // game was closed first). The list names both without invoices: only the second is credited.
  m_pMgr = std::make_unique<CBillingMgr_KivPay>();
  m_aryCredits.clear();
  m_nBalance = 0;
  m_pMgr->m_Pending.AddStarted("INV-A", "WorldPointsPackTier5", 15000);
  m_pMgr->m_Pending.MarkCredited("INV-A");
  m_pMgr->m_Credited.Add("INV-A");
  m_pMgr->m_Pending.AddStarted("INV-B", "WorldPointsPackTier5", 15000);
  m_pMgr->m_Pending.AddStarted("INV-C", "WorldPointsPackTier1", 5);
  AnswerRestore(
      "retval=ok&numitems=2&jsondata=" + ItemsHex(R"({"itemid":"WorldPointsPackTier5","quantity":"15000","gift":0},)"
                                                  R"({"itemid":"WorldPointsPackTier5","quantity":"15000","gift":0})"),
      1);
  m_pMgr->AdvanceRestoreStep();
  EXPECT_TRUE(m_pMgr->m_bRestoreCompleted);
  EXPECT_EQ(m_aryCredits.size(), 1u);
  EXPECT_TRUE(m_pMgr->m_Pending.IsCredited("INV-B"));
  EXPECT_TRUE(m_pMgr->m_Credited.Contains("INV-B"));
  EXPECT_FALSE(m_pMgr->m_Pending.IsCredited("INV-C"));
}

constexpr const char* kCheckDelivered = "actioncat=check&actioncmd=delivered";
constexpr const char* kCheckList = "actioncat=check&actioncmd=undeliveredpurchases";

std::string PackListedWithoutInvoice() {
  return "retval=ok&numitems=1&jsondata=" +
         BytesToHexText(R"({"items":[{"itemid":"WorldPointsPackTier1","quantity":"5","gift":"0"}]})");
}

// The start-up check lists a pack without invoice, as the server does for a purchase it cannot tie to this
// install; the server lists it at every start until it hears the check's delivered report, which it answers. No
// dialog shows the list (the game may be quit while one is open): the report goes out in the frame the credit is
// written, and three starts credit the pack once.
TEST_F(KivBillingCreditOnceTest, AnEntryWithoutInvoiceIsReportedAsItsCreditIsWrittenAndCreditedOnceOverThreeStarts) {
  m_Server.SetReply(kLookupPath, {200, kLookupOk});
  m_Server.SetBodyReplies(kServerPath, kCheckDelivered, {{200, "retval=ok"}});
  GetOnlineHost().pfnWriteProfile();  // the first start's profile
  std::vector<int32_t> aryBalances;
  for (int nStart = 1; nStart <= 3; ++nStart) {
    SCOPED_TRACE(nStart);
    const bool bHeard = CountBodies(kCheckDelivered) > 0;
    m_Server.SetBodyReplies(kServerPath, kCheckList,
                            {{200, bHeard ? std::string("retval=ok&numitems=0") : PackListedWithoutInvoice()}});
    m_pMgr = std::make_unique<CBillingMgr_KivPay>();
    ASSERT_TRUE(m_pMgr->LoadPaymentArea(m_aryDisk.data(), m_aryDisk.size()));
    ASSERT_TRUE(m_pMgr->LoadPaymentLedger(m_aryLedger.data(), m_aryLedger.size()));
    ASSERT_TRUE(m_pMgr->Init());
    ASSERT_TRUE(m_pMgr->StartUndeliveredCheck());
    const size_t nCredits = m_aryCredits.size();
    ASSERT_TRUE(Pump([&] { return m_pMgr->m_bRestoreFinished; }));
    EXPECT_TRUE(m_pMgr->m_bRestoreCompleted);
    if (m_aryCredits.size() > nCredits) {
      // Credited, written and reported in the one frame; the game's steps asking again send nothing more.
      EXPECT_EQ(m_nDiskBalance, m_nBalance);
      EXPECT_TRUE(m_pMgr->m_bRestoreReported);
      EXPECT_TRUE(m_pMgr->SendRestoreDelivered());
      // Once the server has the report it is owed no longer, and the game's profile step writes that.
      EXPECT_TRUE(Pump([&] { return m_pMgr->m_OwedReports.Count() == 0; }));
      GetOnlineHost().pfnWriteProfile();
    }
    aryBalances.push_back(m_nBalance);
  }
  EXPECT_EQ(aryBalances, (std::vector<int32_t>{5, 5, 5}));
  EXPECT_EQ(CountBodies(kCheckDelivered), 1u);
}

// The check's report of a pack listed without invoice is lost: the connection drops on every try. The report
// stays owed, on the disk with the credit (each run here ends as if killed, so the disk holds only what the
// manager wrote itself). The next start sends it before it asks for the list and asks nothing while it still does
// not arrive; once the server has it, what the server lists is credited: nothing, then the same pack bought again.
TEST_F(KivBillingCreditOnceTest, ALostReportOfAnEntryWithoutInvoiceIsOwedUntilTheServerHasItAndTheListCreditedOnce) {
  m_Server.SetReply(kLookupPath, {200, kLookupOk});
  GetOnlineHost().pfnWriteProfile();  // the first start's profile
  kivtest::LoopbackReply dropped;
  dropped.bDropped = true;
  const struct {
    const char* pszName;
    bool bReportArrives;  // the connection holds for this start's reports
    bool bListed;         // the server lists the pack: it has not heard the report, or it was bought again
    bool bAsked;          // the list is asked for
    int32_t nBalance;
  } kStarts[] = {
      {"listed, the report lost", false, true, true, 5},
      {"the owed report lost again: the list is not asked for", false, true, false, 5},
      {"the owed report arrives, then the list the server emptied", true, false, true, 5},
      {"the server lists the pack again: bought again", true, true, true, 10},
  };
  for (const auto& start : kStarts) {
    SCOPED_TRACE(start.pszName);
    m_Server.SetBodyReplies(kServerPath, kCheckDelivered,
                            {start.bReportArrives ? kivtest::LoopbackReply{200, "retval=ok"} : dropped});
    m_Server.SetBodyReplies(kServerPath, kCheckList,
                            {{200, start.bListed ? PackListedWithoutInvoice() : std::string("retval=ok&numitems=0")}});
    CBillingPendingList pending;
    CBillingCreditedList credited;
    CBillingOwedReports owedOnDisk;
    ASSERT_TRUE(LoadBillingLedger(pending, credited, owedOnDisk, m_aryLedger.data(), m_aryLedger.size()));
    const size_t nRequestsBefore = m_Server.GetRequests().size();

    m_pMgr = std::make_unique<CBillingMgr_KivPay>();
    ASSERT_TRUE(m_pMgr->LoadPaymentArea(m_aryDisk.data(), m_aryDisk.size()));
    ASSERT_TRUE(m_pMgr->LoadPaymentLedger(m_aryLedger.data(), m_aryLedger.size()));
    ASSERT_TRUE(m_pMgr->Init());
    ASSERT_TRUE(m_pMgr->StartUndeliveredCheck());
    const std::string sCheck = m_pMgr->m_RestoreReport.sInvoice;
    ASSERT_TRUE(Pump([&] { return m_pMgr->m_bRestoreFinished; }));
    // The reports of this start have arrived or failed.
    const auto onTheirWay = [&] {
      bool bAny = m_pMgr->IsReportOnItsWay(BillingReportKind::Check, sCheck);
      for (size_t i = 0; i < owedOnDisk.Count(); ++i)
        bAny = bAny || m_pMgr->IsReportOnItsWay(BillingReportKind::Check, owedOnDisk.At(i).sInvoice);
      return bAny;
    };
    ASSERT_TRUE(Pump([&] { return !onTheirWay(); }));
    EXPECT_EQ(m_pMgr->m_bRestoreCompleted, start.bAsked);
    EXPECT_EQ(m_nBalance, start.nBalance);
    EXPECT_EQ(m_nDiskBalance, m_nBalance);
    EXPECT_EQ(m_aryCredits.size(), static_cast<size_t>(start.nBalance / 5));

    // This start's requests to the payment server: every report the disk owed went out before the list was
    // asked for, and the list only once the server had them.
    std::vector<std::string> aryBodies;
    const std::vector<kivtest::LoopbackRequest> requests = m_Server.GetRequests();
    for (size_t i = nRequestsBefore; i < requests.size(); ++i)
      if (requests[i].sPath == kServerPath)
        aryBodies.push_back(requests[i].sBody);
    const auto firstWith = [&](const std::string& sPart) {
      for (size_t i = 0; i < aryBodies.size(); ++i)
        if (aryBodies[i].find(sPart) != std::string::npos)
          return i;
      return aryBodies.size();
    };
    const size_t nAsked = firstWith(kCheckList);
    EXPECT_EQ(nAsked < aryBodies.size(), start.bAsked);
    for (size_t i = 0; i < owedOnDisk.Count(); ++i) {
      const size_t nReport = firstWith("&invoice=" + owedOnDisk.At(i).sInvoice + "&end=here");
      ASSERT_LT(nReport, aryBodies.size());
      EXPECT_LT(nReport, nAsked);
      EXPECT_NE(aryBodies[nReport].find(kCheckDelivered), std::string::npos);
    }
    // What is owed now: nothing once the reports arrive, else the one report of the credited pack, on the disk.
    CBillingOwedReports owedNow;
    ASSERT_TRUE(LoadBillingLedger(pending, credited, owedNow, m_aryLedger.data(), m_aryLedger.size()));
    if (start.bReportArrives) {
      EXPECT_EQ(m_pMgr->m_OwedReports.Count(), 0u);
    } else {
      ASSERT_EQ(m_pMgr->m_OwedReports.Count(), 1u);
      ASSERT_EQ(owedNow.Count(), 1u);
      EXPECT_EQ(owedNow.At(0).sInvoice, m_pMgr->m_OwedReports.At(0).sInvoice);
    }
  }
  EXPECT_EQ(CountBodies(kCheckList), 3u);
}

// A check whose credits could not be written holds their reports back, the purchase's as the check's own: were
// they sent, a run that ended before the write would lose what they cover, which the server would not list again.
// They go out once the game's profile step has written.
TEST_F(KivBillingCreditOnceTest, NoReportGoesOutBeforeTheWriteOfTheCreditsItCovers) {
  m_Server.SetReply(kLookupPath, {200, kLookupOk});
  m_Server.SetBodyReplies(kServerPath, "actioncmd=delivered", {{200, "retval=ok"}});
  m_Server.SetBodyReplies(
      kServerPath, kCheckList,
      {{200, "retval=ok&numitems=2&jsondata=" +
                 ItemsHex(R"({"itemid":"WorldPointsPackTier1","quantity":"5","gift":"0"},)"
                          R"({"itemid":"Jumpstarts","quantity":"3","gift":"0","invoice":"INV-X"})")}});
  m_bWriteFails = true;
  ASSERT_TRUE(m_pMgr->Init());
  ASSERT_TRUE(m_pMgr->StartUndeliveredCheck());
  ASSERT_TRUE(Pump([&] { return m_pMgr->m_bRestoreFinished; }));
  EXPECT_TRUE(m_pMgr->m_bRestoreCompleted);
  EXPECT_EQ(m_nBalance, 8);
  EXPECT_EQ(m_nDiskBalance, 0);
  // The game's steps ask for the reports, frame after frame.
  const std::string sCheck = m_pMgr->m_RestoreReport.sInvoice;
  for (int i = 0; i < 10; ++i) {
    EXPECT_FALSE(m_pMgr->SendRestoreDelivered());
    EXPECT_FALSE(m_pMgr->SendPaymentDelivered("INV-X"));
    m_pMgr->UpdateDeliveryReports();
  }
  EXPECT_FALSE(m_pMgr->IsReportOnItsWay(BillingReportKind::Check, sCheck));
  EXPECT_FALSE(m_pMgr->IsReportOnItsWay(BillingReportKind::Payment, "INV-X"));
  EXPECT_EQ(m_pMgr->m_OwedReports.Count(), 1u);

  m_bWriteFails = false;
  ASSERT_TRUE(GetOnlineHost().pfnWriteProfile());
  EXPECT_EQ(m_nDiskBalance, 8);
  EXPECT_TRUE(Pump([&] { return m_pMgr->m_OwedReports.Count() == 0 && m_pMgr->m_Pending.Count() == 0; }));
  EXPECT_EQ(CountBodies(kCheckDelivered), 1u);
  EXPECT_EQ(CountBodies("actioncat=payment&actioncmd=delivered&"), 1u);
  EXPECT_TRUE(m_pMgr->m_bRestoreReported);
  EXPECT_EQ(m_aryCredits.size(), 2u);
}

// A restore by e-mail of what this install credited before names it and credits nothing; the start-up check
// lists only what arrived now.
TEST_F(KivBillingMgrTest, ARestoreOfAnItemAlreadyCreditedNamesItAndCreditsNothing) {
  const std::string sOwned =
      "retval=ok&verified=true&numitems=1&jsondata=" +
      ItemsHex(R"({"itemid":"WorldPointsPackTier1","quantity":"5","gift":"0","invoice":"INV-A"})");
  for (const int32_t nMode : {0, 1}) {
    SCOPED_TRACE(nMode);
    m_pMgr = std::make_unique<CBillingMgr_KivPay>();
    m_pMgr->m_Credited.Add("INV-A");
    AnswerRestore(sOwned, nMode);
    m_pMgr->AdvanceRestoreStep();
    EXPECT_TRUE(m_pMgr->m_bRestoreCompleted);
    EXPECT_EQ(m_pMgr->m_nRestoreResultKind, 3);
    EXPECT_EQ(m_pMgr->m_sDeliveredList, nMode == 0 ? "5 WorldPointsPackTier1" : "");
  }
  EXPECT_TRUE(m_aryCredits.empty());
}

TEST(KivBillingLedgerTest, TheLedgerReadsBackAndAMalformedOneIsRefused) {
  CBillingPendingList pending;
  pending.AddStarted("INV-A", "WorldPointsPackTier5", 15000);
  pending.AddStarted("INV-B");
  CBillingCreditedList credited;
  credited.Add("INV-0");
  credited.Add(std::string(60, 'x'));
  CBillingOwedReports owed;
  owed.Add(BillingReportKind::Check, "CHK-1");
  owed.Add(BillingReportKind::Restore, "CHK-1");
  owed.Add(BillingReportKind::Payment, "INV-A");  // a purchase's report is owed through its pending entry
  std::vector<uint8_t> area(kLedgerSize + 8, 0);
  ASSERT_EQ(SaveBillingLedger(pending, credited, owed, area.data(), area.size()), area.data() + kLedgerSize);
  EXPECT_EQ(SaveBillingLedger(pending, credited, owed, area.data(), kLedgerSize - 1), nullptr);

  CBillingPendingList pendingAgain;
  pendingAgain.AddStarted("INV-A");
  pendingAgain.AddStarted("INV-B");
  CBillingCreditedList creditedAgain;
  CBillingOwedReports owedAgain;
  ASSERT_TRUE(LoadBillingLedger(pendingAgain, creditedAgain, owedAgain, area.data(), area.size()));
  EXPECT_EQ(pendingAgain.At(0).sItemId, "WorldPointsPackTier5");
  EXPECT_EQ(pendingAgain.At(0).nQuantity, 15000);
  EXPECT_EQ(creditedAgain.Count(), 2u);
  EXPECT_TRUE(creditedAgain.Contains(std::string(60, 'x')));  // kept by its first 47 characters
  ASSERT_EQ(owedAgain.Count(), 2u);
  EXPECT_TRUE(owedAgain.Contains(BillingReportKind::Check, "CHK-1"));
  EXPECT_TRUE(owedAgain.Contains(BillingReportKind::Restore, "CHK-1"));

  // A ledger of the first version (no owed reports, its credited list last) still reads whole.
  std::vector<uint8_t> first(area.begin(), area.begin() + kLedgerSizeVersion1);
  first[4] = 1;
  ASSERT_TRUE(LoadBillingLedger(pendingAgain, creditedAgain, owedAgain, first.data(), first.size()));
  EXPECT_EQ(creditedAgain.Count(), 2u);
  EXPECT_EQ(owedAgain.Count(), 0u);

  const size_t nOwedKind = kLedgerOwedOffset + kOwedInvoiceMax + 1;
  const struct {
    const char* pszName;
    size_t nAt;
    uint8_t nByte;
    size_t nSize;
    bool bRead;
  } cases[] = {
      {"no ledger yet", 0, 0, kLedgerSize, true},
      {"short", 4, 2, kLedgerSize - 1, false},
      {"short for its first version", 4, 1, kLedgerSizeVersion1 - 1, false},
      {"shorter than its header", 4, 2, kLedgerHeaderSize - 1, false},
      {"other version", 4, 3, kLedgerSize, false},
      {"too many details", 6, kPendingMaxEntries + 1, kLedgerSize, false},
      {"too many credited", 9, 0xFF, kLedgerSize, false},
      {"an empty credited invoice", kLedgerHeaderSize + kLedgerDetailSize * kPendingMaxEntries, 0, kLedgerSize, false},
      {"too many owed", 10, kOwedReportsMax + 1, kLedgerSize, false},
      {"an empty owed invoice", kLedgerOwedOffset, 0, kLedgerSize, false},
      {"an owed report of no kind", nOwedKind, 0, kLedgerSize, false},
      {"an owed report of an unknown kind", nOwedKind, 7, kLedgerSize, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    std::vector<uint8_t> bad = area;
    bad[c.nAt] = c.nByte;
    CBillingCreditedList read;
    read.Add("STALE");
    CBillingOwedReports readOwed;
    readOwed.Add(BillingReportKind::Check, "STALE");
    EXPECT_EQ(LoadBillingLedger(pendingAgain, read, readOwed, bad.data(), c.nSize), c.bRead);
    EXPECT_EQ(read.Count(), 0u);
    EXPECT_EQ(readOwed.Count(), 0u);
  }
}

TEST_F(KivBillingMgrTest, OfflineABuyFailsAndTheStartUpCheckEndsInErrorWithinASecond) {
  InstallHost(m_TempDir.WriteFile("offline.ini", "[Net]\nPaymentLookupDomain=lookup.vellacor.invalid\n"));
  ASSERT_TRUE(m_pMgr->Init());
  m_pMgr->m_nPaymentMethod = kBillingPaymentPayPal;
  const CBillingItem item = Pack();
  const uint32_t nStart = m_nNow;
  ASSERT_TRUE(m_pMgr->StartPurchase(&item));
  ASSERT_TRUE(Pump([&] { return m_pMgr->m_bPurchaseFinished || m_nNow - nStart >= 1000; }, 1));
  EXPECT_TRUE(m_pMgr->m_bPurchaseFailed);
  EXPECT_TRUE(m_pMgr->m_bOffline);
  EXPECT_LT(m_nNow - nStart, 1000u);

  const uint32_t nCheck = m_nNow;
  ASSERT_TRUE(m_pMgr->StartUndeliveredCheck());
  ASSERT_TRUE(Pump([&] { return m_pMgr->m_bRestoreFinished || m_nNow - nCheck >= 1000; }, 1));
  EXPECT_TRUE(m_pMgr->m_bRestoreError);
  EXPECT_TRUE(m_pMgr->m_bOffline);
  EXPECT_EQ(m_pMgr->m_nUndeliveredCheckMode, 1);
  EXPECT_LT(m_nNow - nCheck, 1000u);
  EXPECT_TRUE(m_aryOpened.empty());
}

TEST_F(KivBillingMgrTest, InitNeedsTheCatalogueAndStartsAreRefusedBeforeIt) {
  COnlineHost host = GetOnlineHost();
  host.pfnStoreItemCount = [] { return size_t{0}; };
  SetOnlineHost(host);
  EXPECT_FALSE(m_pMgr->Init());
  EXPECT_NE(m_TempDir.ReadFile("log.txt").find(
                "CBillingMgr_KivPay::Init() - Store manager needs to be initialized before the Billing manager!\n"),
            std::string::npos);
  m_pMgr->m_nPaymentMethod = kBillingPaymentPayPal;
  const CBillingItem item = Pack();
  EXPECT_FALSE(m_pMgr->StartPurchase(&item));
  EXPECT_FALSE(m_pMgr->StartRestore());
  EXPECT_FALSE(m_pMgr->StartUndeliveredCheck());
}

}  // namespace
