// The houses' pictures: every model of the house table in every image kind the plot logics show, in both map
// themes, drawn from a few shapes per family (houses, shops, services, parks, trees, plants, the bare lot). Each
// picture is centred on the plot point, as the engine draws it, with the structure standing on the map's pad.
#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>

#include "content/ContentCanvas.h"
#include "content/GameContent.h"
#include "content/HouseDrawing.h"

namespace kivcontent {
namespace {

using namespace houseart;

// The bar's pictures and buttons.
constexpr int kPictureWidth = 112;
constexpr int kPictureHeight = 96;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 60;

// --- Canvases and the filters that make outlines and glows ---

// Finished canvases are kept for the next picture of the same size: clearing one costs far less than a fresh
// allocation, which dominates the generator's time in the sanitized builds.
thread_local std::vector<CCanvas> t_SpareCanvases;

CCanvas NewCanvas(int nWidth, int nHeight) {
  for (auto it = t_SpareCanvases.begin(); it != t_SpareCanvases.end(); ++it) {
    if (it->Width() == nWidth && it->Height() == nHeight) {
      CCanvas canvas = std::move(*it);
      t_SpareCanvases.erase(it);
      canvas.Clear();
      return canvas;
    }
  }
  return CCanvas(nWidth, nHeight);
}

void RecycleCanvas(CCanvas&& canvas) {
  constexpr size_t kMaxSpare = 16;
  if (t_SpareCanvases.size() < kMaxSpare)
    t_SpareCanvases.push_back(std::move(canvas));
}

CCanvas NewPlotCanvas(const ModelInfo& model) {
  return NewCanvas(2 * model.nHalfWidth, 2 * model.nHalfHeight);
}

// A box blur of the coverage, run twice for a soft falloff.
std::vector<double> BlurAlpha(const CCanvas& canvas, int nRadius) {
  const int w = canvas.Width(), h = canvas.Height();
  std::vector<double> a(size_t(w) * h), tmp(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      a[size_t(y) * w + x] = canvas.AlphaAt(x, y);
  const double fNorm = 1.0 / (2 * nRadius + 1);
  for (int nPass = 0; nPass < 2; ++nPass) {
    for (int y = 0; y < h; ++y) {
      double fSum = 0;
      for (int x = -nRadius; x <= nRadius; ++x)
        fSum += x >= 0 && x < w ? a[size_t(y) * w + x] : 0.0;
      for (int x = 0; x < w; ++x) {
        tmp[size_t(y) * w + x] = fSum * fNorm;
        const int nOut = x - nRadius, nIn = x + nRadius + 1;
        fSum += (nIn < w ? a[size_t(y) * w + nIn] : 0.0) - (nOut >= 0 ? a[size_t(y) * w + nOut] : 0.0);
      }
    }
    for (int x = 0; x < w; ++x) {
      double fSum = 0;
      for (int y = -nRadius; y <= nRadius; ++y)
        fSum += y >= 0 && y < h ? tmp[size_t(y) * w + x] : 0.0;
      for (int y = 0; y < h; ++y) {
        a[size_t(y) * w + x] = fSum * fNorm;
        const int nOut = y - nRadius, nIn = y + nRadius + 1;
        fSum += (nIn < h ? tmp[size_t(nIn) * w + x] : 0.0) - (nOut >= 0 ? tmp[size_t(nOut) * w + x] : 0.0);
      }
    }
  }
  return a;
}

// A ring around the shape: where the blurred coverage reaches out beyond the shape itself.
CCanvas OutlineOf(const CCanvas& shape, const Rgb& colour, double fStrength, double fInnerTint) {
  CCanvas out(shape.Width(), shape.Height());
  const std::vector<double> blur = BlurAlpha(shape, 2);
  for (int y = 0; y < shape.Height(); ++y)
    for (int x = 0; x < shape.Width(); ++x) {
      const double a = shape.AlphaAt(x, y);
      const double ring = std::clamp(blur[size_t(y) * shape.Width() + x] * 3.0, 0.0, 1.0) * (1.0 - a);
      const double fill = a * fInnerTint;
      const double total = std::max(ring * fStrength, fill);
      if (total > 0.004)
        out.Set(x, y, colour, total);
    }
  return out;
}

// A soft halo with the shape itself lightened inside it.
CCanvas GlowOf(const CCanvas& shape, const Rgb& colour, int nRadius, double fInner) {
  CCanvas out(shape.Width(), shape.Height());
  const std::vector<double> blur = BlurAlpha(shape, nRadius);
  for (int y = 0; y < shape.Height(); ++y)
    for (int x = 0; x < shape.Width(); ++x) {
      const double a =
          std::max(std::clamp(blur[size_t(y) * shape.Width() + x] * 1.6, 0.0, 0.85), shape.AlphaAt(x, y) * fInner);
      if (a > 0.004)
        out.Set(x, y, Mix(colour, FromHex(0xFFFFFFu), shape.AlphaAt(x, y) * 0.5), a);
    }
  return out;
}

// Area-averaged shrink of a region of the source (premultiplied while averaging, so edges stay clean).
CCanvas Shrink(const CCanvas& src, double x0, double y0, double fScale, int nWidth, int nHeight) {
  CCanvas out = NewCanvas(nWidth, nHeight);
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) {
      const double sx0 = x0 + x / fScale, sy0 = y0 + y / fScale;
      const double sx1 = sx0 + 1 / fScale, sy1 = sy0 + 1 / fScale;
      double r = 0, g = 0, b = 0, a = 0, fArea = 0;
      for (int sy = int(std::floor(sy0)); sy < int(std::ceil(sy1)); ++sy)
        for (int sx = int(std::floor(sx0)); sx < int(std::ceil(sx1)); ++sx) {
          const double wx = std::min(sx1, sx + 1.0) - std::max(sx0, double(sx));
          const double wy = std::min(sy1, sy + 1.0) - std::max(sy0, double(sy));
          const double fWeight = std::max(0.0, wx) * std::max(0.0, wy);
          fArea += fWeight;
          if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height())
            continue;
          const double sa = src.AlphaAt(sx, sy) * fWeight;
          const Rgb& c = src.ColourAt(sx, sy);
          r += c.r * sa, g += c.g * sa, b += c.b * sa, a += sa;
        }
      if (a > 1e-6)
        out.Set(x, y, {r / a, g / a, b / a}, a / fArea);
    }
  return out;
}

// Lays one canvas over another of the same size, rows y0..y1 only.
void Overlay(CCanvas& dest, const CCanvas& src, int y0 = 0, int y1 = 1 << 20) {
  for (int y = std::max(0, y0); y < std::min({dest.Height(), src.Height(), y1}); ++y)
    for (int x = 0; x < std::min(dest.Width(), src.Width()); ++x)
      if (src.AlphaAt(x, y) > 0)
        dest.Blend(x, y, src.ColourAt(x, y), src.AlphaAt(x, y));
}

// --- The image kinds ---

struct Output {
  std::vector<GeneratedFile>* pFiles;
  void Add(const ModelInfo& model, const char* pszTheme, const char* pszKind, int nFrame, CCanvas&& canvas) {
    char szPath[96];
    std::snprintf(szPath, sizeof(szPath), "HOUSES/HOUSE%03i/%s/%s/%s%04i.PNG", model.nId, pszTheme, pszKind, pszKind,
                  nFrame);
    // Clear margins go, as much on each side as on the other, so the picture keeps its centre on the plot
    // point (the engine draws it centred) and the overlays cost little.
    int nLeft = canvas.Width() / 2 - 1, nTop = canvas.Height() / 2 - 1;
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x)
        if (canvas.AlphaAt(x, y) >= 0.5 / 255) {  // what the PNG keeps
          nLeft = std::min({nLeft, x, canvas.Width() - 1 - x});
          nTop = std::min({nTop, y, canvas.Height() - 1 - y});
        }
    pFiles->push_back(
        {szPath, canvas.PngOfRegion(true, nLeft, nTop, canvas.Width() - 2 * nLeft, canvas.Height() - 2 * nTop)});
    RecycleCanvas(std::move(canvas));
  }
};

