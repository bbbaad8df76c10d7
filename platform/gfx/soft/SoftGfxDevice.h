// The software device: a compositor draws into main memory and a presenter shows the back buffer.
#pragma once

#include <memory>

#include "platform/gfx/GfxDeviceBase.h"
#include "platform/gfx/soft/Compositor.h"
#include "platform/gfx/soft/Presenter.h"

namespace plat {

// Draws through the compositor and shows through the presenter; every drawing hook forwards
// unchanged to the compositor.
class SoftGfxDevice final : public GfxDeviceBase {
public:
  SoftGfxDevice(const char* pszName, std::unique_ptr<Compositor> pCompositor, std::unique_ptr<Presenter> pPresenter);
  // The constructor turns on deferred drawing, so pending draws are carried out before the
  // compositor is destroyed.
  ~SoftGfxDevice() override { m_pCompositor->Flush(); }
  const char* GetName() const override { return m_pszName; }
  Presenter& GetPresenter() { return *m_pPresenter; }

  // The table's entries: pixman into an SDL window; pixman into memory; the reference into memory.
  static std::unique_ptr<GfxDevice> CreateWindowed();
  static std::unique_ptr<GfxDevice> CreateMemory();
  static std::unique_ptr<GfxDevice> CreateReference();

protected:
  // Creation and reset reach only the presenter.
  GfxResult OnCreate(const GfxDeviceParams& params) override { return m_pPresenter->Open(params); }
  GfxResult OnReset(const GfxDeviceParams& params) override { return m_pPresenter->Resize(params); }
  void OnClear(CpuTexture& target, const GfxRect& clip, uint32_t nArgb) override {
    m_pCompositor->Clear(target, clip, nArgb);
  }
  void OnFill(CpuTexture& target, const GfxRect& rect, uint32_t nArgb) override {
    m_pCompositor->Fill(target, rect, nArgb);
  }
  void OnDrawSprite(CpuTexture& target, const GfxRect& clip, const SpriteDraw& draw) override {
    m_pCompositor->DrawSprite(target, clip, draw);
  }
  void OnFlushDraws() override { m_pCompositor->Flush(); }
  GfxResult OnPresent(const CpuTexture& picture, bool bUnchanged, const std::vector<GfxRect>* pChanged) override {
    // The compositor is told to rest on every present, including one skipped below because the
    // picture is unchanged and still on screen.
    m_pCompositor->Rest();
    if (bUnchanged && m_pPresenter->StillShowsLastPicture())
      return GfxResult::Ok;
    // The picture's rows are packed, so its width doubles as the pitch; pChanged is passed on for
    // the presenter to limit what it redraws.
    return m_pPresenter->Show(picture.GetDevicePixels(), picture.GetWidth(), picture.GetHeight(), picture.GetWidth(),
                              pChanged);
  }
  bool OnShowsAtOwnSize() const override {
    // Asks about the back buffer's size, not the window's.
    return m_pPresenter->ShowsAtOwnSize(GetBackBufferWidth(), GetBackBufferHeight());
  }
  bool OnReadShownPicture(CpuTexture& backBuffer) const override {
    // Reads what is on screen back into the back buffer, again with its width as pitch.
    return m_pPresenter->ReadShown(backBuffer.GetDevicePixels(), backBuffer.GetWidth(), backBuffer.GetHeight(),
                                   backBuffer.GetWidth());
  }

private:
  // Held, not copied; the factories pass string literals.
  const char* m_pszName;
  std::unique_ptr<Compositor> m_pCompositor;
  std::unique_ptr<Presenter> m_pPresenter;
};

}  // namespace plat
