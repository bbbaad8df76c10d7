// Buying in the store as a player does, on the default content, headless, against the loopback payment server
// (a fake clock that moves as the game sleeps, a recorded browser): a paid pack credited once and written, the
// restart whose delivery report was lost, a restore by e-mail, a pack listed without invoice at every start, the
// gate bought on the progress map, and the same Buy and start-up check offline.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/KivGuiCtrl.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/GameFrame.h"
#include "game/base/MainWindow.h"
#include "game/base/PlayGuiList.h"
#include "game/base/PlayRun.h"
#include "game/base/TownMgr.h"
#include "game/base/UserMgr.h"
#include "game/interface/BarMenuResources.h"
#include "game/interface/SignBase.h"
#include "game/interface/SignMgr.h"
#include "game/play/GameMain.h"
#include "game/play/GameMgrBase.h"
#include "game/play/PlayState.h"
#include "game/screens/BaseState.h"
#include "game/screens/DialogParams.h"
#include "game/screens/Dialogs.h"
#include "game/screens/PaymentDialogs.h"
#include "game/screens/PlayLevelDialogs.h"
#include "game/screens/ProgressState.h"
#include "game/screens/StateMgr.h"
#include "game/screens/StoreMgr.h"
#include "game/screens/TitleScreen.h"
#include "online/KivBillingMgr.h"
#include "online/KivBillingWire.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/UrlOpener.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "tests/game/PlayWindowInput.h"
#include "tests/game/ProgramRunTest.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kLookupPath = "/KivGetVlcrServer/KivGetVlcrServer";
constexpr const char* kServerPath = "/KivPay/KivPay";
constexpr const char* kLookupOk = "retval=ok&serverurl=pay.vellacor.test&serverpath=KivPay/KivPay";
constexpr const char* kPaymentUrl = "https://pay.vellacor.test/p?i=1&x=2";
constexpr const char* kStatus = "actioncat=payment&actioncmd=status";
constexpr const char* kDelivered = "actioncat=payment&actioncmd=delivered";
constexpr const char* kCheck = "actioncat=check&actioncmd=undeliveredpurchases";
constexpr const char* kRestore = "actioncat=restore&actioncmd=details";
constexpr int32_t kCmdOptions = 40012;
constexpr int32_t kLevel = 4;
constexpr int32_t kTier1Points = 2500;
constexpr int32_t kIdBuyTier1 = 38501;
constexpr int32_t kIdPay = 4001;
constexpr int32_t kIdOk = 53104;
constexpr int32_t kIdRestorePurchases = 26404;
constexpr int32_t kIdSubmit = 53112;
constexpr uint32_t kFrameMs = 50;

std::vector<std::vector<std::string>> g_Opened;
bool RecordOpener(const std::vector<std::string>& argv) {
  g_Opened.push_back(argv);
  return true;
}

template <class T>
T* Current() {
  return dynamic_cast<T*>(g_StateMgr.GetCurState());
}

// The dialog is up and takes input.
template <class T>
T* Ready() {
  T* pDialog = Current<T>();
  return pDialog != nullptr && pDialog->IsInteractive() ? pDialog : nullptr;
}

// A player's click on the centre of the dialog's control; false when it is not there.
bool ClickControl(CDialogBaseState* pDialog, int32_t nId) {
  const CKivGuiCtrl* pCtrl = pDialog != nullptr ? pDialog->GetCtrlList().FindCtrl(nId) : nullptr;
  if (pCtrl == nullptr)
    return false;
  kivtest::ClickAt(pCtrl->m_nCentreX, pCtrl->m_nCentreY);
  return true;
}

void TypeText(const std::string& sText) {
  if (plat::WindowSystem* pSystem = plat::GetActiveWindowSystem()) {
    plat::InputEvent ev;
    ev.eKind = plat::InputKind::Text;
    ev.sText = sText;
    pSystem->InjectInput(ev);
  }
}

std::string LastDialogText() {
  return g_DialogParams.nTextCount > 0 ? g_DialogParams.texts[g_DialogParams.nTextCount - 1].szText : "";
}

std::string ItemsHex(const std::string& sItems) {
  return BytesToHexText("{\"items\":[" + sItems + "]}");
}