CCanvas DrawDisplay(const ModelInfo& model, const Dress& dress, Footprint* pFoot = nullptr) {
  CCanvas canvas = NewPlotCanvas(model);
  CPainter p(canvas);
  const Footprint foot = DrawPlot(p, model, dress);
  if (pFoot != nullptr)
    *pFoot = foot;
  return canvas;
}

Dress DressOf(bool bSnow, bool bPlayer = false, bool bRundown = false) {
  Dress dress;
  dress.bSnow = bSnow;
  dress.bPlayer = bPlayer;
  dress.bRundown = bRundown;
  return dress;
}

// What says "building site" at a glance, in front of the works: a pallet of bricks, a stack of planks, a
// striped barrier across the way in and a traffic cone.
void DrawSiteMaterials(CPainter& p, const ModelInfo& model, bool bSnow) {
  const double fYard = YardHalfWidth(model);
  const double y = kBaseY + 9;  // where the materials stand, near the yard's front edge
  // The bricks, on the right.
  const double bx = fYard - 22;
  p.Rect(bx - 12, y - 1, bx + 12, y + 2, FromHex(0x9C7A4Eu));
  p.Rect(bx - 11, y - 13, bx + 11, y - 1, FromHex(0xB4533Cu));
  for (double yy = y - 9; yy > y - 13; yy -= 4)
    p.Line(bx - 11, yy, bx + 11, yy, 1.0, FromHex(0xE8D8C4u));
  p.Line(bx - 11, y - 5, bx + 11, y - 5, 1.0, FromHex(0xE8D8C4u));
  for (double xx = bx - 6; xx < bx + 11; xx += 6)
    p.Line(xx, y - 13, xx, y - 1, 1.0, FromHex(0xE8D8C4u));
  // The planks, on the left.
  const double lx = -fYard + 22;
  for (int i = 0; i < 3; ++i) {
    const double yy = y - 1 - i * 3.4;
    p.Rect(lx - 14 + i, yy - 1.7, lx + 14 - i, yy + 1.7, Shade(kWood, i % 2 ? -14 : 0));
    p.Line(lx - 14 + i, yy + 1.7, lx + 14 - i, yy + 1.7, 0.8, Shade(kWood, -50));
  }
  if (bSnow) {
    p.RoundRect(bx - 11, y - 15, bx + 11, y - 12, 1.5, kSnowWhite);
    p.RoundRect(lx - 12, y - 10.5, lx + 12, y - 7.5, 1.5, kSnowWhite);
  }
  // The barrier: red and white stripes on two legs, and a cone beside it.
  const double fBarY = kBaseY + 17;
  for (double x : {-15.0, 15.0})
    p.Line(x, fBarY - 4, x, fBarY + 5, 1.6, FromHex(0x4A4A4Au));
  p.Rect(-18, fBarY - 6, 18, fBarY - 1, FromHex(0xFFFFFFu));
  for (int i = 0; i < 4; ++i) {
    const double x = -18 + i * 9;
    p.Poly({{x + 1, fBarY - 1}, {x + 4, fBarY - 6}, {x + 8, fBarY - 6}, {x + 5, fBarY - 1}}, FromHex(0xE0402Au));
  }
  const double cx = 25;
  p.Rect(cx - 6, fBarY + 3, cx + 6, fBarY + 5, FromHex(0xE0602Au));
  p.Poly({{cx - 4.5, fBarY + 3}, {cx - 1, fBarY - 9}, {cx + 1, fBarY - 9}, {cx + 4.5, fBarY + 3}}, FromHex(0xF07A2Au));
  p.Poly({{cx - 2.8, fBarY - 3}, {cx - 1.8, fBarY - 6}, {cx + 1.8, fBarY - 6}, {cx + 2.8, fBarY - 3}}, kTrim);
}

