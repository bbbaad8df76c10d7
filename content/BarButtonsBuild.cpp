// The construction and building menus' pictures: the blank faces the building and structure buttons carry
// their model's picture on, the four parks (and their locked looks for the tutorial town), the bank advisor,
// the tree lot's two harvests, and the small appeal, zoned-lot and power icons laid over the buttons.
#include <algorithm>
#include <cmath>
#include <cstdio>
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
const Rgb kGrass = FromHex(0x4CAF3Eu);
const Rgb kLeaf = FromHex(0x3E9E32u);
const Rgb kTrunk = FromHex(0x7A4A22u);
const Rgb kWater = FromHex(0x3A9AE8u);
const Rgb kStone = FromHex(0xD8CFBEu);

// The icons' sizes and how many of each the generator writes (the shipped models stay within them).
constexpr int kIconWidth = 30;
constexpr int kIconHeight = 20;
constexpr int kMaxAppealIcon = 30;
constexpr int kMaxPowerStep = 20;
constexpr int kMaxPowerIcon = 300;

CTextFace& BoldFace() {
  static CTextFace face("DejaVuSans-Bold.ttf");
  return face;
}

// ---- the pictograms, each filling a square of side s around (cx, cy)

void Coin(CCanvas& c, double cx, double cy, double r) {
  c.FillCircle(cx, cy, r, FromHex(0x8A5A08u));
  c.FillCircle(cx, cy, r * 0.84, kGold);
  BoldFace().Draw(c, "$", cx, cy, r * 1.2, FromHex(0x6A4006u));
}

void Tree(CCanvas& c, double cx, double cy, double s) {
  c.FillRect(int(cx - s * 0.06), int(cy + s * 0.1), int(cx + s * 0.06), int(cy + s * 0.46), kTrunk);
  c.FillCircle(cx, cy - s * 0.12, s * 0.3, kLeaf);
  c.FillCircle(cx - s * 0.18, cy + s * 0.04, s * 0.2, kLeaf);
  c.FillCircle(cx + s * 0.18, cy + s * 0.04, s * 0.2, FromHex(0x35882Au));
}

void Tennis(CCanvas& c, double cx, double cy, double s) {
  c.FillRect(int(cx - s * 0.44), int(cy - s * 0.3), int(cx + s * 0.44), int(cy + s * 0.3), FromHex(0x2E8A4Au));
  for (double f : {-0.4, 0.4})
    c.Line(cx + s * f, cy - s * 0.26, cx + s * f, cy + s * 0.26, 1.6, kWhite);
  for (double f : {-0.26, 0.26})
    c.Line(cx - s * 0.4, cy + s * f, cx + s * 0.4, cy + s * f, 1.6, kWhite);
  c.Line(cx, cy - s * 0.34, cx, cy + s * 0.34, 2.4, FromHex(0xE8E8E8u));  // the net
  c.FillCircle(cx + s * 0.2, cy - s * 0.08, s * 0.09, FromHex(0xE4F040u));
}

void Pool(CCanvas& c, double cx, double cy, double s) {
  c.FillShape(0, 0, c.Width(), c.Height(), kStone, 1.0, [&](double x, double y) {
    return barbuttonart::RoundRectDistance(x, y, cx - s * 0.46, cy - s * 0.32, cx + s * 0.46, cy + s * 0.34, 6);
  });
  c.FillShape(0, 0, c.Width(), c.Height(), kWater, 1.0, [&](double x, double y) {
    return barbuttonart::RoundRectDistance(x, y, cx - s * 0.38, cy - s * 0.24, cx + s * 0.38, cy + s * 0.26, 4);
  });
  for (double f : {-0.08, 0.12})
    for (int i = 0; i < 3; ++i) {
      const double x0 = cx - s * 0.3 + i * s * 0.2;
      c.Line(x0, cy + s * f, x0 + s * 0.1, cy + s * (f - 0.06), 1.6, kWhite);
      c.Line(x0 + s * 0.1, cy + s * (f - 0.06), x0 + s * 0.2, cy + s * f, 1.6, kWhite);
    }
  for (double f : {0.26, 0.36})  // the ladder's rails
    c.Line(cx + s * f, cy - s * 0.4, cx + s * f, cy - s * 0.12, 1.8, FromHex(0xB0B8C0u));
}

void MiniGolf(CCanvas& c, double cx, double cy, double s) {
  c.FillCircle(cx, cy + s * 0.16, s * 0.36, kGrass);
  c.FillCircle(cx + s * 0.08, cy + s * 0.2, s * 0.06, kInk);  // the hole
  c.Line(cx + s * 0.08, cy + s * 0.2, cx + s * 0.08, cy - s * 0.44, 2.0, kWhite);
  c.FillTriangle(cx + s * 0.08, cy - s * 0.44, cx + s * 0.08, cy - s * 0.2, cx + s * 0.4, cy - s * 0.32,
                 FromHex(0xE83A30u));
  c.FillCircle(cx - s * 0.2, cy + s * 0.26, s * 0.07, kWhite);
}