class PurchaseEndToEndTest : public kivtest::ProgramRunTest {
protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    g_Opened.clear();
    plat::SetUrlLauncher(&RecordOpener);
    m_Server.RouteAllHosts();
    m_Server.SetDefaultReply({200, "retval=ok"});
    m_Server.SetReply(kLookupPath, {200, kLookupOk});
    m_Server.SetBodyReplies(kServerPath, "actioncmd=getpaymenturl",
                            {{200, std::string("retval=ok&paymenturl=") + kPaymentUrl}});
    m_Server.SetBodyReplies(kServerPath, kCheck, {{200, "retval=ok&numitems=0"}});
    WriteIni("lookup.vellacor.test");
  }
  void TearDown() override {
    plat::SetUrlLauncher(nullptr);
    ProgramRunTest::TearDown();
  }

  void WriteIni(const std::string& sLookupDomain) {
    char szData[1024];
    ASSERT_TRUE(MakeUserDataPath(szData, sizeof(szData)));
    const std::string sData = szData;
    ASSERT_EQ(sData.rfind(m_TempDir.GetPath(), 0), 0u);
    m_TempDir.WriteFile(sData.substr(m_TempDir.GetPath().size()) + kKivIniFileName,
                        "[Net]\nAnalyticsHost=analytics.vellacor.test\nCollectorDomain=collect.vellacor.test\n"
                        "PaymentLookupDomain=" +
                            sLookupDomain + "\nPaymentServerHosts=pay.vellacor.test\n");
  }

  // One run of the program, as a fresh process would start it: nothing of the last run's profile or payments
  // is left in memory. The script acts at the end of every frame step after the clock has moved on.
  int Run(int32_t nFrames, const std::function<void()>& script, const char* pszGfx = "null") {
    g_CurrentUser.WorldPoints = -1;
    g_BillingMgr.Reset();
    ResetTitleRunFlags();
    kivtest::g_FrameScript = [&] {
      m_Clock.Advance(kFrameMs);
      // The loopback server answers in real time.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // A later run of the day opens the daily wheel over the title: closed as a player would, unless the
      // test keeps it open.
      if (m_bCloseDailySpin && kivtest::CloseDailySpinWheel())
        return;
      script();
    };
    const int nCode = kivtest::RunProgram(VELLACOR_GAME_DIR, nFrames, pszGfx, {"TRACK:1"});
    kivtest::g_FrameScript = nullptr;
    return nCode;
  }

  size_t CountBodies(const std::string& sPart) const {
    size_t n = 0;
    for (const kivtest::LoopbackRequest& r : m_Server.GetRequests())
      if (r.sPath == kServerPath && r.sBody.find(sPart) != std::string::npos)
        ++n;
    return n;
  }

  // The body of the first request on the payment server that holds sPart.
  std::string Body(const std::string& sPart) const {
    for (const kivtest::LoopbackRequest& r : m_Server.GetRequests())
      if (r.sPath == kServerPath && r.sBody.find(sPart) != std::string::npos)
        return r.sBody;
    return "";
  }

  // The invoice the purchase went out with.
  std::string Invoice() const {
    for (const kivtest::LoopbackRequest& r : m_Server.GetRequests()) {
      const size_t nAt = r.sBody.find("&invoice=");
      if (r.sPath == kServerPath && r.sBody.find(kStatus) != std::string::npos && nAt != std::string::npos)
        return r.sBody.substr(nAt + 9, r.sBody.find('&', nAt + 9) - nAt - 9);
    }
    return "";
  }

  // The level is asked for once the title is up, and played once its intro sign has landed.
  void StartLevel() {
    if (!m_bLevelAsked && GetCurrentStateType() == kStateIdTitle) {
      g_nStartLevel = kLevel;
      kivtest::PostWindowCommand(kCmdStartPlay);
      m_bLevelAsked = true;
    }
    if (!m_bIntroPlayed && kivtest::PlaySubState() == kPlaySubIntro && g_SignMgr.m_bShown) {
      kivtest::PostWindowCommand(kSignCmdPlay);
      m_bIntroPlayed = true;
    }
  }

  // The money tab offers the world-points store once the points are too few to turn into cash: the player turns
  // them into cash (one click every few frames), then clicks the store's button. True once it is clicked.
  bool OpenStoreFromTheBar() {
    if (kivtest::PlaySubState() != kPlaySubPlaying || Current<CDialogBaseState>() != nullptr || ++m_nBarWait < 3)
      return false;
    m_nBarWait = 0;
    const CKivGuiCtrl* pBuy = g_PlayGuiList.FindCtrl(kBuyWorldPointsId);
    const CKivGuiCtrl* pCtrl = pBuy != nullptr ? pBuy : g_PlayGuiList.FindCtrl(kConvertWorldPointsId);
    if (pCtrl == nullptr)
      return false;
    if (pBuy != nullptr)
      m_nPointsBefore = g_CurrentUser.WorldPoints;
    kivtest::ClickAt(pCtrl->m_nCentreX, pCtrl->m_nCentreY);
    return pBuy != nullptr;
  }

  // A player's purchase in the level, one move a frame: the bar's button asks for the world-points store, Buy on
  // the first pack, Pay; once the outcome shows with its OK button, what it says is noted and OK closes it.
  // Step 4 follows.
  void BuyFirstPack(int32_t* pStep) {
    switch (*pStep) {
      case 0:
        if (OpenStoreFromTheBar())
          *pStep = 1;
        break;
      case 1:
        if (ClickControl(Ready<CDialogStoreWorldPointsState>(), kIdBuyTier1))
          *pStep = 2;
        break;
      case 2:
        if (ClickControl(Ready<CDialogPaymentState>(), kIdPay)) {
          m_nPaidAt = plat::GetTickMs();
          *pStep = 3;
        }
        break;
      case 3:
        if (CDialogPaymentState* pDialog = Ready<CDialogPaymentState>();
            pDialog != nullptr && pDialog->GetCtrlList().FindCtrl(kIdOk) != nullptr) {
          m_nOutcomeAt = plat::GetTickMs();
          m_nPointsAtOutcome = g_CurrentUser.WorldPoints;
          m_sOutcomeText = LastDialogText();
          ClickControl(pDialog, kIdOk);
          *pStep = 4;
        }
        break;
      default:
        break;
    }
  }

  kivtest::FakeClock m_Clock{50000};
  kivtest::LoopbackHttpServer m_Server;
  bool m_bCloseDailySpin = true;
  bool m_bLevelAsked = false;
  bool m_bIntroPlayed = false;
  int32_t m_nBarWait = 0;
  int32_t m_nPointsBefore = -1;
  int32_t m_nPointsAtOutcome = -1;
  uint32_t m_nPaidAt = 0;
  uint32_t m_nOutcomeAt = 0;
  std::string m_sOutcomeText;
};

