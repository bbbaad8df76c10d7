// The resource tabs' and the structure menus' pictures: the worker and material packages, the world-points and
// partnership buttons, clean, staff and lightning, the order meters and their icons, the tabs' menu pictures and
// the goal list's marks.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "content/BarButtonArt.h"
#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

const Rgb kWhite{255, 255, 255};
const Rgb kInk = FromHex(0x1A1E24u);
const Rgb kGold = FromHex(0xFFD23Cu);
const Rgb kCoinEdge = FromHex(0x8A5A08u);
const Rgb kHelmet = FromHex(0xF2C230u);
const Rgb kSkin = FromHex(0xF0C8A0u);
const Rgb kPlank = FromHex(0xC88A4Au);
const Rgb kPlankDark = FromHex(0x7A4A22u);
const Rgb kBrick = FromHex(0xB8482Eu);
const Rgb kLeaf = FromHex(0x3E9E32u);
const Rgb kSky = FromHex(0x5AA8E8u);
const Rgb kGlobe = FromHex(0x2E7AD0u);

// Builds "<dir>/FRAMEnnn.PNG" with the frame number padded to three digits, so 7 gives
// "/FRAME007.PNG" and 101 gives "/FRAME101.PNG". The 24-byte buffer holds the 13 fixed and digit
// characters even for the widest int, so the name is never cut short.
std::string FramePath(const std::string& sDir, int nFrame) {
  char sz[24];
  std::snprintf(sz, sizeof(sz), "/FRAME%03d.PNG", nFrame);
  return sDir + sz;
}

// ---- pictograms, each filling a square of side s around (cx, cy)

void Worker(CCanvas& c, double cx, double cy, double s) {
  // Shapes are painted back to front, so each later fill covers the earlier ones: shoulders first,
  // then the head, then the helmet dome over the top of the head.
  c.FillCircle(cx, cy + s * 0.32, s * 0.3, FromHex(0x2A5AB8u));  // shoulders
  c.FillCircle(cx, cy - s * 0.02, s * 0.2, kSkin);
  c.FillCircle(cx, cy - s * 0.14, s * 0.22, kHelmet);
  c.FillRect(int(cx - s * 0.3), int(cy - s * 0.1), int(cx + s * 0.3), int(cy - s * 0.04), kHelmet);
  // The helmet circle reaches down to cy + 0.08s and covers most of the head. This skin band
  // repaints the face just under the brim, so the worker keeps a visible face.
  c.FillRect(int(cx - s * 0.22), int(cy - s * 0.04), int(cx + s * 0.22), int(cy + s * 0.04), kSkin);
}

// n workers side by side (1-3), smaller the more there are.
void Workers(CCanvas& c, double cx, double cy, double s, int n) {
  // Each worker shrinks as the count grows: full size for 1, 0.72 for 2, and 0.6 for any other
  // count. Workers are spaced 0.62 of their own size apart about cx. With n = 3 and s = 70, fEach
  // = 42 and the centres sit at cx − 26.04, cx and cx + 26.04. Odd-numbered workers drop by 0.06s
  // so the row reads as a group.
  const double fEach = n == 1 ? s : n == 2 ? s * 0.72 : s * 0.6;
  for (int i = 0; i < n; ++i)
    Worker(c, cx + (i - (n - 1) / 2.0) * fEach * 0.62, cy + (i % 2) * s * 0.06, fEach);
}

// A stack of planks and bricks, higher with the package size (1-3).
void Materials(CCanvas& c, double cx, double cy, double s, int n) {
  const double w = s * 0.8, h = s * 0.14;
  // The stack has one more layer than the package size, so size 1 gives 2 layers and size 3 gives
  // 4. Layers are built upward from cy + 0.38s, each 1.15 layer-heights above the last. Even
  // layers are planks and odd layers are bricks.
  const int nLayers = 1 + n;
  double y = cy + s * 0.38;
  for (int i = 0; i < nLayers; ++i, y -= h * 1.15) {
    const bool bBricks = i % 2 == 1;
    c.FillRect(int(cx - w / 2), int(y - h), int(cx + w / 2), int(y), bBricks ? kBrick : kPlank);
    // A 2-pixel dark strip along each layer's bottom edge separates it from the layer below.
    c.FillRect(int(cx - w / 2), int(y - 2), int(cx + w / 2), int(y), bBricks ? FromHex(0x6A2010u) : kPlankDark);
    // Only brick layers get vertical mortar joints. The joints are a quarter of the stack's width
    // apart, starting a quarter width in from the left edge.
    if (bBricks)
      for (double x = cx - w / 2 + w / 4; x < cx + w / 2; x += w / 4)
        c.Line(x, y - h, x, y, 1.5, FromHex(0x6A2010u));
  }
}