// A building site: bare earth, the finished structure up to a height, its timber frame above, scaffolding.
CCanvas DrawBuildingStage(const ModelInfo& model, const CCanvas& structure, bool bSnow, double fBuilt) {
  CCanvas out = NewPlotCanvas(model);
  CPainter p(out);
  Dress ground = DressOf(bSnow);
  ground.bDirtGround = true;
  DrawYard(p, model, ground);
  if (fBuilt >= 1.0)
    return DrawDisplay(model, DressOf(bSnow, true));  // finished: the yard is laid, the flag goes up
  if (model.eFamily == Family::Tree) {
    // Planting: saplings that grow into the lot's trees.
    DrawTreeLot(p, DressOf(bSnow), 6, 0.2 + 0.8 * fBuilt);
    return out;
  }
  const Footprint& foot = model.foot;
  const int nBaseRow = int(p.Cy() + kBaseY) + 1;
  const int nTopRow = int(p.Cy() + foot.fTop);
  const int nCut = nBaseRow - int((nBaseRow - nTopRow) * fBuilt);
  // The foundation slab and, for a building, the timber frame above the cut, following its outline.
  if (foot.bHasWalls)
    p.Rect(foot.x0 - 2, kBaseY - 3, foot.x1 + 2, kBaseY + 3, FromHex(0xB8B4AAu));
  for (int y = std::max(0, nTopRow); foot.bHasWalls && y < nCut; ++y)
    for (int x = 0; x < structure.Width(); ++x) {
      const double a = structure.AlphaAt(x, y);
      if (a < 0.5)
        continue;
      const int dx = x - int(p.Cx()), dy = y - int(p.Cy() + kBaseY);
      if (((dx % 10) + 10) % 10 <= 1 || ((dy % 13) + 13) % 13 <= 1)
        out.Blend(x, y, Shade(kWood, (dx % 20) < 10 ? 0 : -18), fBuilt > 0.0 ? 1.0 : 0.0);
    }
  Overlay(out, structure, nCut);
  if (foot.bHasWalls && fBuilt <= 0.0) {
    // Nothing stands yet: the reinforcing bars stick up out of the slab.
    for (double x = foot.x0 + 3; x <= foot.x1 - 2; x += 7)
      p.Line(x, kBaseY - 3, x, kBaseY - 9, 1.3, FromHex(0x7A4E36u));
  }
  if (fBuilt > 0.0 && fBuilt < 1.0 && foot.bHasWalls) {
    // Scaffolding at both ends: poles, a brace and walkboards.
    const Rgb pole = FromHex(0x5C636Au);
    for (double x : {foot.x0 - 4, foot.x1 + 4}) {
      const double fTop = foot.fWallTop - 6;
      for (double dx : {-4.0, 4.0})
        p.Line(x + dx, kBaseY + 2, x + dx, fTop, 1.8, pole);
      p.Line(x - 4, kBaseY - 1, x + 4, fTop + 4, 1.3, pole);
      for (double y = kBaseY - 10; y > fTop; y -= 14) {
        p.Rect(x - 6.5, y - 1.8, x + 6.5, y + 1.8, Shade(kWood, -40));
        p.Rect(x - 6, y - 1.2, x + 6, y + 1.2, kWood);
      }
    }
  }
  if (foot.bHasWalls)
    DrawSiteMaterials(p, model, bSnow);
  return out;
}

