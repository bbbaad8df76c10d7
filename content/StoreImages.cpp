// The store's pictures: the four store panes (the single-partnership pane in a colour per building), the sale
// and value stickers, and the store's Buy and Close buttons.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

constexpr int kStorePartners = 7;

// Returns a signed distance to a rounded box: the point is clamped into the box shrunk by r, and r
// is taken off the gap, so inside is negative, outside positive. With box 0..100 and r 10, (50,50)
// gives -10, and corner (0,0) clamps to (10,10) and gives about 4.1, so it falls outside. Each box
// drawn here is at least 2r wide and tall, so clamp's low bound never passes its high bound.
auto RoundedRect(double x0, double y0, double x1, double y1, double r) {
  return [=](double x, double y) {
    const double cx = std::clamp(x, x0 + r, x1 - r);
    const double cy = std::clamp(y, y0 + r, y1 - r);
    return std::hypot(x - cx, y - cy) - r;
  };
}

// Paints a vertical gradient through the rounded box, one pixel past its edges and clipped to the
// canvas, so the soft edge is not cut. Each pixel is sampled at its centre. The max(1.0, ...)
// keeps a zero-height box from dividing by zero.
void FillRounded(CCanvas& canvas, double x0, double y0, double x1, double y1, double r, const Rgb& top,
                 const Rgb& bottom, double fAlpha = 1.0) {
  auto dist = RoundedRect(x0, y0, x1, y1, r);
  for (int y = std::max(0, int(y0) - 1); y < std::min(canvas.Height(), int(y1) + 1); ++y) {
    const Rgb c = Mix(top, bottom, (y - y0) / std::max(1.0, y1 - y0));
    for (int x = std::max(0, int(x0) - 1); x < std::min(canvas.Width(), int(x1) + 1); ++x)
      canvas.Blend(x, y, c, fAlpha * Coverage(dist(x + 0.5, y + 0.5)));
  }
}

// The black copy at 55%, offset one right and two down, must be drawn first so the coloured text
// lies on top of it.
void ShadowText(CCanvas& canvas, const std::string& sText, double cx, double cy, double fSize, const Rgb& colour) {
  BoldFace().Draw(canvas, sText, cx + 1, cy + 2, fSize, {0, 0, 0}, 0.55);
  BoldFace().Draw(canvas, sText, cx, cy, fSize, colour);
}

// The frame and face every store pane shares, with its title in the header band.
void DrawPaneFace(CCanvas& canvas, const std::string& sTitle, uint32_t uTop, uint32_t uBottom) {
  // The layers go in order: a 35% drop shadow, the gold frame, the face gradient, then the header
  // band tinted 15% toward white. Each later layer covers the one before it. The title is shrunk
  // from size 30 until it fits w - 110.
  const double w = canvas.Width(), h = canvas.Height();
  canvas.FillShape(0, 0, canvas.Width(), canvas.Height(), {0, 0, 0}, 0.35, RoundedRect(6, 8, w - 2, h - 1, 26));
  FillRounded(canvas, 2, 2, w - 6, h - 8, 24, FromHex(0xD9B36Cu), FromHex(0x7A5A2Au));
  FillRounded(canvas, 9, 9, w - 13, h - 15, 18, FromHex(uTop), FromHex(uBottom));
  FillRounded(canvas, 16, 14, w - 20, 78, 14, Mix(FromHex(uTop), {255, 255, 255}, 0.15), FromHex(uTop), 0.9);
  const double fSize = BoldFace().FitSize(sTitle, 30, w - 110);
  ShadowText(canvas, sTitle, (w - 16) / 2, 56, fSize, {255, 236, 170});
}

// Light row plates the store texts stand on.
void DrawRows(CCanvas& canvas, int nRows, int nFirstY, int nStep, int nHeight, int x0, int x1) {
  for (int r = 0; r < nRows; ++r) {
    // With the world-points values, the row tops are 102, 182, …, 422, and 62-high plates leave
    // 18-pixel gaps.
    const int y = nFirstY + r * nStep;
    FillRounded(canvas, x0, y, x1, y + nHeight, 12, {255, 255, 255}, {200, 220, 235}, 0.16);
  }
}