// The coin is a dark rim, then a gold face at 84% of the radius, then a "$" glyph sized 1.2 times
// the radius.
void Coin(CCanvas& c, double cx, double cy, double r) {
  c.FillCircle(cx, cy, r, kCoinEdge);
  c.FillCircle(cx, cy, r * 0.84, kGold);
  BoldFace().Draw(c, "$", cx, cy, r * 1.2, FromHex(0x6A4006u));
}

// The world-point token: a small globe.
void Globe(CCanvas& c, double cx, double cy, double r) {
  // The globe is a dark outer ring, a blue face at 0.88r, two green land blobs, and a faint white
  // equator at 60% strength.
  c.FillCircle(cx, cy, r, FromHex(0x123A6Au));
  c.FillCircle(cx, cy, r * 0.88, kGlobe);
  c.FillCircle(cx - r * 0.25, cy - r * 0.2, r * 0.35, kLeaf);
  c.FillCircle(cx + r * 0.35, cy + r * 0.3, r * 0.25, kLeaf);
  c.Line(cx - r * 0.85, cy, cx + r * 0.85, cy, 1.2, kWhite, 0.6);
}

// The shaft stops 5 pixels short of x1, so the 8-pixel-long, 14-pixel-wide head covers its end.
// These sizes are fixed in pixels and do not scale with the icon.
void Arrow(CCanvas& c, double x0, double y, double x1, const Rgb& col) {
  c.Line(x0, y, x1 - 5, y, 4, col);
  c.FillTriangle(x1, y, x1 - 8, y - 7, x1 - 8, y + 7, col);
}

// Two triangles point in opposite directions and overlap in a thin band around cy, which forms the
// bolt's zig-zag.
void Bolt(CCanvas& c, double cx, double cy, double s, const Rgb& col) {
  c.FillTriangle(cx + s * 0.12, cy - s * 0.48, cx - s * 0.26, cy + s * 0.06, cx + s * 0.02, cy + s * 0.06, col);
  c.FillTriangle(cx - s * 0.12, cy + s * 0.48, cx + s * 0.26, cy - s * 0.06, cx - s * 0.02, cy - s * 0.06, col);
}

void Broom(CCanvas& c, double cx, double cy, double s) {
  c.Line(cx + s * 0.32, cy - s * 0.42, cx - s * 0.06, cy + s * 0.1, 4, kPlankDark);
  // The bristles are drawn after the handle, so the handle's lower end disappears under them. The
  // three white puffs then sit on top of the bristles.
  c.FillTriangle(cx - s * 0.06, cy + s * 0.02, cx - s * 0.42, cy + s * 0.42, cx + s * 0.14, cy + s * 0.32, kHelmet);
  for (int i = 0; i < 3; ++i)
    c.FillCircle(cx + s * (0.2 + 0.1 * i), cy + s * (0.3 - 0.08 * i), s * 0.05, kWhite, 0.8);
}

