// The message dialogs, the about box, web links, the game's text drawing and the e-mail capture post: the
// dialogs as the generic dialog records them, links as the opener receives them, the capture as the loopback
// server receives it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Src/core/KivStringFormatter.h"
#include "Src/core/KivTextUtil.h"
#include "Src/graphics/KivText.h"
#include "Src/runtime/Image.h"
#include "game/base/GameSettings.h"
#include "game/screens/GameText.h"
#include "game/screens/MessageDialogs.h"
#include "game/screens/StateMgr.h"
#include "game/screens/WebLinks.h"
#include "online/KivServerPostEncoding.h"
#include "online/OnlineHost.h"
#include "online/UpdateMgr.h"
#include "platform/os/UrlOpener.h"
#include "tests/game/management/GameTestFixture.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/LoopbackHttpServer.h"

namespace kivtest {
namespace {

// What the open generic dialog was asked to show: the header (image set or text), the body, the result
// command and parameter, the buttons and the darkening.
struct Shown {
  // Set to the image set name when the header is an image, otherwise to the header text.
  std::string sHeader;
  bool bHeaderIsImage = false;
  int32_t nHeaderFrame = 0;
  std::string sBody;
  int32_t nResultCommand = 0;
  int32_t nResultParam = 0;
  // The button commands in the order the dialog holds them.
  std::vector<int32_t> buttons;
  bool bDarken = false;
  // The defaulted comparison covers every field, including the order of the buttons.
  bool operator==(const Shown&) const = default;
};

// The update manager counts n archives of earlier updates in a data folder of their own.
void CountLocalUpdatesOf(int32_t n) {
  // The folder is made once per process with mkdtemp and reused by every call; if mkdtemp fails,
  // it falls back to /tmp/.
  static const std::string s_sFolder = [] {
    char szTemplate[] = "/tmp/vellacor-updates-XXXXXX";
    const char* pszDir = mkdtemp(szTemplate);
    return std::string(pszDir != nullptr ? pszDir : "/tmp") + "/";
  }();
  // Only files 1 to 3 are managed: numbers up to n are created with their digest file, and the
  // rest are removed, so a call with a smaller n undoes a larger one.
  for (int32_t i = 1; i <= 3; ++i) {
    const std::string sFile = s_sFolder + "Vellacor_Update" + std::to_string(i) + ".rez";
    if (i <= n) {
      if (FILE* f = std::fopen(sFile.c_str(), "wb"))
        std::fclose(f);
      // With the digest of its (empty) bytes kept beside it, as the update manager writes it.
      if (FILE* f = std::fopen((sFile + ".sha256").c_str(), "wb")) {
        std::fputs("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\n", f);
        std::fclose(f);
      }
    } else {
      std::remove(sFile.c_str());
    }
  }
  // The online host is pointed at this folder, and its exe folder is cleared, before the update
  // manager recounts.
  COnlineHost host = GetOnlineHost();
  host.sDataFolder = s_sFolder;
  host.sExeFolder.clear();
  SetOnlineHost(host);
  g_UpdateMgr.CountLocalArchives();
}

class MessageDialogsTest : public ScreensTest {
protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // Both globals are saved here and restored in TearDown; the dialogs under test read from the
    // string table and formatter set below.
    m_pOldTextInfo = g_pTextInfo;
    m_pOldLocalizer = g_pLocalizer;
    g_pTextInfo = &g_StringTableInfo;
    g_pLocalizer = &g_StringFormatter;
    // This version text appears in the expected about body.
    std::snprintf(g_sVersion, sizeof(g_sVersion), "v1.4");
    CountLocalUpdatesOf(0);
    s_Launches.clear();
    s_bLaunchWorks = true;
    // RecordLaunch replaces the real opener: it stores each argument list and returns
    // s_bLaunchWorks, and TearDown removes it again.
    plat::SetUrlLauncher(&RecordLaunch);
    // The dialogs open over the title.
    ASSERT_TRUE(g_StateMgr.SwitchState(kStateIdTitle, 0, 0, 0));
  }
  void TearDown() override {
    plat::SetUrlLauncher(nullptr);
    CountLocalUpdatesOf(0);
    g_pTextInfo = m_pOldTextInfo;
    g_pLocalizer = m_pOldLocalizer;
    ScreensTest::TearDown();
  }

