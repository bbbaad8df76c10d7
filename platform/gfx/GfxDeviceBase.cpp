// The device rules every back end shares: states, scenes, targets, viewport, scissor and sprite batches.
#include "platform/gfx/GfxDeviceBase.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

bool Contains(const GfxRect& outer, const GfxRect& inner) {
  return !outer.IsEmpty() && inner.nLeft >= outer.nLeft && inner.nTop >= outer.nTop && inner.nRight <= outer.nRight &&
         inner.nBottom <= outer.nBottom;
}

bool Overlap(const GfxRect& a, const GfxRect& b) {
  return a.nLeft < b.nRight && b.nLeft < a.nRight && a.nTop < b.nBottom && b.nTop < a.nBottom;
}

GfxRect Grow(const GfxRect& r, int32_t n) {
  return {r.nLeft - n, r.nTop - n, r.nRight + n, r.nBottom + n};
}

// How far past where it would stand the last pass's draws are searched for a draw of this pass: far enough to
// step over a few sprites that came or went, near enough that a draw is not matched with a like one far off.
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
// Overlapping changed rectangles are joined into their bounding box while it covers at most a quarter more than
// they do; past that they are cut apart instead, so that rectangles over a field of rain do not grow into one.
constexpr int64_t kJoinSlackDivisor = 4;
// Texels around a changed one that a filtered draw may read with it.
constexpr int32_t kFilterReach = 1;
// A present whose changes cover more than three quarters of the picture shows it whole.
constexpr int64_t kWholePresentShare = 3;
constexpr int64_t kWholePresentDivisor = 4;
// A colour that leaves a sprite's texels as they are.
constexpr uint32_t kPlainColor = 0xffffffffu;

int64_t AreaOf(const std::vector<GfxRect>& rects) {
  int64_t nArea = 0;
  for (const GfxRect& rect : rects)
    nArea += static_cast<int64_t>(rect.Width()) * rect.Height();
  return nArea;
}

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
  m_nMark = SIZE_MAX;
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
  m_pStandIn = nullptr;
  m_bStandInShown = false;
  m_bShownOnly = false;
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
  // The texture the back buffer stands for is shown as it is, without a copy into the back buffer first.
  const bool bDirect = StandInHolds();
  if (!bDirect)
    CatchUpBackBuffer(true);
  const CpuTexture& picture = bDirect ? *m_pStandIn : *m_pBackBuffer;
  const bool bSamePicture = m_nShownSerial == picture.GetSerial();
  const uint64_t nVersionAtLastPresent = m_nShownVersion;
  const bool bUnchanged = bSamePicture && nVersionAtLastPresent == picture.GetContentVersion();
  m_nShownSerial = picture.GetSerial();
  m_nShownVersion = picture.GetContentVersion();
  if (bDirect) {
    m_bStandInShown = true;
    ++m_nDirectPresents;
  }
  if (bUnchanged)
    ++m_nUnchangedPresents;
  std::vector<GfxRect> changes;
  bool bChangesKnown = false;
  bool bDisjoint = false;
  if (m_bPartialRedraw && bSamePicture && picture.GetChangesSince(nVersionAtLastPresent, changes, &bDisjoint)) {
    if (!bDisjoint)
      MergeOverlapping(changes);
    // Over most of the picture, one copy of it whole costs less than many of its parts.
    bChangesKnown = AreaOf(changes) * kWholePresentDivisor <
                    static_cast<int64_t>(picture.GetWidth()) * picture.GetHeight() * kWholePresentShare;
  }
  return OnPresent(picture, bUnchanged, bChangesKnown ? &changes : nullptr);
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
  // Not shown yet, the pixels the back buffer stands for are only in the texture about to be drawn into.
  if (pTex == m_pStandIn && !m_bStandInShown)
    CatchUpBackBuffer(true);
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

GfxResult GfxDeviceBase::MarkLayer() {
  const GfxResult eResult = CheckDrawable();
  if (!GfxSucceeded(eResult))
    return eResult;
  if (m_ePassHold == PassHold::Holding && m_bHoldAnyDraw && m_nMark == SIZE_MAX)
    m_nMark = m_held.size();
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
  if (StandInHolds()) {
    m_pStandIn->ReadDeviceCopy(out);
    return GfxResult::Ok;
  }
  CatchUpBackBuffer(true);
  m_pBackBuffer->ReadDeviceCopy(out);
  return GfxResult::Ok;
}

// ---------------------------------------------------------------------------------------------------------
// Passes that repeat the last one

