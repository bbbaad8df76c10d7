// Test fixture for the display: a display manager over a recording device, its log, and call-list helpers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Src/core/KivLog.h"
#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderSurfD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/graphics/KivTexMgr.h"
#include "platform/gfx/RecordingGfxDevice.h"
#include "tests/support/TempDir.h"

namespace kivtest {

// Gives display tests a display manager whose device is a recording wrapper around a named inner
// device, plus a log file in a temporary directory. SetUp wires the log and the device factory
// before Init. Tests then read what happened through TakeCalls for device calls and TakeLog for
// new log text, with Count and Matching filtering call strings by prefix. TearDown destroys the
// manager before closing the log it was given.
class DisplayTest : public TempDirTest {
protected:
  // The device under the recording one: "null" records only, "memory" also draws pixels.
  virtual const char* InnerDevice() const { return "null"; }

  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_TRUE(m_Log.Open(m_TempDir.Path("display.log").c_str()));
    m_pMgr = std::make_unique<CKivDisplayMgrD3DWin>();
    m_pMgr->SetLog(&m_Log);
    m_pMgr->SetOutputDXErrors(true);
    m_pMgr->SetDeviceFactory(
        [this]() -> std::unique_ptr<plat::GfxDevice> {
          // The factory runs when the manager makes a device. The raw pointer kept here is owned
          // by the manager, so it stays valid only while m_pMgr lives.
          auto pDevice = std::make_unique<plat::RecordingGfxDevice>(plat::CreateGfxDevice(InnerDevice()));
          m_pRec = pDevice.get();
          return pDevice;
        },
        nullptr);
    ASSERT_TRUE(m_pMgr->Init(nullptr));
  }
  void TearDown() override {
    // The manager goes first because it was handed a pointer to m_Log and must not outlive the
    // open log.
    m_pMgr.reset();
    m_Log.Close();
    TempDirTest::TearDown();
  }

  CKivDisplayRenderViewD3DWin* View() const { return m_pMgr->GetRenderViewD3D(); }
  CKivDisplayRenderViewFrame* Frame() const { return m_pMgr->GetRenderViewFrame(); }
  CKivTexMgr* TexMgr() const { return m_pMgr->GetTexMgr(); }

  void CreateDevice(int32_t nWidth, int32_t nHeight) {
    int32_t nResult = 0;
    ASSERT_TRUE(View()->CreateDevice(false, nWidth, nHeight, 0, &nResult));
    // Any result other than a fresh creation fails the test.
    ASSERT_EQ(nResult, kKivCreateDeviceCreated);
  }
  // The game's frame: 1024 x 768 work screen, 1424 x 800 back frame, into the output size.
  void InitFrame(int32_t nOw, int32_t nOh, CKivTex* pImage = nullptr) {
    ASSERT_TRUE(Frame()->Init(m_pMgr.get(), 1024, 768, nOw, nOh, pImage, nullptr, nullptr, 0, nullptr, 0.0f, 0.0f,
                              kKivDisplayOpaqueBlack, 1424, 800));
  }

  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls = m_pRec->GetCalls();
    m_pRec->ClearCalls();
    return calls;
  }
  static int Count(const std::vector<std::string>& calls, const std::string& sPrefix) {
    // Counts strings that begin with the prefix; an empty prefix matches every call.
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [&](const std::string& s) { return s.compare(0, sPrefix.size(), sPrefix) == 0; }));
  }
  static std::vector<std::string> Matching(const std::vector<std::string>& calls, const std::string& sPrefix) {
    std::vector<std::string> out;
    for (const std::string& s : calls)
      if (s.compare(0, sPrefix.size(), sPrefix) == 0)
        out.push_back(s);
    return out;
  }
  // The log lines written since the last call.
  std::string TakeLog() {
    const std::string sAll = m_TempDir.ReadFile("display.log");
    // std::min keeps substr in range if the file became shorter than what was already seen.
    std::string sNew = sAll.substr(std::min(m_nLogSeen, sAll.size()));
    m_nLogSeen = sAll.size();
    return sNew;
  }

  CKivLog m_Log;
  // The number of log bytes TakeLog has already returned.
  size_t m_nLogSeen = 0;
  std::unique_ptr<CKivDisplayMgrD3DWin> m_pMgr;
  plat::RecordingGfxDevice* m_pRec = nullptr;
};

}  // namespace kivtest
