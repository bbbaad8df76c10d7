// The level signs' pictures: the parchment pane and the chapter scroll, the kind badges, watermarks, banners,
// goal cards, star plate, gift and campaign-end pictures, the quick-play "GO" and the rating stars; the signs'
// buttons with their labels, the confetti notes, the extra burst stars and the two faster cycles (the persons
// beside a sign are the talking persons' pictures).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "content/BarButtonArt.h"
#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/GameContent.h"
#include "content/GoalCardLines.h"

namespace kivcontent {
namespace {

constexpr double kPi = std::numbers::pi;

// The sign pane: the buttons' fixed places and the earned stars' places hold it at this size.
constexpr int kPaneWidth = 740;
constexpr int kPaneHeight = 520;
constexpr int kChapterWidth = 600;
constexpr int kChapterHeight = 200;

using barbuttonart::FillRoundRect;
using barbuttonart::FillRoundRectGradient;
using barbuttonart::RoundRectDistance;

std::string FramePath(const std::string& sFolder, int nFrame) {
  char szFile[32];
  std::snprintf(szFile, sizeof(szFile), "/FRAME%03d.PNG", nFrame);
  return sFolder + szFile;
}

void FillStar(CCanvas& canvas, double cx, double cy, double fOuter, double fInner, const Rgb& colour, double a = 1.0) {
  for (int i = 0; i < 5; ++i) {
    const double a0 = 2 * kPi * i / 5 - kPi / 2;
    for (double fSide : {-1.0, 1.0}) {
      const double a1 = a0 + fSide * kPi / 5;
      canvas.FillTriangle(cx, cy, cx + fOuter * std::cos(a0), cy + fOuter * std::sin(a0), cx + fInner * std::cos(a1),
                          cy + fInner * std::sin(a1), colour, a);
    }
  }
}

// A gold star with a dark rim and a light heart, or its grey empty slot.
void DrawGoldStar(CCanvas& canvas, double cx, double cy, double r, bool bFilled) {
  FillStar(canvas, cx, cy + 2, r, r * 0.45, {0, 0, 0}, 0.35);
  FillStar(canvas, cx, cy, r, r * 0.45, FromHex(bFilled ? 0x8A5A06u : 0x6E6658u));
  FillStar(canvas, cx, cy, r - 4, (r - 4) * 0.45, FromHex(bFilled ? 0xFFC928u : 0xC9C1AEu));
  if (bFilled)
    FillStar(canvas, cx - r * 0.08, cy - r * 0.1, r * 0.45, r * 0.2, FromHex(0xFFF2B0u), 0.8);
}

// Text centred on a point, shrunk to fit a width, with a dark outline when asked.
void Label(CCanvas& canvas, const std::string& sText, double cx, double cy, double fSize, double fMaxWidth,
           const Rgb& colour, bool bOutline = false) {
  CTextFace& face = BoldFace();
  const double fFit = face.FitSize(sText, fSize, fMaxWidth);
  if (bOutline)
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (dx * dx + dy * dy <= 5 && (dx != 0 || dy != 0))
          face.Draw(canvas, sText, cx + dx, cy + dy, fFit, {20, 24, 40}, 0.6);
  face.Draw(canvas, sText, cx, cy, fFit, colour);
}

// The parchment board: a narrow wooden frame round cream paper, darker towards the edges. The frame is kept
// narrow so that the lowest row the signs draw (the intro sign's "play without" line and button, the passed and
// failed signs' buttons) still lies on the paper.
constexpr double kPaneFrame = 9;

std::vector<uint8_t> MakePane() {
  CCanvas canvas(kPaneWidth, kPaneHeight);
  const double w = kPaneWidth, h = kPaneHeight;
  FillRoundRect(canvas, 2, 3, w - 1, h, 20, {0, 0, 0}, 0.35);
  FillRoundRectGradient(canvas, 0, 0, w - 3, h - 2, 20, FromHex(0x9A6234u), FromHex(0x5E3516u));
  const Rgb paper = FromHex(0xF6EBCFu), edge = FromHex(0xDCC79Bu);
  const double x0 = kPaneFrame, y0 = kPaneFrame, x1 = w - 3 - kPaneFrame, y1 = h - 2 - kPaneFrame + 2;
  for (int y = 0; y < kPaneHeight; ++y)
    for (int x = 0; x < kPaneWidth; ++x) {
      const double d = RoundRectDistance(x + 0.5, y + 0.5, x0, y0, x1, y1, 12);
      const double a = Coverage(d);
      if (a <= 0)
        continue;
      canvas.Blend(x, y, Mix(paper, edge, std::clamp((d + 40) / 40, 0.0, 1.0)), a);
    }
  // Four brass nails in the frame's corners.
  for (double x : {5.0, w - 8})
    for (double y : {5.0, h - 7}) {
      canvas.FillCircle(x, y + 0.5, 3.5, FromHex(0x3A2410u));
      canvas.FillCircle(x, y, 2.8, FromHex(0xE0B860u));
    }
  return canvas.Png(true);
}

// The chapter sign: a cream scroll with rolled ends.
std::vector<uint8_t> MakeChapterScroll() {
  CCanvas canvas(kChapterWidth, kChapterHeight);
  const double w = kChapterWidth, h = kChapterHeight;
  FillRoundRect(canvas, 24, 18, w - 20, h - 10, 10, {0, 0, 0}, 0.3);
  FillRoundRectGradient(canvas, 22, 14, w - 22, h - 14, 8, FromHex(0xFAF1DAu), FromHex(0xE4D0A4u));
  for (double x : {12.0, w - 34}) {
    FillRoundRectGradient(canvas, x, 4, x + 22, h - 4, 10, FromHex(0xC89A5Cu), FromHex(0x7A5226u));
    FillRoundRect(canvas, x + 5, 8, x + 9, h - 8, 2, FromHex(0xF0D49Au), 0.6);
  }
  canvas.Line(60, 130, w - 60, 130, 2, FromHex(0xB08A52u), 0.8);
  return canvas.Png(true);
}

// A kind's badge: a coloured disc in a brass ring with a pictogram.
struct Badge {
  int nFrame;
  uint32_t uDisc;
  std::function<void(CCanvas&, double, double)> icon;
};

std::vector<uint8_t> MakeBadge(const Badge& badge, uint32_t uRing) {
  constexpr int kSize = 88;
  CCanvas canvas(kSize, kSize);
  const double c = kSize / 2.0;
  canvas.FillCircle(c + 1, c + 3, 40, {0, 0, 0}, 0.35);
  canvas.FillCircle(c, c, 40, FromHex(uRing));
  canvas.FillCircle(c, c, 33, FromHex(badge.uDisc));
  canvas.FillShape(0, 0, kSize, kSize, {255, 255, 255}, 0.25,
                   [&](double x, double y) { return std::max(std::hypot(x - c, y - c) - 31, y - c + 4); });
  badge.icon(canvas, c, c);
  return canvas.Png(true);
}

std::vector<Badge> Badges() {
  const Rgb white = FromHex(0xFFFFFFu);
  return {
      // Intro: a flag on its pole.
      {1, 0x2E6FC0u,
       [white](CCanvas& k, double cx, double cy) {
         k.Line(cx - 12, cy - 20, cx - 12, cy + 20, 4, white);
         k.FillTriangle(cx - 10, cy - 20, cx + 18, cy - 11, cx - 10, cy - 2, white);
       }},
      // Failed: a cross.
      {2, 0xC03A2Eu,
       [white](CCanvas& k, double cx, double cy) {
         k.Line(cx - 14, cy - 14, cx + 14, cy + 14, 7, white);
         k.Line(cx + 14, cy - 14, cx - 14, cy + 14, 7, white);
       }},
      // Passed: a check mark.
      {3, 0x2F9A3Eu,
       [white](CCanvas& k, double cx, double cy) {
         k.Line(cx - 16, cy + 1, cx - 4, cy + 13, 7, white);
         k.Line(cx - 4, cy + 13, cx + 17, cy - 14, 7, white);
       }},
      // Gift: a wrapped box with a bow.
      {4, 0x8A3EB8u,
       [white](CCanvas& k, double cx, double cy) {
         k.FillRect(int(cx - 16), int(cy - 6), int(cx + 16), int(cy + 18), white);
         k.FillRect(int(cx - 3), int(cy - 6), int(cx + 3), int(cy + 18), FromHex(0x8A3EB8u));
         k.FillCircle(cx - 7, cy - 12, 6, white);
         k.FillCircle(cx + 7, cy - 12, 6, white);
       }},
      // End of the campaign: a trophy cup.
      {6, 0xC8901Eu,
       [white](CCanvas& k, double cx, double cy) {
         k.FillShape(int(cx - 20), int(cy - 20), int(cx + 20), int(cy + 10), white, 1.0,
                     [&](double x, double y) { return std::max(std::hypot(x - cx, y - (cy - 14)) - 16, cy - 14 - y); });
         k.FillRect(int(cx - 3), int(cy + 2), int(cx + 3), int(cy + 12), white);
         k.FillRect(int(cx - 12), int(cy + 12), int(cx + 12), int(cy + 18), white);
       }},
      // Chapter: an open book.
      {7, 0x8A5A2Eu,
       [white](CCanvas& k, double cx, double cy) {
         k.FillTriangle(cx - 1, cy - 10, cx - 20, cy - 14, cx - 20, cy + 12, white);
         k.FillTriangle(cx - 1, cy - 10, cx - 20, cy + 12, cx - 1, cy + 16, white);
         k.FillTriangle(cx + 1, cy - 10, cx + 20, cy - 14, cx + 20, cy + 12, white);
         k.FillTriangle(cx + 1, cy - 10, cx + 20, cy + 12, cx + 1, cy + 16, white);
       }},
      // The tutorial passed: a star.
      {11, 0x1E9A9Au, [](CCanvas& k, double cx, double cy) { FillStar(k, cx, cy + 1, 21, 9, FromHex(0xFFE27Au)); }},
  };
}

// A watermark: a large faint outline the text can lie on. 1 a house, 2 a ribbon with a star, 3 a rain cloud.
std::vector<uint8_t> MakeWatermark(int nFrame) {
  constexpr int kSize = 240;
  CCanvas canvas(kSize, kSize);
  const Rgb ink = FromHex(0x8C6A3Au);
  constexpr double a = 0.16;
  if (nFrame == 1) {
    canvas.FillTriangle(20, 110, 220, 110, 120, 20, ink, a);
    canvas.FillRect(45, 110, 195, 220, ink, a);
    canvas.FillRect(100, 150, 140, 220, {0, 0, 0}, 0.0);
  } else if (nFrame == 2) {
    canvas.FillCircle(120, 95, 75, ink, a);
    canvas.FillTriangle(70, 150, 110, 160, 60, 230, ink, a);
    canvas.FillTriangle(170, 150, 130, 160, 180, 230, ink, a);
    FillStar(canvas, 120, 98, 55, 24, FromHex(0xF6EBCFu), 0.5);
  } else {
    canvas.FillCircle(85, 110, 45, ink, a);
    canvas.FillCircle(140, 90, 55, ink, a);
    canvas.FillCircle(180, 120, 38, ink, a);
    canvas.FillRect(60, 110, 200, 158, ink, a);
    for (int i = 0; i < 5; ++i)
      canvas.Line(70 + i * 28, 175, 60 + i * 28, 210, 6, ink, a);
  }
  return canvas.Png(true);
}

// A goal card of a level: a clipboard listing the level's goals in the game's own short words, the bonus goal
// marked. The sign draws the picture centred on a point under its play button; the card stands in the picture's
// top left corner instead, so that it lands on the free paper between the mayor's words and the banners, clear
// of the help buttons at the left and the mayor at the right.
constexpr int kSignPictureX = 552, kSignPictureY = 424;    // the point the sign centres the picture on
constexpr double kCardPaneLeft = 196, kCardPaneTop = 120;  // where the card stands on the pane
constexpr int kGoalCardWidth = 2 * (kSignPictureX - static_cast<int>(kCardPaneLeft));
constexpr int kGoalCardHeight = 2 * (kSignPictureY - static_cast<int>(kCardPaneTop));
constexpr double kCardWidth = 410, kCardHeight = 142;
constexpr int kCardLines = 4;

using goalcards::GoalCardLine;

// A file of the data folder as text ("" when it cannot be read).
std::string ReadDataFile(const std::filesystem::path& data, const std::string& sPath) {
  std::ifstream in(data / sPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The clipboard: its board, the paper, the clip and the heading with the level's number.
void DrawClipboard(CCanvas& canvas, int nLevel) {
  const double l = 0, t = 0, r = kCardWidth, b = kCardHeight;
  FillRoundRect(canvas, l + 3, t + 10, r, b, 8, {0, 0, 0}, 0.3);
  FillRoundRectGradient(canvas, l, t + 7, r - 3, b - 3, 8, FromHex(0xB07A44u), FromHex(0x7E5026u));
  FillRoundRect(canvas, l + 7, t + 16, r - 10, b - 10, 3, FromHex(0xFFFDF4u));
  FillRoundRect(canvas, (l + r) / 2 - 34, t + 1, (l + r) / 2 + 34, t + 17, 5, FromHex(0x6E6658u));
  FillRoundRect(canvas, (l + r) / 2 - 26, t + 5, (l + r) / 2 + 26, t + 11, 2, FromHex(0xB8B0A0u));
  const std::string sHeading = "LEVEL " + std::to_string(nLevel) + " GOALS";
  BoldFace().Draw(canvas, sHeading, l + 22 + BoldFace().Width(sHeading, 14) / 2, t + 31, 14, FromHex(0x6E4A20u));
}

// An empty tick box before a goal, or a star before the bonus goal.
void DrawGoalMark(CCanvas& canvas, double x, double y, bool bBonus) {
  if (bBonus) {
    FillStar(canvas, x + 6, y, 8, 3.6, FromHex(0x8A5A06u));
    FillStar(canvas, x + 6, y, 6, 2.7, FromHex(0xFFC928u));
    return;
  }
  FillRoundRect(canvas, x, y - 6, x + 12, y + 6, 2, FromHex(0x8C8474u));
  FillRoundRect(canvas, x + 2, y - 4, x + 10, y + 4, 1, FromHex(0xFFFDF4u));
}

std::vector<uint8_t> MakeGoalCard(int nLevel, const std::vector<GoalCardLine>& lines) {
  CCanvas canvas(kGoalCardWidth, kGoalCardHeight);
  DrawClipboard(canvas, nLevel);
  const double fLeft = 24, fTextLeft = 44, fTextRight = kCardWidth - 20;
  for (int i = 0; i < kCardLines; ++i) {
    // A full card's lines stand closer, so the last stays clear of the paper's foot.
    const double y = lines.size() >= static_cast<size_t>(kCardLines) ? 54 + i * 21 : 56 + i * 22;
    if (i >= static_cast<int>(lines.size())) {
      // A card without goals keeps its ruled lines blank.
      if (lines.empty() && i < 3) {
        DrawGoalMark(canvas, fLeft, y, false);
        canvas.Line(fTextLeft, y, fTextRight - 120, y, 2, FromHex(0x8C8474u));
      }
      continue;
    }
    const std::string& sLine = lines[static_cast<size_t>(i)].sText;
    const bool bBonus = lines[static_cast<size_t>(i)].bBonus;
    DrawGoalMark(canvas, fLeft, y, bBonus);
    CTextFace& face = BoldFace();
    const double fSize = face.FitSize(sLine, 16, fTextRight - fTextLeft);
    face.Draw(canvas, sLine, fTextLeft + face.Width(sLine, fSize) / 2, y, fSize,
              FromHex(bBonus ? 0x9A6A10u : 0x3A3226u));
  }
  return canvas.Png(true);
}

// A ribbon banner across the intro sign with its caption at the left; the right and the lower band stay clear
// for the texts the sign draws onto it.
constexpr int kBannerWidth = 500, kBannerHeight = 96;

void DrawRibbon(CCanvas& canvas, double x0, const std::string& sCaption, uint32_t uTop, uint32_t uBottom) {
  const double x1 = x0 + kBannerWidth, h = kBannerHeight;
  FillRoundRect(canvas, x0 + 4, 8, x1 - 2, h - 2, 14, {0, 0, 0}, 0.3);
  FillRoundRectGradient(canvas, x0 + 2, 4, x1 - 6, h - 6, 14, FromHex(uTop), FromHex(uBottom));
  canvas.FillShape(0, 0, canvas.Width(), kBannerHeight, {255, 255, 255}, 0.25,
                   [&](double x, double y) { return RoundRectDistance(x, y, x0 + 8, 8, x1 - 12, 28, 8); });
  Label(canvas, sCaption, x0 + 110, 30, 19, 196, FromHex(0xFFFFFFu), true);
}

std::vector<uint8_t> MakeBanner(const std::string& sCaption, uint32_t uTop, uint32_t uBottom) {
  CCanvas canvas(kBannerWidth, kBannerHeight);
  DrawRibbon(canvas, 0, sCaption, uTop, uBottom);
  FillRoundRect(canvas, 10, 56, kBannerWidth - 14, kBannerHeight - 12, 8, FromHex(0x132747u), 0.35);
  return canvas.Png(true);
}

// The jump-start banners. The sign writes what a jump-start gives (money, materials, workers) in one row along
// the banner's foot, each amount from a fixed left edge; the banner draws the dark tray under that row with each
// amount's sign just left of it, the tray reaching past the ribbon's left end so the money's sign fits. The
// picture is wider than the ribbon by that much on both sides, as the sign centres it on its point.
constexpr int kTrayReach = 36;  // how far the tray reaches left of the ribbon
constexpr int kJumpstartWidth = kBannerWidth + 2 * kTrayReach;
// The amounts' left edges on the sign (money, materials, workers), the banner's centre and the row's middle.
constexpr double kAmountLeft[3] = {95, 299, 476};
constexpr double kBannerCentreX = 354, kBannerCentreY = 419, kAmountRowY = 451;
// The remaining jump-starts' line on the sign: its left edge and middle.
constexpr double kRemainingLeft = 314, kRemainingY = 407;

double BannerX(double fSignX) {
  return fSignX - (kBannerCentreX - kJumpstartWidth / 2.0);
}

double BannerY(double fSignY) {
  return fSignY - (kBannerCentreY - kBannerHeight / 2.0);
}

void MoneySign(CCanvas& c, double cx, double cy) {
  c.FillCircle(cx, cy + 1, 9, {0, 0, 0}, 0.3);
  c.FillCircle(cx, cy, 9, FromHex(0x8A5A06u));
  c.FillCircle(cx, cy, 7.5, FromHex(0xF6C531u));
  BoldFace().Draw(c, "$", cx, cy, 12, FromHex(0x6A4006u));
}

void MaterialsSign(CCanvas& c, double cx, double cy) {
  const Rgb brick = FromHex(0xC0502Au), mortar = FromHex(0x5A1E0Eu);
  for (int row = 0; row < 3; ++row) {
    const double y0 = cy + 4 - row * 6, shift = row % 2 == 0 ? 0 : 3;
    c.FillRect(int(cx - 9), int(y0), int(cx + 9), int(y0 + 6), mortar);
    for (double x = cx - 9 - shift; x < cx + 9; x += 6)
      c.FillRect(int(std::max(x + 1, cx - 8)), int(y0 + 1), int(std::min(x + 6, cx + 8)), int(y0 + 5), brick);
  }
}

void WorkersSign(CCanvas& c, double cx, double cy) {
  const Rgb shell = FromHex(0xF6C531u), rim = FromHex(0x8A5A06u);
  c.FillShape(int(cx - 10), int(cy - 10), int(cx + 11), int(cy + 4), rim, 1.0,
              [&](double x, double y) { return std::max(std::hypot(x - cx, y - (cy + 2)) - 9, y - (cy + 2)); });
  c.FillShape(int(cx - 10), int(cy - 10), int(cx + 11), int(cy + 4), shell, 1.0,
              [&](double x, double y) { return std::max(std::hypot(x - cx, y - (cy + 2)) - 7.5, y - (cy + 1)); });
  FillRoundRect(c, cx - 11, cy + 1, cx + 11, cy + 5, 2, rim);
  c.FillRect(int(cx - 1), int(cy - 7), int(cx + 2), int(cy + 1), rim);
}

std::vector<uint8_t> MakeJumpstartBanner(uint32_t uTop, uint32_t uBottom, bool bRemainingPlate) {
  CCanvas canvas(kJumpstartWidth, kBannerHeight);
  DrawRibbon(canvas, kTrayReach, "JUMP-START", uTop, uBottom);
  const double fRow = BannerY(kAmountRowY);
  FillRoundRect(canvas, 2, fRow - 13, kTrayReach + kBannerWidth - 14, fRow + 13, 10, {0, 0, 0}, 0.3);
  FillRoundRect(canvas, 1, fRow - 14, kTrayReach + kBannerWidth - 15, fRow + 12, 10, FromHex(0x132747u), 0.8);
  MoneySign(canvas, BannerX(kAmountLeft[0]) - 11, fRow);
  MaterialsSign(canvas, BannerX(kAmountLeft[1]) - 12, fRow);
  WorkersSign(canvas, BannerX(kAmountLeft[2]) - 12, fRow);
  // The count of jump-starts left is written in a dark amber: a cream tag under it keeps it readable on green.
  if (bRemainingPlate) {
    const double x0 = BannerX(kRemainingLeft) - 8, y = BannerY(kRemainingY);
    FillRoundRect(canvas, x0 + 1, y - 11, x0 + 121, y + 13, 8, {0, 0, 0}, 0.3);
    FillRoundRect(canvas, x0, y - 12, x0 + 120, y + 11, 8, FromHex(0xFFF3D2u));
  }
  return canvas.Png(true);
}

// The earned-stars plate (frame 0) with its three empty slots, and the three stars that drop into them.
constexpr double kStarSlots[3][2] = {{-134, 16}, {-7, -18}, {135, -9}};

std::vector<uint8_t> MakeStarPlate() {
  constexpr int kWidth = 400, kHeight = 150;
  CCanvas canvas(kWidth, kHeight);
  FillRoundRect(canvas, 6, 10, kWidth - 4, kHeight - 4, 40, {0, 0, 0}, 0.25);
  FillRoundRectGradient(canvas, 4, 6, kWidth - 8, kHeight - 8, 40, FromHex(0x5B3A1Eu), FromHex(0x3A2410u));
  for (const auto& slot : kStarSlots)
    DrawGoldStar(canvas, kWidth / 2.0 + slot[0], kHeight / 2.0 + slot[1], 44, false);
  return canvas.Png(true);
}

std::vector<uint8_t> MakeEarnedStar(int nStar) {
  constexpr int kSize = 100;
  CCanvas canvas(kSize, kSize);
  canvas.FillCircle(kSize / 2.0, kSize / 2.0, 46, FromHex(0xFFF2B0u), 0.18 + 0.05 * nStar);
  DrawGoldStar(canvas, kSize / 2.0, kSize / 2.0, 46, true);
  return canvas.Png(true);
}

// A picture of the lower right: a wrapped present in the town's colours.
std::vector<uint8_t> MakeGift(int nTown) {
  constexpr int kWidth = 240, kHeight = 180;
  CCanvas canvas(kWidth, kHeight);
  const uint32_t aBox[] = {0xD04A3Au, 0x3A7AD0u, 0x3AA05Au};
  const Rgb box = FromHex(aBox[(nTown - 1) % 3]), ribbon = FromHex(0xFFD84Au);
  FillRoundRect(canvas, 50, 72, 196, 176, 6, {0, 0, 0}, 0.3);
  FillRoundRect(canvas, 46, 66, 192, 170, 6, box);
  FillRoundRect(canvas, 38, 48, 200, 80, 6, barbuttonart::Lighter(box, 0.15));
  canvas.FillRect(108, 48, 130, 170, ribbon);
  canvas.FillCircle(100, 36, 18, ribbon);
  canvas.FillCircle(138, 36, 18, ribbon);
  canvas.FillCircle(119, 46, 9, barbuttonart::Darker(ribbon, 0.2));
  return canvas.Png(true);
}

// The end of a campaign: a trophy on a plinth with the track's number, gold, or with speed lines when every
// level earned three stars.
std::vector<uint8_t> MakeEnd(int nTrack, bool bSpeedy) {
  constexpr int kWidth = 240, kHeight = 180;
  CCanvas canvas(kWidth, kHeight);
  const Rgb gold = FromHex(0xF2C230u), dark = FromHex(0x8A5A06u);
  if (bSpeedy)
    for (int i = 0; i < 4; ++i)
      canvas.Line(20, 40 + i * 22, 70, 40 + i * 22, 5, FromHex(0xE0503Au), 0.8);
  canvas.FillShape(70, 10, 180, 100, dark, 1.0,
                   [&](double x, double y) { return std::max(std::hypot(x - 125, y - 30) - 46, 30 - y); });
  canvas.FillShape(70, 10, 180, 100, gold, 1.0,
                   [&](double x, double y) { return std::max(std::hypot(x - 125, y - 30) - 42, 34 - y); });
  canvas.Line(82, 40, 70, 60, 6, dark);
  canvas.Line(168, 40, 180, 60, 6, dark);
  canvas.FillRect(117, 76, 133, 120, dark);
  FillRoundRect(canvas, 80, 118, 170, 168, 6, FromHex(0x5B3A1Eu));
  BoldFace().Draw(canvas, std::to_string(nTrack), 125, 143, 28, gold);
  if (bSpeedy)
    FillStar(canvas, 125, 52, 18, 8, FromHex(0xFFFFFFu));
  return canvas.Png(true);
}

// The quick-play "GO" in four colours.
std::vector<uint8_t> MakeGo(int nFrame) {
  constexpr int kWidth = 320, kHeight = 160;
  CCanvas canvas(kWidth, kHeight);
  const uint32_t aColour[] = {0x3AC05Au, 0xF2C230u, 0x3A9AE0u, 0xE0503Au};
  Label(canvas, "GO!", kWidth / 2.0, kHeight / 2.0, 110, 300, FromHex(aColour[(nFrame - 1) % 4]), true);
  return canvas.Png(true);
}

// The rating widget: four stars in a row, the first n of them lit.
std::vector<uint8_t> MakeRating(int nLit) {
  constexpr int kWidth = 280, kHeight = 72;
  CCanvas canvas(kWidth, kHeight);
  FillRoundRect(canvas, 0, 0, kWidth, kHeight, 20, FromHex(0x3A2410u), 0.55);
  for (int i = 0; i < 4; ++i)
    DrawGoldStar(canvas, 41 + i * 66, kHeight / 2.0, 28, i < nLit);
  return canvas.Png(true);
}

// A banknote turning over: its width follows the turn, the back a little darker.
std::vector<uint8_t> MakeNote(uint32_t uColour, int nFrame, int nFrames) {
  constexpr int kWidth = 34, kHeight = 20;
  CCanvas canvas(kWidth, kHeight);
  const double fTurn = std::cos(2 * kPi * nFrame / nFrames);
  const double fHalf = std::max(1.5, std::abs(fTurn) * 15);
  const Rgb face = fTurn >= 0 ? FromHex(uColour) : barbuttonart::Darker(FromHex(uColour), 0.25);
  FillRoundRect(canvas, 17 - fHalf, 2, 17 + fHalf, kHeight - 2, 2, barbuttonart::Darker(face, 0.4));
  FillRoundRect(canvas, 17 - fHalf + 1, 3, 17 + fHalf - 1, kHeight - 3, 1.5, face);
  if (fHalf > 6)
    canvas.FillCircle(17, kHeight / 2.0, std::min(5.0, fHalf / 3), barbuttonart::Lighter(face, 0.5));
  return canvas.Png(true);
}

// A sign button: a wide rounded face with its label in the four frames (normal, pressed, inert, hovered).
// The small "play without" button takes a darker wood than the bar's neutral buttons, for its white label.
constexpr BarButtonLook kPlayWithoutLook{0x9C8460u, 0x5E4A2Cu, 0x2A1E10u};
struct SignButton {
  const char* pszFolder;  // under GAME/IMAGES
  const char* pszLabel;
  BarButtonLook look;
  int nWidth, nHeight;
};

// The label in one line, or in two stacked lines where it holds a line break (a small button's long label).
BarButtonIcon LabelIcon(const std::string& sLabel, int nWidth) {
  return [sLabel, nWidth](CCanvas& canvas, double cx, double cy, double fSize) {
    const size_t nBreak = sLabel.find('\n');
    if (nBreak == std::string::npos) {
      const double fText = std::min(26.0, fSize * 0.8);
      BoldFace().Draw(canvas, sLabel, cx, cy, BoldFace().FitSize(sLabel, fText, nWidth - 34), FromHex(0xFFFFFFu));
      return;
    }
    const std::string sTop = sLabel.substr(0, nBreak), sBottom = sLabel.substr(nBreak + 1);
    const double fText = std::min(BoldFace().FitSize(sTop, fSize * 0.62, nWidth - 16),
                                  BoldFace().FitSize(sBottom, fSize * 0.62, nWidth - 16));
    BoldFace().Draw(canvas, sTop, cx, cy - fText * 0.55, fText, FromHex(0xFFFFFFu));
    BoldFace().Draw(canvas, sBottom, cx, cy + fText * 0.55, fText, FromHex(0xFFFFFFu));
  };
}

BarButtonIcon HelpIcon() {
  return [](CCanvas& canvas, double cx, double cy, double fSize) {
    BoldFace().Draw(canvas, "?", cx, cy, fSize * 0.9, FromHex(0xFFFFFFu));
  };
}

}  // namespace

std::vector<GeneratedFile> MakeSignImages(const std::string& sDataFolder) {
  std::vector<GeneratedFile> files;
  const std::vector<uint8_t> pane = MakePane();
  files.push_back({FramePath("GAME/IMAGES/SIGNS/PANES", 0), pane});
  files.push_back({FramePath("GAME/IMAGES/SIGNS/PANES", 1), pane});
  const std::vector<uint8_t> scroll = MakeChapterScroll();
  files.push_back({FramePath("GAME/IMAGES/SIGNS/CHAPTER", 0), scroll});
  files.push_back({FramePath("GAME/IMAGES/SIGNS/CHAPTER", 1), scroll});
  const uint32_t aRing[] = {0xE0B860u, 0xC0C8D0u};
  for (int nTown = 1; nTown <= 2; ++nTown) {
    char szFolder[48];
    std::snprintf(szFolder, sizeof(szFolder), "GAME/IMAGES/SIGNS/HEADERS/TOWN%02d", nTown);
    for (const Badge& badge : Badges())
      files.push_back({FramePath(szFolder, badge.nFrame), MakeBadge(badge, aRing[nTown - 1])});
  }
  for (int nFrame = 1; nFrame <= 3; ++nFrame)
    files.push_back({FramePath("GAME/IMAGES/SIGNS/WATERMARKS", nFrame), MakeWatermark(nFrame)});
  const goalcards::GoalCards cards =
      goalcards::ReadGoalCards([&](const std::string& sPath) { return ReadDataFile(sDataFolder, sPath); });
  for (int nTrack = 1; nTrack <= 5; ++nTrack)
    for (int nLevel = 1; nLevel <= 10; ++nLevel) {
      const auto it = cards.find({nTrack, nLevel});
      files.push_back({FramePath("GAME/IMAGES/SIGNS/GOALS/TRACK" + std::to_string(nTrack), nLevel),
                       MakeGoalCard(nLevel, it == cards.end() ? std::vector<GoalCardLine>() : it->second)});
    }
  files.push_back(
      {FramePath("GAME/IMAGES/SIGNS/BANNERS/GETPARTNERSHIP", 1), MakeBanner("PARTNERSHIP", 0x3A9AE0u, 0x1E5A9Au)});
  files.push_back(
      {FramePath("GAME/IMAGES/SIGNS/BANNERS/GETJUMPSTARTS", 1), MakeJumpstartBanner(0xF0A030u, 0xB06010u, false)});
  files.push_back(
      {FramePath("GAME/IMAGES/SIGNS/BANNERS/USEJUMPSTART", 1), MakeJumpstartBanner(0x5AC05Au, 0x2A8030u, true)});
  files.push_back({FramePath("GAME/IMAGES/SIGNS/STARS", 0), MakeStarPlate()});
  for (int nStar = 1; nStar <= 3; ++nStar)
    files.push_back({FramePath("GAME/IMAGES/SIGNS/STARS", nStar), MakeEarnedStar(nStar)});
  for (int nTown = 1; nTown <= 2; ++nTown)
    files.push_back({FramePath("GAME/IMAGES/SIGNS/GIFTS", nTown), MakeGift(nTown)});
  for (int nTrack = 1; nTrack <= 5; ++nTrack) {
    files.push_back({FramePath("GAME/IMAGES/SIGNS/ENDS", nTrack), MakeEnd(nTrack, false)});
    files.push_back({FramePath("GAME/IMAGES/SIGNS/ENDS/SPEEDY", nTrack), MakeEnd(nTrack, true)});
  }
  for (int nFrame = 1; nFrame <= 4; ++nFrame)
    files.push_back({FramePath("GAME/IMAGES/SIGNS/GO", nFrame), MakeGo(nFrame)});
  for (int nLit = 0; nLit <= 4; ++nLit)
    files.push_back({FramePath("GAME/IMAGES/SIGNS/RATINGS/STARS", nLit), MakeRating(nLit)});

  const SignButton kButtons[] = {
      {"SIGNS/BUTTONS/PLAY", "PLAY", kBarButtonGo, 170, 60},
      // Beside the line "or play without one", which ends 8 pixels left of it: narrow, so two lines.
      {"SIGNS/BUTTONS/PLAYWITHOUT", "PLAY\nWITHOUT", kPlayWithoutLook, 90, 48},
      {"SIGNS/BUTTONS/GETJUMPSTART", "GET ONE", kBarButtonMoney, 170, 60},
      {"SIGNS/BUTTONS/GETPARTNERSHIP", "PARTNER UP", kBarButtonWork, 170, 60},
      // The passed and failed signs' buttons stand on the sign's lowest row: low enough to stay on the paper.
      {"SIGNS/BUTTONS/REPLAY", "REPLAY", kBarButtonWork, 190, 54},
      {"SIGNS/BUTTONS/MAP", "MAP", kBarButtonNeutral, 190, 54},
      {"SIGNS/BUTTONS/CONTINUE", "CONTINUE", kBarButtonGo, 190, 54},
      {"BUTTONS/CONTINUE", "CONTINUE", kBarButtonGo, 190, 60},
      {"BUTTONS/SIGNS/JOURNAL", "JOURNAL", kBarButtonWork, 180, 60},
      {"BUTTONS/SIGNS/MAINMENU", "MAIN MENU", kBarButtonNeutral, 180, 60},
  };
  for (const SignButton& button : kButtons)
    for (int nFrame = 1; nFrame <= 4; ++nFrame)
      files.push_back({FramePath(std::string("GAME/IMAGES/") + button.pszFolder, nFrame),
                       DrawBarButtonFrame(button.look, static_cast<BarButtonFrame>(nFrame),
                                          LabelIcon(button.pszLabel, button.nWidth), button.nWidth, button.nHeight)
                           .Png(true)});
  for (int nFrame = 1; nFrame <= 4; ++nFrame)
    files.push_back(
        {FramePath("GAME/IMAGES/BUTTONS/HELPICON", nFrame),
         DrawBarButtonFrame(kBarButtonWork, static_cast<BarButtonFrame>(nFrame), HelpIcon(), 44, 44).Png(true)});

  const uint32_t aNotes[] = {0x5AB05Au, 0x8AD08Au, 0xE0C050u};
  for (int nNote = 1; nNote <= 3; ++nNote) {
    char szFolder[48];
    std::snprintf(szFolder, sizeof(szFolder), "GAME/IMAGES/PARTICLES/MONEY/FLIP%d", nNote);
    for (int nFrame = 1; nFrame <= 8; ++nFrame)
      files.push_back({FramePath(szFolder, nFrame), MakeNote(aNotes[nNote - 1], nFrame - 1, 8)});
  }

  // The burst stars beyond the three of the splashes: green, blue, orange and violet.
  const uint32_t aStars[4] = {0x7AE05Au, 0x5AB0FFu, 0xFF9A3Au, 0xB07AFFu};
  for (int i = 0; i < 4; ++i) {
    char szFolder[64];
    std::snprintf(szFolder, sizeof(szFolder), "GAME/IMAGES/PARTICLES/STARS/BIGSTAR%02d", i + 4);
    CCanvas canvas(48, 48);
    FillStar(canvas, 24, 24, 23, 10, barbuttonart::Darker(FromHex(aStars[i]), 0.45));
    FillStar(canvas, 24, 24, 19, 8, FromHex(aStars[i]));
    canvas.FillCircle(24, 24, 5, barbuttonart::Lighter(FromHex(aStars[i]), 0.7));
    files.push_back({FramePath(szFolder, 1), canvas.Png(true)});
  }

  files.push_back({"GAME/ANIS/CYCLE25.ANI", MakeCycleAni(25)});
  files.push_back({"GAME/ANIS/CYCLE30.ANI", MakeCycleAni(30)});
  return files;
}

}  // namespace kivcontent
