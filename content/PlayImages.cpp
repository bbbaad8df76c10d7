// The play screen's own pictures: the menu, minimize, close and skip-tutorial buttons in their four frames,
// the bar tabs' resource particles (a coin, a hard hat, a brick), the world-point particle and the
// skip-tutorial question's header.
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "content/BarButtonArt.h"
#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

constexpr double kPi = std::numbers::pi;

// The screen buttons' looks: the menu in the game's blue, the window buttons in slate, the skip in amber.
constexpr BarButtonLook kMenuLook{0x5FA2E8u, 0x245C9Eu, 0x10284Au};
constexpr BarButtonLook kWindowLook{0x9AA6B4u, 0x4E5A68u, 0x1E242Cu};
constexpr BarButtonLook kCloseLook{0xE87060u, 0xA8281Eu, 0x4A0E0Au};
constexpr BarButtonLook kSkipLook{0xF2CF5Au, 0xB07A12u, 0x4A3206u};

struct ScreenButton {
  const char* pszName;  // the set "PLAY_BUTTONS_<name>"
  BarButtonLook look;
  int nWidth, nHeight;
  BarButtonIcon icon;
};

void AddScreenButton(std::vector<GeneratedFile>& files, const ScreenButton& b) {
  for (int nFrame = 1; nFrame <= 4; ++nFrame) {
    const CCanvas canvas = DrawBarButtonFrame(b.look, static_cast<BarButtonFrame>(nFrame), b.icon, b.nWidth, b.nHeight);
    char szPath[96];
    std::snprintf(szPath, sizeof(szPath), "PLAY/IMAGES/BUTTONS/%s/%s%03d.PNG", b.pszName, b.pszName, nFrame);
    files.push_back({szPath, canvas.Png(true)});
  }
}

const Rgb kWhite{255, 255, 255};

// Three bars: the menu.
void MenuIcon(CCanvas& canvas, double cx, double cy, double fSize) {
  for (int i = -1; i <= 1; ++i) {
    const double y = cy + i * fSize * 0.3;
    canvas.Line(cx - fSize * 0.38, y, cx + fSize * 0.38, y, fSize * 0.14, kWhite);
  }
}

// The window's minimize and close buttons sit in the screen's top-right corner, centred 14 and 3 pixels left of
// its right edge and 6 below its top: pictures that show whole there and leave each other's rectangle alone are
// at most 8 pixels wide and 13 high, so they are drawn pixel by pixel, each glyph on a plain face in a dark rim.
constexpr int kCornerButtonWidth = 8;
constexpr int kCornerButtonHeight = 11;

// The glyph's pixels, one string per row of the face, '#' lit.
using CornerGlyph = std::array<const char*, 7>;
constexpr CornerGlyph kMinimizeGlyph = {"      ", "      ", "      ", "      ", "      ", " #### ", " #### "};
constexpr CornerGlyph kCloseGlyph = {"      ", " #  # ", "  ##  ", "  ##  ", " #  # ", "      ", "      "};

CCanvas DrawCornerButton(const BarButtonLook& look, BarButtonFrame frame, const CornerGlyph& glyph) {
  using namespace barbuttonart;
  const int w = kCornerButtonWidth, h = kCornerButtonHeight;
  CCanvas canvas(w, h);
  Rgb top = FromHex(look.uTop), bottom = FromHex(look.uBottom);
  if (frame == BarButtonFrame::Pressed)
    top = Darker(top, 0.22), bottom = Darker(bottom, 0.18);
  if (frame == BarButtonFrame::Hover)
    top = Lighter(top, 0.28), bottom = Lighter(bottom, 0.16);
  const Rgb rim = FromHex(look.uRim);
  // The rim with its corners cut, then the face shading from top to bottom.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (!((x == 0 || x == w - 1) && (y == 0 || y == h - 1)))
        canvas.Set(x, y, rim, 1.0);
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x)
      canvas.Set(x, y, Mix(top, bottom, (y - 1) / double(h - 3)), 1.0);
  // Pressed, the glyph sinks by a pixel.
  const int y0 = frame == BarButtonFrame::Pressed ? 3 : 2;
  for (int row = 0; row < int(glyph.size()); ++row)
    for (int col = 0; col < w - 2; ++col)
      if (glyph[row][col] == '#')
        canvas.Set(1 + col, y0 + row, kWhite, 1.0);
  if (frame == BarButtonFrame::Inert)
    GreyOut(canvas);
  return canvas;
}