// A demolition: the structure crumbles from the top into a heap of rubble, with dust.
CCanvas DrawDemolitionStage(const ModelInfo& model, const CCanvas& structure, double fGone) {
  CCanvas out = NewPlotCanvas(model);
  CPainter p(out);
  Dress ground = DressOf(false);
  ground.bDirtGround = fGone > 0.0;
  DrawYard(p, model, ground);
  if (model.eFamily == Family::Tree) {
    // A harvest: the trees come down one by one and lie stacked as logs.
    const int nStanding = int(std::lround(6 * (1.0 - fGone)));
    DrawTreeLot(p, DressOf(false), nStanding);
    // The felled trunks, stacked in front.
    for (int i = 0; i < 6 - nStanding; ++i) {
      const double y = 14 - (i / 3) * 5 - (i % 3 == 1 ? 2.5 : 0), x = -22 + (i % 3) * 3;
      p.RoundRect(x, y - 2.5, x + 40, y + 2.5, 2.5, Shade(FromHex(0x8A6038u), (i % 2) * 14));
      p.Circle(x + 40, y, 2.5, kWood);
    }
    return out;
  }
  const Footprint& foot = model.foot;
  const double fTopY = foot.fTop + (kBaseY - foot.fTop) * fGone;
  CRandom random(static_cast<uint32_t>(model.nId) + 911u);
  std::vector<double> jag(size_t(structure.Width()));
  for (double& j : jag)
    j = random.Next(9);
  for (int y = 0; y < structure.Height(); ++y)
    for (int x = 0; x < structure.Width(); ++x) {
      const double fEdge = p.Cy() + fTopY + (fGone > 0.0 ? jag[size_t(x) / 4 * 4 % jag.size()] : 0.0);
      if (y >= fEdge && structure.AlphaAt(x, y) > 0)
        out.Blend(x, y, Mix(structure.ColourAt(x, y), FromHex(0x9A948Au), 0.3 * fGone), structure.AlphaAt(x, y));
    }
  if (fGone > 0.0) {
    // The heap grows as the walls come down.
    const double fHalf = (foot.x1 - foot.x0) / 2 * (0.6 + 0.45 * fGone);
    const double fMid = (foot.x0 + foot.x1) / 2;
    p.Ellipse(fMid, kBaseY, fHalf, 4 + 12 * fGone, FromHex(0x8E867Au));
    for (int i = 0; i < int(10 + 24 * fGone); ++i) {
      const double x = fMid - fHalf * 0.85 + random.Next(int(fHalf * 1.7) + 1);
      const double y = kBaseY - random.Next(int(2 + 10 * fGone));
      const uint32_t aRubble[] = {0xA4553Eu, 0x6E6A66u, 0xC8C0B0u, 0x8A5A34u};
      p.Poly({{x - 3, y}, {x + 2, y - 3}, {x + 4, y + 1}, {x, y + 3}}, FromHex(aRubble[random.Next(4)]));
    }
    if (fGone < 1.0) {
      // Dust.
      const double fDust = std::sin(fGone * kPi);
      for (int i = 0; i < 7; ++i) {
        // Drawn radius first, as the shipped pictures were made: one order whatever the compiler.
        const double r = 8 + random.Next(8);
        const double y = fTopY + random.Next(24);
        const double x = fMid - fHalf + random.Next(int(2 * fHalf) + 1);
        p.Circle(x, y, r, FromHex(0xD8CDB8u), 0.45 * fDust);
      }
    }
  }
  return out;
}

// The damage picture cycles every 100 ms: four steps let its smoke rise smoothly.
constexpr int kDamageFrames = 4;

// The damage overlay: cracks, a broken pane and smoke that drifts up frame by frame.
CCanvas DrawDamage(const ModelInfo& model, int nFrame) {
  const Footprint& foot = model.foot;
  CCanvas out = NewPlotCanvas(model);
  CPainter p(out);
  const Rgb crack = FromHex(0x2A2522u);
  const double w = foot.x1 - foot.x0;
  if (foot.bHasWalls) {
    const double x = foot.x0 + w * 0.22, y = foot.fWallTop + 3;
    // Soot over the wall's top and a charred hole in the roof above it, still glowing: the damage reads as
    // a fire's, apart from a merely run-down house's grey.
    p.Ellipse(x + 4, y - 2, 19, 10, crack, 0.55);
    p.Ellipse(x + 4, y + 6, 9, 9, crack, 0.35);
    p.Poly({{x - 5, y - 10}, {x + 1, y - 15}, {x + 10, y - 15}, {x + 15, y - 7}, {x + 9, y - 1}, {x - 1, y - 2}},
           FromHex(0x1C1816u));
    const double fFlicker = 0.55 + 0.45 * std::abs(std::sin(nFrame * 1.7));
    p.Ellipse(x + 5, y - 7, 6, 3.5, FromHex(0xE0451Eu), 0.9);
    p.Circle(x + 2, y - 7, 2.2, FromHex(0xFFB23Cu), fFlicker);
    p.Circle(x + 8, y - 6, 1.8, FromHex(0xFFD060u), 1.4 - fFlicker);
    p.Line(x, y, x + 5, y + 8, 2.6, crack);
    p.Line(x + 5, y + 8, x + 1, y + 15, 2.4, crack);
    p.Line(x + 1, y + 15, x + 7, y + 23, 2.2, crack);
    p.Line(x + 5, y + 8, x + 12, y + 10, 1.8, crack);
    const double x2 = foot.x0 + w * 0.8;
    p.Line(x2, kBaseY - 3, x2 - 4, kBaseY - 12, 2.4, crack);
    p.Line(x2 - 4, kBaseY - 12, x2 + 1, kBaseY - 19, 2.2, crack);
    p.Line(x2 - 4, kBaseY - 12, x2 - 9, kBaseY - 15, 1.8, crack);
  } else {
    p.Ellipse(foot.x0 + w * 0.35, -20, 14, 6, FromHex(0x4A3A2Au), 0.55);
    p.Ellipse(foot.x0 + w * 0.7, -2, 10, 5, FromHex(0x4A3A2Au), 0.5);
  }
  // Smoke from the hole: each frame lifts the puffs a little, the top one fading.
  const double sx = foot.bHasWalls ? foot.x0 + w * 0.22 + 5 : foot.x0 + w * 0.35;
  const double sy = foot.bHasWalls ? foot.fWallTop - 8 : -24;
  const double fRise = sy - foot.fTop + kSmokeRoom;
  for (int i = 0; i < 4; ++i) {
    const double t = (i + double(nFrame - 1) / kDamageFrames) / 4.0;
    const double x = sx + std::sin(t * 5 + 1) * 5 + t * 10;
    p.Circle(x, sy - t * fRise, 6 + t * 9, FromHex(0x4A4642u), 0.85 * (1.0 - t * t));
    p.Circle(x - 2, sy - t * fRise - 2, 3 + t * 5, FromHex(0x6E6964u), 0.6 * (1.0 - t));
  }
  return out;
}

// Chimney smoke or steam for the model's animation, or nothing for a model that stands still.
bool HasAni(const ModelInfo& model) {
  return model.eFamily == Family::House || model.eFamily == Family::Shop || model.nId == 26 || model.nId == 21;
}