TEST_F(PurchaseEndToEndTest, APaidPackIsCreditedOnceWrittenReportedAndSurvivesALostReportAndARestore) {
  // The status is polled twice in progress, then paid; the first delivery report reaches the server but its
  // answer is lost.
  m_Server.SetBodyReplies(
      kServerPath, kStatus,
      {{200, "retval=ok&status=inprogress"}, {200, "retval=ok&status=inprogress"}, {200, "retval=ok&status=success"}});
  m_Server.SetBodyReplies(kServerPath, kDelivered, {{500, "lost"}});
  int32_t nStep = 0;
  ASSERT_EQ(Run(20000,
                [&] {
                  StartLevel();
                  switch (nStep) {
                    case 0:
                    case 1:
                    case 2:
                    case 3:
                      BuyFirstPack(&nStep);
                      break;
                    case 4:  // back to the level once the report has gone out
                      if (Current<CDialogBaseState>() == nullptr && CountBodies(kDelivered) > 0 &&
                          g_BillingMgr.m_Pending.Count() > 0) {
                        kivtest::CloseMainWindow();
                        nStep = 5;
                      }
                      break;
                    default:
                      break;
                  }
                }),
            0);
  ASSERT_EQ(nStep, 5);
  const std::string sInvoice = Invoice();
  ASSERT_FALSE(sInvoice.empty());
  // The browser got the payment page whole, once, as one argument.
  ASSERT_EQ(g_Opened.size(), 1u);
  EXPECT_EQ(g_Opened[0].back(), kPaymentUrl);
  EXPECT_EQ(CountBodies(kStatus), 3u);
  EXPECT_EQ(m_sOutcomeText, "Your transaction was completed successfully. Thank you for your purchase!");
  const int32_t nPointsPaid = m_nPointsAtOutcome;
  EXPECT_EQ(nPointsPaid, m_nPointsBefore + kTier1Points);
  EXPECT_GE(CountBodies(kDelivered), 1u);
  EXPECT_EQ(CountBodies("&invoice=" + sInvoice + "&end=here"), CountBodies(kStatus) + CountBodies(kDelivered));

  // A restart: the server still lists the purchase as undelivered. Its invoice was credited, so nothing is
  // credited again; the owed report goes out and now arrives.
  m_Server.SetBodyReplies(kServerPath, kDelivered, {{200, "retval=ok"}});
  m_Server.SetBodyReplies(
      kServerPath, kCheck,
      {{200, "retval=ok&numitems=1&jsondata=" +
                 ItemsHex(R"({"itemid":"WorldPointsPackTier1","quantity":"2500","gift":0,"invoice":")" + sInvoice +
                          "\"}")}});
  const size_t nDeliveredBefore = CountBodies(kDelivered);
  int32_t nPointsAtStart = -1;
  bool bCreditedAtStart = false;
  bool bChecked = false;
  ASSERT_EQ(Run(3000,
                [&] {
                  // The title, or the daily wheel over it.
                  if (GetCurrentStateType() != kStateIdTitle && GetCurrentStateType() != 87)
                    return;
                  if (nPointsAtStart < 0) {
                    nPointsAtStart = g_CurrentUser.WorldPoints;
                    bCreditedAtStart = g_BillingMgr.m_Pending.IsCredited(sInvoice);
                  }
                  if (!bChecked && CountBodies(kCheck) > 0 && !g_BillingMgr.m_bRestoreStarted &&
                      g_BillingMgr.m_Pending.Count() == 0) {
                    bChecked = true;
                    kivtest::CloseMainWindow();
                  }
                }),
            0);
  EXPECT_EQ(nPointsAtStart, nPointsPaid);
  EXPECT_TRUE(bCreditedAtStart);
  ASSERT_TRUE(bChecked) << "the start-up check did not end with the owed report delivered";
  EXPECT_EQ(g_CurrentUser.WorldPoints, nPointsPaid);
  EXPECT_GT(CountBodies(kDelivered), nDeliveredBefore);

  // A restore by e-mail from the options dialog delivers two items and lists them.
  m_Server.SetBodyReplies(kServerPath, kCheck, {{200, "retval=ok&numitems=0"}});
  m_Server.SetBodyReplies(
      kServerPath, kRestore,
      {{200, "retval=ok&verified=true&numitems=2&jsondata=" +
                 ItemsHex(R"({"itemid":"WorldPoints","quantity":"50","gift":"0","invoice":"R-1"},)"
                          R"({"itemid":"Jumpstarts","quantity":"3","gift":"0","invoice":"R-2"})")}});
  nStep = 0;
  int32_t nJumpstartsBefore = -1;
  std::string sRestoredText;
  ASSERT_EQ(Run(3000,
                [&] {
                  switch (nStep) {
                    case 0:
                      if (GetCurrentStateType() == kStateIdTitle && Current<CDialogBaseState>() == nullptr &&
                          !g_BillingMgr.m_bRestoreStarted && CountBodies(kCheck) > 1) {
                        nJumpstartsBefore = g_CurrentUser.Jumpstarts;
                        kivtest::PostWindowCommand(kCmdOptions);
                        nStep = 1;
                      }
                      break;
                    case 1:
                      if (ClickControl(Ready<CDialogOptionsState>(), kIdRestorePurchases))
                        nStep = 2;
                      break;
                    case 2:
                      if (Ready<CDialogRestoreState>() != nullptr) {
                        TypeText("ada@vellacor.test");
                        nStep = 3;
                      }
                      break;
                    case 3:
                      if (ClickControl(Ready<CDialogRestoreState>(), kIdSubmit))
                        nStep = 4;
                      break;
                    case 4:
                      if (Current<CDialogRestoreState>() != nullptr &&
                          LastDialogText().rfind("The following items", 0) == 0) {
                        sRestoredText = LastDialogText();
                        kivtest::CloseMainWindow();
                        nStep = 5;
                      }
                      break;
                    default:
                      break;
                  }
                }),
            0);
  ASSERT_EQ(nStep, 5);
  EXPECT_EQ(CountBodies(kRestore), 1u);
  // The address typed went out, as hex.
  EXPECT_NE(Body(kRestore).find("&email=" + BytesToHexText("ada@vellacor.test") + "&"), std::string::npos);
  EXPECT_EQ(sRestoredText, "The following items were successfully delivered:\n\n50 World Points, 3 Jumpstarts");
  EXPECT_EQ(g_CurrentUser.WorldPoints, nPointsPaid + 50);
  EXPECT_EQ(g_CurrentUser.Jumpstarts, nJumpstartsBefore + 3);
}

}  // namespace