bool HeldDraw::operator==(const HeldDraw& o) const {
  return SameButSource(o) && (eKind != Kind::Sprite || nSourceVersion == o.nSourceVersion);
}

uint64_t HeldDraw::Likeness() const {
  uint64_t n = 0x9e3779b97f4a7c15u;
  auto mix = [&n](uint64_t v) {
    n ^= v + 0x9e3779b97f4a7c15u + (n << 6) + (n >> 2);
    n *= 0xff51afd7ed558ccdu;
    n ^= n >> 33;
  };
  auto bits = [](double f) {
    uint64_t v = 0;
    static_assert(sizeof(v) == sizeof(f));
    std::memcpy(&v, &f, sizeof(v));
    return v;
  };
  mix(static_cast<uint64_t>(eKind));
  mix(static_cast<uint64_t>(static_cast<uint32_t>(rect.nLeft)) << 32 | static_cast<uint32_t>(rect.nTop));
  mix(static_cast<uint64_t>(static_cast<uint32_t>(rect.nRight)) << 32 | static_cast<uint32_t>(rect.nBottom));
  mix(nArgb);
  if (eKind != Kind::Sprite)
    return n;
  mix(nSourceSerial);
  mix(static_cast<uint64_t>(static_cast<uint32_t>(draw.src.nLeft)) << 32 | static_cast<uint32_t>(draw.src.nTop));
  mix(bits(draw.toTarget.fDx));
  mix(bits(draw.toTarget.fDy));
  mix(draw.nColor);
  return n;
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
  if (m_pTarget == m_pBackBuffer.get())
    CatchUpBackBuffer(true);
  Execute(held);
}

void GfxDeviceBase::ReleaseHeldDraws() {
  if (m_ePassHold != PassHold::Holding)
    return;
  m_ePassHold = PassHold::Passing;
  m_nMark = SIZE_MAX;
  if (m_pTarget == m_pBackBuffer.get())
    CatchUpBackBuffer(!m_bHoldAnyDraw);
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
  nMark = SIZE_MAX;
  DropBackdrop();
}

void GfxDeviceBase::PassMemo::DropBackdrop() {
  pBackdrop.reset();
  nBackdropDraws = 0;
  bLayer = false;
  layerDraws.clear();
  nSettlePasses = 0;
  nSettlePrefix = SIZE_MAX;
}

void GfxDeviceBase::BeginPass() {
  m_held.clear();
  m_nMark = SIZE_MAX;
  m_ePassHold = PassHold::Undecided;
}

