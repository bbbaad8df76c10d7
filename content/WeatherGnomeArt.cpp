// The weather's particles (a soft snow flake, a thin rain streak) and the level's garden gnome in its plain and
// gilded looks, four frames each: the hat's tip sways and the gilded one twinkles.
#include <cmath>
#include <cstdio>
#include <string>

#include "content/ContentCanvas.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

const Rgb kWhite{255, 255, 255};

std::string FramePath(const char* pszDir, const char* pszStem, int nFrame) {
  char szPath[96];
  std::snprintf(szPath, sizeof(szPath), "GAME/IMAGES/%s/%s%03d.PNG", pszDir, pszStem, nFrame);
  return szPath;
}

// A white dot whose alpha falls off smoothly from its centre.
std::vector<uint8_t> MakeSnowFlake() {
  constexpr int kSize = 9;
  CCanvas c(kSize, kSize);
  const double fCentre = kSize / 2.0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double d = std::hypot(x + 0.5 - fCentre, y + 0.5 - fCentre) / fCentre;
      const double a = std::clamp(1.0 - d * d, 0.0, 1.0);
      if (a > 0)
        c.Set(x, y, kWhite, a);
    }
  return c.Png(true);
}

// A thin streak leaning as the drops fall, down and to the right, brightest at its lower end.
std::vector<uint8_t> MakeRainStreak() {
  constexpr int kWidth = 6, kHeight = 22;
  CCanvas c(kWidth, kHeight);
  const Rgb top = FromHex(0x9FB8D8u), bottom = FromHex(0xE4F0FFu);
  constexpr int kSteps = 12;
  for (int i = 0; i < kSteps; ++i) {
    const double t0 = i / double(kSteps), t1 = (i + 1) / double(kSteps);
    c.Line(1.5 + 3 * t0, 1 + 20 * t0, 1.5 + 3 * t1, 1 + 20 * t1, 1.5, Mix(top, bottom, t1), 0.45 + 0.55 * t1);
  }
  return c.Png(true);
}

struct GnomeLook {
  uint32_t uCoatLight, uCoatDark;
  uint32_t uHatLight, uHatDark;
  uint32_t uBeard;
  uint32_t uBoots;
  bool bSparkle;
};

constexpr GnomeLook kNormalGnome{0x4F86D6u, 0x2A4F8Eu, 0xE5463Au, 0x9E2019u, 0xF4F4F0u, 0x5A3A20u, false};
constexpr GnomeLook kFancyGnome{0xFFE070u, 0xB88614u, 0xFFD34Au, 0xA8760Cu, 0xFFF4D0u, 0x7A5410u, true};

// A four-pointed twinkle.
void Sparkle(CCanvas& c, double cx, double cy, double r) {
  c.FillTriangle(cx - r * 0.22, cy, cx + r * 0.22, cy, cx, cy - r, kWhite);
  c.FillTriangle(cx - r * 0.22, cy, cx + r * 0.22, cy, cx, cy + r, kWhite);
  c.FillTriangle(cx, cy - r * 0.22, cx, cy + r * 0.22, cx - r, cy, kWhite);
  c.FillTriangle(cx, cy - r * 0.22, cx, cy + r * 0.22, cx + r, cy, kWhite);
}

