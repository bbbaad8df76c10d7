// A device that writes every call, its arguments and its result to a list, then passes it on to another device.
#include "platform/gfx/RecordingGfxDevice.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "platform/gfx/null/NullGfxDevice.h"

namespace plat {

namespace {

// The printf format attribute lets the compiler check each call's arguments against its format
// string.
std::string Format(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
// Writes into a fixed 512-byte buffer, so vsnprintf cuts any longer text to its first 511
// characters and still ends it properly.
std::string Format(const char* pszFormat, ...) {
  char szBuffer[512];
  va_list args;
  va_start(args, pszFormat);
  std::vsnprintf(szBuffer, sizeof(szBuffer), pszFormat, args);
  va_end(args);
  return szBuffer;
}

// A null rectangle is written as "null"; otherwise left, top, right, bottom, e.g. a rectangle of
// 0, 0, 16, 16 becomes "[0,0,16,16]".
std::string RectText(const GfxRect* pRect) {
  return pRect ? Format("[%d,%d,%d,%d]", pRect->nLeft, pRect->nTop, pRect->nRight, pRect->nBottom) : "null";
}

std::string ParamsText(const GfxDeviceParams& p) {
  return Format("%dx%d, %s", p.nWidth, p.nHeight, p.bFullScreen ? "full screen" : "windowed");
}

// Gives "?" for any value outside the three named states, such as an integer cast to DeviceState.
const char* StateName(DeviceState eState) {
  switch (eState) {
    case DeviceState::Ok:
      return "Ok";
    case DeviceState::Lost:
      return "Lost";
    case DeviceState::NeedsReset:
      return "NeedsReset";
  }
  return "?";
}

// Wraps the inner device's texture so that its calls are written down too.
class RecordingTexture final : public GfxTexture {
public:
  // The texture co-owns the device's call list, so its lines fall between the device's lines in
  // call order, and it can still write its release after the device is gone.
  RecordingTexture(std::unique_ptr<GfxTexture> pInner, std::string sName,
                   std::shared_ptr<std::vector<std::string>> pCalls)
      : m_pInner(std::move(pInner)), m_sName(std::move(sName)), m_pCalls(std::move(pCalls)) {}
  // The body runs before the members are destroyed, so the release line is written before the
  // inner texture goes away.
  ~RecordingTexture() override { m_pCalls->push_back(m_sName + ".Release()"); }

  // Size, format, pool and IsLocked queries pass straight through and write no line.
  int GetWidth() const override { return m_pInner->GetWidth(); }
  int GetHeight() const override { return m_pInner->GetHeight(); }
  GfxFormat GetFormat() const override { return m_pInner->GetFormat(); }
  GfxPool GetPool() const override { return m_pInner->GetPool(); }
  // The inner call runs before Record appends anything, so the line carries the inner result, and
  // that result is returned unchanged.
  GfxResult Lock(const GfxRect* pRect, GfxLockMode eMode, GfxLockedRect& out) override {
    return Record(
        Format("Lock(%s, %s)", RectText(pRect).c_str(), eMode == GfxLockMode::ReadOnly ? "ReadOnly" : "ReadWrite"),
        m_pInner->Lock(pRect, eMode, out));
  }
  GfxResult Unlock() override { return Record("Unlock()", m_pInner->Unlock()); }
  bool IsLocked() const override { return m_pInner->IsLocked(); }
  GfxResult AddDirtyRect(const GfxRect* pRect) override {
    return Record(Format("AddDirtyRect(%s)", RectText(pRect).c_str()), m_pInner->AddDirtyRect(pRect));
  }

  GfxTexture* GetInner() const { return m_pInner.get(); }
  const std::string& GetRecordName() const { return m_sName; }

private:
  // Puts the texture's name in front of the call, e.g. "tex2.Unlock() -> Ok".
  GfxResult Record(const std::string& sCall, GfxResult eResult) {
    m_pCalls->push_back(m_sName + "." + sCall + " -> " + GetGfxResultName(eResult));
    return eResult;
  }

  std::unique_ptr<GfxTexture> m_pInner;
  std::string m_sName;
  std::shared_ptr<std::vector<std::string>> m_pCalls;
};

// A texture from elsewhere is passed on as it is, so that the inner device can refuse it.
GfxTexture* Unwrap(GfxTexture* pTexture) {
  auto* pRecording = dynamic_cast<RecordingTexture*>(pTexture);
  return pRecording ? pRecording->GetInner() : pTexture;
}

// Any texture that is not a RecordingTexture is written as "foreign"; a null one is written as
// "null".
std::string TextureText(GfxTexture* pTexture) {
  if (!pTexture)
    return "null";
  auto* pRecording = dynamic_cast<RecordingTexture*>(pTexture);
  return pRecording ? pRecording->GetRecordName() : "foreign";
}

}  // namespace

// A null pInner is replaced by the null device, so every method below can call m_pInner without
// checking it. The call list made here is then shared with every texture this device wraps.
RecordingGfxDevice::RecordingGfxDevice(std::unique_ptr<GfxDevice> pInner)
    : m_pInner(pInner ? std::move(pInner) : NullGfxDevice::Create()),
      m_pCalls(std::make_shared<std::vector<std::string>>()) {}

RecordingGfxDevice::~RecordingGfxDevice() = default;

// Appends "call -> result" and hands back the inner result unchanged, so the caller sees exactly
// what the inner device answered.
GfxResult RecordingGfxDevice::Record(const std::string& sCall, GfxResult eResult) {
  m_pCalls->push_back(sCall + " -> " + GetGfxResultName(eResult));
  return eResult;
}

GfxResult RecordingGfxDevice::Create(const GfxDeviceParams& params) {
  return Record("Create(" + ParamsText(params) + ")", m_pInner->Create(params));
}

// Still records although it is const: the const member is the pointer, and the list it points to
// can change.
DeviceState RecordingGfxDevice::GetState() const {
  const DeviceState eState = m_pInner->GetState();
  m_pCalls->push_back(std::string("GetState() -> ") + StateName(eState));
  return eState;
}

GfxResult RecordingGfxDevice::Reset(const GfxDeviceParams& params) {
  return Record("Reset(" + ParamsText(params) + ")", m_pInner->Reset(params));
}

// Nothing is returned here, so the line has no "->" part.
void RecordingGfxDevice::InjectState(DeviceState eState) {
  m_pCalls->push_back(std::string("InjectState(") + StateName(eState) + ")");
  m_pInner->InjectState(eState);
}

// The name counter only moves on when the inner device made a texture. So with a success, a
// failure and then a success, the lines read tex1, "= null", tex2.
GfxResult RecordingGfxDevice::CreateTexture(int nWidth, int nHeight, GfxFormat eFormat, GfxPool ePool,
                                            std::unique_ptr<GfxTexture>& pOut) {
  std::unique_ptr<GfxTexture> pInner;
  const GfxResult eResult = m_pInner->CreateTexture(nWidth, nHeight, eFormat, ePool, pInner);
  std::string sName = "null";
  // Releasing a texture the caller already held writes its ".Release()" line before this call's
  // own line. On failure the caller is left with null.
  pOut.reset();
  if (pInner) {
    sName = "tex" + std::to_string(m_nNextTexture++);
    pOut = std::make_unique<RecordingTexture>(std::move(pInner), sName, m_pCalls);
  }
  // Any format other than Argb8888 is written as Xrgb8888, and any pool other than Managed is
  // written as RenderTarget.
  return Record(Format("CreateTexture(%d, %d, %s, %s) = %s", nWidth, nHeight,
                       eFormat == GfxFormat::Argb8888 ? "Argb8888" : "Xrgb8888",
                       ePool == GfxPool::Managed ? "Managed" : "RenderTarget", sName.c_str()),
                eResult);
}

void RecordingGfxDevice::SetMemoryBudget(uint64_t nBytes) {
  // PRIu64 prints the 64-bit budget with the right conversion on every platform.
  m_pCalls->push_back(Format("SetMemoryBudget(%" PRIu64 ")", nBytes));
  m_pInner->SetMemoryBudget(nBytes);
}

GfxResult RecordingGfxDevice::BeginScene() {
  return Record("BeginScene()", m_pInner->BeginScene());
}
GfxResult RecordingGfxDevice::EndScene() {
  return Record("EndScene()", m_pInner->EndScene());
}

GfxResult RecordingGfxDevice::Clear(uint32_t nArgb) {
  return Record(Format("Clear(0x%08x)", nArgb), m_pInner->Clear(nArgb));
}

GfxResult RecordingGfxDevice::Present() {
  return Record("Present()", m_pInner->Present());
}

// The line shows the recording name, while the inner device gets the texture it made itself.
GfxResult RecordingGfxDevice::BeginRenderToSurface(GfxTexture* pTarget) {
  return Record("BeginRenderToSurface(" + TextureText(pTarget) + ")", m_pInner->BeginRenderToSurface(Unwrap(pTarget)));
}

GfxResult RecordingGfxDevice::EndRenderToSurface() {
  return Record("EndRenderToSurface()", m_pInner->EndRenderToSurface());
}

GfxResult RecordingGfxDevice::SetViewport(const GfxRect& rect) {
  return Record("SetViewport(" + RectText(&rect) + ")", m_pInner->SetViewport(rect));
}

GfxResult RecordingGfxDevice::SetScissor(const GfxRect* pRect) {
  return Record("SetScissor(" + RectText(pRect) + ")", m_pInner->SetScissor(pRect));
}

GfxResult RecordingGfxDevice::BeginSprites() {
  return Record("BeginSprites()", m_pInner->BeginSprites());
}

GfxResult RecordingGfxDevice::SetSpriteTransform(const GfxTransform& t) {
  return Record(Format("SetSpriteTransform(%g, %g, %g, %g, %g, %g)", t.fM11, t.fM12, t.fM21, t.fM22, t.fDx, t.fDy),
                m_pInner->SetSpriteTransform(t));
}

GfxResult RecordingGfxDevice::DrawSprite(GfxTexture* pTexture, const GfxRect* pSrcRect, const GfxPoint* pCentre,
                                         uint32_t nColor) {
  // The centre is printed with %g, so a centre of 8, 8 reads "(8,8)".
  const std::string sCentre = pCentre ? Format("(%g,%g)", pCentre->fX, pCentre->fY) : "null";
  return Record(Format("DrawSprite(%s, %s, %s, 0x%08x)", TextureText(pTexture).c_str(), RectText(pSrcRect).c_str(),
                       sCentre.c_str(), nColor),
                m_pInner->DrawSprite(Unwrap(pTexture), pSrcRect, pCentre, nColor));
}

GfxResult RecordingGfxDevice::FlushSprites() {
  return Record("FlushSprites()", m_pInner->FlushSprites());
}
GfxResult RecordingGfxDevice::EndSprites() {
  return Record("EndSprites()", m_pInner->EndSprites());
}
GfxResult RecordingGfxDevice::MarkLayer() {
  return Record("MarkLayer()", m_pInner->MarkLayer());
}

GfxResult RecordingGfxDevice::FillRect(const GfxRect& rect, uint32_t nArgb) {
  return Record(Format("FillRect(%s, 0x%08x)", RectText(&rect).c_str(), nArgb), m_pInner->FillRect(rect, nArgb));
}

// Only the result is written down, not the pixels that were read back.
GfxResult RecordingGfxDevice::ReadBackBuffer(GfxImage& out) const {
  const GfxResult eResult = m_pInner->ReadBackBuffer(out);
  m_pCalls->push_back(std::string("ReadBackBuffer() -> ") + GetGfxResultName(eResult));
  return eResult;
}

}  // namespace plat
