// The render view frame: the fixed-size work screen, its back-frame margins, transitions and the scaled composition.
#pragma once

#include <cstdint>

#include "Src/graphics/KivDisplayRender.h"
#include "Src/graphics/KivDisplayRenderViewFrameLayout.h"
#include "Src/graphics/KivDisplayTransitionFunc.h"

class CKivDisplayMgrBase;
class CKivDisplayRenderViewFrame;
class CKivLog;

// The record a frame is initialised from. The frame keeps its own copy (rectangles copied), so that the game
// can build a new record when the window or display mode changes and re-initialise only when they differ.
class CKivDisplayRenderViewFrameInit : public CKivObject {
public:
  CKivDisplayRenderViewFrameInit() = default;
  ~CKivDisplayRenderViewFrameInit() override = default;
  CKivDisplayRenderViewFrameInit(const CKivDisplayRenderViewFrameInit& other) : CKivObject() { Set(&other); }
  CKivDisplayRenderViewFrameInit& operator=(const CKivDisplayRenderViewFrameInit& other) {
    Set(&other);
    return *this;
  }
  const CKivString* GetClassName() const override;

  // Field by field: rectangles null in both or equal, floats compared as floats.
  bool IsEqual(const CKivDisplayRenderViewFrameInit* pOther) const;
  // Copies every field; rectangles are copied into this record's own storage.
  void Set(const CKivDisplayRenderViewFrameInit* pOther);
  // Forgets the rectangles and zeroes the record as the constructor leaves it.
  void Clear();

  CKivDisplayMgrBase* pDisplayMgr = nullptr;
  int32_t nWorkSizeX = 0;
  int32_t nWorkSizeY = 0;
  int32_t nOutputSizeX = 0;
  int32_t nOutputSizeY = 0;
  CKivTex* pBackFrameImage = nullptr;
  const KivRect* pSafeArea = nullptr;
  const KivRect* pWorkArea = nullptr;
  uint32_t nInitFlags = 0;
  const KivRect* pMinArea = nullptr;
  float fStretchX = 0.0f;
  float fStretchY = 0.0f;
  uint32_t nBackColor = kKivDisplayOpaqueBlack;
  int32_t nBackFrameSizeX = 0;
  int32_t nBackFrameSizeY = 0;

private:
  KivRect m_SafeAreaCopy;
  KivRect m_WorkAreaCopy;
  KivRect m_MinAreaCopy;
};

// One margin piece: a texture cut from the back-frame image and a fill, both in work-surface pixels.
struct CKivDisplayBackFramePiece {
  CKivTex* pTex = nullptr;
  float fX = 0.0f;
  float fY = 0.0f;
  bool bFill = false;
  int32_t nX1 = 0;
  int32_t nY1 = 0;
  int32_t nX2 = 0;
  int32_t nY2 = 0;
  uint32_t nColor = 0;
  CKivDisplayRenderViewFrame* pOwner = nullptr;
  bool bValid = false;
};

enum EKivBackFramePiece : int32_t {
  kKivBackFramePieceLeft = 0,
  kKivBackFramePieceRight,
  kKivBackFramePieceTop,
  kKivBackFramePieceBottom,
  kKivBackFramePieceCount
};

// Transition types.
enum EKivTransitionType : int32_t {
  kKivTransitionFadeOut = 1,
  kKivTransitionFadeIn = 2,
  kKivTransitionFadeOutIn = 3,
  kKivTransitionPushFromRight = 4,
  kKivTransitionPushFromLeft = 5,
  kKivTransitionPushFromBelow = 6,
  kKivTransitionPushFromAbove = 7,
  kKivTransitionCrossFade = 8,
};
// Transition flags.
inline constexpr uint32_t kKivTransitionNoCapture = 0x1;
inline constexpr uint32_t kKivTransitionReleaseFunc = 0x2;
inline constexpr uint32_t kKivTransitionNewScreenBothHalves = 0x4;

