// The program's main path end to end on the headless back ends: the check screen built from an archive,
// 60 paced frames on the fake clock, the presented picture against a golden one, a click on the button
// reaching the state as its command, closing, the log's last lines, and every global object destroyed at
// exit, also after a start that ends early.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/runtime/KivCheckScreen.h"
#include "Src/runtime/KivGlobals.h"
#include "Src/runtime/KivStartup.h"
#include "Src/runtime/KivWap.h"
#include "content/CheckContent.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/image/ImageFixtures.h"
#include "platform/os/InstanceLock.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbServer.h"
#include "tools/rezpack/RezWriter.h"

namespace {

constexpr int32_t kGoldenFrame = 60;
constexpr int kGoldenTolerance = 3;
constexpr const char* kGoldenName = "runtime/engine-run-frame60.png";

// The red of the button's face, as the scaled picture shows it.
bool IsButtonRed(uint32_t nPixel) {
  const uint32_t r = (nPixel >> 16) & 0xFF, g = (nPixel >> 8) & 0xFF, b = nPixel & 0xFF;
  return r > 0xA0 && g < 0x50 && b < 0x50;
}

std::string GoldenPath() {
  const char* pszDir = std::getenv("KIV_TEST_DATA_DIR");
  return std::string(pszDir != nullptr ? pszDir : "tests/data") + "/" + kGoldenName;
}

std::string ReadWhole(const std::string& sPath) {
  std::ifstream in(sPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The golden picture, or a new one written when KIV_UPDATE_GOLDEN is set.
bool LoadOrWriteGolden(const plat::GfxImage& actual, plat::GfxImage& golden) {
  const std::string sPath = GoldenPath();
  if (std::getenv("KIV_UPDATE_GOLDEN") != nullptr) {
    plat::FixturePicture picture{actual.nWidth, actual.nHeight, actual.pixels};
    for (uint32_t& n : picture.pixels)
      n |= 0xFF000000u;
    const std::vector<uint8_t> png = plat::EncodePngFixture(picture, plat::PngFixtureKind::Rgb);
    std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
    std::ofstream(sPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  const std::string sPng = ReadWhole(sPath);
  std::vector<uint8_t> rgba;
  if (sPng.empty() || !plat::BareDecodePng(reinterpret_cast<const uint8_t*>(sPng.data()), sPng.size(), rgba))
    return false;
  golden.nWidth = actual.nWidth;
  golden.nHeight = actual.nHeight;
  if (rgba.size() != static_cast<size_t>(actual.nWidth) * actual.nHeight * 4)
    return false;
  golden.pixels.resize(rgba.size() / 4);
  for (size_t i = 0; i < golden.pixels.size(); ++i)
    golden.pixels[i] = 0xFF000000u | (uint32_t(rgba[i * 4]) << 16) | (uint32_t(rgba[i * 4 + 1]) << 8) | rgba[i * 4 + 2];
  return true;
}

class EngineRunTest : public kivtest::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    setenv("VELLACOR_DATA_HOME", m_TempDir.Path("data").c_str(), 1);
    rezpack::CRezWriter writer;
    writer.SetTitle("check");
    for (const kivcontent::ContentFile& file : kivcontent::MakeCheckContent())
      ASSERT_TRUE(writer.AddItem(file.sPath, file.bytes)) << writer.GetError();
    m_sArchive = m_TempDir.Path("check.rez");
    ASSERT_TRUE(writer.WriteToFile(m_sArchive)) << writer.GetError();
    m_sRezOption = "--rez=" + m_sArchive;
  }
  void TearDown() override {
    g_KivCheckMgr.m_OnFrameDone = nullptr;
    g_pfnStartupOptionsDialog = nullptr;
    unsetenv("VELLACOR_DATA_HOME");
    TempDirTest::TearDown();
  }

  int RunMain(std::vector<std::string> args) {
    args.insert(args.begin(), {"vellacor", "--audio=null", m_sRezOption});
    std::vector<char*> argv;
    for (std::string& s : args)
      argv.push_back(s.data());
    return Kiv_CheckMain(static_cast<int>(argv.size()), argv.data());
  }

  // The log the run wrote into the data folder.
  std::string ReadLog() {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_TempDir.Path("data"))) {
      if (entry.path().extension() == ".log")
        return ReadWhole(entry.path().string());
    }
    return {};
  }

  // Frames run, then a click in the middle of the button's red and a close a few frames later.
  void ClickThenClose(const std::function<void(const plat::GfxImage&)>& onPicture) {
    g_KivCheckMgr.m_OnFrameDone = [this, onPicture](CKivCheckMgr& mgr, int32_t nFrame) {
      plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
      if (nFrame == kGoldenFrame) {
        plat::GfxImage picture;
        ASSERT_NE(mgr.GetDisplayMgr()->GetGfxDevice(), nullptr);
        ASSERT_EQ(mgr.GetDisplayMgr()->GetGfxDevice()->ReadBackBuffer(picture), plat::GfxResult::Ok);
        onPicture(picture);
        long nSumX = 0, nSumY = 0, nCount = 0;
        for (int y = 0; y < picture.nHeight; ++y)
          for (int x = 0; x < picture.nWidth; ++x)
            if (IsButtonRed(picture.pixels[static_cast<size_t>(y) * picture.nWidth + x]))
              nSumX += x, nSumY += y, ++nCount;
        ASSERT_GT(nCount, 0) << "the button is not on the screen";
        for (plat::InputKind eKind : {plat::InputKind::MouseDown, plat::InputKind::MouseUp}) {
          plat::InputEvent ev;
          ev.eKind = eKind;
          ev.nX = static_cast<int>(nSumX / nCount);
          ev.nY = static_cast<int>(nSumY / nCount);
          ev.nButton = 1;
          pSystem->InjectInput(ev);
        }
      }
      if (nFrame == kGoldenFrame + 3) {
        m_nCommandsSeen = mgr.GetCheckState()->GetButtonCommands();
        m_bSoundPlayed = mgr.GetCheckState()->HasPlayedSound();
        m_nSprites = mgr.GetCheckState()->GetSpriteCount();
        pSystem->PostMessage(pSystem->GetMainWindow(), plat::WM_CLOSE, 0, 0);
      }
      ASSERT_LT(nFrame, kGoldenFrame + 100) << "the window did not close";
    };
  }

  std::string m_sArchive;
  std::string m_sRezOption;
  int32_t m_nCommandsSeen = -1;
  int32_t m_nSprites = 0;
  bool m_bSoundPlayed = false;
};

TEST_F(EngineRunTest, SixtyFramesMatchTheGoldenPictureAndTheButtonCommandArrives) {
  kivtest::FakeClock clock(1000);
  bool bCompared = false;
  ClickThenClose([&](const plat::GfxImage& picture) {
    plat::GfxImage golden;
    ASSERT_TRUE(LoadOrWriteGolden(picture, golden)) << "no golden picture at " << GoldenPath();
    const kivtest::ImageView actual{picture.pixels.data(), picture.nWidth, picture.nHeight, picture.nWidth};
    const kivtest::ImageView expected{golden.pixels.data(), golden.nWidth, golden.nHeight, golden.nWidth};
    EXPECT_TRUE(kivtest::ImagesMatch(actual, expected, kGoldenTolerance));
    bCompared = true;
  });
  EXPECT_EQ(RunMain({"--window=null", "--gfx=memory"}), kKivExitOk);  // closed normally
  EXPECT_TRUE(bCompared);
  EXPECT_EQ(m_nCommandsSeen, 1);
  EXPECT_TRUE(m_bSoundPlayed);
  EXPECT_EQ(m_nSprites, kKivCheckDefaultSprites);
  // Frames are paced at 16 ms on the fake clock: the close came about a second after the start.
  EXPECT_GE(clock.GetTickMs(), 1000u + 16u * kGoldenFrame);
  // Closing terminated the scene and the manager before the loop ended.
  EXPECT_FALSE(g_Wap.IsValid());
  EXPECT_EQ(g_DisplayMgr, nullptr);
  EXPECT_EQ(g_pGameWnd, nullptr);

  const std::string sLog = ReadLog();
  EXPECT_NE(sLog.find("CKivCheckState::Init : 6 sprites, 2 image sets"), std::string::npos) << sLog;
  EXPECT_NE(sLog.find("CKivCheckState::OnCommand : button command 40901"), std::string::npos) << sLog;
  const std::string sEnd =
      "CKivCheckMgr::Term : shutting down\nCKivCheckMgr::Term : engine check screen stopped after " +
      std::to_string(kGoldenFrame + 3) + " frames\n";
  ASSERT_GE(sLog.size(), sEnd.size());
  EXPECT_EQ(sLog.substr(sLog.size() - sEnd.size()), sEnd) << sLog;
}

TEST_F(EngineRunTest, AMissingArchiveEndsTheStartWithoutAFrame) {
  kivtest::FakeClock clock(1000);
  m_sRezOption = "--rez=" + m_TempDir.Path("absent.rez");
  int32_t nFrames = 0;
  g_KivCheckMgr.m_OnFrameDone = [&nFrames](CKivCheckMgr&, int32_t) { ++nFrames; };
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunMain({"--window=null", "--gfx=memory"}), kKivExitFailure);
  const std::string sErr = testing::internal::GetCapturedStderr();
  EXPECT_EQ(nFrames, 0);
  EXPECT_NE(sErr.find("the archive " + m_TempDir.Path("absent.rez") + " could not be opened"), std::string::npos)
      << sErr;
  // The window, the scene and the log are gone again.
  EXPECT_FALSE(g_Wap.IsValid());
  EXPECT_EQ(g_pGameWnd, nullptr);
  EXPECT_NE(ReadLog().find("Start failure : the archive "), std::string::npos) << ReadLog();
}

