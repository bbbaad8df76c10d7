// The bottom bar's menu buttons: one look for every button set of the bar's menus (a rounded face on a dark
// rim with a pictogram), in the four frames a sprite button shows: normal, pressed, inert and hovered.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "content/ContentCanvas.h"
#include "content/GameContent.h"

namespace kivcontent {

inline constexpr int kBarButtonWidth = 76;
inline constexpr int kBarButtonHeight = 64;

// The face colours of a button: its top and bottom and the rim around it.
struct BarButtonLook {
  uint32_t uTop;
  uint32_t uBottom;
  uint32_t uRim;
};

// A few looks the menus share, so buttons of the same sort read alike across menus.
inline constexpr BarButtonLook kBarButtonGo{0x7ACB58u, 0x2F7E22u, 0x173F10u};       // buy, build, accept
inline constexpr BarButtonLook kBarButtonMoney{0xF2CF5Au, 0xB07A12u, 0x4A3206u};    // sell, offers, prices
inline constexpr BarButtonLook kBarButtonWork{0x6FA8E6u, 0x2A5A9Eu, 0x12284Au};     // upgrades, repairs, jobs
inline constexpr BarButtonLook kBarButtonStop{0xE87060u, 0xA8281Eu, 0x4A0E0Au};     // demolish, reject
inline constexpr BarButtonLook kBarButtonNeutral{0xC9B79Au, 0x7E6A4Cu, 0x35291Au};  // back and the rest

// Draws a pictogram onto the face: centre and the size of the square it should fill.
using BarButtonIcon = std::function<void(CCanvas& canvas, double cx, double cy, double fSize)>;

enum class BarButtonFrame { Normal = 1, Pressed = 2, Inert = 3, Hover = 4 };

namespace barbuttonart {

// A rounded rectangle's signed distance.
inline double RoundRectDistance(double x, double y, double x0, double y0, double x1, double y1, double r) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
  const double dx = std::max(std::abs(x - cx) - hx, 0.0), dy = std::max(std::abs(y - cy) - hy, 0.0);
  return std::hypot(dx, dy) - r;
}

inline void FillRoundRect(CCanvas& canvas, double x0, double y0, double x1, double y1, double r, const Rgb& c,
                          double a = 1.0) {
  canvas.FillShape(int(x0) - 1, int(y0) - 1, int(x1) + 2, int(y1) + 2, c, a,
                   [&](double x, double y) { return RoundRectDistance(x, y, x0, y0, x1, y1, r); });
}

// Top-to-bottom colour inside a rounded rectangle, one row at a time.
inline void FillRoundRectGradient(CCanvas& canvas, double x0, double y0, double x1, double y1, double r, const Rgb& top,
                                  const Rgb& bottom) {
  for (int y = std::max(0, int(y0) - 1); y < std::min(canvas.Height(), int(y1) + 2); ++y) {
    const Rgb c = Mix(top, bottom, (y + 0.5 - y0) / std::max(1.0, y1 - y0));
    for (int x = std::max(0, int(x0) - 1); x < std::min(canvas.Width(), int(x1) + 2); ++x)
      canvas.Blend(x, y, c, Coverage(RoundRectDistance(x + 0.5, y + 0.5, x0, y0, x1, y1, r)));
  }
}

inline Rgb Lighter(const Rgb& c, double t) {
  return Mix(c, {255, 255, 255}, t);
}

inline Rgb Darker(const Rgb& c, double t) {
  return Mix(c, {0, 0, 0}, t);
}

// An inert button's frame: grey and faded, clearly not clickable, still recognisable.
inline void GreyOut(CCanvas& canvas) {
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      const Rgb& c = canvas.ColourAt(x, y);
      const double v = 70 + (0.3 * c.r + 0.59 * c.g + 0.11 * c.b) * 0.5;
      canvas.Set(x, y, {v, v, v}, canvas.AlphaAt(x, y) * 0.85);
    }
}

}  // namespace barbuttonart