void AddCornerButton(std::vector<GeneratedFile>& files, const char* pszName, const BarButtonLook& look,
                     const CornerGlyph& glyph) {
  for (int nFrame = 1; nFrame <= 4; ++nFrame) {
    char szPath[96];
    std::snprintf(szPath, sizeof(szPath), "PLAY/IMAGES/BUTTONS/%s/%s%03d.PNG", pszName, pszName, nFrame);
    files.push_back({szPath, DrawCornerButton(look, static_cast<BarButtonFrame>(nFrame), glyph).Png(true)});
  }
}

// The words, with a small double arrow after them.
constexpr int kSkipWidth = 136;
void SkipIcon(CCanvas& canvas, double cx, double cy, double fSize) {
  const std::string sText = "SKIP TUTORIAL";
  const double fText = BoldFace().FitSize(sText, 13, kSkipWidth - 44);
  const double fTextWidth = BoldFace().Width(sText, fText);
  const double x0 = cx - (fTextWidth + 16) / 2;
  BoldFace().Draw(canvas, sText, x0 + fTextWidth / 2, cy, fText, kWhite);
  const double x = x0 + fTextWidth + 5;
  const double a = fSize * 0.22;
  for (double dx : {0.0, a * 0.9})
    canvas.FillTriangle(x + dx, cy - a, x + dx, cy + a, x + dx + a * 0.9, cy, kWhite);
}

// The resource particles: frame 1 a gold coin (money), 2 a yellow hard hat (workers), 3 a brick (materials).
std::vector<uint8_t> MakeResourceParticle(int nFrame) {
  constexpr int kSize = 28;
  CCanvas canvas(kSize, kSize);
  const double c = kSize / 2.0;
  if (nFrame == 1) {
    canvas.FillCircle(c, c, 12, FromHex(0x8A6410u));
    canvas.FillCircle(c, c, 10.5, FromHex(0xF7CF3Au));
    canvas.FillCircle(c - 2, c - 2, 5, FromHex(0xFFF0A0u), 0.7);
    BoldFace().Draw(canvas, "$", c, c, 13, FromHex(0x8A6410u));
  } else if (nFrame == 2) {
    canvas.FillShape(0, 0, kSize, kSize, FromHex(0x7A5A08u), 1.0,
                     [c](double x, double y) { return y > c + 3 ? y - (c + 3) : std::hypot(x - c, y - (c + 3)) - 11; });
    canvas.FillShape(0, 0, kSize, kSize, FromHex(0xF6C21Cu), 1.0, [c](double x, double y) {
      return y > c + 2 ? y - (c + 2) : std::hypot(x - c, y - (c + 2)) - 9.5;
    });
    canvas.FillRect(2, c + 2, kSize - 2, c + 6, FromHex(0xD9A210u));
    canvas.FillRect(c - 1.5, c - 7, c + 1.5, c + 2, FromHex(0xFFE27Au));
  } else {
    canvas.FillRect(3, 8, kSize - 3, kSize - 8, FromHex(0x6A2A16u));
    canvas.FillRect(4, 9, kSize - 4, kSize - 9, FromHex(0xC65A32u));
    canvas.FillRect(4, 9, kSize - 4, 12, FromHex(0xE48A5Eu));
    for (double x : {10.0, 18.0})
      canvas.FillCircle(x, c + 1, 2, FromHex(0x6A2A16u));
  }
  return canvas.Png(true);
}