// Tool, saw, flower, sign, chip, tower, vault: one sign per partnership.
void PartnershipIcon(CCanvas& c, double cx, double cy, double s, int n) {
  // n follows the order of aNames in AddButtons. Any value other than 0 to 5 falls through to the
  // bank.
  switch (n) {
    case 0:  // workshop: spanner and hammer
      c.Line(cx - s * 0.35, cy + s * 0.35, cx + s * 0.25, cy - s * 0.25, 5, FromHex(0xA8B2BEu));
      c.FillCircle(cx + s * 0.28, cy - s * 0.28, s * 0.14, FromHex(0xA8B2BEu));
      c.Line(cx + s * 0.35, cy + s * 0.35, cx - s * 0.2, cy - s * 0.2, 4, kPlankDark);
      c.FillRect(int(cx - s * 0.38), int(cy - s * 0.36), int(cx - s * 0.04), int(cy - s * 0.18), FromHex(0x5A6068u));
      break;
    case 1:  // sawmill: a log and a blade
      c.FillRect(int(cx - s * 0.42), int(cy), int(cx + s * 0.3), int(cy + s * 0.26), kPlank);
      c.FillCircle(cx + s * 0.3, cy + s * 0.13, s * 0.13, FromHex(0xE0B070u));
      c.FillCircle(cx - s * 0.05, cy - s * 0.12, s * 0.28, FromHex(0xC8D0DAu));
      c.FillCircle(cx - s * 0.05, cy - s * 0.12, s * 0.08, kInk);
      break;
    case 2:  // garden centre: a flower in a pot
      c.FillTriangle(cx - s * 0.24, cy + s * 0.1, cx + s * 0.24, cy + s * 0.1, cx, cy + s * 0.44, FromHex(0xC05A2Au));
      c.Line(cx, cy + s * 0.1, cx, cy - s * 0.2, 3, kLeaf);
      for (int i = 0; i < 5; ++i) {
        // Five petals spaced 2π/5 apart, each 0.14s from the flower's centre.
        const double a = i * 1.2566;
        c.FillCircle(cx + std::cos(a) * s * 0.14, cy - s * 0.24 + std::sin(a) * s * 0.14, s * 0.1, FromHex(0xF06A9Au));
      }
      c.FillCircle(cx, cy - s * 0.24, s * 0.08, kGold);
      break;
    case 3:  // estate agency: a house with a sign
      c.FillTriangle(cx - s * 0.4, cy, cx + s * 0.4, cy, cx, cy - s * 0.38, FromHex(0xC8402Cu));
      c.FillRect(int(cx - s * 0.3), int(cy), int(cx + s * 0.3), int(cy + s * 0.36), FromHex(0xFFF4D6u));
      c.FillRect(int(cx - s * 0.1), int(cy + s * 0.08), int(cx + s * 0.22), int(cy + s * 0.24), FromHex(0x1E8A7Au));
      break;
    case 4:  // tech centre: a chip
      c.FillRect(int(cx - s * 0.26), int(cy - s * 0.26), int(cx + s * 0.26), int(cy + s * 0.26), kInk);
      // The pin lines are drawn over the dark body. The face drawn next covers them inside ±0.24s,
      // so only the pin ends between 0.24s and 0.42s stay visible.
      for (int i = -2; i <= 2; ++i) {
        c.Line(cx + i * s * 0.1, cy - s * 0.42, cx + i * s * 0.1, cy + s * 0.42, 2, FromHex(0xC8D0DAu));
        c.Line(cx - s * 0.42, cy + i * s * 0.1, cx + s * 0.42, cy + i * s * 0.1, 2, FromHex(0xC8D0DAu));
      }
      c.FillRect(int(cx - s * 0.24), int(cy - s * 0.24), int(cx + s * 0.24), int(cy + s * 0.24), FromHex(0x2A4A6Au));
      c.FillCircle(cx, cy, s * 0.08, FromHex(0x6AE0FFu));
      break;
    case 5:  // business centre: a tower
      c.FillRect(int(cx - s * 0.18), int(cy - s * 0.42), int(cx + s * 0.18), int(cy + s * 0.42), FromHex(0x6A8AB8u));
      // Window bands start 0.34s above the centre and repeat every 0.14s until the next one would
      // start below cy + 0.36s.
      for (double y = cy - s * 0.34; y < cy + s * 0.36; y += s * 0.14)
        c.FillRect(int(cx - s * 0.12), int(y), int(cx + s * 0.12), int(y + s * 0.06), kSky);
      break;
    default:  // bank: columns under a pediment
      c.FillTriangle(cx - s * 0.44, cy - s * 0.18, cx + s * 0.44, cy - s * 0.18, cx, cy - s * 0.44, FromHex(0xE8E0D0u));
      // Five columns stand 0.17s apart, each 0.1s wide, between the pediment and the base slab.
      for (int i = -2; i <= 2; ++i)
        c.FillRect(int(cx + i * s * 0.17 - s * 0.05), int(cy - s * 0.14), int(cx + i * s * 0.17 + s * 0.05),
                   int(cy + s * 0.3), FromHex(0xE8E0D0u));
      c.FillRect(int(cx - s * 0.46), int(cy + s * 0.3), int(cx + s * 0.46), int(cy + s * 0.4), FromHex(0xE8E0D0u));
      break;
  }
}

// ---- the buttons

void AddButtonSetAt(std::vector<GeneratedFile>& files, const std::string& sDir, const BarButtonLook& look,
                    const BarButtonIcon& icon) {
  // Four frames per set, numbered 1 to 4. Each number is both the file's frame number and the
  // BarButtonFrame value passed to the drawer.
  for (int nFrame = 1; nFrame <= 4; ++nFrame)
    files.push_back(
        {FramePath(sDir, nFrame), DrawBarButtonFrame(look, static_cast<BarButtonFrame>(nFrame), icon).Png(true)});
}

