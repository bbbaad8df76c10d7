// Where the work screen sits inside the back frame and how the visible part of it is scaled to the output.
#pragma once

#include <cstdint>

#include "Src/graphics/KivTex.h"

// Init flag bit 0: draw straight into the view, without a work surface (work size must equal output size).
inline constexpr uint32_t kKivFrameInitNoWorkSurface = 0x1;
// Init flag bit 1: no surface that keeps the old screen for transitions.
inline constexpr uint32_t kKivFrameInitNoTransitionSurface = 0x2;

// What the layout is computed from. Rectangles are inclusive and in back-frame pixels; null when absent.
struct KivFrameLayoutInput {
  int32_t nWorkSizeX = 0;
  int32_t nWorkSizeY = 0;
  int32_t nOutputSizeX = 0;
  int32_t nOutputSizeY = 0;
  int32_t nBackFrameSizeX = 0;
  int32_t nBackFrameSizeY = 0;
  const KivRect* pSafeArea = nullptr;
  const KivRect* pWorkArea = nullptr;
  const KivRect* pMinArea = nullptr;
  uint32_t nInitFlags = 0;
  float fStretchX = 0.0f;
  float fStretchY = 0.0f;
};

// The computed layout. Every rectangle is inclusive.
struct KivFrameLayout {
  int32_t nCentreX = 0;  // output centre, integer halves
  int32_t nCentreY = 0;
  int32_t nBackFrameSizeX = 0;  // the back-frame size, with sizes below 1 replaced by the safe size
  int32_t nBackFrameSizeY = 0;
  int32_t nVisibleSizeX = 0;  // H x G: the visible size, also the work surface's size
  int32_t nVisibleSizeY = 0;
  float fScaleX = 1.0f;
  float fScaleY = 1.0f;
  KivRect safe;     // S, back-frame coordinates
  KivRect minimum;  // M, back-frame coordinates
  KivRect work;     // K, back-frame coordinates
  KivRect visible;  // V, back-frame coordinates; may reach outside the back frame
  KivRect workInVisible;
  KivRect visibleInWork;
  bool bIdentity = false;  // V equals K: no margins
};

// False when the sizes or rectangles do not fit together; the output is then undefined.
bool Kiv_ComputeFrameLayout(const KivFrameLayoutInput& in, KivFrameLayout* pOut);