  // A plain static function, since SetUrlLauncher takes a function pointer; that is why the state
  // it touches is static too.
  static bool RecordLaunch(const std::vector<std::string>& argv) {
    s_Launches.push_back(argv);
    return s_bLaunchWorks;
  }

  // When the dialog holds one image, that image is the header; otherwise, with more than one text,
  // the first text is the header. The body is always the last text, so a text message with two
  // texts gives header "Items Delivered" and body "Three items arrived.".
  static Shown ShownDialog() {
    const DialogParams& p = g_DialogParams;
    Shown shown;
    shown.bHeaderIsImage = p.nImageCount == 1;
    shown.sHeader = shown.bHeaderIsImage ? p.images[0].szImageSet : (p.nTextCount > 1 ? p.texts[0].szText : "");
    shown.nHeaderFrame = shown.bHeaderIsImage ? p.images[0].nFrame : 0;
    shown.sBody = p.nTextCount > 0 ? p.texts[p.nTextCount - 1].szText : "";
    shown.nResultCommand = p.nResultCommand;
    shown.nResultParam = p.nResultParam;
    for (int32_t i = 0; i < p.nButtonCount; ++i)
      shown.buttons.push_back(p.buttons[i].nCommand);
    shown.bDarken = p.bDarken != 0;
    return shown;
  }
  // The generic dialog is recognised by its kind number, 55.
  static bool IsGenericDialogOpen() { return g_StateMgr.GetCurStateKind() == 55; }

  // Static inline members, so RecordLaunch can reach them without an object.
  static inline std::vector<std::vector<std::string>> s_Launches;
  static inline bool s_bLaunchWorks = true;
  CKivInfo* m_pOldTextInfo = nullptr;
  KivStringFormatter* m_pOldLocalizer = nullptr;
};

// Lets gtest print a readable Shown when an EXPECT_EQ on two of them fails.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
  os << (s.bHeaderIsImage ? "image " : "text ") << s.sHeader << "/" << s.nHeaderFrame << " body \"" << s.sBody
     << "\" result " << s.nResultCommand << "/" << s.nResultParam << " buttons";
  for (int32_t n : s.buttons)
    os << " " << n;
  return os << (s.bDarken ? " dark" : " clear");
}

TEST_F(MessageDialogsTest, EachShortcutOpensTheGenericDialogAsAsked) {
  // The about string holds only the name, {$Version} and a last line; the expected bodies show the
  // dialog replacing {$Version} with g_sVersion and adding a build line after it.
  GameTest::AddStrings("[string]\nID=MSG_ABOUT\nval=Vellacor\\n{$Version}\\nEnjoy.\n");
  const char* const kLogo = "GAME_DIALOGS_HEADERS_LOGO";
  struct Case {
    const char* pszWhat;
    std::function<bool()> fnShow;
    Shown expected;
  };
  // KIS_NOT_A_KEY has no string entry, and the dialog shows it as given; the logo cases take the
  // darkening flag and result parameter straight from their arguments.
  const Case kCases[] = {
      {"logo message",
       [] { return ShowLogoMessageDialog(false, 53011, "Your town was saved."); },
       {kLogo, true, 1, "Your town was saved.", 53000, 53011, {53104}, false}},
      {"logo message, darkened",
       [] { return ShowLogoMessageDialog(true, 7, "KIS_NOT_A_KEY"); },
       {kLogo, true, 1, "KIS_NOT_A_KEY", 53000, 7, {53104}, true}},
      {"text message",
       [] { return ShowTextMessageDialog("Three items arrived.", "Items Delivered"); },
       {"Items Delivered", false, 0, "Three items arrived.", 53000, 53011, {53104}, true}},
      {"about",
       [] { return ShowAboutDialog(); },
       {kLogo, true, 1, "Vellacor\nv1.4\n(build 208)\nEnjoy.", 53000, 53104, {53104}, true}},
      {"about after one update",
       [] {
         // One archive on disk adds ", update 1" to the build line.
         CountLocalUpdatesOf(1);
         return ShowAboutDialog();
       },
       {kLogo, true, 1, "Vellacor\nv1.4\n(build 208, update 1)\nEnjoy.", 53000, 53104, {53104}, true}},
      {"about in the payment sandbox",
       [] {
         CountLocalUpdatesOf(0);
         // Sandbox mode stays set for the next case, which adds two updates on top of it.
         g_GameOptions.m_bSandboxMode = true;
         return ShowAboutDialog();
       },
       {kLogo, true, 1, "Vellacor\nv1.4\n(sandbox build 208)\nEnjoy.", 53000, 53104, {53104}, true}},
      {"about in the sandbox after two updates",
       [] {
         CountLocalUpdatesOf(2);
         return ShowAboutDialog();
       },
       {kLogo, true, 1, "Vellacor\nv1.4\n(sandbox build 208, update 2)\nEnjoy.", 53000, 53104, {53104}, true}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszWhat);
    ASSERT_TRUE(c.fnShow());
    ASSERT_TRUE(IsGenericDialogOpen());
    EXPECT_EQ(ShownDialog(), c.expected);
    // Each dialog is popped so the next case opens fresh over the title.
    ASSERT_TRUE(g_StateMgr.PopState());
  }
}