// At exit the table's trace goes to stderr, where the death test's pattern reads it.
void TraceToStderr(const char* pszLine) {
  std::fprintf(stderr, "[%s]", pszLine);
}

// Every marked entry, newest first, as the exit reports it.
std::string ExitPattern() {
  std::string s;
  for (int32_t i = Kiv_GetGlobalsConstructedCount() - 1; i >= 0; --i)
    s += "\\[destroyed " + std::string(Kiv_GetGlobalsEntry(Kiv_GetGlobalsConstructedNumber(i))->pszName) + "\\]";
  return s + "\\[globals gone\\]$";
}

enum class Start { Full, SecondInstance, Cancelled };

class EngineRunDeathTest : public EngineRunTest {
protected:
  // Runs the main path in the child of a death test, then exits with the table's trace on stderr.
  [[noreturn]] void RunAndExit(Start eStart) {
    kivtest::FakeClock clock(1000);
    plat::InstanceLock other;
    std::vector<std::string> args = {"--window=null", "--gfx=memory"};
    if (eStart == Start::SecondInstance) {
      char szData[kKivUserDataPathSize];
      MakeUserDataPath(szData, sizeof(szData));
      if (!other.Acquire(szData, std::string(kKivClassBaseName) + "Class"))
        std::exit(3);
    }
    if (eStart == Start::Cancelled) {
      g_pfnStartupOptionsDialog = [] { return static_cast<int>(plat::IDCANCEL); };
      args.push_back("-ADV");
    }
    g_KivCheckMgr.m_OnFrameDone = [](CKivCheckMgr&, int32_t nFrame) {
      if (nFrame == 2) {
        plat::WindowSystem* pSystem = plat::GetActiveWindowSystem();
        pSystem->PostMessage(pSystem->GetMainWindow(), plat::WM_CLOSE, 0, 0);
      }
    };
    const int nCode = RunMain(args);
    // A full run and a start that ends early on purpose both end well.
    if (nCode != kKivExitOk)
      std::exit(4);
    if (eStart == Start::Cancelled && !g_bStartCancelled)
      std::exit(5);
    if (eStart != Start::Full && g_KivCheckMgr.IsInitialised())
      std::exit(6);
    other.Release();
    g_KivCheckMgr.m_OnFrameDone = nullptr;
    Kiv_SetGlobalsTrace(&TraceToStderr);
    std::exit(0);
  }
};