constexpr int kAniFrames = 4;

CCanvas DrawAniFrame(const ModelInfo& model, int nFrame) {
  const Footprint& foot = model.foot;
  CCanvas out = NewPlotCanvas(model);
  CPainter p(out);
  const double fPhase = double(nFrame - 1) / kAniFrames;
  if (model.nId == 26) {
    // The fountain's jets rise and fall.
    const double h = 14 + 6 * std::sin(fPhase * 2 * kPi);
    for (int k = -2; k <= 2; ++k)
      p.Line(0, -42, k * 8, -42 - h + std::abs(k) * 3, 1.6, FromHex(0xCFEFFFu), 0.9);
    for (int k = 0; k < 8; ++k)
      p.Circle(-22 + k * 6.3, -18 + std::sin(fPhase * 2 * kPi + k) * 1.5, 1.6, FromHex(0xFFFFFFu), 0.8);
    return out;
  }
  if (model.nId == 21) {
    // The studio's "on air" lamp blinks.
    p.RoundRect(-20, foot.fWallTop + 3, -8, foot.fWallTop + 9, 2, FromHex(0xFF3A2Eu), nFrame <= 3 ? 1.0 : 0.25);
    return out;
  }
  const bool bSteam = model.nId == 46;
  for (int i = 0; i < 3; ++i) {
    const double t = (i + fPhase) / 3.0;
    const double x = foot.fEmitX + std::sin((t + 0.2) * 6) * 3 + t * 10;
    const double y = foot.fEmitY - t * (kSmokeRoom + 4);
    p.Circle(x, y, 4 + t * 7, bSteam ? FromHex(0xFFFFFFu) : FromHex(0xD6D3CEu), 0.7 * (1.0 - t * t));
  }
  return out;
}

// The garden a landscape job lays in front of a house, step by step (1..6).
void DrawGarden(CPainter& p, const ModelInfo& model, int nStep, bool bSnow) {
  const HouseShape s = ShapeOfHouse(model.nBedrooms);
  const double hw = s.fHalfWidth;
  const double fYard = YardHalfWidth(model);
  Dress dress = DressOf(bSnow);
  for (double side : {-1.0, 1.0}) {
    const double xBed = side * (hw * 0.55 + 6);
    if (nStep >= 1)
      p.RoundRect(xBed - 16, kBaseY + 1, xBed + 16, kBaseY + 9, 3, bSnow ? kSnowShade : FromHex(0x6B4A2Bu));
    if (nStep >= 2)
      for (double dx : {-10.0, 0.0, 10.0}) {
        p.Circle(xBed + dx, kBaseY + 3, 4, FromHex(0x3F8A34u));
        if (bSnow)
          p.Ellipse(xBed + dx, kBaseY + 1, 3.5, 1.6, kSnowWhite);
      }
    if (nStep >= 4 && !bSnow)
      DrawFlowerBed(p, xBed, kBaseY + 6, 15, 3.5, dress, uint32_t(77 + side * 5));
    if (nStep >= 3) {
      // A low hedge along the front of the yard.
      const double x0 = side < 0 ? -fYard + 4 : 9, x1 = side < 0 ? -9 : fYard - 4;
      p.RoundRect(x0, kBaseY + 11, x1, kBaseY + 17, 3, FromHex(0x2F6E3Au));
      if (bSnow)
        p.RoundRect(x0, kBaseY + 10, x1, kBaseY + 13, 1.5, kSnowWhite);
    }
    if (nStep >= 5)
      DrawConifer(p, side * (fYard - 8), kBaseY - 6, 26, dress);
  }
  if (nStep >= 6) {
    // Lanterns at the walk.
    for (double x : {-8.0, 8.0}) {
      p.Line(x, kBaseY + 18, x, kBaseY + 8, 1.4, FromHex(0x3A3F45u));
      p.Circle(x, kBaseY + 7, 2.2, FromHex(0xFFE9A0u));
    }
  }
}

void AddHouseOnlyKinds(Output& out, const ModelInfo& model) {
  for (bool bSnow : {false, true}) {
    const char* pszTheme = bSnow ? "SNOW" : "NORMAL";
    // Landscape: the garden grows over six frames; the glow haloes the finished garden.
    CCanvas garden = NewPlotCanvas(model);
    for (int n = 1; n <= 6; ++n) {
      CCanvas canvas = NewPlotCanvas(model);
      CPainter p(canvas);
      DrawGarden(p, model, n, bSnow);
      if (n == 6)
        garden = canvas;
      out.Add(model, pszTheme, "LANDSCAPE", n, std::move(canvas));
    }
    out.Add(model, pszTheme, "LANDSCAPEGLOW", 1, GlowOf(garden, FromHex(0xFFF2A0u), 3, 0.35));
    // Restore: the weathered house is made new from the ground up behind a scaffold.
    const CCanvas worn = DrawDisplay(model, DressOf(bSnow, true, true));
    Footprint foot;
    const CCanvas fresh = DrawDisplay(model, DressOf(bSnow, true, false), &foot);
    for (int n = 1; n <= 6; ++n) {
      const double t = (n - 1) / 5.0;
      CCanvas canvas = worn;
      const int nBase = canvas.Height() / 2 + int(kBaseY) + 1, nTop = canvas.Height() / 2 + int(foot.fTop);
      const int nCut = n == 6 ? 0 : nBase - int((nBase - nTop) * t);
      Overlay(canvas, fresh, nCut);
      if (n < 6) {
        CPainter p(canvas);
        const double y = nCut - p.Cy();
        p.Line(foot.x0 - 6, y, foot.x1 + 6, y, 2.4, kWood);
        for (double x : {foot.x0 - 5, foot.x1 + 5})
          p.Line(x, kBaseY + 2, x, foot.fTop + 10, 1.6, FromHex(0x6E747Au));
      }
      out.Add(model, pszTheme, "RESTORE", n, std::move(canvas));
    }
  }
  // Paint: the walls in each colour, and their glow.
  for (int c = 1; c <= 6; ++c) {
    Dress dress = DressOf(false, true);
    dress.bWallsOnly = true;
    dress.pWallPaint = &kPaintColours[size_t(c - 1)];
    CCanvas canvas = NewPlotCanvas(model);
    CPainter p(canvas);
    DrawStructure(p, model, dress);
    out.Add(model, "COMMON", "PAINTGLOW", c, GlowOf(canvas, Shade(kPaintColours[size_t(c - 1)], 20), 3, 0.4));
    out.Add(model, "COMMON", "PAINT", c, std::move(canvas));
  }
}

