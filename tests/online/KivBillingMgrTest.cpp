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
    host.pfnWriteProfile = [this] {
      // The disk: the payment area with the balance, written together.
      m_aryDisk.assign(kInstallRecordSize + kPendingListSize, 0);
      m_pMgr->SavePaymentArea(m_aryDisk.data(), m_aryDisk.size());
      m_nDiskBalance = m_nBalance;
      m_nDeliveredAtWrite = CountBodies("actioncmd=delivered");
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
  std::vector<uint8_t> m_aryDisk;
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