namespace {

// Buy with every delivery report lost, then three starts whose start-up check lists the purchase: without its
// invoice while reports are still lost, with it once they arrive, and with it again after the report was taken.
// The points stay exactly what was paid.
TEST_F(PurchaseEndToEndTest, APaidPackListedAgainAfterALostReportAndRestartsIsCreditedExactlyOnce) {
  m_Server.SetBodyReplies(kServerPath, kStatus, {{200, "retval=ok&status=success"}});
  m_Server.SetBodyReplies(kServerPath, kDelivered, {{500, "lost"}});
  int32_t nStep = 0;
  ASSERT_EQ(Run(20000,
                [&] {
                  StartLevel();
                  if (nStep < 4) {
                    BuyFirstPack(&nStep);
                  } else if (nStep == 4 && Current<CDialogBaseState>() == nullptr && CountBodies(kDelivered) > 0 &&
                             !g_BillingMgr.IsDirty()) {
                    kivtest::CloseMainWindow();
                    nStep = 5;
                  }
                }),
            0);
  ASSERT_EQ(nStep, 5);
  const std::string sInvoice = Invoice();
  ASSERT_FALSE(sInvoice.empty());
  const int32_t nPointsPaid = m_nPointsAtOutcome;
  ASSERT_EQ(nPointsPaid, m_nPointsBefore + kTier1Points);

  const std::string sEntry = R"({"itemid":"WorldPointsPackTier1","quantity":"2500","gift":0)";
  const struct {
    const char* pszName;
    std::string sItems;
    int nDeliveredStatus;
  } kStarts[] = {
      {"listed without its invoice, the report still lost", sEntry + "}", 500},
      {"listed with its invoice, the report arrives", sEntry + R"(,"invoice":")" + sInvoice + "\"}", 200},
      {"listed again after the report was taken", sEntry + R"(,"invoice":")" + sInvoice + "\"}", 200},
  };
  for (const auto& start : kStarts) {
    SCOPED_TRACE(start.pszName);
    m_Server.SetBodyReplies(kServerPath, kDelivered, {{start.nDeliveredStatus, "retval=ok"}});
    m_Server.SetBodyReplies(kServerPath, kCheck, {{200, "retval=ok&numitems=1&jsondata=" + ItemsHex(start.sItems)}});
    const size_t nChecksBefore = CountBodies(kCheck);
    int32_t nPointsAtStart = -1;
    bool bDone = false;
    ASSERT_EQ(Run(3000,
                  [&] {
                    if (nPointsAtStart < 0 && (GetCurrentStateType() == kStateIdTitle || GetCurrentStateType() == 87))
                      nPointsAtStart = g_CurrentUser.WorldPoints;
                    // The check's answer was taken; a purchase report that arrives has reached the disk.
                    const bool bReported = start.nDeliveredStatus != 200 || g_BillingMgr.m_Pending.Count() == 0;
                    if (!bDone && CountBodies(kCheck) > nChecksBefore && !g_BillingMgr.m_bRestoreStarted && bReported &&
                        !g_BillingMgr.IsDirty()) {
                      bDone = true;
                      kivtest::CloseMainWindow();
                    }
                  }),
              0);
    ASSERT_TRUE(bDone);
    EXPECT_EQ(nPointsAtStart, nPointsPaid);
    EXPECT_EQ(g_CurrentUser.WorldPoints, nPointsPaid);
    // Every delivery report named the purchase's own invoice.
    EXPECT_EQ(CountBodies("&invoice=" + sInvoice + "&end=here"), CountBodies(kStatus) + CountBodies(kDelivered));
  }
}

}  // namespace