// The bar's pictures of a model: the structure shrunk to fit, nobody's (0) and the player's (1).
CCanvas DrawThumbnail(const ModelInfo& model, bool bPlayer, int nWidth, int nHeight) {
  Dress dress = DressOf(false, bPlayer);
  dress.bMovingParts = true;
  Footprint foot;
  const CCanvas full = DrawDisplay(model, dress, &foot);
  // The part worth showing: the yard and everything standing on it.
  const double fHalf = YardHalfWidth(model) + 2;
  const double y0 = std::min(foot.fTop, kYardCentreY - kYardHeight / 2) - 4;
  const double y1 = kYardCentreY + kYardHeight / 2 + 6;
  const double fScale = std::min(nWidth / (2 * fHalf), nHeight / (y1 - y0));
  const double sx0 = full.Width() / 2.0 - nWidth / fScale / 2;
  const double sy0 = full.Height() / 2.0 + (y0 + y1) / 2 - nHeight / fScale / 2;
  return Shrink(full, sx0, sy0, fScale, nWidth, nHeight);
}

// The bar's picture of a model: the structure itself as large as the picture allows, standing on a lawn under
// a sky on a rounded card, so the player reads it at a glance. Parks, trees and the bare lot have no walls: their
// yard is what they look like, so they keep the plot's thumbnail. The player's picture carries a blue pennant.
CCanvas DrawBarPicture(const ModelInfo& model, bool bPlayer, int nWidth, int nHeight) {
  Dress dress = DressOf(false, bPlayer);
  dress.bMovingParts = true;
  dress.bGround = false;
  CCanvas full = NewPlotCanvas(model);
  CPainter structure(full);
  const Footprint foot = DrawStructure(structure, model, dress);
  if (!foot.bHasWalls)
    return DrawThumbnail(model, bPlayer, nWidth, nHeight);
  CCanvas out = NewCanvas(nWidth, nHeight);
  CPainter card(out);
  const double hw = nWidth / 2.0, hh = nHeight / 2.0;
  const double fGround = hh - 12;  // where the structure stands, in card coordinates
  card.RoundRect(-hw, -hh, hw, hh, 9, FromHex(0x3D5A73u));
  card.RoundRect(-hw + 2, -hh + 2, hw - 2, hh - 2, 7, FromHex(0xBFE2F6u));
  card.Ellipse(0, -hh + 4, hw * 0.9, hh * 0.55, FromHex(0xE4F3FCu), 0.7);
  card.RoundRect(-hw + 2, fGround - 3, hw - 2, hh - 2, 7, FromHex(0x5E9E3Eu));
  card.Rect(-hw + 2, fGround - 3, hw - 2, fGround + 1, FromHex(0x72B24Cu));
  // The structure with a little air around it, its base on the lawn.
  const double fLeft = std::min(foot.x0, -foot.x1) - 6, fRight = std::max(foot.x1, -foot.x0) + 6;
  const double fTop = std::min(foot.fTop, foot.fEmitY) - 4;
  // A house's width on the card grows with its bedrooms, so a bigger house reads bigger; the rest fill the card.
  const double fSpan = fRight - fLeft;
  const double fMost =
      model.eFamily == Family::House ? (0.6 + 0.07 * (std::clamp(model.nBedrooms, 1, 6) - 1)) * nWidth / fSpan : 1.0;
  const double fScale = std::min({(nWidth - 10) / fSpan, (fGround + hh - 5) / (kBaseY + 2 - fTop), fMost});
  const double sx0 = full.Width() / 2.0 - hw / fScale;
  const double sy0 = full.Height() / 2.0 + kBaseY + 2 - (fGround + hh) / fScale;
  card.Ellipse(0, fGround + 1, fSpan * fScale * 0.5, 3.5, FromHex(0x000000u), 0.18);
  Overlay(out, Shrink(full, sx0, sy0, fScale, nWidth, nHeight));
  if (bPlayer) {
    const double x = -hw + 9, y = -hh + 7;
    card.Line(x, y, x, y + 17, 1.6, FromHex(0x4A4A4Au));
    card.Poly({{x + 0.5, y}, {x + 12, y + 3}, {x + 0.5, y + 7}}, kPlayerFlag);
  }
  return out;
}

// Bar buttons, in the order a sprite button shows its frames: 1 normal, 2 pressed (darker, a pixel lower),
// 3 unavailable (grey, faded), 4 hovered (brighter).
constexpr int kButtonPressed = 2, kButtonInert = 3, kButtonHovered = 4;