void GfxDeviceBase::EndPass() {
  const PassHold eHold = m_ePassHold;
  const size_t nMark = m_nMark;
  m_ePassHold = PassHold::Passing;
  m_nMark = SIZE_MAX;
  PassMemo* pMemo = FindMemo(m_pTarget->GetSerial());
  if (eHold != PassHold::Holding) {
    if (pMemo != nullptr && eHold == PassHold::Passing)
      pMemo->Forget();
    return;
  }
  if (m_pTarget == m_pBackBuffer.get()) {
    if (m_bPartialRedraw && !m_held.empty() && IsPlainCopyOfBackBuffer(m_held.back()) && OnShowsAtOwnSize()) {
      // What came before the copy is hidden under it, and the copy would give the texture's pixels: the back buffer
      // stands for the texture instead, and no pixel is drawn. Its own pixels no longer follow from a pass; once
      // the texture changes after a present, the output holds them.
      if (pMemo != nullptr)
        pMemo->Forget();
      m_pStandIn = m_held.back().draw.pSource;
      m_nStandInVersion = m_pStandIn->GetContentVersion();
      m_bStandInShown = false;
      m_bShownOnly = false;
      m_held.clear();
      return;
    }
    CatchUpBackBuffer(!m_bHoldAnyDraw);
  }
  const bool bSameStart = pMemo != nullptr && pMemo->nVersionAfter == m_pTarget->GetContentVersion();
  if (bSameStart && pMemo->draws == m_held && pMemo->nMark == nMark) {
    ++m_nRepeatedPasses;
    m_held.clear();
    return;
  }
  if (nMark != SIZE_MAX && m_bPartialRedraw) {
    EndLayeredPass(pMemo, nMark, bSameStart);
    return;
  }
  if (pMemo != nullptr && pMemo->bLayer) {
    // The pass marks no layer: the layer's pixels are of no use to it.
    pMemo->DropBackdrop();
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
    const size_t nFrom = pMemo->pBackdrop != nullptr && pMemo->nBackdropDraws <= nPrefix ? pMemo->nBackdropDraws : 0;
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
  if (pMemo == nullptr)
    pMemo = &NewMemo();
  UpkeepBackdrop(*pMemo, nPrefix, bKnownLast && m_bHoldAnyDraw && m_bPartialRedraw);
  pMemo->nTargetSerial = m_pTarget->GetSerial();
  pMemo->nVersionAfter = m_pTarget->GetContentVersion();
  pMemo->nMark = SIZE_MAX;
  pMemo->draws.swap(m_held);
  m_held.clear();
}

void GfxDeviceBase::DrawChanged(const std::vector<GfxRect>& changed, const PassMemo* pMemo, size_t nFrom) {
  if (changed.empty()) {
    ++m_nRepeatedPasses;
    return;
  }
  // The touches FindChangedRects found, of the draws from nFrom on.
  if (nFrom > 0) {
    DrawOverBackdrop(changed, *pMemo->pBackdrop, nFrom, m_touches);
  } else {
    DrawTouches(*m_pTarget, changed, m_held, m_touches);
    m_pTarget->NoteContentChanged(changed.data(), changed.size(), true);
  }
  for (const GfxRect& rect : changed)
    m_nPartialPixels += static_cast<uint64_t>(rect.Width()) * static_cast<uint64_t>(rect.Height());
  ++m_nPartialPasses;
}

namespace {

// The pixels a draw sets whatever lay under them: a clear, an opaque fill, an opaque sprite along the axes.
GfxRect CoveredBy(const HeldDraw& held) {
  if (!held.Overwrites())
    return {};
  if (held.eKind != HeldDraw::Kind::Sprite)
    return held.rect;
  SpriteGeometry geometry;
  if (!ComputeSpriteGeometry(held.draw, held.rect, geometry) || !geometry.bAxisAligned)
    return {};
  return Intersect(geometry.bounds, held.bounds);
}

// What is left of rect outside cover, when that is one rectangle (else rect as it is).
GfxRect Uncovered(GfxRect rect, const GfxRect& cover) {
  if (cover.IsEmpty() || !Overlap(rect, cover))
    return rect;
  if (cover.nLeft <= rect.nLeft && cover.nRight >= rect.nRight) {
    if (cover.nTop <= rect.nTop)
      rect.nTop = std::min(rect.nBottom, cover.nBottom);
    else if (cover.nBottom >= rect.nBottom)
      rect.nBottom = std::max(rect.nTop, cover.nTop);
  } else if (cover.nTop <= rect.nTop && cover.nBottom >= rect.nBottom) {
    if (cover.nLeft <= rect.nLeft)
      rect.nLeft = std::min(rect.nRight, cover.nRight);
    else if (cover.nRight >= rect.nRight)
      rect.nRight = std::max(rect.nLeft, cover.nLeft);
  }
  return rect;
}

}  // namespace

void GfxDeviceBase::DrawTouches(CpuTexture& target, const std::vector<GfxRect>& rects, std::span<const HeldDraw> draws,
                                const RectTouches& touches) {
  for (size_t r = 0; r < rects.size(); ++r) {
    // A draw that sets every pixel of the rectangle hides the ones before it (the clear under a town's ground).
    uint32_t nFirst = touches.firsts[r];
    for (uint32_t k = touches.firsts[r + 1]; k-- > nFirst;) {
      const HeldDraw& held = draws[touches.draws[k]];
      if (Contains(CoveredBy(held), rects[r])) {
        nFirst = k;
        break;
      }
    }
    for (uint32_t k = nFirst; k < touches.firsts[r + 1]; ++k) {
      const HeldDraw& held = draws[touches.draws[k]];
      ExecuteOn(target, held, Intersect(held.rect, rects[r]));
    }
  }
}

void GfxDeviceBase::DrawOverBackdrop(const std::vector<GfxRect>& rects, const CpuTexture& backdrop, size_t nFrom,
                                     const RectTouches& touches) {
  // The rectangles do not overlap: each is restored whole before any draw lands in another.
  FlushDraws();
  const uint32_t* pFrom = backdrop.GetDevicePixels();
  uint32_t* pTo = m_pTarget->GetDevicePixels();
  const auto nPitch = static_cast<size_t>(m_pTarget->GetWidth());
  for (const GfxRect& rect : rects)
    for (int32_t y = rect.nTop; y < rect.nBottom; ++y) {
      const size_t nAt = static_cast<size_t>(y) * nPitch + static_cast<size_t>(rect.nLeft);
      std::copy_n(pFrom + nAt, rect.Width(), pTo + nAt);
    }
  DrawTouches(*m_pTarget, rects, std::span<const HeldDraw>(m_held).subspan(nFrom), touches);
  ++m_nBackdropPasses;
  m_pTarget->NoteContentChanged(rects.data(), rects.size(), true);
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

void FindTouches(const std::vector<GfxRect>& rects, std::span<const HeldDraw> draws, RectTouches& out) {
  out.firsts.assign(rects.size() + 1, 0);
  out.draws.clear();
  if (rects.empty() || draws.empty())
    return;
  // The rectangles by the bands of rows they cross, so that a draw looks only at those in its own bands.
  constexpr int32_t kBandRows = 32;
  int32_t nTop = INT32_MAX;
  int32_t nBottom = INT32_MIN;
  for (const GfxRect& rect : rects) {
    nTop = std::min(nTop, rect.nTop);
    nBottom = std::max(nBottom, rect.nBottom);
  }
  const auto band = [nTop](int32_t y) { return static_cast<size_t>((static_cast<int64_t>(y) - nTop) / kBandRows); };
  const size_t nBands = band(nBottom - 1) + 1;
  std::vector<uint32_t> bandFirsts(nBands + 1, 0);
  for (const GfxRect& rect : rects)
    for (size_t b = band(rect.nTop); b <= band(rect.nBottom - 1); ++b)
      ++bandFirsts[b + 1];
  for (size_t b = 0; b < nBands; ++b)
    bandFirsts[b + 1] += bandFirsts[b];
  std::vector<uint32_t> bandRects(bandFirsts[nBands]);
  {
    std::vector<uint32_t> fill(bandFirsts.begin(), bandFirsts.end() - 1);
    for (size_t r = 0; r < rects.size(); ++r)
      for (size_t b = band(rects[r].nTop); b <= band(rects[r].nBottom - 1); ++b)
        bandRects[fill[b]++] = static_cast<uint32_t>(r);
  }
  // Each touch once, in the draws' order: a draw crossing several bands meets a rectangle in each.
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  std::vector<uint32_t> lastDraw(rects.size(), UINT32_MAX);
  for (size_t d = 0; d < draws.size(); ++d) {
    const GfxRect& bounds = draws[d].bounds;
    if (bounds.IsEmpty() || bounds.nBottom <= nTop || bounds.nTop >= nBottom)
      continue;
    const size_t nFirstBand = band(std::max(bounds.nTop, nTop));
    const size_t nLastBand = band(std::min(bounds.nBottom, nBottom) - 1);
    for (size_t b = nFirstBand; b <= nLastBand; ++b)
      for (uint32_t k = bandFirsts[b]; k < bandFirsts[b + 1]; ++k) {
        const uint32_t r = bandRects[k];
        if (lastDraw[r] != d && Overlap(bounds, rects[r])) {
          lastDraw[r] = static_cast<uint32_t>(d);
          pairs.emplace_back(r, static_cast<uint32_t>(d));
        }
      }
  }
  // Grouped by rectangle, each group in the draws' order.
  for (const auto& [r, d] : pairs)
    ++out.firsts[r + 1];
  for (size_t r = 0; r < rects.size(); ++r)
    out.firsts[r + 1] += out.firsts[r];
  out.draws.resize(pairs.size());
  std::vector<uint32_t> fill(out.firsts.begin(), out.firsts.end() - 1);
  for (const auto& [r, d] : pairs)
    out.draws[fill[r]++] = d;
}

void MergeOverlapping(std::vector<GfxRect>& rects) {
  rects.erase(std::remove_if(rects.begin(), rects.end(), [](const GfxRect& r) { return r.IsEmpty(); }), rects.end());
  const auto area = [](const GfxRect& r) { return static_cast<int64_t>(r.Width()) * r.Height(); };
  const auto box = [](const GfxRect& a, const GfxRect& b) {
    return GfxRect{std::min(a.nLeft, b.nLeft), std::min(a.nTop, b.nTop), std::max(a.nRight, b.nRight),
                   std::max(a.nBottom, b.nBottom)};
  };
  // First, rounds that join overlapping rectangles into their bounding box where it covers little more than they
  // do (a sprite where it was and where it is): each set of joined ones at its first, with the area its members
  // cover (counted once each, overlaps twice).
  std::vector<uint32_t> parent;
  std::vector<GfxRect> boxes;
  std::vector<std::pair<GfxRect, int64_t>> sets;  // each box with what its members cover, kept between rounds
  sets.reserve(rects.size());
  for (const GfxRect& rect : rects)
    sets.emplace_back(rect, area(rect));
  std::vector<int64_t> covered;
  auto root = [&parent](uint32_t i) {
    while (parent[i] != i)
      i = parent[i] = parent[parent[i]];
    return i;
  };
  for (;;) {
    const size_t n = sets.size();
    std::sort(sets.begin(), sets.end(), [](const auto& a, const auto& b) { return a.first.nLeft < b.first.nLeft; });
    rects.resize(n);
    parent.resize(n);
    boxes.resize(n);
    covered.resize(n);
    for (size_t i = 0; i < n; ++i) {
      rects[i] = boxes[i] = sets[i].first;
      covered[i] = sets[i].second;
      parent[i] = static_cast<uint32_t>(i);
    }
    bool bJoined = false;
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 1; j < n && rects[j].nLeft < rects[i].nRight; ++j) {
        if (rects[i].nTop >= rects[j].nBottom || rects[j].nTop >= rects[i].nBottom)
          continue;
        const uint32_t a = root(static_cast<uint32_t>(i));
        const uint32_t b = root(static_cast<uint32_t>(j));
        if (a == b)
          continue;
        const GfxRect joined = box(boxes[a], boxes[b]);
        if (area(joined) * kJoinSlackDivisor > (covered[a] + covered[b]) * (kJoinSlackDivisor + 1))
          continue;
        const uint32_t first = std::min(a, b);
        const uint32_t other = std::max(a, b);
        parent[other] = first;
        boxes[first] = joined;
        covered[first] += covered[other];
        bJoined = true;
      }
    if (!bJoined)
      break;
    sets.clear();
    for (size_t i = 0; i < n; ++i)
      if (parent[i] == i)
        sets.emplace_back(boxes[i], covered[i]);
  }
  // Then what still overlaps is cut: each rectangle, in turn (from the left), loses the parts that those before it
  // cover. A piece kept that ends left of a rectangle ends left of every later one too.
  std::vector<GfxRect> out;
  std::vector<GfxRect> pieces;
  std::vector<GfxRect> next;
  std::vector<size_t> reach;  // the pieces kept that may still meet a later rectangle
  out.reserve(rects.size());
  for (const GfxRect& rect : rects) {
    reach.erase(std::remove_if(reach.begin(), reach.end(), [&](size_t k) { return out[k].nRight <= rect.nLeft; }),
                reach.end());
    pieces.assign(1, rect);
    for (const size_t k : reach) {
      const GfxRect& kept = out[k];
      if (kept.nLeft >= rect.nRight || kept.nTop >= rect.nBottom || rect.nTop >= kept.nBottom)
        continue;
      next.clear();
      for (const GfxRect& p : pieces) {
        if (!Overlap(p, kept)) {
          next.push_back(p);
          continue;
        }
        const int32_t nTop = std::max(p.nTop, kept.nTop);
        const int32_t nBottom = std::min(p.nBottom, kept.nBottom);
        if (p.nTop < nTop)
          next.push_back({p.nLeft, p.nTop, p.nRight, nTop});
        if (nBottom < p.nBottom)
          next.push_back({p.nLeft, nBottom, p.nRight, p.nBottom});
        if (p.nLeft < kept.nLeft)
          next.push_back({p.nLeft, nTop, kept.nLeft, nBottom});
        if (kept.nRight < p.nRight)
          next.push_back({kept.nRight, nTop, p.nRight, nBottom});
      }
      pieces.swap(next);
      if (pieces.empty())
        break;
    }
    for (const GfxRect& piece : pieces) {
      reach.push_back(out.size());
      out.push_back(piece);
    }
  }
  rects.swap(out);
}

// Each pixel's value is made by the draws that touch it, in their order. The two lists are matched in order:
// their equal first draws, their last draws from the back while they are the same draws, and the rest between by a
// greedy walk, looking a little ahead in the last list. A pixel that no unmatched draw touches sees the same draws
// in the same order in both passes, and so the same value, unless a matched draw's source changed under it. So the
// changed rectangles are the bounds of every unmatched draw, old and new, and where a matched draw's changed
// texels land.
void GfxDeviceBase::CollectChanges(std::span<const HeldDraw> last, std::span<const HeldDraw> now, size_t nPrefix,
                                   std::vector<GfxRect>& raw) const {
  const size_t nRawStart = raw.size();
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
        raw.push_back(Intersect(geometry.bounds, held.bounds));
    }
  };
  const size_t nMost = std::min(last.size(), now.size());
  nPrefix = std::min(nPrefix, nMost);
  while (nPrefix < nMost && now[nPrefix] == last[nPrefix])
    ++nPrefix;
  size_t nSuffix = 0;
  while (nSuffix < nMost - nPrefix && now[now.size() - 1 - nSuffix].SameButSource(last[last.size() - 1 - nSuffix]))
    ++nSuffix;
  const size_t nNowEnd = now.size() - nSuffix;
  const size_t nLastEnd = last.size() - nSuffix;
  // The last pass's draws between, by their likeness, to look one up without walking them: a run of draws that
  // all changed (a few hundred rain drops) is stepped over in one look.
  std::vector<std::pair<uint64_t, size_t>> byLikeness;
  byLikeness.reserve(nLastEnd - nPrefix);
  for (size_t k = nPrefix; k < nLastEnd; ++k)
    byLikeness.emplace_back(last[k].Likeness(), k);
  std::sort(byLikeness.begin(), byLikeness.end());
  size_t nOld = nPrefix;
  size_t nUnmatched = 0;  // draws of this pass since the last one matched: the last pass's may stand as many on
  for (size_t i = nPrefix; i < nNowEnd; ++i) {
    const HeldDraw& held = now[i];
    size_t nFound = nLastEnd;
    const size_t nEnd = std::min(nLastEnd, nOld + nUnmatched + kMatchLookahead);
    const uint64_t nLikeness = held.Likeness();
    for (auto it = std::lower_bound(byLikeness.begin(), byLikeness.end(), std::make_pair(nLikeness, nOld));
         it != byLikeness.end() && it->first == nLikeness && it->second < nEnd; ++it) {
      if (held.SameButSource(last[it->second])) {
        nFound = it->second;
        break;
      }
    }
    if (nFound == nLastEnd) {
      raw.push_back(held.bounds);
      ++nUnmatched;
      continue;
    }
    nUnmatched = 0;
    for (size_t k = nOld; k < nFound; ++k)
      raw.push_back(last[k].bounds);
    nOld = nFound + 1;
    addSourceChanges(held, last[nFound]);
  }
  for (size_t k = nOld; k < nLastEnd; ++k)
    raw.push_back(last[k].bounds);
  HideUnderCovers(std::span<const HeldDraw>(now).subspan(nNowEnd), std::span<const HeldDraw>(last).subspan(nLastEnd),
                  raw, nRawStart);
  for (size_t k = 0; k < nSuffix; ++k)
    addSourceChanges(now[nNowEnd + k], last[nLastEnd + k]);
}

