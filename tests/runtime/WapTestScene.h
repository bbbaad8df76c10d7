// A scene over a display manager with a recording device, the null sound output and a game-sized frame record.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/DynamicMgr.h"
#include "Src/runtime/FixedMgr.h"
#include "Src/runtime/KivWap.h"
#include "Src/runtime/LogicMgr.h"
#include "Src/runtime/PageMgr.h"
#include "Src/runtime/SoundMgr.h"
#include "tests/graphics/KivDisplayTestFixture.h"
#include "tests/support/FakeClock.h"

namespace kivtest {

// Any non-zero handle: the scene only hands it on.
inline constexpr plat::WindowHandle kTestWindow = 1;

// The display over a recording device at 1024 x 768, the null sound output (the caller's choice put back
// afterwards) and a game-sized frame record: what a scene needs to come up headless.
class SceneRecordTest : public DisplayTest {
protected:
  void SetUp() override {
    DisplayTest::SetUp();
    CreateDevice(1024, 768);
    const char* pszAudio = std::getenv("VELLACOR_AUDIO");
    m_bHadAudio = pszAudio != nullptr;
    if (m_bHadAudio)
      m_sAudio = pszAudio;
    SetAudio("null");
    m_Record.pDisplayMgr = m_pMgr.get();
    m_Record.nWorkSizeX = 1024;
    m_Record.nWorkSizeY = 768;
    m_Record.nOutputSizeX = 1024;
    m_Record.nOutputSizeY = 768;
    m_Record.nBackColor = kKivDisplayOpaqueBlack;
    m_Record.nBackFrameSizeX = 1424;
    m_Record.nBackFrameSizeY = 800;
  }
  // After the deriving fixture has ended its scene.
  void TearDown() override {
    // An ended scene keeps its window's handle: logics of a later test would post their commands to it.
    g_Wap.m_hWnd = 0;
    if (m_bHadAudio)
      SetAudio(m_sAudio.c_str());
    else
      unsetenv("VELLACOR_AUDIO");
    DisplayTest::TearDown();
  }
  static void SetAudio(const char* pszName) { setenv("VELLACOR_AUDIO", pszName, 1); }

  bool InitSceneOn(CKivWap& wap, uint32_t uFlags = kWapFlagWindowed, int32_t nWidth = 1024, int32_t nHeight = 768) {
    return wap.Init(kTestWindow, nWidth, nHeight, 32, uFlags, &m_Record, nullptr, nullptr);
  }

  CKivDisplayRenderViewFrameInit m_Record;
  bool m_bHadAudio = false;
  std::string m_sAudio;
};

// A scene of the test's own.
class WapSceneTest : public SceneRecordTest {
protected:
  void TearDown() override {
    m_Wap.Term();
    SceneRecordTest::TearDown();
  }

  bool InitScene(uint32_t uFlags = kWapFlagWindowed, int32_t nWidth = 1024, int32_t nHeight = 768) {
    return InitSceneOn(m_Wap, uFlags, nWidth, nHeight);
  }

  FakeClock m_Clock{1000};
  CKivWap m_Wap;
};

}  // namespace kivtest