void AddButtons(std::vector<GeneratedFile>& files) {
  // Each n from 1 to 3 yields a WORK<n> and a MAT<n> set of four frames each. The lambdas capture
  // n by value, so each set draws its own count after the loop has moved on.
  for (int n = 1; n <= 3; ++n) {
    AddButtonSetAt(files, "GAME/IMAGES/BAR/RES/BUTTONS/WORKERS/WORK" + std::to_string(n), kBarButtonWork,
                   [n](CCanvas& c, double cx, double cy, double s) { Workers(c, cx, cy, s, n); });
    AddButtonSetAt(files, "GAME/IMAGES/BAR/RES/BUTTONS/MATERIALS/MAT" + std::to_string(n), kBarButtonNeutral,
                   [n](CCanvas& c, double cx, double cy, double s) { Materials(c, cx, cy, s, n); });
  }
  // The plus sign sits on a white disc at the globe's upper right.
  AddBarButtonSet(files, "BUYWORLDPOINTS", kBarButtonGo, [](CCanvas& c, double cx, double cy, double s) {
    Globe(c, cx, cy, s * 0.36);
    c.FillCircle(cx + s * 0.32, cy - s * 0.3, s * 0.16, kWhite);
    BoldFace().Draw(c, "+", cx + s * 0.32, cy - s * 0.3, s * 0.3, FromHex(0x2F7E22u));
  });
  AddBarButtonSet(files, "CONVERTWORLDPOINTS", kBarButtonMoney, [](CCanvas& c, double cx, double cy, double s) {
    Globe(c, cx - s * 0.28, cy, s * 0.22);
    Arrow(c, cx - s * 0.08, cy, cx + s * 0.12, kWhite);
    Coin(c, cx + s * 0.3, cy, s * 0.2);
  });
  AddBarButtonSet(files, "CLEAN", kBarButtonWork,
                  [](CCanvas& c, double cx, double cy, double s) { Broom(c, cx, cy, s); });
  AddBarButtonSet(files, "ASSIGN", kBarButtonWork, [](CCanvas& c, double cx, double cy, double s) {
    // The worker is shifted left at 0.8 size, leaving room for the arrow along the lower right.
    Worker(c, cx - s * 0.12, cy, s * 0.8);
    Arrow(c, cx + s * 0.08, cy + s * 0.3, cx + s * 0.46, kWhite);
  });
  AddBarButtonSet(files, "LIGHTNING", kBarButtonGo,
                  [](CCanvas& c, double cx, double cy, double s) { Bolt(c, cx, cy, s, kGold); });
  // Seven names, whose index i selects the matching PartnershipIcon case. i is captured by value,
  // like n above.
  const char* const aNames[] = {"WORKSHOP", "SAWMILL", "GARDEN", "REALESTATE", "TECHCENTER", "BUSINESS", "BANK"};
  for (int i = 0; i < 7; ++i)
    AddBarButtonSet(files, std::string("PARTNERSHIPS/") + aNames[i], kBarButtonMoney,
                    [i](CCanvas& c, double cx, double cy, double s) { PartnershipIcon(c, cx, cy, s, i); });
}

// ---- the order meters: a fill the meter logic reveals from the left (frame 1), and the well (frame 2)

struct MeterLook {
  const char* pszName;
  // nFillWidth is the width of the fill strip. The well is always 16 pixels wider, giving 8 pixels
  // of rim on each side.
  int nFillWidth;
  uint32_t uTop;
  uint32_t uBottom;
  uint32_t uRim;
};