// A garden gnome standing on a patch of shadow: boots, coat and belt, a full beard, a round nose and the tall
// pointed hat whose tip leans by fSway pixels.
std::vector<uint8_t> MakeGnome(const GnomeLook& look, int nFrame) {
  constexpr int kWidth = 44, kHeight = 60;
  CCanvas c(kWidth, kHeight);
  const double cx = kWidth / 2.0;
  const double fSway = std::sin((nFrame - 1) * 3.14159265 / 2) * 3.0;
  const Rgb ink = FromHex(0x2A1E14u);
  // Shadow and boots.
  c.FillShape(0, 0, kWidth, kHeight, ink, 0.35,
              [&](double x, double y) { return (std::hypot((x - cx) / 15.0, (y - 56.5) / 3.0) - 1.0) * 3.0; });
  c.FillCircle(cx - 6, 53, 4.2, FromHex(look.uBoots));
  c.FillCircle(cx + 6, 53, 4.2, FromHex(look.uBoots));
  // The coat, wider at the hem, with a darker side.
  c.FillTriangle(cx, 22, cx - 14, 52, cx + 14, 52, ink);
  c.FillTriangle(cx, 24, cx - 12.5, 51, cx + 12.5, 51, FromHex(look.uCoatLight));
  c.FillTriangle(cx + 1, 26, cx + 12.5, 51, cx + 4, 51, FromHex(look.uCoatDark), 0.8);
  c.FillRect(int(cx - 11), 42, int(cx + 11), 45, ink);
  c.FillRect(int(cx - 3), 41, int(cx + 3), 46, FromHex(0xE8C040u));
  // The hands at the coat's sides.
  c.FillCircle(cx - 12, 40, 3.2, FromHex(0xF2C29Au));
  c.FillCircle(cx + 12, 40, 3.2, FromHex(0xF2C29Au));
  // The beard over the coat, the face and nose above it.
  c.FillShape(0, 0, kWidth, kHeight, FromHex(look.uBeard), 1.0, [&](double x, double y) {
    const double fHalf = 9.0 * std::clamp((38.0 - y) / 16.0, 0.0, 1.0) + 0.5;
    return std::max({std::abs(x - cx) - fHalf, 20.0 - y, y - 38.0});
  });
  c.FillCircle(cx, 19.5, 7.2, FromHex(0xF4C9A0u));
  c.FillCircle(cx, 22, 2.6, FromHex(0xE07A64u));
  const bool bBlink = nFrame == 3 && !look.bSparkle;
  for (double dx : {-3.2, 3.2}) {
    if (bBlink)
      c.Line(cx + dx - 1.2, 18.5, cx + dx + 1.2, 18.5, 0.8, ink);
    else
      c.FillCircle(cx + dx, 18.2, 1.1, ink);
  }
  // The hat: a brim and the tall cone, its tip leaning.
  c.FillTriangle(cx - 10, 15, cx + 10, 15, cx + fSway, -0.5, ink);
  c.FillTriangle(cx - 9, 14.5, cx + 9, 14.5, cx + fSway, 1, FromHex(look.uHatLight));
  c.FillTriangle(cx + 1, 14.5, cx + 9, 14.5, cx + fSway, 1, FromHex(look.uHatDark), 0.7);
  c.FillRect(int(cx - 10), 13, int(cx + 10), 16, FromHex(look.uHatDark));
  if (look.bSparkle) {
    // The gold catches the light: a sheen on the coat and a twinkle that moves round the figure.
    c.FillTriangle(cx - 4, 28, cx - 9, 49, cx - 6, 49, kWhite, 0.45);
    static constexpr double kSparkles[4][2] = {{10, 8}, {35, 20}, {33, 46}, {9, 34}};
    Sparkle(c, kSparkles[nFrame - 1][0], kSparkles[nFrame - 1][1], 5.5);
  }
  return c.Png(true);
}

}  // namespace

std::vector<GeneratedFile> MakeWeatherGnomeImages() {
  std::vector<GeneratedFile> files;
  files.push_back({FramePath("SPECIALFX/SNOWFLAKES", "SNOWFLAKES", 1), MakeSnowFlake()});
  files.push_back({FramePath("SPECIALFX/RAIN", "RAIN", 1), MakeRainStreak()});
  for (int nFrame = 1; nFrame <= 4; ++nFrame) {
    files.push_back({FramePath("GNOME/NORMAL", "NORMAL", nFrame), MakeGnome(kNormalGnome, nFrame)});
    files.push_back({FramePath("GNOME/FANCY", "FANCY", nFrame), MakeGnome(kFancyGnome, nFrame)});
  }
  return files;
}

}  // namespace kivcontent