void GfxDeviceBase::HideUnderCovers(std::span<const HeldDraw> nowTail, std::span<const HeldDraw> lastTail,
                                    std::vector<GfxRect>& raw, size_t nFrom) {
  // The draws both passes end with, the very same, come after every change found so far: where one of them sets
  // every pixel whatever lay under it (the bar over the top of a field of rain), those changes are not seen.
  std::vector<GfxRect> covers;
  for (size_t k = 0; k < nowTail.size(); ++k) {
    if (!(nowTail[k] == lastTail[k]))
      continue;
    const GfxRect cover = CoveredBy(nowTail[k]);
    if (!cover.IsEmpty())
      covers.push_back(cover);
  }
  if (covers.empty())
    return;
  for (size_t i = nFrom; i < raw.size(); ++i)
    for (const GfxRect& cover : covers)
      raw[i] = Uncovered(raw[i], cover);
}

namespace {

// The rectangles made disjoint inside the target; false past the most a partial pass takes.
bool MakeDisjoint(const std::vector<GfxRect>& raw, const GfxRect& target, std::vector<GfxRect>& out) {
  out.clear();
  for (const GfxRect& rect : raw)
    out.push_back(Intersect(rect, target));
  MergeOverlapping(out);
  return out.size() <= kMaxChangedRects;
}

}  // namespace

