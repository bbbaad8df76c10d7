// The device rules every back end shares: states, scenes, targets, viewport, scissor and sprite batches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gfx/CpuTexture.h"
#include "platform/gfx/GfxDevice.h"

namespace plat {

// An affine map from sprite space to target pixels, in the row-vector form of GfxTransform.
struct Affine2D {
  double fM11 = 1.0;
  double fM12 = 0.0;
  double fM21 = 0.0;
  double fM22 = 1.0;
  double fDx = 0.0;
  double fDy = 0.0;
};

// One sprite as a compositor receives it. Sprite space has the source rectangle's top-left at 0, 0;
// the point (u, v) of it lands on target pixel coordinates toTarget(u - fCentreX, v - fCentreY).
struct SpriteDraw {
  const CpuTexture* pSource = nullptr;
  GfxRect src;
  double fCentreX = 0.0;
  double fCentreY = 0.0;
  Affine2D toTarget;
  uint32_t nColor = 0xffffffffu;
};

// One clear, fill or sprite draw as the device hands it to its back end, kept while a pass may yet repeat the
// last one. Equal draws read equal pixels: a source is named by its serial and content version.
struct HeldDraw {
  enum class Kind : uint8_t { Clear, Fill, Sprite };
  Kind eKind = Kind::Clear;
  GfxRect rect;  // the clip of a clear or sprite, the rectangle of a fill
  uint32_t nArgb = 0;
  SpriteDraw draw;
  uint64_t nSourceSerial = 0;
  uint64_t nSourceVersion = 0;
  bool bSourceOpaque = false;  // how the source was drawn: copied when opaque, blended otherwise
  GfxRect bounds;              // the pixels the draw may touch, inside its clip

  bool operator==(const HeldDraw& o) const;
  // Equal but for the source's content version: the same draw of a source that changed since.
  bool SameButSource(const HeldDraw& o) const;
  // A digest of what SameButSource compares: draws it finds the same have the same likeness.
  uint64_t Likeness() const;
  bool Overwrites() const;
};

// Makes the rectangles not overlap: those that overlap are merged into their bounding box (which may overlap
// more, and is merged in turn). Empty rectangles are left out; the order is not kept.
void MergeOverlapping(std::vector<GfxRect>& rects);

// Which draws touch which rectangles: those of rectangle i are draws[firsts[i]] .. draws[firsts[i + 1] - 1], indices
// into the list of draws, in its order.
struct RectTouches {
  std::vector<uint32_t> firsts;
  std::vector<uint32_t> draws;
};
void FindTouches(const std::vector<GfxRect>& rects, std::span<const HeldDraw> draws, RectTouches& out);

class GfxDeviceBase : public GfxDevice {
public:
  ~GfxDeviceBase() override;
  GfxDeviceBase(const GfxDeviceBase&) = delete;
  GfxDeviceBase& operator=(const GfxDeviceBase&) = delete;
  GfxResult Create(const GfxDeviceParams& params) override;
  DeviceState GetState() const override { return m_eState; }
  GfxResult Reset(const GfxDeviceParams& params) override;
  void InjectState(DeviceState eState) override { m_eState = eState; }
  int GetBackBufferWidth() const override { return m_pBackBuffer ? m_pBackBuffer->GetWidth() : 0; }
  int GetBackBufferHeight() const override { return m_pBackBuffer ? m_pBackBuffer->GetHeight() : 0; }

  GfxResult CreateTexture(int nWidth, int nHeight, GfxFormat eFormat, GfxPool ePool,
                          std::unique_ptr<GfxTexture>& pOut) override;
  void SetMemoryBudget(uint64_t nBytes) override { m_pPool->nBudget = nBytes; }
  uint64_t GetTextureMemory() const override { return m_pPool->nUsed; }

  GfxResult BeginScene() override;
  GfxResult EndScene() override;
  GfxResult Clear(uint32_t nArgb) override;
  GfxResult Present() override;
  GfxResult BeginRenderToSurface(GfxTexture* pTarget) override;
  GfxResult EndRenderToSurface() override;
  GfxResult SetViewport(const GfxRect& rect) override;
  GfxRect GetViewport() const override { return m_viewport; }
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

