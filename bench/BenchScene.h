// The scene a benchmark runs headless: a display manager over a recording device on the null back end at
// 1024 x 768, the null sound output, and the game's frame record.
#pragma once

#include <cstdlib>
#include <memory>

#include "Src/graphics/KivDisplayMgrD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewD3DWin.h"
#include "Src/graphics/KivDisplayRenderViewFrame.h"
#include "Src/runtime/KivWap.h"
#include "platform/gfx/RecordingGfxDevice.h"

// Starts wap windowed and silent on display. ppRec, when given, follows the recording device through any
// re-creation, so it must outlive the display.
inline bool InitBenchScene(CKivDisplayMgrD3DWin& display, CKivWap& wap, plat::RecordingGfxDevice** ppRec = nullptr) {
  setenv("VELLACOR_AUDIO", "null", 1);
  display.SetDeviceFactory(
      [ppRec]() -> std::unique_ptr<plat::GfxDevice> {
        auto pDevice = std::make_unique<plat::RecordingGfxDevice>(plat::CreateGfxDevice("null"));
        if (ppRec != nullptr)
          *ppRec = pDevice.get();
        return pDevice;
      },
      nullptr);
  display.Init(nullptr);
  int32_t nResult = 0;
  display.GetRenderViewD3D()->CreateDevice(false, 1024, 768, 0, &nResult);
  CKivDisplayRenderViewFrameInit record;
  record.pDisplayMgr = &display;
  record.nWorkSizeX = record.nOutputSizeX = 1024;
  record.nWorkSizeY = record.nOutputSizeY = 768;
  record.nBackFrameSizeX = 1424;
  record.nBackFrameSizeY = 800;
  record.nBackColor = 0xFF000000u;
  return wap.Init(1, 1024, 768, 32, kWapFlagWindowed | kWapFlagSoundOff, &record, nullptr, nullptr);
}