// Each pixel's value is made by the draws that touch it, in their order. The two lists are matched in order:
// their equal first draws, their last draws from the back while they are the same draws, and the rest between by a
// greedy walk, looking a little ahead in the last list. A pixel that no unmatched draw touches sees the same draws
// in the same order in both passes, and so the same value, unless a matched draw's source changed under it. So the
// changed rectangles are the bounds of every unmatched draw, old and new, and where a matched draw's changed
// texels land.
bool GfxDeviceBase::FindChangedRects(const std::vector<HeldDraw>& last, size_t nPrefix, size_t nFrom,
                                     std::vector<GfxRect>& out) {
  const GfxRect target{0, 0, m_pTarget->GetWidth(), m_pTarget->GetHeight()};
  std::vector<GfxRect> raw;
  CollectChanges(last, m_held, nPrefix, raw);
  if (!MakeDisjoint(raw, target, out))
    return false;
  FindTouches(out, std::span<const HeldDraw>(m_held).subspan(nFrom), m_touches);
  const size_t nDraws = (nFrom > 0 ? 2 * out.size() : 0) + m_touches.draws.size();
  return nDraws <= kMaxPartialDraws &&
         AreaOf(out) * kMaxChangedShareDivisor <= static_cast<int64_t>(target.Width()) * target.Height();
}