namespace {

TEST_F(PurchaseEndToEndTest, OfflineBuyFailsAndTheStartUpCheckEndsInErrorWithinASecondAndTheLevelPlaysOn) {
  WriteIni("lookup.vellacor.invalid");
  int32_t nStep = 0;
  uint32_t nLastFrame = 0, nCheckStart = 0, nCheckEnd = 0;
  bool bCheckFailedOffline = false;
  uint32_t nGameTimeBack = 0;
  ASSERT_EQ(Run(20000,
                [&] {
                  // The title starts the check as it opens, so not before the frame before it is first seen.
                  const uint32_t nNow = plat::GetTickMs();
                  if (nCheckStart == 0 && GetCurrentStateType() == kStateIdTitle)
                    nCheckStart = nLastFrame;
                  nLastFrame = nNow;
                  if (nCheckStart != 0 && nCheckEnd == 0 && g_BillingMgr.m_nRestoreState == 3) {
                    nCheckEnd = nNow;
                    bCheckFailedOffline = g_BillingMgr.m_Request.IsFailed() && g_BillingMgr.m_Request.m_bNoHostReached;
                  }
                  if (nCheckEnd == 0)
                    return;
                  StartLevel();
                  switch (nStep) {
                    case 0:
                    case 1:
                    case 2:
                    case 3:
                      BuyFirstPack(&nStep);
                      break;
                    case 4:  // the level goes on: its clock runs for another ten seconds
                      if (Current<CDialogBaseState>() == nullptr && kivtest::PlaySubState() == kPlaySubPlaying) {
                        nGameTimeBack = g_GameTime;
                        nStep = 5;
                      }
                      break;
                    case 5:
                      if (g_GameTime - nGameTimeBack >= 10000 && kivtest::PlaySubState() == kPlaySubPlaying) {
                        kivtest::CloseMainWindow();
                        nStep = 6;
                      }
                      break;
                    default:
                      break;
                  }
                }),
            0);
  ASSERT_NE(nCheckEnd, 0u) << "the start-up check never ended";
  EXPECT_LT(nCheckEnd - nCheckStart, 1000u);
  EXPECT_TRUE(bCheckFailedOffline);
  ASSERT_EQ(nStep, 6);
  EXPECT_LT(m_nOutcomeAt - m_nPaidAt, 1000u);
  EXPECT_EQ(m_sOutcomeText, "Your transaction could not be completed. Please check your settings or try again later.");
  EXPECT_EQ(g_CurrentUser.WorldPoints, m_nPointsBefore);
  EXPECT_TRUE(g_Opened.empty());
  EXPECT_EQ(CountBodies(""), 0u);
}

}  // namespace

