// Test fixture for textures: a display host over the null graphics device, a texture manager and its log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/core/KivLog.h"
#include "Src/graphics/KivTex.h"
#include "Src/graphics/KivTexD3DWin.h"
#include "Src/graphics/KivTexHost.h"
#include "tests/support/TempDir.h"

namespace kivtest {

// What the display manager would answer, with knobs for the tests.
class CTestTexHost : public CKivTexHost {
public:
  CTestTexHost() {
    m_pDevice = plat::CreateGfxDevice("null");
    plat::GfxDeviceParams params;
    params.nWidth = 64;
    params.nHeight = 64;
    m_pDevice->Create(params);
  }
  int64_t GetLastDrawTime() const override { return m_nDrawTime; }
  bool IsDisplayModePurgeAllowed() const override { return m_bPurgeDisplayMode; }
  CKivRez* GetRezSource() const override { return m_pRez; }
  void* GetScriptTextSource() const override { return m_pTextSource; }
  CKivLog* GetLog() const override { return m_pLog; }
  plat::GfxDevice* GetGfxDevice() const override { return m_pDevice.get(); }
  int32_t GetBufferWidth() const override { return 4; }
  int32_t GetBufferHeight() const override { return 2; }
  void OnDeviceError(const char* pszCall, const char* pszFile, uint32_t, plat::GfxResult,
                     EKivDeviceCounter eCounter) override {
    m_Errors.push_back(std::string(pszCall) + " " + pszFile);
    m_Counters.push_back(eCounter);
  }

  std::unique_ptr<plat::GfxDevice> m_pDevice;
  int64_t m_nDrawTime = 0;
  bool m_bPurgeDisplayMode = false;
  CKivRez* m_pRez = nullptr;
  void* m_pTextSource = nullptr;
  CKivLog* m_pLog = nullptr;
  std::vector<std::string> m_Errors;
  std::vector<EKivDeviceCounter> m_Counters;
};

// A manager initialised over the test host, logging into a file of the temporary folder.
class TexTest : public TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    m_sLogPath = m_TempDir.Path("tex.log");
    ASSERT_TRUE(m_Log.Open(m_sLogPath.c_str()));
    m_Host.m_pLog = &m_Log;
    InitMgr(0);
  }
  void TearDown() override {
    m_pMgr.reset();
    m_Log.Close();
    TempDirTest::TearDown();
  }
  void InitMgr(uint32_t uFlags) {
    m_pMgr = std::make_unique<CKivTexMgrD3DWin>();
    ASSERT_TRUE(m_pMgr->Init(&m_Host, uFlags));
  }
  // The log lines written since the last call.
  std::string TakeLog() {
    const std::string sAll = m_TempDir.ReadFile("tex.log");
    std::string sNew = sAll.substr(std::min(m_nLogSeen, sAll.size()));
    m_nLogSeen = sAll.size();
    return sNew;
  }
  // A registered texture of the size and format holding the pixels (rows from the top).
  CKivTex* MakeTex(int32_t nWidth, int32_t nHeight, const std::vector<uint32_t>& pixels,
                   KivPixelFormat nFormat = kKivPixelFormatARGB8888) {
    CKivTex* pTex = m_pMgr->CreateEmptyTex(nWidth, nHeight, nFormat, 0);
    if (pTex != nullptr && !pixels.empty())
      SetPixels(pTex, pixels);
    return pTex;
  }
  static void SetPixels(CKivTex* pTex, const std::vector<uint32_t>& pixels) {
    CKivTexLock lock;
    ASSERT_TRUE(pTex->LockRect(&lock, kKivTexLockReadWrite, nullptr));
    for (int32_t y = 0; y < pTex->GetYSizeInt(); ++y)
      for (int32_t x = 0; x < pTex->GetXSizeInt(); ++x)
        lock.GetRow(y)[x] = pixels[static_cast<size_t>(y * pTex->GetXSizeInt() + x)];
  }
  static std::vector<uint32_t> GetPixels(CKivTex* pTex) {
    std::vector<uint32_t> pixels;
    CKivTexLock lock;
    if (!pTex->LockRect(&lock, kKivTexLockReadOnly, nullptr))
      return pixels;
    for (int32_t y = 0; y < lock.GetHeight(); ++y)
      for (int32_t x = 0; x < lock.GetWidth(); ++x)
        pixels.push_back(lock.GetRow(y)[x]);
    return pixels;
  }

  CKivLog m_Log;
  std::string m_sLogPath;
  size_t m_nLogSeen = 0;
  CTestTexHost m_Host;
  std::unique_ptr<CKivTexMgrD3DWin> m_pMgr;
};

}  // namespace kivtest