void AddMeters(std::vector<GeneratedFile>& files) {
  using namespace barbuttonart;
  const MeterLook aMeters[] = {
      {"MONEY", 160, 0xFFE27Au, 0xC0900Eu, 0x6A4A06u},
      {"WORKERS", 240, 0x9AC8FFu, 0x2A5AB8u, 0x12284Au},
      {"MATERIALS", 240, 0xF0B878u, 0xA0602Au, 0x4A2A10u},
  };
  for (const MeterLook& m : aMeters) {
    const std::string sDir = std::string("GAME/IMAGES/BAR/METERS/") + m.pszName;
    CCanvas fill(m.nFillWidth, 16);
    // The fill is 16 pixels tall, shaded from uTop down to uBottom, with a 35% white highlight
    // band from y = 2 to y = 6.
    FillRoundRectGradient(fill, 0, 0, m.nFillWidth, 16, 7, FromHex(m.uTop), FromHex(m.uBottom));
    FillRoundRect(fill, 4, 2, m.nFillWidth - 4, 6, 2, kWhite, 0.35);
    files.push_back({FramePath(sDir, 1), fill.Png(true)});
    // MONEY gives 160 + 16 = 176, and WORKERS and MATERIALS give 256.
    const int nFrameWidth = m.nFillWidth + 16;
    CCanvas well(nFrameWidth, 30);
    // The well is built in four layers: a solid rim, a gradient from the fill's top colour to the
    // rim colour inset 1.5 pixels, a near-black inner well, and a slightly lighter floor. The
    // floor starts at y = 8, which leaves a darker lip at the top.
    FillRoundRect(well, 0, 0, nFrameWidth, 30, 13, FromHex(m.uRim));
    FillRoundRectGradient(well, 1.5, 1.5, nFrameWidth - 1.5, 28.5, 12, FromHex(m.uTop), FromHex(m.uRim));
    FillRoundRect(well, 5, 5, nFrameWidth - 5, 25, 9, FromHex(0x101418u));
    FillRoundRect(well, 6, 8, nFrameWidth - 6, 24, 8, FromHex(0x262C34u));
    files.push_back({FramePath(sDir, 2), well.Png(true)});
  }
}

// ---- small round badges: the meter icons (28 px) and the goal marks (22 px)

CCanvas Badge(int nSize, uint32_t uFace, const std::function<void(CCanvas&, double, double, double)>& paint) {
  // Drawing happens at four times the target size, so a 28-pixel badge uses a 112-pixel master.
  // This gives smooth edges once each 4 × 4 block is averaged down.
  constexpr int kScale = 4;
  const int n = nSize * kScale;
  CCanvas master(n, n);
  master.FillCircle(n / 2.0, n / 2.0, n * 0.48, kInk);
  master.FillCircle(n / 2.0, n / 2.0, n * 0.43, FromHex(uFace));
  master.FillCircle(n / 2.0, n * 0.4, n * 0.3, kWhite, 0.15);
  // The pictogram gets a square of side 0.62 of the master, so about 69 pixels for a 28-pixel
  // badge and about 55 for a 22-pixel one.
  paint(master, n / 2.0, n / 2.0, n * 0.62);
  // Box filter down to the size.
  CCanvas small(nSize, nSize);
  for (int y = 0; y < nSize; ++y)
    for (int x = 0; x < nSize; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int j = 0; j < kScale; ++j)
        for (int i = 0; i < kScale; ++i) {
          // The colour is averaged with each sample weighted by its alpha, so clear samples do not
          // pull edges toward black. Alpha is the mean coverage. For example, 8 opaque white
          // samples and 8 clear ones give white at alpha 0.5.
          const double al = master.AlphaAt(x * kScale + i, y * kScale + j);
          const Rgb& col = master.ColourAt(x * kScale + i, y * kScale + j);
          r += col.r * al, g += col.g * al, b += col.b * al, a += al;
        }
      // Blocks with no coverage at all are left untouched in the small canvas.
      if (a > 0)
        small.Set(x, y, {r / a, g / a, b / a}, a / (kScale * kScale));
    }
  return small;
}