void Amphitheater(CCanvas& c, double cx, double cy, double s) {
  // Three tiers of stone around a stage.
  for (int i = 0; i < 3; ++i) {
    const double r0 = s * (0.48 - i * 0.12), r1 = r0 - s * 0.09;
    const Rgb tier = i % 2 == 0 ? kStone : FromHex(0xB8AE9Au);
    c.FillShape(0, 0, c.Width(), c.Height(), tier, 1.0, [&](double x, double y) {
      const double d = std::hypot(x - cx, y - (cy + s * 0.3));
      const double dRing = std::max(d - r0, r1 - d);
      return y > cy + s * 0.3 ? std::max(dRing, y - (cy + s * 0.3)) : dRing;
    });
  }
  c.FillRect(int(cx - s * 0.16), int(cy + s * 0.18), int(cx + s * 0.16), int(cy + s * 0.34), FromHex(0xA0522Du));
}

void Advisor(CCanvas& c, double cx, double cy, double s) {
  const Rgb suit = FromHex(0x2A3448u);
  c.FillCircle(cx - s * 0.1, cy + s * 0.36, s * 0.3, suit);
  c.FillTriangle(cx - s * 0.18, cy + s * 0.08, cx - s * 0.02, cy + s * 0.08, cx - s * 0.1, cy + s * 0.4, kWhite);
  c.FillTriangle(cx - s * 0.14, cy + s * 0.1, cx - s * 0.06, cy + s * 0.1, cx - s * 0.1, cy + s * 0.34,
                 FromHex(0xC83030u));
  c.FillCircle(cx - s * 0.1, cy - s * 0.14, s * 0.18, FromHex(0xF0C8A0u));
  c.FillCircle(cx - s * 0.1, cy - s * 0.26, s * 0.12, FromHex(0x4A3020u));
  Coin(c, cx + s * 0.28, cy - s * 0.18, s * 0.18);
}

void Logs(CCanvas& c, double cx, double cy, double s) {
  for (int i = 0; i < 3; ++i) {
    const double y = cy + s * (0.08 - i * 0.14), x0 = cx - s * 0.34 + (i == 2 ? s * 0.1 : 0);
    c.Line(x0, y, x0 + s * (i == 2 ? 0.48 : 0.68), y, s * 0.14, FromHex(0xC88A4Au));
    c.FillCircle(x0 + s * (i == 2 ? 0.48 : 0.68), y, s * 0.07, FromHex(0xE8C090u));
  }
}

// A padlock over a dimming veil, drawn onto a button face (the parks' locked looks).
void Padlock(CCanvas& c, double cx, double cy, double /*s*/) {
  c.FillShape(0, 0, c.Width(), c.Height(), FromHex(0x14141Cu), 0.45, [&](double x, double y) {
    return barbuttonart::RoundRectDistance(x, y, 6, 6, c.Width() - 7, c.Height() - 8, 9);
  });
  c.FillShape(0, 0, c.Width(), c.Height(), FromHex(0xC8CCD4u), 1.0,
              [&](double x, double y) { return std::abs(std::hypot(x - cx, y - (cy - 5)) - 7) - 1.4; });
  c.FillShape(0, 0, c.Width(), c.Height(), kGold, 1.0, [&](double x, double y) {
    return barbuttonart::RoundRectDistance(x, y, cx - 10, cy - 3, cx + 10, cy + 12, 2);
  });
  c.FillCircle(cx, cy + 3, 2.6, kInk);
}

struct BuildButton {
  std::string sName;
  BarButtonLook look;
  BarButtonIcon icon;
};

std::vector<BuildButton> BuildButtons() {
  std::vector<BuildButton> buttons = {
      // The building and structure buttons carry the model's own picture as a decal: the face stays empty.
      {"CONSTRUCTBUILDINGBLANK", kBarButtonWork, nullptr},
      {"CONSTRUCTSTRUCTUREBLANK", kBarButtonWork, nullptr},
      {"BANKADVISOR", kBarButtonMoney, [](CCanvas& c, double x, double y, double s) { Advisor(c, x, y, s); }},
      {"HARVESTFORMONEY", kBarButtonMoney,
       [](CCanvas& c, double x, double y, double s) {
         Tree(c, x - s * 0.14, y, s * 0.9);
         Coin(c, x + s * 0.26, y + s * 0.24, s * 0.2);
       }},
      {"HARVESTFORMATERIALS", kBarButtonWork,
       [](CCanvas& c, double x, double y, double s) {
         Tree(c, x - s * 0.18, y - s * 0.06, s * 0.8);
         Logs(c, x + s * 0.16, y + s * 0.24, s * 0.6);
       }},
  };
  const struct {
    const char* pszName;
    void (*pfnDraw)(CCanvas&, double, double, double);
  } kParks[] = {{"TENNIS", &Tennis}, {"POOL", &Pool}, {"MINIGOLF", &MiniGolf}, {"AMPHITHEATER", &Amphitheater}};
  for (const auto& park : kParks) {
    auto pfnDraw = park.pfnDraw;
    buttons.push_back(
        {park.pszName, kBarButtonGo, [pfnDraw](CCanvas& c, double x, double y, double s) { pfnDraw(c, x, y, s); }});
    // A set name's underscores are the archive's folders: "TENNIS_LOCKED" lives in TENNIS/LOCKED.
    buttons.push_back(
        {std::string(park.pszName) + "/LOCKED", kBarButtonGo, [pfnDraw](CCanvas& c, double x, double y, double s) {
           pfnDraw(c, x, y, s);
           Padlock(c, x, y, s);
         }});
  }
  return buttons;
}