void GfxDeviceBase::EndLayeredPass(PassMemo* pMemo, size_t nMark, bool bSameStart) {
  const std::span<const HeldDraw> held(m_held);
  const std::span<const HeldDraw> layer = held.first(nMark);
  const GfxRect target{0, 0, m_pTarget->GetWidth(), m_pTarget->GetHeight()};
  const int64_t nMostArea = static_cast<int64_t>(target.Width()) * target.Height() / kMaxChangedShareDivisor;
  if (pMemo != nullptr && pMemo->nMark == SIZE_MAX) {
    // The last pass marked no layer: what it kept is of its first draws, and its passes settled as those.
    pMemo->DropBackdrop();
  }
  // Where the layer differs from the kept one: mended in place while that is a small part of it.
  std::vector<GfxRect> raw;
  std::vector<GfxRect> mend;
  bool bKept = pMemo != nullptr && pMemo->pBackdrop != nullptr;
  if (bKept) {
    CollectChanges(pMemo->layerDraws, layer, 0, raw);
    bKept = MakeDisjoint(raw, target, mend) && AreaOf(mend) <= nMostArea;
    if (!bKept)
      pMemo->DropBackdrop();
  }
  const std::span<const HeldDraw> above = held.subspan(nMark);
  std::vector<GfxRect> changed;
  bool bPartial = false;
  if (bKept && bSameStart && pMemo->nMark <= pMemo->draws.size()) {
    // Over the same pixels, the pass differs from the last where the layer changed and where the draws above it
    // differ from the last pass's above its mark.
    raw.assign(mend.begin(), mend.end());
    CollectChanges(std::span<const HeldDraw>(pMemo->draws).subspan(pMemo->nMark), above, 0, raw);
    bPartial = MakeDisjoint(raw, target, changed) && AreaOf(changed) <= nMostArea;
  }
  RectTouches mendTouches;
  if (bKept)
    FindTouches(mend, layer, mendTouches);
  if (bPartial) {
    FindTouches(changed, above, m_touches);
    bPartial = mendTouches.draws.size() + 2 * changed.size() + m_touches.draws.size() <= kMaxPartialDraws;
  }
  if (bKept) {
    MendLayer(*pMemo, mend, layer, mendTouches);
    if (!bPartial) {
      changed.assign(1, target);
      FindTouches(changed, above, m_touches);
    }
    DrawOverBackdrop(changed, *pMemo->pBackdrop, nMark, m_touches);
    if (bPartial) {
      for (const GfxRect& rect : changed)
        m_nPartialPixels += static_cast<uint64_t>(rect.Width()) * static_cast<uint64_t>(rect.Height());
      ++m_nPartialPasses;
    }
  } else {
    // No layer kept yet: drawn as a pass without one, and the layer kept once it has changed little for a few
    // passes.
    size_t nPrefix = 0;
    if (bSameStart) {
      const size_t nMost = std::min(pMemo->draws.size(), m_held.size());
      while (nPrefix < nMost && m_held[nPrefix] == pMemo->draws[nPrefix])
        ++nPrefix;
    }
    if (bSameStart && FindChangedRects(pMemo->draws, nPrefix, 0, changed)) {
      DrawChanged(changed, pMemo, 0);
    } else {
      for (const HeldDraw& draw : m_held)
        ExecuteWithin(draw, draw.rect);
      m_pTarget->NoteContentChanged(&target, 1);
    }
    if (pMemo != nullptr && pMemo->nMark <= pMemo->draws.size() && m_bHoldAnyDraw) {
      raw.clear();
      CollectChanges(std::span<const HeldDraw>(pMemo->draws).first(pMemo->nMark), layer, nPrefix, raw);
      std::vector<GfxRect> layerChanged;
      const bool bSettled = MakeDisjoint(raw, target, layerChanged) && AreaOf(layerChanged) <= nMostArea;
      pMemo->nSettlePasses = bSettled ? pMemo->nSettlePasses + 1 : 0;
    }
    if (pMemo != nullptr && pMemo->nSettlePasses >= kBackdropSettlePasses && nMark >= kMinBackdropDraws) {
      pMemo->nSettlePasses = 0;
      if (GfxSucceeded(CpuTexture::Make(m_pBackBufferPool, target.Width(), target.Height(), m_pTarget->GetFormat(),
                                        GfxPool::RenderTarget, m_eCopyKind, false, pMemo->pBackdrop)) &&
          pMemo->pBackdrop->GetDevicePixels() != nullptr) {
        // Drawn now, the draws read their sources as this pass did: the same draws of the same versions.
        for (const HeldDraw& draw : layer)
          ExecuteOn(*pMemo->pBackdrop, draw, draw.rect);
        m_nBackdropDraws += layer.size();
        pMemo->layerDraws.assign(layer.begin(), layer.end());
        pMemo->bLayer = true;
        FlushDraws();
      } else {
        pMemo->pBackdrop.reset();
      }
    }
  }
  if (pMemo == nullptr)
    pMemo = &NewMemo();
  pMemo->nTargetSerial = m_pTarget->GetSerial();
  pMemo->nVersionAfter = m_pTarget->GetContentVersion();
  pMemo->nMark = nMark;
  pMemo->draws.swap(m_held);
  m_held.clear();
}

