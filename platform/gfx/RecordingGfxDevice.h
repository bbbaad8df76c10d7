// A device that writes every call, its arguments and its result to a list, then passes it on to another device.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/GfxDevice.h"

namespace plat {

// Lines look like "DrawSprite(tex2, [0,0,16,16], (8,8), 0xffffffff) -> Ok"; textures are named tex1, tex2...
// in order of creation, and their own calls read "tex2.Lock(null, ReadWrite) -> Ok".
class RecordingGfxDevice final : public GfxDevice {
public:
  // pInner does the work; null means the null device.
  explicit RecordingGfxDevice(std::unique_ptr<GfxDevice> pInner = nullptr);
  ~RecordingGfxDevice() override;

  const std::vector<std::string>& GetCalls() const { return *m_pCalls; }
  void ClearCalls() { m_pCalls->clear(); }
  GfxDevice& GetInner() { return *m_pInner; }

  const char* GetName() const override { return "recording"; }
  GfxResult Create(const GfxDeviceParams& params) override;
  DeviceState GetState() const override;
  GfxResult Reset(const GfxDeviceParams& params) override;
  void InjectState(DeviceState eState) override;
  int GetBackBufferWidth() const override { return m_pInner->GetBackBufferWidth(); }
  int GetBackBufferHeight() const override { return m_pInner->GetBackBufferHeight(); }
  GfxResult CreateTexture(int nWidth, int nHeight, GfxFormat eFormat, GfxPool ePool,
                          std::unique_ptr<GfxTexture>& pOut) override;
  void SetMemoryBudget(uint64_t nBytes) override;
  uint64_t GetTextureMemory() const override { return m_pInner->GetTextureMemory(); }
  GfxResult BeginScene() override;
  GfxResult EndScene() override;
  GfxResult Clear(uint32_t nArgb) override;
  GfxResult Present() override;
  GfxResult BeginRenderToSurface(GfxTexture* pTarget) override;
  GfxResult EndRenderToSurface() override;
  GfxResult SetViewport(const GfxRect& rect) override;
  GfxRect GetViewport() const override { return m_pInner->GetViewport(); }
  GfxResult SetScissor(const GfxRect* pRect) override;
  GfxResult BeginSprites() override;
  GfxResult SetSpriteTransform(const GfxTransform& transform) override;
  GfxResult DrawSprite(GfxTexture* pTexture, const GfxRect* pSrcRect, const GfxPoint* pCentre,
                       uint32_t nColor) override;
  GfxResult FlushSprites() override;
  GfxResult EndSprites() override;
  GfxResult MarkLayer() override;
  GfxResult FillRect(const GfxRect& rect, uint32_t nArgb) override;
  GfxResult ReadBackBuffer(GfxImage& out) const override;

private:
  GfxResult Record(const std::string& sCall, GfxResult eResult);

  std::unique_ptr<GfxDevice> m_pInner;
  std::shared_ptr<std::vector<std::string>> m_pCalls;
  int m_nNextTexture = 1;
};

}  // namespace plat