  // Passes dropped because they repeated the last pass on their target, and back-buffer presents of a picture
  // already shown; for tests and the benchmarks.
  uint64_t GetRepeatedPassCount() const { return m_nRepeatedPasses; }
  uint64_t GetUnchangedPresentCount() const { return m_nUnchangedPresents; }
  // Passes drawn only where they differ from the last pass on their target, and the pixels they drew there.
  uint64_t GetPartialPassCount() const { return m_nPartialPasses; }
  uint64_t GetPartialPassPixels() const { return m_nPartialPixels; }
  // Partial passes drawn over a kept backdrop (see PassMemo), and the draws spent making and growing backdrops:
  // while a pass changes only above its backdrop, the second stays still.
  uint64_t GetBackdropPassCount() const { return m_nBackdropPasses; }
  uint64_t GetBackdropDrawCount() const { return m_nBackdropDraws; }
  // Passes whose marked layer (see MarkLayer) was mended in its kept pixels where it changed, and the draws spent
  // mending it.
  uint64_t GetLayerMendCount() const { return m_nLayerMends; }
  uint64_t GetLayerMendDrawCount() const { return m_nLayerMendDraws; }
  // Presents that showed a texture the back buffer stood for (see SetPartialRedraw), and back-buffer scenes that
  // needed its own pixels again after it stood for one.
  uint64_t GetDirectPresentCount() const { return m_nDirectPresents; }
  uint64_t GetBackBufferCatchUpCount() const { return m_nBackBufferCatchUps; }
  // On (the default), a pass like the last one on its target is drawn only inside the rectangles where the two
  // differ, a present shows only what changed since the last, and while the output shows the back buffer at its
  // own size, a scene that only copies a texture of that size over it whole, as it is (a work screen shown at its
  // own size), is not drawn: the back buffer stands for the texture, which a present shows straight away. Off, every
  // pass and present is done whole. Both give the same pixels: tests compare them.
  void SetPartialRedraw(bool bOn) { m_bPartialRedraw = bOn; }

protected:
  explicit GfxDeviceBase(DeviceCopyKind eCopyKind);

  // Back-end hooks. Rectangles arrive clipped to the target, the viewport and the scissor.
  virtual GfxResult OnCreate(const GfxDeviceParams& params) { return GfxResult::Ok; }
  virtual GfxResult OnReset(const GfxDeviceParams& params) { return GfxResult::Ok; }
  virtual void OnClear(CpuTexture& target, const GfxRect& clip, uint32_t nArgb) {}
  virtual void OnFill(CpuTexture& target, const GfxRect& rect, uint32_t nArgb) {}
  virtual void OnDrawSprite(CpuTexture& target, const GfxRect& clip, const SpriteDraw& draw) {}
  // The picture is the back buffer, or a texture it stands for (see SetPartialRedraw). bUnchanged: it is the picture
  // the last present showed, unchanged since; a presenter that still shows it need not show it again. pChanged,
  // when not null, holds the rectangles (not overlapping) outside which the picture is as the last present showed
  // it; null: anything may have changed.
  virtual GfxResult OnPresent(const CpuTexture& picture, bool bUnchanged, const std::vector<GfxRect>* pChanged) {
    return GfxResult::Ok;
  }
  // Whether the output shows a picture of the back buffer's size at its own size, so that it holds the pixels of
  // the last one shown; and writes them into the back buffer (false when it cannot).
  virtual bool OnShowsAtOwnSize() const { return false; }
  virtual bool OnReadShownPicture(CpuTexture& backBuffer) const { return false; }
  // A back end may defer the drawing hooks; this composites whatever is pending. It is called before
  // anything reads or changes what pending draws read or write: a change of target, the end of a scene,
  // present, readback, reset, and any texture's lock, update or release.
  virtual void OnFlushDraws() {}

private:
  enum class Scene : uint8_t { None, BackBuffer, Surface };

  GfxResult CheckDrawable() const;
  CpuTexture* OwnTexture(GfxTexture* pTexture) const;
  GfxRect GetClip() const;
  void FlushDraws() const { m_pPool->FlushDraws(); }
  void ResetTargetState();