TEST_F(MessageDialogsTest, TheAboutBoxClosesWithTheDefaultResultAndItsOkButton) {
  GameTest::AddStrings("[string]\nID=MSG_ABOUT\nval={$Version}\n");
  ASSERT_TRUE(ShowAboutDialog());
  ASSERT_TRUE(RunUntilInteractive());
  // Cleared and pumped once, so only the messages caused by the OK press below are counted.
  m_Delivered.clear();
  Pump();
  ASSERT_TRUE(m_pSystem->PostMessage(m_Wnd.m_hWnd, plat::WM_COMMAND, 53104, 0));
  Pump();
  ASSERT_TRUE(RunUntilClosed());
  EXPECT_TRUE(WasDelivered(plat::WM_COMMAND, 53000, 53104));
  // The pressed button is also kept in g_LastDialogButton.
  EXPECT_EQ(g_LastDialogButton, 53104);
}

TEST_F(MessageDialogsTest, WebLinksGoToTheOpenerAsOneArgumentOrTellThePlayer) {
  GameTest::AddStrings("[string]\nID=KIS_ERROR_CANTLAUNCHWEBLINK\nval=No browser.\n");
  // Full of shell metacharacters; it must reach the opener unchanged as one argument.
  const std::string sShellish = "https://shop.vellacor.test/a?b=1&c=$(id);rm${IFS}-rf${IFS}~|x`y`>z'\"&&echo";
  struct Case {
    const char* pszWhat;
    const char* pszUrl;
    bool bLaunchWorks;
    bool bOpened;
    size_t nLaunches;
    bool bToldPlayer;
  };
  // 22 characters of prefix plus 240 gives 262, over the 255 limit.
  const std::string sLong = "https://vellacor.test/" + std::string(240, 'a');  // 262 characters
  // Null and empty links do nothing and say nothing; a non-web scheme or an over-long link is
  // refused and the player told; a failing opener is tried once and then the player is told.
  const Case kCases[] = {
      {"null", nullptr, true, false, 0, false},
      {"empty", "", true, false, 0, false},
      {"shell characters", sShellish.c_str(), true, true, 1, false},
      {"opener fails", "https://vellacor.test/", false, false, 1, true},
      {"not a web link", "file:///etc/passwd", true, false, 0, true},
      {"longer than 255", sLong.c_str(), true, false, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszWhat);
    s_Launches.clear();
    s_bLaunchWorks = c.bLaunchWorks;
    EXPECT_EQ(OpenWebLink(c.pszUrl), c.bOpened);
    ASSERT_EQ(s_Launches.size(), c.nLaunches);
    if (c.nLaunches == 1) {
      // The link whole, as the one argument after the opener's name: no shell reads it.
      EXPECT_EQ(s_Launches[0], (std::vector<std::string>{"xdg-open", c.pszUrl}));
    }
    // The generic dialog is open exactly when the case expects the player to be told.
    ASSERT_EQ(IsGenericDialogOpen(), c.bToldPlayer);
    if (c.bToldPlayer) {
      EXPECT_EQ(ShownDialog(),
                (Shown{"GAME_DIALOGS_HEADERS_LOGO", true, 1, "No browser.", 53000, 53011, {53104}, false}));
      // Popped so the next case starts with no dialog open.
      ASSERT_TRUE(g_StateMgr.PopState());
    }
  }
}