CCanvas ButtonFrame(const CCanvas& picture, int nFrame) {
  CCanvas out = NewCanvas(picture.Width(), picture.Height());
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const int sy = nFrame == kButtonPressed ? y - 1 : y;
      if (sy < 0)
        continue;
      const double a = picture.AlphaAt(x, sy);
      if (a <= 0)
        continue;
      Rgb c = picture.ColourAt(x, sy);
      double fAlpha = a;
      if (nFrame == kButtonHovered)
        c = Mix(c, FromHex(0xFFFFFFu), 0.22);
      else if (nFrame == kButtonPressed)
        c = Shade(c, -28);
      else if (nFrame == kButtonInert) {
        const double grey = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
        c = Mix({grey, grey, grey}, FromHex(0xB0B0B0u), 0.3);
        fAlpha = a * 0.6;
      }
      out.Set(x, y, c, fAlpha);
    }
  return out;
}

void AddPowerKinds(Output& out, const ModelInfo& model) {
  const int nOnFrames = model.nId == 260 ? 8 : 4;
  for (int n = 1; n <= nOnFrames; ++n) {
    CCanvas canvas = NewPlotCanvas(model);
    CPainter p(canvas);
    if (model.nId == 260)
      DrawTurbineBlades(p, -kPi / 2 + (n - 1) * (2 * kPi / 3) / nOnFrames, FromHex(0xF4F4F2u));
    else if (model.nId == 261)
      DrawSolarGlints(p, n - 1);
    else
      DrawTowerGlow(p, 0.6 + 0.4 * std::sin((n - 1) * kPi / 2));
    out.Add(model, "COMMON", "POWERON", n, std::move(canvas));
  }
  // Off: stopped and dark, a red warning lamp blinking.
  for (int n = 1; n <= 2; ++n) {
    CCanvas canvas = NewPlotCanvas(model);
    CPainter p(canvas);
    double lx = 0, ly = -90;
    if (model.nId == 260) {
      DrawTurbineBlades(p, -kPi / 2 + 0.35, FromHex(0x7E8288u));
      lx = 8, ly = -86;
    } else if (model.nId == 261) {
      for (int row = 0; row < 3; ++row)
        p.Rect(-56, -51 + row * 18, 58, -39 + row * 18, FromHex(0x1A1C20u), 0.55);
      lx = 54, ly = -12;
    } else {
      p.RoundRect(17, -80, 27, -68, 3, FromHex(0x23282Eu));
      lx = 22, ly = -86;
    }
    p.Circle(lx, ly, 3, FromHex(0xFF2A1Eu), n == 1 ? 1.0 : 0.2);
    if (n == 1)
      p.Circle(lx, ly, 7, FromHex(0xFF2A1Eu), 0.25);
    out.Add(model, "COMMON", "POWEROFF", n, std::move(canvas));
  }
}

// The structure alone, as the player's, for the pictures that build it up or tear it down.
CCanvas BareStructure(const ModelInfo& model, bool bSnow) {
  CCanvas structure = NewPlotCanvas(model);
  CPainter p(structure);
  Dress bare = DressOf(bSnow, true);
  bare.bGround = false;
  DrawStructure(p, model, bare);
  return structure;
}

void AddModel(Output& out, const ModelInfo& model, std::vector<GeneratedFile>& anis) {
  // Themed kinds.
  for (bool bSnow : {false, true}) {
    const char* pszTheme = bSnow ? "SNOW" : "NORMAL";
    const CCanvas structure = BareStructure(model, bSnow);
    for (int f = 0; f < 4; ++f)
      out.Add(model, pszTheme, "DISPLAY", f, DrawDisplay(model, DressOf(bSnow, (f & 1) != 0, f >= 2)));
    if (model.eFamily != Family::Lot)
      for (int n = 1; n <= 8; ++n)
        out.Add(model, pszTheme, "CONSTRUCT", n, DrawBuildingStage(model, structure, bSnow, (n - 1) / 7.0));
    if (model.eFamily != Family::Lot && model.eFamily != Family::Tree) {
      for (int n = 1; n <= kDamageFrames; ++n)
        out.Add(model, pszTheme, "DAMAGE", n, DrawDamage(model, n));
    }
  }
  if (model.eFamily == Family::House)
    AddHouseOnlyKinds(out, model);
  if (model.eFamily == Family::Power)
    AddPowerKinds(out, model);

  // Common kinds.
  const CCanvas plot = DrawDisplay(model, DressOf(false));
  out.Add(model, "COMMON", "HOVER", 2, OutlineOf(plot, FromHex(0x3FE05Au), 0.95, 0.3));
  out.Add(model, "COMMON", "HOVER", 3, OutlineOf(plot, FromHex(0xF0463Cu), 0.95, 0.3));
  const CCanvas outline = OutlineOf(plot, FromHex(0xFFE24Au), 1.0, 0.0);
  // A gentle pulse: the selection's animation cycles the frames every 100 ms.
  for (int n = 1; n <= 4; ++n) {
    CCanvas canvas = NewCanvas(outline.Width(), outline.Height());
    const double fPulse = 0.75 + 0.25 * std::cos((n - 1) * kPi / 2);
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x)
        if (outline.AlphaAt(x, y) > 0)
          canvas.Set(x, y, outline.ColourAt(x, y), outline.AlphaAt(x, y) * fPulse);
    out.Add(model, "COMMON", "SELECTED", n, std::move(canvas));
  }
  const CCanvas structure = BareStructure(model, false);
  if (model.eFamily != Family::Lot)
    for (int n = 1; n <= 8; ++n)
      out.Add(model, "COMMON", "DEMOLISH", n, DrawDemolitionStage(model, structure, (n - 1) / 7.0));
  if (model.eFamily == Family::House || model.eFamily == Family::Shop)
    out.Add(model, "COMMON", "UPGRADE", 1, GlowOf(structure, FromHex(0xFFD54Au), 4, 0.45));
  if (HasAni(model)) {
    for (int n = 1; n <= kAniFrames; ++n)
      out.Add(model, "COMMON", "ANI", n, DrawAniFrame(model, n));
    char szPath[64];
    std::snprintf(szPath, sizeof(szPath), "GAME/ANIS/HOUSES/HOUSE%i.ANI", model.nId);
    anis.push_back({szPath, MakeCycleAni(model.nId == 21 ? 250 : 160)});
  }
  for (int f = 0; f <= 1; ++f)
    out.Add(model, "COMMON", "PICTURES", f, DrawBarPicture(model, f == 1, kPictureWidth, kPictureHeight));
  const CCanvas button = DrawThumbnail(model, false, kButtonWidth, kButtonHeight);
  for (int n = 1; n <= 4; ++n)
    out.Add(model, "COMMON", "BUTTON", n, ButtonFrame(button, n));
}