  // A pass (a scene or a render to a surface) that opens with a clear of its whole target, or whose draws each
  // overwrite what they cover, gives the same pixels when drawn again over its own result. So when its draws
  // equal those of the last pass on that target, and nothing touched the target since, the pixels are already
  // there: its draws are held until the pass ends and then dropped. Anything that reads or changes pixels
  // meanwhile lets the held draws through first.
  //
  // A pass that opens with a whole clear and keeps beginning with the same draws (a town under falling rain: all
  // that changes is drawn last) keeps a backdrop: the target's pixels after those first draws. Where such a pass
  // differs from the last, it starts from the backdrop's pixels and draws only what follows them, not every
  // layer under the change. The backdrop is made, or grown, once the passes have shared at least as many first
  // draws for a few passes, and dropped as soon as one pass does not begin with them.
  //
  // A pass whose first draws make a marked layer (MarkLayer) keeps the layer's pixels instead: the backdrop is the
  // layer as last drawn (layerDraws), mended in place where the layer's draws changed since, and the draws after
  // the mark are drawn over it wherever the pass differs from the last. It is made once the layers of a few passes
  // have differed only in small parts, and dropped when one differs widely.
  struct PassMemo {
    uint64_t nTargetSerial = 0;
    uint64_t nVersionAfter = 0;
    std::vector<HeldDraw> draws;
    size_t nMark = SIZE_MAX;  // where the last pass marked its layer; SIZE_MAX: it marked none
    std::unique_ptr<CpuTexture> pBackdrop;
    size_t nBackdropDraws = 0;
    bool bLayer = false;  // the backdrop holds a marked layer, layerDraws
    std::vector<HeldDraw> layerDraws;
    // The passes since the backdrop was last weighed, and the fewest first draws they shared with their last.
    size_t nSettlePasses = 0;
    size_t nSettlePrefix = SIZE_MAX;
    void Forget();
    // Lets go of the kept pixels, whether of first draws or of a layer, and starts weighing them afresh.
    void DropBackdrop();
  };
  void Issue(HeldDraw& held);
  void Execute(const HeldDraw& held);
  // Draws held inside clip (already inside its own clip) into target, leaving its version alone.
  void ExecuteWithin(const HeldDraw& held, const GfxRect& clip) { ExecuteOn(*m_pTarget, held, clip); }
  void ExecuteOn(CpuTexture& target, const HeldDraw& held, const GfxRect& clip);
  // The rectangles of the target where the held draws give other pixels than the last pass's draws did, given
  // the same pixels before both; the first nPrefix draws of both are known to be equal. False when they differ
  // too widely for a partial pass to pay, counting the draws from nFrom on that each rectangle takes (and two
  // more for each when nFrom > 0: the pixels under them come from the backdrop).
  // The draws from nFrom on that touch each rectangle are left in m_touches.
  bool FindChangedRects(const std::vector<HeldDraw>& last, size_t nPrefix, size_t nFrom, std::vector<GfxRect>& out);
  // Adds to raw the rectangles where the draws now give other pixels than last did over the same pixels; their
  // first nPrefix draws are known to be equal.
  void CollectChanges(std::span<const HeldDraw> last, std::span<const HeldDraw> now, size_t nPrefix,
                      std::vector<GfxRect>& raw) const;
  // Takes from raw[nFrom..] the parts that a draw of the tails both passes end with covers whole.
  static void HideUnderCovers(std::span<const HeldDraw> nowTail, std::span<const HeldDraw> lastTail,
                              std::vector<GfxRect>& raw, size_t nFrom);
  // A pass that marked its layer after nMark draws (see PassMemo).
  void EndLayeredPass(PassMemo* pMemo, size_t nMark, bool bSameStart);
  // Draws the layer's draws into the memo's backdrop inside the rectangles.
  void MendLayer(PassMemo& memo, const std::vector<GfxRect>& rects, std::span<const HeldDraw> layer,
                 const RectTouches& touches);
  // The target inside the rectangles: the backdrop's pixels, and the pass's draws from nFrom on over them (touches
  // counts those draws from nFrom).
  void DrawOverBackdrop(const std::vector<GfxRect>& rects, const CpuTexture& backdrop, size_t nFrom,
                        const RectTouches& touches);
  // Each rectangle's touching draws, clipped to it, into target.
  void DrawTouches(CpuTexture& target, const std::vector<GfxRect>& rects, std::span<const HeldDraw> draws,
                   const RectTouches& touches);
  // Draws the pass inside the changed rectangles only: from the memo's backdrop and the draws after it when
  // nFrom > 0, else every draw.
  void DrawChanged(const std::vector<GfxRect>& changed, const PassMemo* pMemo, size_t nFrom);
  // After a pass that began with a whole clear (bEligible) and shared nPrefix first draws with the last pass on
  // its target: drops a backdrop it does not begin with, and makes or grows one when the passes have settled.
  void UpkeepBackdrop(PassMemo& memo, size_t nPrefix, bool bEligible);
  void ReleaseHeldDraws();
  void BeginPass();
  void EndPass();
  PassMemo* FindMemo(uint64_t nTargetSerial);
  // A memo for a target not met lately, in place of the oldest when there are a few.
  PassMemo& NewMemo();
  void FlushAll(const CpuTexture* pTouched);