TEST_F(EngineRunDeathTest, AFullRunAndStartsThatEndEarlyDestroyEveryGlobal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (Start eStart : {Start::Full, Start::SecondInstance, Start::Cancelled})
    EXPECT_EXIT(RunAndExit(eStart), ::testing::ExitedWithCode(0), ExitPattern()) << static_cast<int>(eStart);
}

// Under a private X server the real window and the windowed compositor show the same picture. The run goes
// in a child process: SDL's X11 back end leaves allocations in libraries it unloads, which the leak check
// cannot name and so cannot set aside like the other system libraries' leaks.
class EngineRunXvfbTest : public EngineRunTest {
protected:
  [[noreturn]] void RunRealWindowAndExit() {
    kivtest::FakeClock clock(1000);
    bool bMatched = false;
    ClickThenClose([&](const plat::GfxImage& picture) {
      plat::GfxImage golden;
      if (!LoadOrWriteGolden(picture, golden))
        return;
      const kivtest::ImageView actual{picture.pixels.data(), picture.nWidth, picture.nHeight, picture.nWidth};
      const kivtest::ImageView expected{golden.pixels.data(), golden.nWidth, golden.nHeight, golden.nWidth};
      bMatched = kivtest::CompareImages(actual, expected, kGoldenTolerance).nBadPixels == 0;
      if (!bMatched)
        std::fprintf(stderr, "[picture differs]");
    });
    const int nCode = RunMain({"--window=sdl", "--gfx=soft"});
    std::exit(nCode == kKivExitOk && bMatched && m_nCommandsSeen == 1 ? 0 : 8);
  }
};

TEST_F(EngineRunXvfbTest, TheRealWindowShowsTheSamePicture) {
  // The child runs this test again from the top: it uses the parent's server instead of starting one that
  // would outlive it.
  constexpr const char* kChildMark = "KIV_ENGINE_RUN_XVFB_CHILD";
  std::unique_ptr<kivtest::XvfbServer> pServer;
  if (std::getenv(kChildMark) == nullptr) {
    if (!kivtest::XvfbServer::IsInstalled())
      GTEST_SKIP() << "Xvfb is not installed";
    pServer = std::make_unique<kivtest::XvfbServer>(1024, 768);
    if (pServer->GetDisplay().empty())
      GTEST_SKIP() << "Xvfb did not start";
    pServer->UseForSdl();
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* pszAsan = std::getenv("ASAN_OPTIONS");
  const std::string sAsan = pszAsan != nullptr ? pszAsan : "";
  setenv("ASAN_OPTIONS", (sAsan.empty() ? std::string("detect_leaks=0") : sAsan + ":detect_leaks=0").c_str(), 1);
  setenv(kChildMark, "1", 1);
  EXPECT_EXIT(RunRealWindowAndExit(), ::testing::ExitedWithCode(0), "");
  unsetenv(kChildMark);
  if (pszAsan != nullptr)
    setenv("ASAN_OPTIONS", sAsan.c_str(), 1);
  else
    unsetenv("ASAN_OPTIONS");
}

}  // namespace