void GfxDeviceBase::MendLayer(PassMemo& memo, const std::vector<GfxRect>& rects, std::span<const HeldDraw> layer,
                              const RectTouches& touches) {
  if (!rects.empty()) {
    // The layer begins with a clear of the whole target: each rectangle is drawn afresh.
    DrawTouches(*memo.pBackdrop, rects, layer, touches);
    m_nLayerMendDraws += touches.draws.size();
    ++m_nLayerMends;
    FlushDraws();
  }
  // The kept draws take this pass's sources' versions, which the backdrop now shows.
  memo.layerDraws.assign(layer.begin(), layer.end());
}

GfxDeviceBase::PassMemo& GfxDeviceBase::NewMemo() {
  constexpr size_t kMaxMemos = 4;
  if (m_memos.size() >= kMaxMemos)
    m_memos.erase(m_memos.begin());
  return m_memos.emplace_back();
}

GfxDeviceBase::PassMemo* GfxDeviceBase::FindMemo(uint64_t nTargetSerial) {
  for (PassMemo& memo : m_memos)
    if (memo.nTargetSerial == nTargetSerial && nTargetSerial != 0)
      return &memo;
  return nullptr;
}

bool GfxDeviceBase::IsPlainCopyOfBackBuffer(const HeldDraw& held) const {
  if (held.eKind != HeldDraw::Kind::Sprite || !held.Overwrites() || held.draw.nColor != kPlainColor)
    return false;
  const SpriteDraw& draw = held.draw;
  const Affine2D& m = draw.toTarget;
  const GfxRect whole{0, 0, m_pBackBuffer->GetWidth(), m_pBackBuffer->GetHeight()};
  return draw.pSource != m_pBackBuffer.get() && draw.pSource->GetWidth() == whole.nRight &&
         draw.pSource->GetHeight() == whole.nBottom && draw.src == whole && held.rect == whole && m.fM11 == 1.0 &&
         m.fM12 == 0.0 && m.fM21 == 0.0 && m.fM22 == 1.0 && m.fDx == draw.fCentreX && m.fDy == draw.fCentreY;
}