// Both panes share one layout; the flag picks only the title, the colours and the row icons.
std::vector<uint8_t> MakeWorldPointsPane(bool bJumpstarts) {
  CCanvas canvas(600, 540);
  DrawPaneFace(canvas, bJumpstarts ? "JUMP-STARTS" : "WORLD POINTS", bJumpstarts ? 0x6A3F8Cu : 0x2D6F4Fu,
               bJumpstarts ? 0x34204Au : 0x173A29u);
  DrawRows(canvas, 5, 102, 80, 62, 28, 572);
  // A small coin (world points) or bolt (jump-starts) at the left of each row.
  for (int r = 0; r < 5; ++r) {
    // 133 is the first plate's top (102) plus half its height (31), so each icon sits in the
    // middle of its row.
    const double cy = 133 + r * 80;
    if (bJumpstarts) {
      // Two overlapping triangles make the zigzag bolt.
      canvas.FillTriangle(40, cy + 14, 52, cy - 16, 50, cy + 2, {255, 214, 64});
      canvas.FillTriangle(46, cy - 2, 60, cy - 2, 44, cy + 20, {255, 214, 64});
    } else {
      // The dark 12-radius disc under the 10-radius gold one leaves a 2-pixel rim.
      canvas.FillCircle(42, cy, 12, {120, 80, 10});
      canvas.FillCircle(42, cy, 10, {255, 200, 60});
    }
  }
  return canvas.Png(true);
}

// The partners in the store's order, named as the bar names their buildings in town.
constexpr const char* kPartnerNames[kStorePartners] = {
    "Workshop", "Sawmill", "Garden Centre", "Estate Agency", "Tech Centre", "Business Centre", "Bank"};

std::vector<uint8_t> MakePartnershipsPane() {
  CCanvas canvas(680, 610);
  DrawPaneFace(canvas, "PARTNERSHIPS", 0x2D5877u, 0x173247u);
  // Seven 50-high plates at a 70 step; the last one ends at 582, inside the 610-high canvas.
  DrawRows(canvas, kStorePartners, 112, 70, 50, 24, 650);
  for (int r = 0; r < kStorePartners; ++r)
    ShadowText(canvas, kPartnerNames[r], 250, 146 + r * 70, 24, {255, 255, 255});
  return canvas.Png(true);
}