TEST_F(MessageDialogsTest, GameTextDrawsWithTheFontListAndReportsWhatItLaidOut) {
  const KivRect rc{10, 20, 410, 120};
  const uint32_t uFlags = kKivTextNoWordWrap | kKivTextReturnBounds;
  // With return-bounds set, the font list records the line count and horizontal extent of what it
  // laid out.
  ASSERT_TRUE(DrawGameText(rc, nullptr, "Body", 0, 1280, 0xFFFFFF, 255, 2, 2, 0, 128, 0, uFlags, 0, "Hello"));
  // The bounds of what was laid out are the font list's, inside the rectangle and narrower than it.
  EXPECT_EQ(g_pTextFonts->m_nLastNumLines, 1);
  EXPECT_GE(g_pTextFonts->m_nLastLeft, rc.nLeft);
  EXPECT_LT(g_pTextFonts->m_nLastRight, rc.nRight);
  EXPECT_GT(g_pTextFonts->m_nLastRight, g_pTextFonts->m_nLastLeft);
  // A font the list does not hold draws nothing.
  EXPECT_FALSE(DrawGameText(rc, nullptr, "NoSuchFont", 0, 1280, 0xFFFFFF, 255, 0, 0, 0, 0, 0, uFlags, 0, "Hello"));
  // Into a picture's texture, and nothing without a text.
  CImage* pImage = g_Wap.m_pImageMgr->AddImageBlank(420, 130, "TEST_GAMETEXT", 0, true);
  ASSERT_NE(pImage, nullptr);
  pImage->Load();
  ASSERT_NE(pImage->GetTexture(), nullptr);
  EXPECT_TRUE(DrawGameText(rc, pImage->GetTexture(), "Body", 0, 1280, 0xFFFFFF, 255, 0, 0, 0, 0, 0, 0, 0, "Hello"));
  // A null text returns false even with a valid texture.
  EXPECT_FALSE(DrawGameText(rc, pImage->GetTexture(), "Body", 0, 1280, 0xFFFFFF, 255, 0, 0, 0, 0, 0, 0, 0, nullptr));
}

// --- The e-mail capture post -----------------------------------------------------------------------------