void GfxDeviceBase::CatchUpBackBuffer(bool bNeeded) const {
  if (m_pStandIn == nullptr && !m_bShownOnly)
    return;
  CpuTexture& back = *m_pBackBuffer;
  if (bNeeded) {
    ++m_nBackBufferCatchUps;
    if (StandInHolds()) {
      std::copy_n(m_pStandIn->GetDevicePixels(), static_cast<size_t>(back.GetWidth()) * back.GetHeight(),
                  back.GetDevicePixels());
    } else if (!OnReadShownPicture(back)) {
      // The output let go of the picture as well: the back buffer keeps what it last drew itself, the nearest
      // there is. A scene that draws every pixel anew (the engine's) is not touched by it.
    }
  }
  m_pStandIn = nullptr;
  m_bStandInShown = false;
  m_bShownOnly = false;
  const GfxRect whole{0, 0, back.GetWidth(), back.GetHeight()};
  back.NoteContentChanged(&whole, 1);
}

void GfxDeviceBase::FlushAll(const CpuTexture* pTouched) {
  // The texture the back buffer stands for is about to change or go: unless the picture was shown, and the output
  // holds it, the back buffer takes its pixels first.
  if (pTouched != nullptr && pTouched == m_pStandIn) {
    if (m_bStandInShown) {
      m_pStandIn = nullptr;
      m_bShownOnly = true;
    } else {
      CatchUpBackBuffer(true);
    }
  }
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
