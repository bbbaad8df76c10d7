// The device rules every back end shares: states, scenes, targets, viewport, scissor and sprite batches.
#include "platform/gfx/GfxDeviceBase.h"

#include <algorithm>
#include <cstdint>

#include "platform/gfx/soft/SpriteGeometry.h"

namespace plat {

namespace {

GfxRect Intersect(const GfxRect& a, const GfxRect& b) {
  GfxRect r{std::max(a.nLeft, b.nLeft), std::max(a.nTop, b.nTop), std::min(a.nRight, b.nRight),
            std::min(a.nBottom, b.nBottom)};
  if (r.IsEmpty())
    r = {r.nLeft, r.nTop, r.nLeft, r.nTop};
  return r;
}

bool Overlap(const GfxRect& a, const GfxRect& b) {
  return a.nLeft < b.nRight && b.nLeft < a.nRight && a.nTop < b.nBottom && b.nTop < a.nBottom;
}

GfxRect Grow(const GfxRect& r, int32_t n) {
  return {r.nLeft - n, r.nTop - n, r.nRight + n, r.nBottom + n};
}

// How far the last pass's draws are searched ahead for a draw of this pass: far enough to step over a few
// sprites that came or went, near enough to keep a pass of thousands of draws cheap to compare.
constexpr size_t kMatchLookahead = 48;
// Past these a pass is drawn whole: many draws clipped to small rectangles cost more in per-draw set-up than they
// save, and a change over most of the target saves little. A rain of a few hundred drops over a kept backdrop
// takes about two rectangles a drop and three or four draws each.
constexpr size_t kMaxChangedRects = 768;
constexpr size_t kMaxPartialDraws = 2048;
constexpr int64_t kMaxChangedShareDivisor = 2;  // at most half the target's pixels
// A backdrop is weighed after this many passes, and kept only under this many first draws or more: below, the
// pixels it spares are few.
constexpr size_t kBackdropSettlePasses = 8;
constexpr size_t kMinBackdropDraws = 4;
// Texels around a changed one that a filtered draw may read with it.
constexpr int32_t kFilterReach = 2;

int32_t ClampToInt32(int64_t n) {
  return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

bool ValidSize(int nWidth, int nHeight) {
  return nWidth > 0 && nHeight > 0 && nWidth <= kGfxMaxTextureSize && nHeight <= kGfxMaxTextureSize;
}

GfxResult StateResult(DeviceState eState) {
  switch (eState) {
    case DeviceState::Ok:
      return GfxResult::Ok;
    case DeviceState::Lost:
      return GfxResult::DeviceLost;
    case DeviceState::NeedsReset:
      return GfxResult::DeviceNotReset;
  }
  return GfxResult::DeviceLost;
}

}  // namespace

GfxDeviceBase::GfxDeviceBase(DeviceCopyKind eCopyKind)
    : m_eCopyKind(eCopyKind),
      m_pPool(std::make_shared<TexturePool>()),
      m_pBackBufferPool(std::make_shared<TexturePool>()) {
  auto flush = [](void* pDevice, const CpuTexture* pTouched) {
    static_cast<GfxDeviceBase*>(pDevice)->FlushAll(pTouched);
  };
  for (TexturePool* pPool : {m_pPool.get(), m_pBackBufferPool.get()}) {
    pPool->pfnFlushDraws = flush;
    pPool->pFlushContext = this;
  }
}

// Textures may outlive the device: they stop calling into it.
GfxDeviceBase::~GfxDeviceBase() {
  for (TexturePool* pPool : {m_pPool.get(), m_pBackBufferPool.get()}) {
    pPool->pfnFlushDraws = nullptr;
    pPool->pFlushContext = nullptr;
  }
}

void GfxDeviceBase::ResetTargetState() {
  m_held.clear();
  m_ePassHold = PassHold::Passing;
  m_eScene = Scene::None;
  m_bSprites = false;
  m_pTarget = m_pBackBuffer.get();
  m_viewport = {0, 0, m_pBackBuffer->GetWidth(), m_pBackBuffer->GetHeight()};
  m_bScissor = false;
  m_scissor = m_viewport;
}

GfxResult GfxDeviceBase::Create(const GfxDeviceParams& params) {
  if (m_bCreated || !ValidSize(params.nWidth, params.nHeight))
    return GfxResult::InvalidCall;
  std::unique_ptr<CpuTexture> pBackBuffer;
  GfxResult eResult = CpuTexture::Make(m_pBackBufferPool, params.nWidth, params.nHeight, GfxFormat::Xrgb8888,
                                       GfxPool::RenderTarget, m_eCopyKind, false, pBackBuffer);
  if (!GfxSucceeded(eResult))
    return eResult;
  eResult = OnCreate(params);
  if (!GfxSucceeded(eResult))
    return eResult;
  m_pBackBuffer = std::move(pBackBuffer);
  m_bCreated = true;
  m_eState = DeviceState::Ok;
  ResetTargetState();
  return GfxResult::Ok;
}

GfxResult GfxDeviceBase::Reset(const GfxDeviceParams& params) {
  if (!m_bCreated || !ValidSize(params.nWidth, params.nHeight))
    return GfxResult::InvalidCall;
  FlushDraws();
  if (m_eState == DeviceState::Lost)
    return GfxResult::DeviceLost;
  // Render targets live in device memory that a reset takes away: their owners release them first.
  if (m_pPool->nRenderTargets > 0)
    return GfxResult::InvalidCall;
  std::unique_ptr<CpuTexture> pBackBuffer;
  GfxResult eResult = CpuTexture::Make(m_pBackBufferPool, params.nWidth, params.nHeight, GfxFormat::Xrgb8888,
                                       GfxPool::RenderTarget, m_eCopyKind, false, pBackBuffer);
  if (GfxSucceeded(eResult))
    eResult = OnReset(params);
  if (!GfxSucceeded(eResult)) {
    // The old back buffer stays; the device still needs a reset before it draws again.
    m_eState = DeviceState::NeedsReset;
    ResetTargetState();
    return eResult;
  }
  m_pBackBuffer = std::move(pBackBuffer);
  m_eState = DeviceState::Ok;
  ResetTargetState();
  // Every target the memos name is gone: the back buffer, and the render targets a reset needs released.
  m_memos.clear();
  return GfxResult::Ok;
}

GfxResult GfxDeviceBase::CreateTexture(int nWidth, int nHeight, GfxFormat eFormat, GfxPool ePool,
                                       std::unique_ptr<GfxTexture>& pOut) {
  pOut.reset();
  if (!m_bCreated)
    return GfxResult::InvalidCall;
  if (ePool == GfxPool::RenderTarget && m_eState != DeviceState::Ok)
    return StateResult(m_eState);
  std::unique_ptr<CpuTexture> pTex;
  const GfxResult eResult = CpuTexture::Make(m_pPool, nWidth, nHeight, eFormat, ePool, m_eCopyKind, true, pTex);
  if (GfxSucceeded(eResult))
    pOut = std::move(pTex);
  return eResult;
}

GfxResult GfxDeviceBase::BeginScene() {
  if (!m_bCreated)
    return GfxResult::InvalidCall;
  if (m_eState != DeviceState::Ok)
    return StateResult(m_eState);
  if (m_eScene != Scene::None)
    return GfxResult::InvalidCall;
  m_eScene = Scene::BackBuffer;
  BeginPass();
  return GfxResult::Ok;
}

GfxResult GfxDeviceBase::EndScene() {
  if (m_eScene != Scene::BackBuffer || m_bSprites)
    return GfxResult::InvalidCall;
  EndPass();
  FlushDraws();
  m_eScene = Scene::None;
  return GfxResult::Ok;
}

GfxRect GfxDeviceBase::GetClip() const {
  GfxRect clip = Intersect(m_viewport, {0, 0, m_pTarget->GetWidth(), m_pTarget->GetHeight()});
  if (m_bScissor)
    clip = Intersect(clip, m_scissor);
  return clip;
}

GfxResult GfxDeviceBase::Clear(uint32_t nArgb) {
  if (!m_bCreated)
    return GfxResult::InvalidCall;
  if (m_eState != DeviceState::Ok)
    return GfxResult::Ok;  // a lost device swallows drawing
  const GfxRect clip = GetClip();
  if (!clip.IsEmpty()) {
    HeldDraw held;
    held.eKind = HeldDraw::Kind::Clear;
    held.rect = clip;
    held.bounds = clip;
    held.nArgb = nArgb;
    Issue(held);
  }
  return GfxResult::Ok;
}

GfxResult GfxDeviceBase::Present() {
  if (!m_bCreated || m_eScene != Scene::None)
    return GfxResult::InvalidCall;
  FlushDraws();
  if (m_eState != DeviceState::Ok)
    return StateResult(m_eState);
  const bool bSameBuffer = m_nBackBufferSerialAtPresent == m_pBackBuffer->GetSerial();
  const uint64_t nVersionAtLastPresent = m_nBackBufferVersionAtPresent;
  const bool bUnchanged = bSameBuffer && nVersionAtLastPresent == m_pBackBuffer->GetContentVersion();
  m_nBackBufferSerialAtPresent = m_pBackBuffer->GetSerial();
  m_nBackBufferVersionAtPresent = m_pBackBuffer->GetContentVersion();
  if (bUnchanged)
    ++m_nUnchangedPresents;
  std::vector<GfxRect> changes;
  bool bChangesKnown = false;
  if (m_bPartialRedraw && bSameBuffer && m_pBackBuffer->GetChangesSince(nVersionAtLastPresent, changes)) {
    std::vector<GfxRect> disjoint;
    for (const GfxRect& rect : changes)
      AddRectDisjoint(disjoint, rect);
    changes.swap(disjoint);
    bChangesKnown = true;
  }
  return OnPresent(*m_pBackBuffer, bUnchanged, bChangesKnown ? &changes : nullptr);
}

CpuTexture* GfxDeviceBase::OwnTexture(GfxTexture* pTexture) const {
  auto* pTex = dynamic_cast<CpuTexture*>(pTexture);
  return pTex && pTex->GetOwnerPool() == m_pPool.get() ? pTex : nullptr;
}

GfxResult GfxDeviceBase::BeginRenderToSurface(GfxTexture* pTarget) {
  if (!m_bCreated)
    return GfxResult::InvalidCall;
  if (m_eState != DeviceState::Ok)
    return StateResult(m_eState);
  CpuTexture* pTex = OwnTexture(pTarget);
  if (!pTex || pTex->GetPool() != GfxPool::RenderTarget || m_eScene != Scene::None)
    return GfxResult::InvalidCall;
  FlushDraws();
  m_savedViewport = m_viewport;
  m_bSavedScissor = m_bScissor;
  m_savedScissor = m_scissor;
  m_pTarget = pTex;
  m_viewport = {0, 0, pTex->GetWidth(), pTex->GetHeight()};
  m_bScissor = false;
  m_eScene = Scene::Surface;
  BeginPass();
  return GfxResult::Ok;
}

GfxResult GfxDeviceBase::EndRenderToSurface() {
  if (m_eScene != Scene::Surface || m_bSprites)
    return GfxResult::InvalidCall;
  EndPass();
  FlushDraws();
  m_pTarget = m_pBackBuffer.get();
  m_viewport = m_savedViewport;
  m_bScissor = m_bSavedScissor;
  m_scissor = m_savedScissor;
  m_eScene = Scene::None;
  return GfxResult::Ok;
}

GfxResult GfxDeviceBase::SetViewport(const GfxRect& rect) {
  if (!m_bCreated || rect.IsEmpty() || rect.nLeft < 0 || rect.nTop < 0 || rect.nRight > m_pTarget->GetWidth() ||
      rect.nBottom > m_pTarget->GetHeight())
    return GfxResult::InvalidCall;
  m_viewport = rect;
  return GfxResult::Ok;
}

GfxResult GfxDeviceBase::SetScissor(const GfxRect* pRect) {
  if (!m_bCreated)
    return GfxResult::InvalidCall;
  if (!pRect) {
    m_bScissor = false;
    return GfxResult::Ok;
  }
  if (pRect->nRight < pRect->nLeft || pRect->nBottom < pRect->nTop)
    return GfxResult::InvalidCall;
  m_bScissor = true;
  m_scissor = *pRect;
  return GfxResult::Ok;
}

GfxResult GfxDeviceBase::BeginSprites() {
  if (m_eScene == Scene::None || m_bSprites)
    return GfxResult::InvalidCall;
  m_bSprites = true;
  return GfxResult::Ok;
}

GfxResult GfxDeviceBase::SetSpriteTransform(const GfxTransform& transform) {
  if (!m_bCreated)
    return GfxResult::InvalidCall;
  m_spriteTransform = transform;
  return GfxResult::Ok;
}

GfxResult GfxDeviceBase::CheckDrawable() const {
  if (m_eScene == Scene::None)
    return GfxResult::InvalidCall;
  return GfxResult::Ok;
}

GfxResult GfxDeviceBase::DrawSprite(GfxTexture* pTexture, const GfxRect* pSrcRect, const GfxPoint* pCentre,
                                    uint32_t nColor) {
  if (!m_bSprites)
    return GfxResult::InvalidCall;
  CpuTexture* pTex = OwnTexture(pTexture);
  if (!pTex || pTex == m_pTarget)
    return GfxResult::InvalidCall;
  const GfxRect whole{0, 0, pTex->GetWidth(), pTex->GetHeight()};
  const GfxRect src = pSrcRect ? *pSrcRect : whole;
  if (src.nLeft < 0 || src.nTop < 0 || src.nRight > whole.nRight || src.nBottom > whole.nBottom ||
      src.nRight < src.nLeft || src.nBottom < src.nTop)
    return GfxResult::InvalidCall;
  if (m_eState != DeviceState::Ok || src.IsEmpty() || (nColor >> 24) == 0u)
    return GfxResult::Ok;
  const GfxRect clip = GetClip();
  if (clip.IsEmpty())
    return GfxResult::Ok;
  pTex->SyncDeviceCopy();
  if (m_eCopyKind != DeviceCopyKind::None && pTex->GetDevicePixels() == nullptr)
    return GfxResult::OutOfVideoMemory;

  SpriteDraw draw;
  draw.pSource = pTex;
  draw.src = src;
  draw.fCentreX = pCentre ? pCentre->fX : 0.0;
  draw.fCentreY = pCentre ? pCentre->fY : 0.0;
  const GfxTransform& m = m_spriteTransform;
  draw.toTarget = {m.fM11,
                   m.fM12,
                   m.fM21,
                   m.fM22,
                   static_cast<double>(m.fDx) + m_viewport.nLeft,
                   static_cast<double>(m.fDy) + m_viewport.nTop};
  draw.nColor = nColor;
  HeldDraw held;
  held.eKind = HeldDraw::Kind::Sprite;
  held.rect = clip;
  held.draw = draw;
  held.nSourceSerial = pTex->GetSerial();
  held.nSourceVersion = pTex->GetContentVersion();
  held.bSourceOpaque = pTex->IsOpaque();
  SpriteGeometry geometry;
  if (!ComputeSpriteGeometry(draw, clip, geometry))
    return GfxResult::Ok;  // it covers no pixel
  held.bounds = geometry.bounds;
  Issue(held);
  return GfxResult::Ok;
}

GfxResult GfxDeviceBase::FlushSprites() {
  return m_bSprites ? GfxResult::Ok : GfxResult::InvalidCall;
}

GfxResult GfxDeviceBase::EndSprites() {
  if (!m_bSprites)
    return GfxResult::InvalidCall;
  m_bSprites = false;
  return GfxResult::Ok;
}

GfxResult GfxDeviceBase::FillRect(const GfxRect& rect, uint32_t nArgb) {
  const GfxResult eResult = CheckDrawable();
  if (!GfxSucceeded(eResult))
    return eResult;
  if (m_eState != DeviceState::Ok || (nArgb >> 24) == 0u)
    return GfxResult::Ok;
  const int64_t nX = m_viewport.nLeft;
  const int64_t nY = m_viewport.nTop;
  const GfxRect shifted{ClampToInt32(rect.nLeft + nX), ClampToInt32(rect.nTop + nY), ClampToInt32(rect.nRight + nX),
                        ClampToInt32(rect.nBottom + nY)};
  const GfxRect clipped = Intersect(shifted, GetClip());
  if (!clipped.IsEmpty()) {
    HeldDraw held;
    held.eKind = HeldDraw::Kind::Fill;
    held.rect = clipped;
    held.bounds = clipped;
    held.nArgb = nArgb;
    Issue(held);
  }
  return GfxResult::Ok;
}

GfxResult GfxDeviceBase::ReadBackBuffer(GfxImage& out) const {
  out = {};
  if (!m_bCreated)
    return GfxResult::InvalidCall;
  if (m_eCopyKind == DeviceCopyKind::None)
    return GfxResult::NotAvailable;
  FlushDraws();
  m_pBackBuffer->ReadDeviceCopy(out);
  return GfxResult::Ok;
}

// ---------------------------------------------------------------------------------------------------------
// Passes that repeat the last one

bool HeldDraw::operator==(const HeldDraw& o) const {
  return SameButSource(o) && (eKind != Kind::Sprite || nSourceVersion == o.nSourceVersion);
}

bool HeldDraw::SameButSource(const HeldDraw& o) const {
  if (eKind != o.eKind || rect.nLeft != o.rect.nLeft || rect.nTop != o.rect.nTop || rect.nRight != o.rect.nRight ||
      rect.nBottom != o.rect.nBottom || nArgb != o.nArgb)
    return false;
  if (eKind != Kind::Sprite)
    return true;
  const SpriteDraw& a = draw;
  const SpriteDraw& b = o.draw;
  return nSourceSerial == o.nSourceSerial && bSourceOpaque == o.bSourceOpaque && a.src.nLeft == b.src.nLeft &&
         a.src.nTop == b.src.nTop && a.src.nRight == b.src.nRight && a.src.nBottom == b.src.nBottom &&
         a.fCentreX == b.fCentreX && a.fCentreY == b.fCentreY && a.toTarget.fM11 == b.toTarget.fM11 &&
         a.toTarget.fM12 == b.toTarget.fM12 && a.toTarget.fM21 == b.toTarget.fM21 &&
         a.toTarget.fM22 == b.toTarget.fM22 && a.toTarget.fDx == b.toTarget.fDx && a.toTarget.fDy == b.toTarget.fDy &&
         a.nColor == b.nColor;
}

void GfxDeviceBase::Execute(const HeldDraw& held) {
  ExecuteWithin(held, held.rect);
  m_pTarget->NoteContentChanged(&held.bounds, 1);
}

void GfxDeviceBase::ExecuteOn(CpuTexture& target, const HeldDraw& held, const GfxRect& clip) {
  switch (held.eKind) {
    case HeldDraw::Kind::Clear:
      OnClear(target, clip, held.nArgb);
      break;
    case HeldDraw::Kind::Fill:
      OnFill(target, clip, held.nArgb);
      break;
    case HeldDraw::Kind::Sprite:
      OnDrawSprite(target, clip, held.draw);
      break;
  }
}

// A draw whose pixels do not depend on what the target held: a clear, an opaque fill, an opaque sprite.
bool HeldDraw::Overwrites() const {
  switch (eKind) {
    case Kind::Clear:
      return true;
    case Kind::Fill:
      return (nArgb >> 24) == 0xffu;
    case Kind::Sprite:
      return draw.pSource != nullptr && draw.pSource->IsOpaque() && (draw.nColor >> 24) == 0xffu;
  }
  return false;
}

void GfxDeviceBase::Issue(HeldDraw& held) {
  if (m_ePassHold == PassHold::Undecided) {
    // A pass is known by its draws alone when it begins by clearing its whole target, or while each of its draws
    // overwrites what it covers: drawn again over its own result, it gives the same pixels.
    const bool bWholeClear = held.eKind == HeldDraw::Kind::Clear && held.rect.nLeft == 0 && held.rect.nTop == 0 &&
                             held.rect.nRight == m_pTarget->GetWidth() && held.rect.nBottom == m_pTarget->GetHeight();
    m_bHoldAnyDraw = bWholeClear;
    m_ePassHold = m_eCopyKind != DeviceCopyKind::None && (bWholeClear || held.Overwrites()) ? PassHold::Holding
                                                                                            : PassHold::Passing;
  } else if (m_ePassHold == PassHold::Holding && !m_bHoldAnyDraw && !held.Overwrites()) {
    ReleaseHeldDraws();
  }
  if (m_ePassHold == PassHold::Holding) {
    m_held.push_back(std::move(held));
    return;
  }
  Execute(held);
}

void GfxDeviceBase::ReleaseHeldDraws() {
  if (m_ePassHold != PassHold::Holding)
    return;
  m_ePassHold = PassHold::Passing;
  for (const HeldDraw& held : m_held)
    Execute(held);
  m_held.clear();
  // The target's pixels no longer follow from one pass's draws.
  if (PassMemo* pMemo = FindMemo(m_pTarget->GetSerial()))
    pMemo->Forget();
}

void GfxDeviceBase::PassMemo::Forget() {
  nTargetSerial = 0;
  draws.clear();
  pBackdrop.reset();
  nBackdropDraws = 0;
  nSettlePasses = 0;
  nSettlePrefix = SIZE_MAX;
}

void GfxDeviceBase::BeginPass() {
  m_held.clear();
  m_ePassHold = PassHold::Undecided;
}

void GfxDeviceBase::EndPass() {
  const PassHold eHold = m_ePassHold;
  m_ePassHold = PassHold::Passing;
  PassMemo* pMemo = FindMemo(m_pTarget->GetSerial());
  if (eHold != PassHold::Holding) {
    if (pMemo != nullptr && eHold == PassHold::Passing)
      pMemo->Forget();
    return;
  }
  const bool bSameStart = pMemo != nullptr && pMemo->nVersionAfter == m_pTarget->GetContentVersion();
  if (bSameStart && pMemo->draws == m_held) {
    ++m_nRepeatedPasses;
    m_held.clear();
    return;
  }
  size_t nPrefix = 0;
  if (pMemo != nullptr) {
    const size_t nMost = std::min(pMemo->draws.size(), m_held.size());
    while (nPrefix < nMost && m_held[nPrefix] == pMemo->draws[nPrefix])
      ++nPrefix;
  }
  // Where the two passes give the same pixels from the same start, the last pass's pixels are already there.
  std::vector<GfxRect> changed;
  bool bDrawn = false;
  if (bSameStart && m_bPartialRedraw) {
    const size_t nFrom =
        pMemo->pBackdrop != nullptr && pMemo->nBackdropDraws <= nPrefix ? pMemo->nBackdropDraws : 0;
    if (FindChangedRects(pMemo->draws, nPrefix, nFrom, changed)) {
      DrawChanged(changed, pMemo, nFrom);
      bDrawn = true;
    }
  }
  if (!bDrawn) {
    for (const HeldDraw& held : m_held)
      ExecuteWithin(held, held.rect);
    const GfxRect whole{0, 0, m_pTarget->GetWidth(), m_pTarget->GetHeight()};
    m_pTarget->NoteContentChanged(&whole, 1);
  }
  const bool bKnownLast = pMemo != nullptr;
  if (pMemo == nullptr) {
    constexpr size_t kMaxMemos = 4;
    if (m_memos.size() >= kMaxMemos)
      m_memos.erase(m_memos.begin());
    m_memos.emplace_back();
    pMemo = &m_memos.back();
  }
  UpkeepBackdrop(*pMemo, nPrefix, bKnownLast && m_bHoldAnyDraw && m_bPartialRedraw);
  pMemo->nTargetSerial = m_pTarget->GetSerial();
  pMemo->nVersionAfter = m_pTarget->GetContentVersion();
  pMemo->draws.swap(m_held);
  m_held.clear();
}

void GfxDeviceBase::DrawChanged(const std::vector<GfxRect>& changed, const PassMemo* pMemo, size_t nFrom) {
  if (changed.empty()) {
    ++m_nRepeatedPasses;
    return;
  }
  if (nFrom > 0) {
    // The rectangles do not overlap: each is restored whole before any draw lands in another.
    FlushDraws();
    const CpuTexture& backdrop = *pMemo->pBackdrop;
    const uint32_t* pFrom = backdrop.GetDevicePixels();
    uint32_t* pTo = m_pTarget->GetDevicePixels();
    const auto nPitch = static_cast<size_t>(m_pTarget->GetWidth());
    for (const GfxRect& rect : changed)
      for (int32_t y = rect.nTop; y < rect.nBottom; ++y) {
        const size_t nAt = static_cast<size_t>(y) * nPitch + static_cast<size_t>(rect.nLeft);
        std::copy_n(pFrom + nAt, rect.Width(), pTo + nAt);
      }
    ++m_nBackdropPasses;
  }
  for (const GfxRect& rect : changed) {
    for (size_t i = nFrom; i < m_held.size(); ++i) {
      const HeldDraw& held = m_held[i];
      if (Overlap(held.bounds, rect))
        ExecuteWithin(held, Intersect(held.rect, rect));
    }
    m_nPartialPixels += static_cast<uint64_t>(rect.Width()) * static_cast<uint64_t>(rect.Height());
  }
  ++m_nPartialPasses;
  m_pTarget->NoteContentChanged(changed.data(), changed.size());
}

void GfxDeviceBase::UpkeepBackdrop(PassMemo& memo, size_t nPrefix, bool bEligible) {
  if (!bEligible || (memo.pBackdrop != nullptr && memo.nBackdropDraws > nPrefix)) {
    memo.pBackdrop.reset();
    memo.nBackdropDraws = 0;
  }
  if (!bEligible) {
    memo.nSettlePasses = 0;
    memo.nSettlePrefix = SIZE_MAX;
    return;
  }
  memo.nSettlePrefix = std::min(memo.nSettlePrefix, nPrefix);
  if (++memo.nSettlePasses < kBackdropSettlePasses)
    return;
  const size_t nWant = memo.nSettlePrefix;
  memo.nSettlePasses = 0;
  memo.nSettlePrefix = SIZE_MAX;
  if (nWant < kMinBackdropDraws || nWant <= memo.nBackdropDraws || nWant > m_held.size())
    return;
  if (memo.pBackdrop == nullptr) {
    memo.nBackdropDraws = 0;
    if (!GfxSucceeded(CpuTexture::Make(m_pBackBufferPool, m_pTarget->GetWidth(), m_pTarget->GetHeight(),
                                       m_pTarget->GetFormat(), GfxPool::RenderTarget, m_eCopyKind, false,
                                       memo.pBackdrop)) ||
        memo.pBackdrop->GetDevicePixels() == nullptr) {
      memo.pBackdrop.reset();
      return;
    }
  }
  // Drawn now, the draws read their sources as this pass did: the same draws of the same versions.
  for (size_t i = memo.nBackdropDraws; i < nWant; ++i)
    ExecuteOn(*memo.pBackdrop, m_held[i], m_held[i].rect);
  m_nBackdropDraws += nWant - memo.nBackdropDraws;
  memo.nBackdropDraws = nWant;
  FlushDraws();
}

void AddRectDisjoint(std::vector<GfxRect>& rects, GfxRect rect) {
  if (rect.IsEmpty())
    return;
  for (size_t i = 0; i < rects.size();) {
    if (Overlap(rects[i], rect)) {
      rect = {std::min(rect.nLeft, rects[i].nLeft), std::min(rect.nTop, rects[i].nTop),
              std::max(rect.nRight, rects[i].nRight), std::max(rect.nBottom, rects[i].nBottom)};
      rects.erase(rects.begin() + static_cast<ptrdiff_t>(i));
      i = 0;  // the grown rectangle may reach those already passed
    } else {
      ++i;
    }
  }
  rects.push_back(rect);
}

// Each pixel's value is made by the draws that touch it, in their order. The two lists are matched in order:
// their equal first draws, their last draws from the back while they are the same draws, and the rest between by a
// greedy walk, looking a little ahead in the last list. A pixel that no unmatched draw touches sees the same draws
// in the same order in both passes, and so the same value, unless a matched draw's source changed under it. So the
// changed rectangles are the bounds of every unmatched draw, old and new, and where a matched draw's changed
// texels land.
bool GfxDeviceBase::FindChangedRects(const std::vector<HeldDraw>& last, size_t nPrefix, size_t nFrom,
                                     std::vector<GfxRect>& out) const {
  const GfxRect target{0, 0, m_pTarget->GetWidth(), m_pTarget->GetHeight()};
  std::vector<GfxRect> raw;
  std::vector<GfxRect> texels;
  // The same draw of a source that changed: where its changed texels land, when the source knows them.
  auto addSourceChanges = [&](const HeldDraw& held, const HeldDraw& old) {
    if (held.eKind != HeldDraw::Kind::Sprite || held.nSourceVersion == old.nSourceVersion)
      return;
    texels.clear();
    if (!held.draw.pSource->GetChangesSince(old.nSourceVersion, texels)) {
      raw.push_back(held.bounds);
      return;
    }
    const GfxRect& src = held.draw.src;
    for (const GfxRect& changedTexels : texels) {
      const GfxRect read = Intersect(Grow(changedTexels, kFilterReach), src);
      if (read.IsEmpty())
        continue;
      SpriteDraw part = held.draw;
      part.src = read;
      part.fCentreX -= read.nLeft - src.nLeft;
      part.fCentreY -= read.nTop - src.nTop;
      SpriteGeometry geometry;
      if (ComputeSpriteGeometry(part, held.rect, geometry))
        raw.push_back(Intersect(Grow(geometry.bounds, 1), held.bounds));
    }
  };
  size_t nSuffix = 0;
  while (nSuffix < m_held.size() - nPrefix && nSuffix < last.size() - nPrefix &&
         m_held[m_held.size() - 1 - nSuffix].SameButSource(last[last.size() - 1 - nSuffix]))
    ++nSuffix;
  const size_t nHeldEnd = m_held.size() - nSuffix;
  const size_t nLastEnd = last.size() - nSuffix;
  size_t nOld = nPrefix;
  for (size_t i = nPrefix; i < nHeldEnd; ++i) {
    const HeldDraw& held = m_held[i];
    size_t nFound = nLastEnd;
    const size_t nEnd = std::min(nLastEnd, nOld + kMatchLookahead);
    for (size_t k = nOld; k < nEnd; ++k) {
      if (held.SameButSource(last[k])) {
        nFound = k;
        break;
      }
    }
    if (nFound == nLastEnd) {
      raw.push_back(held.bounds);
      continue;
    }
    for (size_t k = nOld; k < nFound; ++k)
      raw.push_back(last[k].bounds);
    nOld = nFound + 1;
    addSourceChanges(held, last[nFound]);
  }
  for (size_t k = nOld; k < nLastEnd; ++k)
    raw.push_back(last[k].bounds);
  for (size_t k = 0; k < nSuffix; ++k)
    addSourceChanges(m_held[nHeldEnd + k], last[nLastEnd + k]);

  out.clear();
  for (const GfxRect& rect : raw) {
    AddRectDisjoint(out, Intersect(rect, target));
    if (out.size() > kMaxChangedRects)
      return false;
  }
  int64_t nArea = 0;
  size_t nDraws = 0;
  for (const GfxRect& rect : out) {
    nArea += static_cast<int64_t>(rect.Width()) * rect.Height();
    nDraws += nFrom > 0 ? 2 : 0;
    for (size_t i = nFrom; i < m_held.size(); ++i)
      nDraws += Overlap(m_held[i].bounds, rect) ? 1 : 0;
    if (nDraws > kMaxPartialDraws)
      return false;
  }
  return nArea * kMaxChangedShareDivisor <= static_cast<int64_t>(target.Width()) * target.Height();
}

GfxDeviceBase::PassMemo* GfxDeviceBase::FindMemo(uint64_t nTargetSerial) {
  for (PassMemo& memo : m_memos)
    if (memo.nTargetSerial == nTargetSerial && nTargetSerial != 0)
      return &memo;
  return nullptr;
}

void GfxDeviceBase::FlushAll(const CpuTexture* pTouched) {
  // Held draws that neither read nor write the texture about to change may stay held.
  const bool bHeldTouch = pTouched == nullptr || pTouched == m_pTarget ||
                          std::any_of(m_held.begin(), m_held.end(), [pTouched](const HeldDraw& held) {
                            return held.eKind == HeldDraw::Kind::Sprite && held.nSourceSerial == pTouched->GetSerial();
                          });
  if (bHeldTouch)
    ReleaseHeldDraws();
  OnFlushDraws();
}

}  // namespace plat