// Where the structure stands and how big a canvas its pictures need: up to its top, down to the walk, the yard's
// width, with room for the outlines' and glows' haloes.
void Measure(ModelInfo& model) {
  CCanvas scratch(1, 1);
  CPainter p(scratch);
  model.foot = DrawStructure(p, model, DressOf(false, true));
  constexpr int kHalo = 10;
  model.nHalfHeight = int(std::ceil(std::max(-model.foot.fTop + kSmokeRoom, kWalkEndY + 2))) + kHalo;
  model.nHalfWidth = int(std::ceil(std::max({YardHalfWidth(model), -model.foot.x0, model.foot.x1}))) + kHalo;
}

// --- The house table: each [House] element's id, type and rectangle ---

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Trim(const std::string& s) {
  const size_t nFirst = s.find_first_not_of(" \t\r");
  if (nFirst == std::string::npos)
    return "";
  return s.substr(nFirst, s.find_last_not_of(" \t\r") - nFirst + 1);
}

Family FamilyOf(const std::string& sType) {
  const std::string s = Lower(sType);
  if (s == "house")
    return Family::House;
  if (s == "shop")
    return Family::Shop;
  if (s == "park")
    return Family::Park;
  if (s == "tree")
    return Family::Tree;
  if (s == "power")
    return Family::Power;
  if (s == "service" || s == "building")
    return Family::Service;
  return Family::Lot;
}

std::vector<ModelInfo> ReadModels(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<ModelInfo> models;
  std::string sLine;
  bool bInHouse = false;
  while (std::getline(in, sLine)) {
    sLine = Trim(sLine);
    if (sLine.empty() || sLine[0] == '#' || sLine[0] == ';')
      continue;
    if (sLine[0] == '[') {
      bInHouse = Lower(sLine) == "[house]";
      if (bInHouse)
        models.push_back({});
      continue;
    }
    const size_t nEquals = sLine.find('=');
    if (!bInHouse || nEquals == std::string::npos)
      continue;
    const std::string sKey = Lower(Trim(sLine.substr(0, nEquals)));
    const std::string sValue = Trim(sLine.substr(nEquals + 1));
    ModelInfo& model = models.back();
    if (sKey == "id")
      model.nId = std::atoi(sValue.c_str());
    else if (sKey == "type")
      model.eFamily = FamilyOf(sValue);
    else if (sKey == "numbedrooms")
      model.nBedrooms = std::atoi(sValue.c_str());
    else if (sKey == "rectwidth")
      model.nRectWidth = std::atoi(sValue.c_str());
    else if (sKey == "rectheight")
      model.nRectHeight = std::atoi(sValue.c_str());
    else if (sKey == "rectaddy")
      model.nRectAddY = std::atoi(sValue.c_str());
  }
  // The house data's defaults for a rectangle left out; ids the names cannot hold are dropped.
  std::vector<ModelInfo> valid;
  for (ModelInfo model : models) {
    if (model.nId < 0 || model.nId > 999)
      continue;
    model.nRectWidth = std::clamp(model.nRectWidth > 0 ? model.nRectWidth : 140, 16, 400);
    model.nRectHeight = std::clamp(model.nRectHeight > 0 ? model.nRectHeight : 140, 16, 400);
    model.nRectAddY = std::clamp(model.nRectAddY != 0 ? model.nRectAddY : 15, -100, 100);
    valid.push_back(model);
  }
  return valid;
}

}  // namespace

std::vector<GeneratedFile> MakeHouseImages(const std::string& sDataFolder) {
  std::vector<ModelInfo> models = ReadModels(std::filesystem::path(sDataFolder) / "houses" / "houses.kif");
  for (ModelInfo& model : models)
    Measure(model);
  // The models are drawn side by side (the generator runs at every build); each keeps its own list, joined in
  // table order afterwards, so the archive's bytes do not depend on the scheduling.
  std::vector<std::vector<GeneratedFile>> perModel(models.size()), anisPerModel(models.size());
  std::atomic<size_t> nNext{0};
  auto work = [&]() {
    for (size_t i = nNext++; i < models.size(); i = nNext++) {
      Output out{&perModel[i]};
      AddModel(out, models[i], anisPerModel[i]);
    }
  };
  const unsigned nThreads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < nThreads; ++t)
    threads.emplace_back(work);
  work();
  for (std::thread& thread : threads)
    thread.join();
  std::vector<GeneratedFile> files;
  for (std::vector<std::vector<GeneratedFile>>* pList : {&perModel, &anisPerModel})
    for (std::vector<GeneratedFile>& list : *pList)
      for (GeneratedFile& file : list)
        files.push_back(std::move(file));
  return files;
}

}  // namespace kivcontent