void AddBadges(std::vector<GeneratedFile>& files) {
  const std::string sMeterIcons = "GAME/IMAGES/BAR/METERS/ICONS";
  // Meter icons use frames 101 to 103: a worker, a one-size material stack, and a coin of radius
  // 0.42s.
  files.push_back({FramePath(sMeterIcons, 101), Badge(28, 0x2A5AB8u, [](CCanvas& c, double cx, double cy, double s) {
                                                  Worker(c, cx, cy, s);
                                                }).Png(true)});
  files.push_back({FramePath(sMeterIcons, 102), Badge(28, 0x8A5A2Au, [](CCanvas& c, double cx, double cy, double s) {
                                                  Materials(c, cx, cy, s, 1);
                                                }).Png(true)});
  files.push_back({FramePath(sMeterIcons, 103), Badge(28, 0x2E8A3Eu, [](CCanvas& c, double cx, double cy, double s) {
                                                  Coin(c, cx, cy, s * 0.42);
                                                }).Png(true)});
  // Goals: open and met, then the bonus goal's open and met (a star in place of the disc's tick).
  const std::string sGoals = "GAME/IMAGES/BAR/ICONS/GOALS";
  auto tick = [](CCanvas& c, double cx, double cy, double s) {
    // The tick is two strokes of thickness 0.16s that meet at its lowest point.
    c.Line(cx - s * 0.36, cy, cx - s * 0.08, cy + s * 0.3, s * 0.16, kWhite);
    c.Line(cx - s * 0.08, cy + s * 0.3, cx + s * 0.4, cy - s * 0.34, s * 0.16, kWhite);
  };
  auto star = [](CCanvas& c, double cx, double cy, double s, const Rgb& col) {
    for (int i = 0; i < 5; ++i) {
      // The point angles start straight up at −π/2 and step by 2π/5. Each point is two triangles
      // from the centre to the tip at 0.5s and to the inner corners at ±π/5 and 0.2s.
      const double a = -1.5708 + i * 1.2566, b = a + 0.6283, d = a - 0.6283;
      c.FillTriangle(cx, cy, cx + std::cos(a) * s * 0.5, cy + std::sin(a) * s * 0.5, cx + std::cos(b) * s * 0.2,
                     cy + std::sin(b) * s * 0.2, col);
      c.FillTriangle(cx, cy, cx + std::cos(a) * s * 0.5, cy + std::sin(a) * s * 0.5, cx + std::cos(d) * s * 0.2,
                     cy + std::sin(d) * s * 0.2, col);
    }
  };
  // The open goal is a plain grey disc; the empty painter adds nothing to it.
  files.push_back({FramePath(sGoals, 1), Badge(22, 0x5A6068u, [](CCanvas&, double, double, double) {}).Png(true)});
  files.push_back({FramePath(sGoals, 2), Badge(22, 0x2E9A3Eu, tick).Png(true)});
  files.push_back({FramePath(sGoals, 3), Badge(22, 0x5A6068u, [star](CCanvas& c, double cx, double cy, double s) {
                                           star(c, cx, cy, s, FromHex(0xC8C8C8u));
                                         }).Png(true)});
  files.push_back({FramePath(sGoals, 4), Badge(22, 0xD89A1Eu, [star](CCanvas& c, double cx, double cy, double s) {
                                           star(c, cx, cy, s, kWhite);
                                         }).Png(true)});
}

// ---- the tabs' menu pictures, in the pane's picture spot

void AddMenuPictures(std::vector<GeneratedFile>& files) {
  constexpr int kSize = 96;
  struct Picture {
    const char* pszName;
    uint32_t uBack;
    std::function<void(CCanvas&)> paint;
    // The tile is drawn from the picture's top-left corner to this extent. Anything outside it
    // stays clear.
    int nTileRight, nTileBottom;  // the tile's extent in the picture
  };
  // The money tab's exchange button stands on the picture's right part and its label runs below it, drawn before
  // the picture: the money tile keeps to the corner left of the button and above the label.
  const Picture aPictures[] = {
      {"MONEY", 0x2E6A3Eu,
       [](CCanvas& c) {
         // The lower coin is drawn first so the upper one overlaps it. Both stay within the 38 ×
         // 62 tile's 3-pixel frame.
         Coin(c, 18, 44, 12);
         Coin(c, 20, 24, 13);
       },
       38, 62},
      {"WORKERS", 0x2A4A88u, [](CCanvas& c) { Workers(c, 48, 50, 70, 3); }, kSize, kSize},
      {"MATERIALS", 0x6A4A2Au, [](CCanvas& c) { Materials(c, 48, 44, 84, 3); }, kSize, kSize},
  };
  using namespace barbuttonart;
  for (const Picture& p : aPictures) {
    CCanvas c(kSize, kSize);
    // A dark rounded edge comes first. The gradient inside it, inset 3 pixels, runs from a 30%
    // lighter top down to the base colour.
    FillRoundRect(c, 0, 0, p.nTileRight, p.nTileBottom, 12, kInk);
    FillRoundRectGradient(c, 3, 3, p.nTileRight - 3, p.nTileBottom - 3, 10, Lighter(FromHex(p.uBack), 0.3),
                          FromHex(p.uBack));
    p.paint(c);
    // Each menu picture is written as frame 1 of its own directory.
    files.push_back({FramePath(std::string("GAME/IMAGES/BAR/MENUS/") + p.pszName, 1), c.Png(true)});
  }
}

}  // namespace

std::vector<GeneratedFile> MakeResButtonImages() {
  // The button sets, meters, badges and menu pictures are all appended to one list, in that order.
  std::vector<GeneratedFile> files;
  AddButtons(files);
  AddMeters(files);
  AddBadges(files);
  AddMenuPictures(files);
  return files;
}

}  // namespace kivcontent