// A small pill over a button's corner: a face colour, a mark drawn at its left and a text; greyed on an inert
// button.
CCanvas DrawPill(uint32_t uFace, const std::string& sText, void (*pfnMark)(CCanvas&, double, double) = nullptr) {
  CCanvas c(kIconWidth, kIconHeight);
  const double w = kIconWidth, h = kIconHeight;
  c.FillShape(0, 0, kIconWidth, kIconHeight, FromHex(0x10141Au), 0.9, [&](double x, double y) {
    return barbuttonart::RoundRectDistance(x, y, 0.5, 0.5, w - 0.5, h - 0.5, h / 2 - 0.5);
  });
  c.FillShape(0, 0, kIconWidth, kIconHeight, FromHex(uFace), 1.0,
              [&](double x, double y) { return barbuttonart::RoundRectDistance(x, y, 2, 2, w - 2, h - 2, h / 2 - 2); });
  double xText = w / 2;
  if (pfnMark != nullptr) {
    // A mark alone stands in the middle.
    pfnMark(c, sText.empty() ? w / 2 : 8, h / 2);
    xText = w / 2 + 4;
  }
  if (sText.empty())
    return c;
  CTextFace& face = BoldFace();
  const double fSize = face.FitSize(sText, 12, pfnMark != nullptr ? w - 16 : w - 6);
  face.Draw(c, sText, xText, h / 2, fSize, kWhite);
  return c;
}

void BoltMark(CCanvas& c, double cx, double cy) {
  c.FillTriangle(cx + 1, cy - 7, cx - 4, cy + 1, cx + 1, cy + 1, kGold);
  c.FillTriangle(cx - 1, cy - 1, cx + 4, cy - 1, cx - 1, cy + 7, kGold);
}

void ShieldMark(CCanvas& c, double cx, double cy) {
  c.FillRect(int(cx - 5), int(cy - 6), int(cx + 5), int(cy + 1), kWhite);
  c.FillTriangle(cx - 5, cy + 1, cx + 5, cy + 1, cx, cy + 7, kWhite);
  c.Line(cx - 2.5, cy - 3, cx + 2.5, cy - 3, 1.4, FromHex(0x2F5E9Eu));
  c.Line(cx + 2.5, cy - 3, cx - 2.5, cy + 2, 1.4, FromHex(0x2F5E9Eu));
  c.Line(cx - 2.5, cy + 2, cx + 2.5, cy + 2, 1.4, FromHex(0x2F5E9Eu));
}

// A decal shows its button's frame (normal, pressed, inert, hovered): the icon in all four, greyed when inert.
void AddIconFrames(std::vector<GeneratedFile>& files, const std::string& sSet, const CCanvas& icon) {
  CCanvas inert = icon;
  for (int y = 0; y < inert.Height(); ++y)
    for (int x = 0; x < inert.Width(); ++x) {
      const Rgb& c = inert.ColourAt(x, y);
      const double v = 70 + (0.3 * c.r + 0.59 * c.g + 0.11 * c.b) * 0.5;
      inert.Set(x, y, {v, v, v}, inert.AlphaAt(x, y) * 0.85);
    }
  for (int nFrame = 1; nFrame <= 4; ++nFrame) {
    char szFile[24];
    std::snprintf(szFile, sizeof(szFile), "/FRAME%03d.PNG", nFrame);
    files.push_back({"GAME/IMAGES/BAR/ICONS/" + sSet + szFile, (nFrame == 3 ? inert : icon).Png(true)});
  }
}

}  // namespace

std::vector<GeneratedFile> MakeBuildButtonImages() {
  std::vector<GeneratedFile> files;
  for (const BuildButton& button : BuildButtons())
    AddBarButtonSet(files, button.sName, button.look, button.icon);
  for (int n = 1; n <= kMaxAppealIcon; ++n) {
    AddIconFrames(files, "APPEAL/POS/" + std::to_string(n), DrawPill(0x2E9E46u, "+" + std::to_string(n)));
    AddIconFrames(files, "APPEAL/NEG/" + std::to_string(n), DrawPill(0xD0382Eu, "-" + std::to_string(n)));
  }
  AddIconFrames(files, "ZONED", DrawPill(0x2F5E9Eu, "", &ShieldMark));
  // Small amounts one by one, the plants' larger ones (doubled by a tech center too) in tens.
  for (int n = 1; n <= kMaxPowerIcon; n += n < kMaxPowerStep ? 1 : 10)
    AddIconFrames(files, "POWER/" + std::to_string(n), DrawPill(0x4A4A58u, std::to_string(n), &BoltMark));
  return files;
}

}  // namespace kivcontent