// One frame of a button set.
inline CCanvas DrawBarButtonFrame(const BarButtonLook& look, BarButtonFrame frame, const BarButtonIcon& icon,
                                  int nWidth = kBarButtonWidth, int nHeight = kBarButtonHeight) {
  using namespace barbuttonart;
  CCanvas canvas(nWidth, nHeight);
  const double w = nWidth, h = nHeight;
  const bool bPressed = frame == BarButtonFrame::Pressed, bHover = frame == BarButtonFrame::Hover;
  Rgb top = FromHex(look.uTop), bottom = FromHex(look.uBottom);
  const Rgb rim = FromHex(look.uRim);
  if (bPressed)
    top = Darker(top, 0.22), bottom = Darker(bottom, 0.18);
  if (bHover)
    top = Lighter(top, 0.28), bottom = Lighter(bottom, 0.16);
  const double dy = bPressed ? 2.0 : 0.0;
  // The drop shadow (gone when pressed: the button sits down into the bar).
  if (!bPressed)
    FillRoundRect(canvas, 4, 6, w - 2, h - 1, 12, {0, 0, 0}, 0.4);
  // A warm glow around the hovered button.
  if (bHover)
    canvas.FillShape(0, 0, nWidth, nHeight, FromHex(0xFFE79Au), 0.55, [&](double x, double y) {
      return std::abs(RoundRectDistance(x, y, 2, 2, w - 3, h - 4, 13)) - 1.6;
    });
  FillRoundRect(canvas, 3, 3 + dy, w - 4, h - 5 + dy, 12, rim);
  FillRoundRectGradient(canvas, 6, 6 + dy, w - 7, h - 8 + dy, 9, top, bottom);
  // The sheen over the upper half of the face.
  canvas.FillShape(0, 0, nWidth, nHeight, {255, 255, 255}, bPressed ? 0.08 : 0.22,
                   [&](double x, double y) { return RoundRectDistance(x, y, 9, 8 + dy, w - 10, h * 0.42 + dy, 7); });
  if (icon) {
    // The pictogram drawn separately with a dark halo, so it reads on any face colour.
    CCanvas glyph(nWidth, nHeight);
    const double fSize = std::min(w - 22, h - 22);
    icon(glyph, w / 2, (h - 3) / 2 + dy, fSize);
    for (int y = 0; y < nHeight; ++y)
      for (int x = 0; x < nWidth; ++x) {
        double fHalo = 0;
        for (int oy = -1; oy <= 2; ++oy)
          for (int ox = -1; ox <= 1; ++ox)
            if (x + ox >= 0 && y - oy >= 0 && x + ox < nWidth && y - oy < nHeight)
              fHalo = std::max(fHalo, glyph.AlphaAt(x + ox, y - oy));
        canvas.Blend(x, y, {0, 0, 0}, fHalo * 0.45);
      }
    for (int y = 0; y < nHeight; ++y)
      for (int x = 0; x < nWidth; ++x)
        canvas.Blend(x, y, glyph.ColourAt(x, y), glyph.AlphaAt(x, y));
  }
  if (frame == BarButtonFrame::Inert)
    GreyOut(canvas);
  return canvas;
}

// A set's folder for its name after "GAME_BAR_BUTTONS_", such as "BUY" → "GAME/IMAGES/BAR/BUTTONS/BUY".
inline std::string BarButtonFolder(const std::string& sName) {
  return "GAME/IMAGES/BAR/BUTTONS/" + sName;
}

// Adds frames 1-4 (normal, pressed, inert, hovered) of the button set "GAME_BAR_BUTTONS_<sName>".
inline void AddBarButtonSet(std::vector<GeneratedFile>& files, const std::string& sName, const BarButtonLook& look,
                            const BarButtonIcon& icon, int nWidth = kBarButtonWidth, int nHeight = kBarButtonHeight) {
  for (int nFrame = 1; nFrame <= 4; ++nFrame) {
    char szFile[32];
    std::snprintf(szFile, sizeof(szFile), "/FRAME%03d.PNG", nFrame);
    files.push_back({BarButtonFolder(sName) + szFile,
                     DrawBarButtonFrame(look, static_cast<BarButtonFrame>(nFrame), icon, nWidth, nHeight).Png(true)});
  }
}

}  // namespace kivcontent