// Orientation of the output.
inline constexpr int32_t kKivOrientationLandscape = 1;
inline constexpr int32_t kKivOrientationPortrait = 2;

class CKivDisplayRenderViewFrame : public CKivDisplayRenderView {
public:
  explicit CKivDisplayRenderViewFrame(CKivDisplayMgrBase* pDisplayMgr);
  ~CKivDisplayRenderViewFrame() override;
  CKivDisplayRenderViewFrame(const CKivDisplayRenderViewFrame&) = delete;
  CKivDisplayRenderViewFrame& operator=(const CKivDisplayRenderViewFrame&) = delete;
  const CKivString* GetClassName() const override;

  // Positions and rectangles are in work-screen pixels.
  bool BeginDrawing(bool bClear) override;
  // Ends the work surface's pass, then composes it scaled and centred into the view and presents.
  bool EndDrawing() override;
  void DrawTexEx(CKivTex* pTex, float x, float y, float fScaleX, float fScaleY, float fRotation, const float* pCentre,
                 uint32_t nColor, const KivRect* pSrcRect) override;
  void DrawTex(CKivTex* pTex, float x, float y, const float* pCentre, uint32_t nColor,
               const KivRect* pSrcRect) override;
  void DrawSurfEx(CKivDisplayRenderSurf* pSurf, float x, float y, float fScaleX, float fScaleY, float fRotation,
                  const float* pCentre, uint32_t nColor, const KivRect* pSrcRect) override;
  void DrawSurf(CKivDisplayRenderSurf* pSurf, float x, float y, const float* pCentre, uint32_t nColor,
                const KivRect* pSrcRect) override;
  void DrawPixel(float x, float y, uint32_t nColor) override;
  void DrawLine(float x1, float y1, float x2, float y2, uint32_t nColor) override;
  void FillRect(float x1, float y1, float x2, float y2, uint32_t nColor) override;
  bool SetClipRect(const KivRect* pRect) override;
  const KivRect* GetClipRect() const override;
  void Flush() override;
  void MarkLayer() override;
  // The visible size, not the work size.
  int32_t GetWidth() const override { return m_nVisibleSizeX; }
  int32_t GetHeight() const override { return m_nVisibleSizeY; }
  bool IsFullScreen() const override;
  // The view's Change; a quarter turn of the output updates the orientation. The frame is re-laid out by
  // the game's next Init, not here.
  bool Change(bool bFullScreen, int32_t nWidth, int32_t nHeight) override;
  bool SaveDeviceStates() override { return false; }
  bool RestoreDeviceStates() override { return false; }