TEST(EmailPostBodyTest, TheAddressIsEncodedIntoTheFirstMarkerAndNothingElseIsFormatted) {
  struct Case {
    const char* pszPattern;
    const char* pszAddress;
    const char* pszBody;
  };
  // @ becomes %40, + %2B, & %26 and = %3D; only the first %s takes the address, and a pattern with
  // no marker comes back unchanged.
  const Case kCases[] = {
      {"email=%s&game=Vellacor&source=Kiv&version=1.4", "ann@x.test",
       "email=ann%40x.test&game=Vellacor&source=Kiv&version=1.4"},
      {"e=%s", "a+b&to=c@x.test", "e=a%2Bb%26to%3Dc%40x.test"},
      // Content is never a printf format: other directives stay as they stand.
      {"%n%x%s%s%d%%", "b@x.io", "%n%xb%40x.io%s%d%%"},
      {"no marker", "b@x.io", "no marker"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(FillEmailPostBody(c.pszPattern, c.pszAddress), c.pszBody) << c.pszPattern;
}

constexpr const char* kMailHost = "mail.vellacor.test";

class EmailCaptureTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(m_Server.IsListening());
    g_BuildSettings.SetDefaults();
    // Requests for the mail host reach the loopback server, which answers each with 200 OK.
    m_Server.RouteHost(kMailHost);
    m_Server.SetDefaultReply({200, "OK"});
    // The copy is taken after SetDefaults and before the server name is written, so TearDown
    // restores the defaults.
    m_SavedBuild = g_BuildSettings;
    std::snprintf(g_BuildSettings.m_szEmailServer, kBuildTextSize, "%s", kMailHost);
    g_GameOptions = GameOptions{};
    // The address holds +, & and @, so the posted body shows the encoding.
    std::snprintf(g_GameOptions.m_szEmail, sizeof(g_GameOptions.m_szEmail), "a+b&to=c@x.test");
    // The service is started with InitManual and then stepped by hand through DoUpdateThread.
    ASSERT_TRUE(g_EmailPost.InitManual("curl"));
  }
  void TearDown() override {
    g_EmailPost.Term();
    g_BuildSettings = m_SavedBuild;
    g_GameOptions = GameOptions{};
    GameTest::TearDown();
  }

  // Steps the service until the server has seen nRequests requests (or a bounded number of steps ran).
  void StepUntilRequests(size_t nRequests) {
    // At most 5000 steps with a 1 ms sleep each, which bounds the wait at a little over five
    // seconds.
    for (int i = 0; i < 5000 && m_Server.CountRequests() < nRequests; ++i) {
      g_EmailPost.DoUpdateThread();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  LoopbackHttpServer m_Server;
  BuildSettings m_SavedBuild{};
};

TEST_F(EmailCaptureTest, TheAddressIsPostedOnceEncodedInEitherForm) {
  const std::string sText = "email=a%2Bb%26to%3Dc%40x.test&game=Vellacor&source=Kiv&version=1.4";
  // The buffer for the wrapped form is twice the text's length plus kKivWrapExtra.
  std::vector<char> wrapped(2 * sText.size() + kKivWrapExtra);
  ASSERT_TRUE(WrapBodyKivenc1(wrapped.size(), wrapped.data(), sText.c_str()));
  struct Case {
    bool bRedundant;
    std::string sBody;  // as the server receives it
  };
  const Case kCases[] = {
      // The host as given, the text raw with its terminating zero.
      {false, sText + std::string(1, '\0')},
      // Rotating hosts under the server's name, the text wrapped.
      {true, wrapped.data()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bRedundant ? "redundant" : "plain");
    // The redundant post goes to a host under the mail host's name, so every host is routed to the
    // loopback server.
    if (c.bRedundant)
      m_Server.RouteAllHosts();
    const size_t nBefore = m_Server.CountRequests();
    g_BuildSettings.m_bRedundantEmailPost = c.bRedundant;
    g_GameOptions.m_bEmailPosted = false;
    PostEmailCapture();
    // The address is marked posted at once, before the server has seen the request.
    EXPECT_TRUE(g_GameOptions.m_bEmailPosted);
    StepUntilRequests(nBefore + 1);
    // A second capture command finds the address posted.
    PostEmailCapture();
    for (int i = 0; i < 50; ++i)
      g_EmailPost.DoUpdateThread();
    const std::vector<LoopbackRequest> requests = m_Server.GetRequests();
    ASSERT_EQ(requests.size(), nBefore + 1);
    const LoopbackRequest& request = requests.back();
    EXPECT_EQ(request.sMethod, "POST");
    EXPECT_EQ(request.sPath, "/KivEMailPost/KivEMailPost");
    if (c.bRedundant) {
      // The host differs from the mail host but ends with "." plus the mail host.
      EXPECT_NE(request.sHost, kMailHost);
      EXPECT_TRUE(request.sHost.ends_with(std::string(".") + kMailHost)) << request.sHost;
    } else {
      EXPECT_EQ(request.sHost, kMailHost);
    }
    EXPECT_EQ(request.sBody, c.sBody);
  }
}

TEST_F(EmailCaptureTest, NothingToSendOrNowhereToSendItStillMarksTheAddressAsPosted) {
  struct Case {
    const char* pszWhat;
    std::function<void()> fnArrange;
    bool bPosted;
  };
  // Only a missing address leaves the flag unset; every other case marks the address posted even
  // though nothing is sent.
  const Case kCases[] = {
      {"no address", [] { g_GameOptions.m_szEmail[0] = '\0'; }, false},
      {"no server", [] { g_BuildSettings.m_szEmailServer[0] = '\0'; }, true},
      {"no file", [] { g_BuildSettings.m_szEmailFile[0] = '\0'; }, true},
      {"empty body", [] { g_BuildSettings.m_szEmailPostString[0] = '\0'; }, true},
      {"service not started", [] { g_EmailPost.Term(); }, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pszWhat);
    // Both settings are restored after each case, and the service is started again after the case
    // that stopped it.
    const BuildSettings saved = g_BuildSettings;
    const GameOptions options = g_GameOptions;
    c.fnArrange();
    PostEmailCapture();
    EXPECT_EQ(g_GameOptions.m_bEmailPosted, c.bPosted);
    for (int i = 0; i < 50; ++i)
      g_EmailPost.DoUpdateThread();
    g_BuildSettings = saved;
    g_GameOptions = options;
    if (!g_EmailPost.IsInitialized()) {
      ASSERT_TRUE(g_EmailPost.InitManual("curl"));
    }
  }
  // No case reaches the server at all.
  EXPECT_EQ(m_Server.CountRequests(), 0u);
}

}  // namespace
}  // namespace kivtest
