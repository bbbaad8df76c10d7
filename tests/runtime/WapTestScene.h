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

class WapSceneTest : public DisplayTest {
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
  void TearDown() override {
    m_Wap.Term();
    if (m_bHadAudio)
      SetAudio(m_sAudio.c_str());
    else
      unsetenv("VELLACOR_AUDIO");
    DisplayTest::TearDown();
  }
  static void SetAudio(const char* pszName) { setenv("VELLACOR_AUDIO", pszName, 1); }

  bool InitScene(uint32_t uFlags = kWapFlagWindowed, int32_t nWidth = 1024, int32_t nHeight = 768) {
    return m_Wap.Init(kTestWindow, nWidth, nHeight, 32, uFlags, &m_Record, nullptr, nullptr);
  }

  FakeClock m_Clock{1000};
  CKivDisplayRenderViewFrameInit m_Record;
  CKivWap m_Wap;
  bool m_bHadAudio = false;
  std::string m_sAudio;
};

}  // namespace kivtest