  virtual bool InitFromRecord(const CKivDisplayRenderViewFrameInit* pInit);
  virtual bool Init(CKivDisplayMgrBase* pDisplayMgr, int32_t nWorkSizeX, int32_t nWorkSizeY, int32_t nOutputSizeX,
                    int32_t nOutputSizeY, CKivTex* pBackFrameImage, const KivRect* pSafeArea, const KivRect* pWorkArea,
                    uint32_t nInitFlags, const KivRect* pMinArea, float fStretchX, float fStretchY, uint32_t nBackColor,
                    int32_t nBackFrameSizeX, int32_t nBackFrameSizeY);
  virtual void Term();
  // The image must measure the back-frame size exactly.
  virtual bool ChangeBackFrameImage(CKivTex* pImage);
  virtual bool ResetClip();
  virtual bool ClipToFrameArea();
  virtual bool ClipToWholeSurface();
  virtual bool ClipToWorkArea();
  // In work coordinates; null: the work rectangle. The current target is not touched.
  virtual bool SetBaseClip(const KivRect* pRect);
  virtual bool BaseClipToFrameArea();
  virtual bool BaseClipToWholeSurface();
  virtual bool ResetBaseClip();
  // Visible coordinates.
  virtual const KivRect* GetBaseClip() const { return &m_BaseClip; }
  // Duration in milliseconds, type 1 to 8, flags, and the function or null for the default ramp. A
  // transition still running is ended first.
  virtual bool StartTransition(int64_t nDurationMs, int32_t nType, uint32_t nFlags,
                               CKivDisplayRenderViewFrameTransitionFunc* pFunc);
  // Copies the work surface (still holding the last frame) into the transition surface.
  virtual bool CaptureTransition();
  // Draws the transition surface into the view, inside the frame's own drawing pass.
  virtual bool DrawTransitionSurface();
  virtual int32_t GetOutputWidth() const { return m_nOutputSizeX; }
  virtual int32_t GetOutputHeight() const { return m_nOutputSizeY; }
  virtual int32_t GetWorkWidth() const { return m_nWorkSizeX; }
  virtual int32_t GetWorkHeight() const { return m_nWorkSizeY; }
  virtual int32_t GetVisibleWidth() const { return m_nVisibleSizeX; }
  virtual int32_t GetVisibleHeight() const { return m_nVisibleSizeY; }
  virtual int32_t GetBackFrameWidth() const { return m_nBackFrameSizeX; }
  virtual int32_t GetBackFrameHeight() const { return m_nBackFrameSizeY; }
  virtual int32_t GetFrameAreaWidth() const { return m_FrameArea.nRight - m_FrameArea.nLeft + 1; }
  virtual int32_t GetFrameAreaHeight() const { return m_FrameArea.nBottom - m_FrameArea.nTop + 1; }
  virtual int32_t GetReservedAreaWidth() const { return m_ReservedArea.nRight - m_ReservedArea.nLeft + 1; }
  virtual int32_t GetReservedAreaHeight() const { return m_ReservedArea.nBottom - m_ReservedArea.nTop + 1; }
  virtual int32_t GetMinAreaWidth() const { return m_MinRectInWork.nRight - m_MinRectInWork.nLeft + 1; }
  virtual int32_t GetMinAreaHeight() const { return m_MinRectInWork.nBottom - m_MinRectInWork.nTop + 1; }
  // Cuts the four margin pieces again from the back-frame image (or makes them fills without one).
  virtual bool UpdateLayout();

  // While set, texture and surface draws are ignored and BeginDrawing paints no back frame.
  bool m_bSuppressDrawing = false;
  // While set, EndDrawing composes and presents nothing: the window keeps its last picture.
  bool m_bHoldScreen = false;

  bool IsInitialized() const { return m_bInitialized; }
  bool IsDrawing() const { return m_bDrawing; }
  bool IsIdentity() const { return m_bIdentity; }
  int64_t GetLastFrameTime() const { return m_nLastFrameTime; }
  int32_t GetOrientation() const { return m_nOrientation; }
  float GetScaleX() const { return m_fScaleX; }
  float GetScaleY() const { return m_fScaleY; }
  int32_t GetOutputCentreX() const { return m_nOutputCentreX; }
  int32_t GetOutputCentreY() const { return m_nOutputCentreY; }
  const KivRect& GetVisibleRect() const { return m_VisibleRect; }
  const KivRect& GetVisibleRectInWork() const { return m_VisibleRectInWork; }
  const KivRect& GetWorkRectInVisible() const { return m_WorkRectInVisible; }
  const KivRect& GetWorkRect() const { return m_WorkRect; }
  const KivRect& GetFrameArea() const { return m_FrameArea; }
  const KivRect& GetFrameAreaInWork() const { return m_FrameAreaInWork; }
  const KivRect& GetSafeRectInWork() const { return m_SafeRectInWork; }
  const KivRect& GetMinRectInWork() const { return m_MinRectInWork; }
  CKivTex* GetBackFrameImage() const { return m_pBackFrameImage; }
  // The back-frame manager forgets its image through this; the pieces already cut stay.
  void ForgetBackFrameImage();
  CKivDisplayRenderSurf* GetWorkSurf() const { return m_pWorkSurf; }
  CKivDisplayRenderSurf* GetTransitionSurf() const { return m_pTransitionSurf; }
  CKivDisplayRenderBase* GetCurrentTarget() const { return m_pCurrentTarget; }
  const CKivDisplayBackFramePiece& GetPiece(int32_t nIndex) const { return m_Pieces[nIndex]; }
  const CKivDisplayRenderViewFrameInit* GetStoredInit() const { return m_pStoredInit; }
  bool IsTransitionActive() const { return m_bTransitionActive; }
  int32_t GetTransitionType() const { return m_nTransitionType; }
  CKivDisplayRenderViewFrameTransitionFunc* GetTransitionFunc() const { return m_pTransitionFunc; }
  CKivDisplayMgrBase* GetDisplayMgr() const { return m_pDisplayMgr; }

private:
  CKivLog* GetLog() const;
  CKivDisplayRenderView* GetView() const;
  // Runs the function's end hook and releases it when it asked so.
  void EndTransition();
  // The transition clock: the monotonic tick in 100-nanosecond units, widened past the tick's wrap.
  uint64_t GetTransitionClock100ns();
  // Releases every piece's texture and resets the four.
  void ReleasePieces();
  bool CutPiece(CKivDisplayBackFramePiece* pPiece, const KivRect& rect);
  void DrawPieces();
  void RemoveSurfaces();
  // Sets the current clip and passes it on to the current target.
  bool SetCurrentClip(const KivRect& rect);
  // Composes the work surface into the view, with the transition when one runs.
  void Compose();