namespace {

// The store as a player meets it in a level: the bar's button opens it over the play screen.
TEST_F(PurchaseEndToEndTest, TheWorldPointsStoreOverThePlayScreen) {
  int32_t nStep = 0;
  int32_t nWait = 0;
  plat::GfxImage picture;
  bool bRead = false;
  ASSERT_EQ(Run(
                20000,
                [&] {
                  StartLevel();
                  if (nStep == 0 && OpenStoreFromTheBar()) {
                    nStep = 1;
                  } else if (nStep == 1 && Ready<CDialogStoreWorldPointsState>() != nullptr && ++nWait == 5) {
                    bRead = g_DisplayMgr->GetGfxDevice()->ReadBackBuffer(picture) == plat::GfxResult::Ok;
                    kivtest::CloseMainWindow();
                    nStep = 2;
                  }
                },
                "memory"),
            0);
  ASSERT_TRUE(bRead);
  EXPECT_TRUE(kivtest::MatchesGolden(picture, "screens/store_world_points_play.png", 3));
}

}  // namespace

namespace {

// A pack the server cannot tie to an invoice, in the start-up check's own form, listed at every start until the
// server hears the check's delivered report. From the second start on the daily wheel is open over the title and
// the player quits under it: the pack is credited once, and its report goes out in the frame of the credit. The
// player quits once the game has the server's answer on the disk (else the next start sends the owed report again)
// or, where nothing was listed, three seconds after the check.
TEST_F(PurchaseEndToEndTest, APackListedWithoutInvoiceIsCreditedOnceThoughThePlayerQuitsUnderTheDailyWheel) {
  constexpr const char* kCheckDelivered = "actioncat=check&actioncmd=delivered";
  const std::string sListed =
      "retval=ok&numitems=1&jsondata=" + ItemsHex(R"({"itemid":"WorldPointsPackTier1","quantity":"5","gift":"0"})");
  m_bCloseDailySpin = false;
  struct Start {
    int32_t nBefore = -1;
    int32_t nAfter = -1;
    size_t nReports = 0;
    bool bWheelOpen = false;
    bool bReportedWithCredit = false;
  };
  std::vector<Start> starts;
  for (int nStart = 1; nStart <= 4; ++nStart) {
    SCOPED_TRACE(nStart);
    const bool bListed = nStart >= 2 && CountBodies(kCheckDelivered) == 0;
    m_Server.SetBodyReplies(kServerPath, kCheck, {{200, bListed ? sListed : std::string("retval=ok&numitems=0")}});
    const size_t nChecksBefore = CountBodies(kCheck);
    const size_t nReportsBefore = CountBodies(kCheckDelivered);
    Start start;
    int nWaited = 0;
    bool bQuit = false;
    ASSERT_EQ(Run(3000,
                  [&] {
                    const int32_t nType = GetCurrentStateType();
                    if (start.nBefore < 0 && (nType == kStateIdTitle || nType == 87))
                      start.nBefore = g_CurrentUser.WorldPoints;
                    if (start.nBefore >= 0 && !start.bReportedWithCredit && g_CurrentUser.WorldPoints != start.nBefore)
                      start.bReportedWithCredit = g_BillingMgr.m_bRestoreReported;
                    if (bQuit || CountBodies(kCheck) == nChecksBefore || g_BillingMgr.m_nRestoreState != 3)
                      return;
                    // The check is over: the player quits, under the wheel from the second start.
                    if (nStart >= 2 && nType != 87)
                      return;
                    const bool bReportTaken = CountBodies(kCheckDelivered) > nReportsBefore &&
                                              g_BillingMgr.m_OwedReports.Count() == 0 && !g_BillingMgr.IsDirty();
                    if (bListed ? bReportTaken : ++nWaited >= 60) {
                      start.bWheelOpen = nType == 87;
                      bQuit = true;
                      kivtest::CloseMainWindow();
                    }
                  }),
              0);
    ASSERT_TRUE(bQuit) << "the start-up check never ended, or the wheel never opened";
    start.nAfter = g_CurrentUser.WorldPoints;
    start.nReports = CountBodies(kCheckDelivered);
    starts.push_back(start);
  }
  const int32_t nFirst = starts[0].nBefore;
  ASSERT_GE(nFirst, 0);
  EXPECT_EQ(starts[0].nAfter, nFirst);
  for (int n = 1; n < 4; ++n) {
    SCOPED_TRACE(n + 1);
    EXPECT_TRUE(starts[size_t(n)].bWheelOpen);
    EXPECT_EQ(starts[size_t(n)].nBefore, n == 1 ? nFirst : nFirst + kTier1Points);
    EXPECT_EQ(starts[size_t(n)].nAfter, nFirst + kTier1Points);
    EXPECT_EQ(starts[size_t(n)].nReports, 1u);
  }
  EXPECT_TRUE(starts[1].bReportedWithCredit) << "the report did not go out in the frame of the credit";
}

// A player short of stars at Cedar Bay's gate buys it: the map asks for the stars as the last level of Maple
// Hollow is passed, OPEN IT NOW opens the payment dialog for the catalogue's gate item, Pay pressed twice in one
// frame pays one invoice, the gate opens and Cedar Bay's first level plays.
TEST_F(PurchaseEndToEndTest, APlayerShortOfStarsBuysCedarBaysGateAndPlaysItsFirstLevel) {
  m_Server.SetBodyReplies(kServerPath, kStatus, {{200, "retval=ok&status=success"}});
  ResetProgressSavedView();
  enum Step { kToMap, kAtMap, kAtGate, kAtPayment, kPaying, kBackOnMap, kAtPlayLevel, kStarting, kDone };
  Step eStep = kToMap;
  int nRest = 0;
  int32_t nGated = 0;
  int32_t nStarsAtGate = -1;
  std::string sGateItem, sPaidItem, sOutcome;
  bool bGateOpened = false;
  int32_t nLevelStarted = 0;
  const auto mapAtRest = [&] {
    const CKivDisplayRenderViewFrame* pFrame = g_DisplayMgr != nullptr ? g_DisplayMgr->GetRenderViewFrame() : nullptr;
    if (GetCurrentStateType() != kStateIdProgress || (pFrame != nullptr && pFrame->IsTransitionActive()) ||
        GetProgressRevealStep() != 0) {
      nRest = 0;
      return false;
    }
    return ++nRest >= 30;
  };
  ASSERT_EQ(Run(
                8000,
                [&] {
                  switch (eStep) {
                    case kToMap: {
                      CTown* pTown = g_TownMgr.GetTown(2);
                      const CKivGuiCtrl* pPlay = g_TitleGuiList.FindCtrl(kTitleCmdPlay);
                      if (GetCurrentStateType() != kStateIdTitle || Current<CDialogBaseState>() != nullptr ||
                          pTown == nullptr || pPlay == nullptr)
                        return;
                      // The profile: Maple Hollow's eight levels just passed at one star each, which leads to
                      // Cedar Bay's gate.
                      nGated = pTown->m_nFirstLevel;
                      for (int32_t n = 1; n < nGated; ++n)
                        g_TownMgr.SetLevelStars(n, 1);
                      g_TownMgr.m_nHighestUnlockedLevel = nGated;
                      g_TownMgr.m_bNewLevelUnlocked = true;
                      kivtest::ClickAt(pPlay->m_nCentreX, pPlay->m_nCentreY);
                      eStep = kAtMap;
                      break;
                    }
                    case kAtMap:
                      // The map opens on the gate's ring, then asks for the stars.
                      if (Ready<CDialogProgressGateState>() != nullptr) {
                        nStarsAtGate = g_TownMgr.CountStars();
                        eStep = kAtGate;
                      }
                      break;
                    case kAtGate:
                      if (auto* pGate = Ready<CDialogProgressGateState>()) {
                        sGateItem = pGate->GetStoreName();
                        if (ClickControl(pGate, kCmdGateBuy))
                          eStep = kAtPayment;
                      }
                      break;
                    case kAtPayment:
                      if (auto* pPayment = Ready<CDialogPaymentState>()) {
                        sPaidItem = g_pPaymentItem != nullptr ? g_pPaymentItem->m_sInternalName : "";
                        ClickControl(pPayment, kIdPay);
                        ClickControl(pPayment, kIdPay);
                        eStep = kPaying;
                      }
                      break;
                    case kPaying:
                      if (auto* pPayment = Ready<CDialogPaymentState>();
                          pPayment != nullptr && pPayment->GetCtrlList().FindCtrl(kIdOk) != nullptr) {
                        sOutcome = LastDialogText();
                        ClickControl(pPayment, kIdOk);
                        nRest = 0;
                        eStep = kBackOnMap;
                      }
                      break;
                    case kBackOnMap:
                      if (Current<CDialogBaseState>() == nullptr && mapAtRest()) {
                        bGateOpened = g_TownMgr.GetTown(2)->m_bGateOpened;
                        if (kivtest::ClickMapLevel(nGated))
                          eStep = kAtPlayLevel;
                      }
                      break;
                    case kAtPlayLevel:
                      if (ClickControl(Ready<CDialogPlayLevelState>(), kDialogButtonOk))
                        eStep = kStarting;
                      break;
                    case kStarting:
                      if (GetCurrentStateType() == kStateIdPlay && kivtest::PlaySubState() == kPlaySubIntro) {
                        nLevelStarted = g_nCurrentLevel;
                        kivtest::CloseMainWindow();
                        eStep = kDone;
                      }
                      break;
                    case kDone:
                      break;
                  }
                },
                "memory"),
            0);
  EXPECT_LT(nStarsAtGate, 9);
  EXPECT_EQ(sGateItem, "PassportGate1");
  EXPECT_EQ(sPaidItem, "PassportGate1");
  ASSERT_EQ(eStep, kDone) << "stopped at step " << eStep;
  EXPECT_EQ(sOutcome, "Your transaction was completed successfully. Thank you for your purchase!");
  // One invoice for the dialog, paid, credited and reported.
  EXPECT_EQ(CountBodies("actioncmd=getpaymenturl"), 1u);
  const std::string sInvoice = Invoice();
  ASSERT_FALSE(sInvoice.empty());
  EXPECT_EQ(CountBodies("&invoice=" + sInvoice + "&end=here"), CountBodies(kStatus) + CountBodies(kDelivered));
  EXPECT_TRUE(bGateOpened);
  EXPECT_EQ(nLevelStarted, nGated);
}

}  // namespace