  // A back-buffer scene that only copies a texture of the back buffer's size over it whole, as it is.
  bool IsPlainCopyOfBackBuffer(const HeldDraw& held) const;
  // The back buffer stands for its texture still: the texture has not changed since.
  bool StandInHolds() const { return m_pStandIn != nullptr && m_pStandIn->GetContentVersion() == m_nStandInVersion; }
  // Before a scene draws into the back buffer otherwise, or it is read: gives it pixels of its own again, those it
  // stood for (bNeeded), or none when the scene draws every pixel anew.
  void CatchUpBackBuffer(bool bNeeded) const;

  enum class PassHold : uint8_t { Undecided, Holding, Passing };
  PassHold m_ePassHold = PassHold::Passing;
  bool m_bHoldAnyDraw = false;  // the pass began with a whole clear: any draw may follow
  size_t m_nMark = SIZE_MAX;    // the held draws before the pass's layer mark
  std::vector<HeldDraw> m_held;
  RectTouches m_touches;          // the changed rectangles' draws, between finding and drawing them
  std::vector<PassMemo> m_memos;  // a few targets, the most recent last
  uint64_t m_nRepeatedPasses = 0;
  uint64_t m_nUnchangedPresents = 0;
  uint64_t m_nPartialPasses = 0;
  uint64_t m_nPartialPixels = 0;
  uint64_t m_nBackdropPasses = 0;
  uint64_t m_nBackdropDraws = 0;
  uint64_t m_nLayerMends = 0;
  uint64_t m_nLayerMendDraws = 0;
  bool m_bPartialRedraw = true;
  // The texture, and its version, the back buffer stands for instead of pixels of its own; whether a present showed
  // it. Once it changes after it was shown, the back buffer's picture is the one the output shows (m_bShownOnly).
  mutable const CpuTexture* m_pStandIn = nullptr;
  mutable uint64_t m_nStandInVersion = 0;
  mutable bool m_bStandInShown = false;
  mutable bool m_bShownOnly = false;
  // What the last present showed: the back buffer or a texture it stood for, and its version.
  uint64_t m_nShownSerial = 0;
  uint64_t m_nShownVersion = 0;
  uint64_t m_nDirectPresents = 0;
  mutable uint64_t m_nBackBufferCatchUps = 0;

  DeviceCopyKind m_eCopyKind;
  std::shared_ptr<TexturePool> m_pPool;
  std::shared_ptr<TexturePool> m_pBackBufferPool;  // the back buffer does not count against the budget
  std::unique_ptr<CpuTexture> m_pBackBuffer;
  bool m_bCreated = false;
  DeviceState m_eState = DeviceState::Ok;
  Scene m_eScene = Scene::None;
  CpuTexture* m_pTarget = nullptr;
  GfxRect m_viewport;
  bool m_bScissor = false;
  GfxRect m_scissor;
  // The back buffer's settings while a surface is drawn into.
  GfxRect m_savedViewport;
  bool m_bSavedScissor = false;
  GfxRect m_savedScissor;
  bool m_bSprites = false;
  GfxTransform m_spriteTransform;
};

}  // namespace plat