  CKivDisplayMgrBase* m_pDisplayMgr;
  bool m_bInitialized = false;
  KivRect m_VisibleRect;
  KivRect m_VisibleRectInWork;
  KivRect m_WorkRectInVisible;
  KivRect m_WorkRect;
  KivRect m_WorkScreenRect;
  KivRect m_FrameArea;
  KivRect m_FrameAreaInWork;
  KivRect m_SafeRectInWork;
  KivRect m_MinRectInWork;
  KivRect m_BaseClip;
  KivRect m_CurClip;
  mutable KivRect m_ClipInWork;
  KivRect m_ReservedArea;
  bool m_bIdentity = false;
  int32_t m_nOutputCentreX = 0;
  int32_t m_nOutputCentreY = 0;
  float m_fScaleX = 1.0f;
  float m_fScaleY = 1.0f;
  int32_t m_nOutputSizeX = 0;
  int32_t m_nOutputSizeY = 0;
  int32_t m_nVisibleSizeX = 0;
  int32_t m_nVisibleSizeY = 0;
  int32_t m_nWorkSizeX = 0;
  int32_t m_nWorkSizeY = 0;
  int32_t m_nBackFrameSizeX = 0;
  int32_t m_nBackFrameSizeY = 0;
  CKivTex* m_pBackFrameImage = nullptr;
  bool m_bHasBackFrameImage = false;
  uint32_t m_nBackColor = kKivDisplayOpaqueBlack;
  bool m_bDrawing = false;
  bool m_bTransitionActive = false;
  int32_t m_nTransitionType = 0;
  uint32_t m_nTransitionFlags = 0;
  int64_t m_nTransitionDurationMs = 0;
  uint64_t m_nTransitionStart = 0;
  uint64_t m_nTransitionEnd = 0;
  CKivDisplayRenderViewFrameTransitionFunc* m_pTransitionFunc = nullptr;
  CKivDisplayRenderViewFrameDefaultTransitionFunc m_DefaultTransitionFunc;
  uint32_t m_nLastTick = 0;
  uint64_t m_nMonotonicMs = 0;
  int64_t m_nLastFrameTime = 0;
  CKivDisplayRenderSurf* m_pWorkSurf = nullptr;
  CKivDisplayRenderSurf* m_pTransitionSurf = nullptr;
  CKivDisplayRenderBase* m_pCurrentTarget = nullptr;
  CKivDisplayBackFramePiece m_Pieces[kKivBackFramePieceCount];
  CKivDisplayRenderViewFrameInit* m_pStoredInit = nullptr;
  int32_t m_nOrientation = kKivOrientationLandscape;
};
