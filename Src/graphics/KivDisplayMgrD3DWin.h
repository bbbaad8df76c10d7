// The display manager over the graphics device layer (g_DisplayMgr): view, frame, textures, render surfaces.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Src/graphics/KivDisplayMgr.h"
#include "platform/gfx/GfxDevice.h"

class CKivDisplayRenderSurfD3DWin;
class CKivDisplayRenderViewD3DWin;
class CKivDisplayRenderViewFrame;
class CKivTexMgrD3DWin;

// Makes a device object that is not yet created; it stands where the platform's device factory would.
using KivGfxDeviceFactory = std::function<std::unique_ptr<plat::GfxDevice>()>;

class CKivDisplayMgrD3DWin : public CKivDisplayMgrBase {
public:
  CKivDisplayMgrD3DWin();
  ~CKivDisplayMgrD3DWin() override;
  const CKivString* GetClassName() const override;

  void Term() override;
  CKivDisplayRenderSurf* CreateRenderSurface(int32_t nWidth, int32_t nHeight, KivPixelFormat nFormat) override;
  // Removes a surface from the list, which deletes it. A surface that lost its device texture in a failed
  // reset is removed too: the owner asking to drop it must not find it in the next walk.
  void RemoveRenderSurface(CKivDisplayRenderSurf* pSurf) override;
  CKivDisplayRenderView* GetRenderView() const override;
  CKivDisplayRenderViewFrame* GetRenderViewFrame() const override { return m_pFrame; }
  CKivTexMgr* GetTexMgr() const override;
  int32_t GetDisplayModeWidth() override;
  int32_t GetDisplayModeHeight() override;

  // pWindow is the window back end's native window, handed to the device for presenting.
  virtual bool Init(void* pWindow);
  // Every render surface in list order, then the view.
  virtual void OnLostDevice();
  virtual void OnResetDevice();

  // Size and depth of the screen; false without a device factory or a screen to ask.
  bool GetCurDisplayModeInfo(uint32_t nAdapter, int32_t* pnWidth, int32_t* pnHeight, int32_t* pnBitsPerPixel,
                             int32_t* pnRefreshRate);

  // Lets the game (or a test) choose the device before Init, as it may create the factory itself.
  void SetDeviceFactory(KivGfxDeviceFactory factory, void* pWindow);
  bool HasDeviceFactory() const { return m_bD3DCreated; }
  // A new uncreated device from the factory; null without one.
  std::unique_ptr<plat::GfxDevice> MakeDevice() const;

  plat::GfxDevice* GetGfxDevice() const override;
  CKivDisplayRenderViewD3DWin* GetRenderViewD3D() const { return m_pRenderView; }
  CKivTexMgrD3DWin* GetTexMgrD3D() const { return m_pTexMgr; }
  void* GetWindow() const { return m_pWindow; }

private:
  CKivDisplayRenderViewD3DWin* m_pRenderView = nullptr;
  CKivDisplayRenderViewFrame* m_pFrame = nullptr;
  CKivTexMgrD3DWin* m_pTexMgr = nullptr;
  bool m_bD3DCreated = false;
  void* m_pWindow = nullptr;
  KivGfxDeviceFactory m_DeviceFactory;
};

// The program's display manager, built by the game during start-up.
extern CKivDisplayMgrD3DWin* g_DisplayMgr;