std::string UpperCase(std::string s) {
  // The cast to unsigned char keeps toupper from getting a negative value, which it is not defined
  // for.
  for (char& c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Frame 0 is the plain pane the dialog draws on; frames 1-7 each show one building in its colour.
std::vector<uint8_t> MakeSinglePane(int nFrame) {
  // The plain pane's colour, then each partner's.
  constexpr uint32_t kColours[kStorePartners + 1] = {0x2D5877u, 0x8A6A00u, 0x7A1010u, 0x8A4A00u,
                                                     0x4A1A80u, 0x5E0080u, 0x0B5580u, 0x1E6A00u};
  // Clamping keeps kColours[nFrame] and kPartnerNames[nFrame - 1] in range. kColours[0] is the
  // plain pane, so frame 3 is "GARDEN CENTRE" in 0x8A4A00.
  nFrame = std::clamp(nFrame, 0, kStorePartners);
  CCanvas canvas(330, 450);
  DrawPaneFace(canvas, nFrame > 0 ? UpperCase(kPartnerNames[nFrame - 1]) : "PARTNERSHIP", kColours[nFrame], 0x14202Au);
  FillRounded(canvas, 30, 84, 300, 122, 12, {255, 255, 255}, {210, 220, 230}, 0.16);
  // A simple building front for the partner.
  if (nFrame > 0) {
    // The wall is the partner colour 35% toward white, and the roof is that colour 30% darker.
    const Rgb c = Mix(FromHex(kColours[nFrame]), {255, 255, 255}, 0.35);
    canvas.FillRect(105, 200, 225, 330, c);
    canvas.FillTriangle(95, 202, 235, 202, 165, 150, Mix(c, {0, 0, 0}, 0.3));
    canvas.FillRect(150, 280, 180, 330, {60, 40, 20});
    for (int i = 0; i < 2; ++i)
      canvas.FillRect(120 + i * 60, 225, 150 + i * 60, 255, {200, 230, 255});
  }
  BoldFace().Draw(canvas, "Own it for good: its building's bonus in every town.", 165, 356,
                  BoldFace().FitSize("Own it for good: its building's bonus in every town.", 14, 280), {235, 235, 235});
  return canvas.Png(true);
}

// Frames 1-19 "SAVE n%" (n = 5 x frame), 20-24 value badges, 25-30 sale slogans.
std::vector<uint8_t> MakeSticker(int nFrame) {
  // Frame 7 gives red "SAVE 35%", frame 22 gives blue "NEW" and frame 25 gives orange "SALE!".
  // MakeStoreImages asks only for frames 1 to 30.
  const char* kBadges[] = {"POPULAR", "BEST VALUE", "NEW", "TOP PICK", "BONUS"};
  const char* kSlogans[] = {"SALE!", "HOT DEAL", "LIMITED", "SPECIAL", "BARGAIN", "TODAY ONLY"};
  std::string sTop, sBottom;
  uint32_t uColour = 0xD8342Au;
  if (nFrame <= 19) {
    sTop = "SAVE";
    sBottom = std::to_string(nFrame * 5) + "%";
  } else if (nFrame <= 24) {
    sTop = kBadges[nFrame - 20];
    uColour = 0x1F7FD0u;
  } else {
    sTop = kSlogans[nFrame - 25];
    uColour = 0xE08A00u;
  }
  CCanvas canvas(64, 64);
  // A starburst.
  for (int i = 0; i < 12; ++i) {
    // Each of the 12 spokes spans 30°: two triangles run from the centre to points at radius 31 on
    // a0 and a2 and meet at radius 24 on a1, giving a zigzag rim. The 25-radius disc then covers
    // the inner ends.
    const double a0 = i * M_PI / 6, a1 = a0 + M_PI / 12, a2 = a0 + M_PI / 6;
    canvas.FillTriangle(32, 32, 32 + 31 * std::cos(a0), 32 + 31 * std::sin(a0), 32 + 24 * std::cos(a1),
                        32 + 24 * std::sin(a1), FromHex(uColour));
    canvas.FillTriangle(32, 32, 32 + 24 * std::cos(a1), 32 + 24 * std::sin(a1), 32 + 31 * std::cos(a2),
                        32 + 31 * std::sin(a2), FromHex(uColour));
  }
  canvas.FillCircle(32, 32, 25, Mix(FromHex(uColour), {255, 255, 255}, 0.15));
  const Rgb white{255, 255, 255};
  // An empty bottom line means a one-line badge or slogan. It is centred lower and fitted to 44
  // across, while "SAVE" keeps a fixed size 11 above its fitted percentage.
  if (sBottom.empty()) {
    BoldFace().Draw(canvas, sTop, 32, 37, BoldFace().FitSize(sTop, 13, 44), white);
  } else {
    BoldFace().Draw(canvas, sTop, 32, 28, 11, white);
    BoldFace().Draw(canvas, sBottom, 32, 44, BoldFace().FitSize(sBottom, 16, 42), white);
  }
  return canvas.Png(true);
}

// Frames: 1 normal, 2 pressed, 3 inert, 4 hover.
std::vector<uint8_t> MakeStoreButton(bool bClose, int nFrame) {
  // Frame 1 keeps the base colours. Frame 2 is darker and drawn one pixel lower, frame 3 is grey
  // and frame 4 is lighter.
  const int w = bClose ? 38 : 104, h = bClose ? 38 : 44;
  CCanvas canvas(w, h);
  Rgb top = bClose ? FromHex(0xE0684Cu) : FromHex(0xFFC93Cu);
  Rgb bottom = bClose ? FromHex(0x9E2A1Bu) : FromHex(0xD9861Au);
  if (nFrame == 2) {
    top = Mix(top, {0, 0, 0}, 0.25);
    bottom = Mix(bottom, {0, 0, 0}, 0.25);
  } else if (nFrame == 3) {
    top = {170, 170, 170};
    bottom = {110, 110, 110};
  } else if (nFrame == 4) {
    top = Mix(top, {255, 255, 255}, 0.3);
    bottom = Mix(bottom, {255, 255, 255}, 0.2);
  }
  const double dy = nFrame == 2 ? 1 : 0;
  // The face is inset two pixels inside a dark brown backing, so the backing shows as an outline.
  FillRounded(canvas, 1, 1 + dy, w - 1, h - 1, bClose ? 18 : 12, {60, 30, 10}, {40, 20, 5});
  FillRounded(canvas, 3, 3 + dy, w - 3, h - 3, bClose ? 16 : 10, top, bottom);
  if (bClose) {
    // Two 4-wide diagonals, inset 12 from each side, form the cross.
    canvas.Line(12, 12 + dy, w - 12, h - 12 + dy, 4, {255, 255, 255});
    canvas.Line(w - 12, 12 + dy, 12, h - 12 + dy, 4, {255, 255, 255});
  } else {
    BoldFace().Draw(canvas, "BUY", w / 2.0, h / 2.0 + 8 + dy, 22, nFrame == 3 ? Rgb{220, 220, 220} : Rgb{80, 40, 0});
  }
  return canvas.Png(true);
}

std::string Numbered(const std::string& sFolder, int nFrame) {
  // If there is no slash, find_last_of returns npos and npos + 1 wraps to 0, so the whole folder
  // name is used.
  const std::string sName = sFolder.substr(sFolder.find_last_of('/') + 1);
  char sz[32];
  // The folder's last segment and a three-digit frame become the file name:
  // ("GAME/IMAGES/STORE/STICKERS", 7) gives ".../STICKERS/STICKERS007.PNG". Names that do not fit
  // 32 bytes are cut short by snprintf.
  std::snprintf(sz, sizeof(sz), "%s%03d.PNG", sName.c_str(), nFrame);
  return sFolder + "/" + sz;
}

}  // namespace

const char* StorePartnerName(int nPartner) {
  // Partners are numbered from 1; 0 or anything past 7 gives an empty string.
  return nPartner >= 1 && nPartner <= kStorePartners ? kPartnerNames[nPartner - 1] : "";
}

std::vector<GeneratedFile> MakeStoreImages() {
  std::vector<GeneratedFile> files;
  // Each full pane is rendered once and its bytes stored as both frame 0 and frame 1.
  const auto worldPoints = MakeWorldPointsPane(false);
  const auto jumpstarts = MakeWorldPointsPane(true);
  const auto partnerships = MakePartnershipsPane();
  for (int nFrame = 0; nFrame <= 1; ++nFrame) {
    files.push_back({Numbered("DIALOGS/STORE/WORLDPOINTS/IMAGES/PANES", nFrame), worldPoints});
    files.push_back({Numbered("DIALOGS/STORE/JUMPSTARTS/IMAGES/PANES", nFrame), jumpstarts});
    files.push_back({Numbered("DIALOGS/STORE/PARTNERSHIPS/ALL/IMAGES/PANES", nFrame), partnerships});
  }
  // Frames 0 to 7 give the plain pane plus one per partner. With 6 full panes, 30 stickers and 8
  // buttons, the total comes to 52 files.
  for (int nFrame = 0; nFrame <= kStorePartners; ++nFrame)
    files.push_back({Numbered("DIALOGS/STORE/PARTNERSHIPS/SINGLE/IMAGES/PANES", nFrame), MakeSinglePane(nFrame)});
  for (int nFrame = 1; nFrame <= 30; ++nFrame)
    files.push_back({Numbered("GAME/IMAGES/STORE/STICKERS", nFrame), MakeSticker(nFrame)});
  for (int nFrame = 1; nFrame <= 4; ++nFrame) {
    files.push_back({Numbered("GAME/IMAGES/STORE/BUTTONS/BUY", nFrame), MakeStoreButton(false, nFrame)});
    files.push_back({Numbered("GAME/IMAGES/STORE/BUTTONS/CLOSE", nFrame), MakeStoreButton(true, nFrame)});
  }
  return files;
}

}  // namespace kivcontent