// A world point: a teal four-pointed sparkle around a small globe.
std::vector<uint8_t> MakeWorldPointParticle() {
  constexpr int kSize = 32;
  CCanvas canvas(kSize, kSize);
  const double c = kSize / 2.0;
  for (int i = 0; i < 4; ++i) {
    const double a = kPi / 2 * i;
    for (double fSide : {-1.0, 1.0}) {
      const double b = a + fSide * kPi / 4;
      canvas.FillTriangle(c, c, c + 15 * std::cos(a), c + 15 * std::sin(a), c + 5 * std::cos(b), c + 5 * std::sin(b),
                          FromHex(0x39D0C8u));
    }
  }
  canvas.FillCircle(c, c, 6, FromHex(0x1E6E9Au));
  canvas.FillCircle(c - 1.5, c - 1, 3, FromHex(0x5FD06Au));
  canvas.FillCircle(c - 2, c - 2, 2, kWhite, 0.7);
  return canvas.Png(true);
}

// A ribbon header with its text, as the message dialogs' headers look.
std::vector<uint8_t> MakeRibbonHeader(const std::string& sText, uint32_t uRibbon) {
  using namespace barbuttonart;
  const int w = 420, h = 74;
  CCanvas canvas(w, h);
  const Rgb ribbon = FromHex(uRibbon);
  const Rgb dark = Mix(ribbon, {0, 0, 0}, 0.4);
  canvas.FillTriangle(0, 22, 44, 22, 44, 66, dark);
  canvas.FillTriangle(0, 22, 44, 66, 18, 44, dark);
  canvas.FillTriangle(w, 22, w - 44, 22, w - 44, 66, dark);
  canvas.FillTriangle(w, 22, w - 44, 66, w - 18, 44, dark);
  FillRoundRect(canvas, 30, 10, w - 28, h - 4, 10, {0, 0, 0}, 0.35);
  FillRoundRectGradient(canvas, 28, 6, w - 30, h - 8, 10, Mix(ribbon, {255, 255, 255}, 0.2), ribbon);
  canvas.FillRect(40, 12, w - 42, 14, kWhite, 0.25);
  const double fSize = BoldFace().FitSize(sText, 34, w - 90);
  BoldFace().Draw(canvas, sText, w / 2.0 + 2, (h - 10) / 2.0 + 5, fSize, {0, 0, 0}, 0.45);
  BoldFace().Draw(canvas, sText, w / 2.0, (h - 10) / 2.0 + 3, fSize, {255, 250, 230});
  return canvas.Png(true);
}

}  // namespace

std::vector<GeneratedFile> MakePlayImages() {
  std::vector<GeneratedFile> files;
  const ScreenButton aButtons[] = {
      {"MENU", kMenuLook, 44, 40, MenuIcon},
      {"SKIPTUTORIAL", kSkipLook, kSkipWidth, 40, SkipIcon},
  };
  for (const ScreenButton& b : aButtons)
    AddScreenButton(files, b);
  AddCornerButton(files, "MINIMIZE", kWindowLook, kMinimizeGlyph);
  AddCornerButton(files, "CLOSE", kCloseLook, kCloseGlyph);
  for (int nFrame = 1; nFrame <= 3; ++nFrame) {
    char szPath[80];
    std::snprintf(szPath, sizeof(szPath), "GAME/IMAGES/PARTICLES/RESOURCES/RESOURCES%03d.PNG", nFrame);
    files.push_back({szPath, MakeResourceParticle(nFrame)});
  }
  files.push_back({"GAME/IMAGES/PARTICLES/WORLDPOINTS/WORLDPOINTS001.PNG", MakeWorldPointParticle()});
  files.push_back({"GAME/IMAGES/DIALOGS/HEADERS/SKIPTUTORIALS/SKIPTUTORIALS001.PNG",
                   MakeRibbonHeader("SKIP THE TUTORIAL?", 0x2E7D9Au)});
  return files;
}

}  // namespace kivcontent
