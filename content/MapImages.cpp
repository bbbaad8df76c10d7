// The town maps' backgrounds, drawn from their plots files: grass, the roads the paths run along, a pad under
// each plot's anchor, snow on snowy maps; the dummy map's two frames and the map's decoration sprites.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "content/GameContent.h"
#include "platform/image/ImageFixtures.h"

namespace kivcontent {

namespace {

// The size of every town background and of both dummy map frames.
constexpr int kMapWidth = 1024;
constexpr int kMapHeight = 768;
// The plot loader adds this point in front of each structure, where every path ends.
constexpr int kPathFrontOffsetY = 60;
// The plot reader looks up the keys xPath1..xPath100 and yPath1..yPath100, and it adds the front
// point only when fewer than this many points were read.
constexpr int kMaxPathPoints = 100;

// Colours are 0xAARRGGBB, since Blend takes the alpha from the top byte. grassVariation is the
// largest shade step, in channel units, that FillGrass uses for patches.
struct Palette {
  uint32_t grass;
  int grassVariation;
  uint32_t curb;
  uint32_t asphalt;
  uint32_t stripe;
  uint32_t pad;
  uint32_t padEdge;
};

// MakeMapImages picks the snow palette when the plots file's [Background] Theme is "snow" in any
// case, and the normal palette otherwise.
constexpr Palette kNormalPalette = {0xFF5E9E3Cu, 12, 0xFFC9C3B4u, 0xFF5C5F63u, 0xFFE8D36Au, 0xFFD9CDAEu, 0xFFA89B7Du};
constexpr Palette kSnowPalette = {0xFFE6ECF2u, 6, 0xFFB8C0C8u, 0xFF6C7177u, 0xFFD9DDE2u, 0xFFCFD6DEu, 0xFF9AA3AEu};

// Road and pad sizes.
constexpr double kCurbRadius = 17.0;
// The asphalt is drawn 4 pixels narrower on each side than the curb (17 - 13), which leaves a curb
// band along both edges of every road.
constexpr double kRoadRadius = 13.0;
constexpr double kDrivewayRadius = 9.0;
constexpr int kPadWidth = 140;
constexpr int kPadHeight = 76;
constexpr int kPadRaise = 18;  // the pad's centre above the anchor
constexpr int kPadCorner = 12;

struct Point {
  int x;
  int y;
};

// anchor is the plot's xMap/yMap position. path holds the points a route runs through, in key
// order, ending at the point in front of the anchor.
struct Plot {
  Point anchor;
  std::vector<Point> path;
};

// --- A small reader of the info text form: [section] lines and key=value lines, names ignoring case ---

using InfoSections = std::map<std::string, std::map<std::string, std::string>>;

// Makes section and key lookups case-blind. The callers' literal names are lowered as well.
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

// Lines before any [section] go into the section with an empty name. Lines starting with # or ;
// are skipped, and so are lines with no '='. A '[' line with no ']' takes the rest of the line as
// its name. emplace keeps the first value of a repeated key. Keys are lowered and values keep
// their case.
InfoSections ParseInfoText(const std::string& sText) {
  InfoSections sections;
  std::istringstream in(sText);
  std::string sLine;
  std::string sSection;
  while (std::getline(in, sLine)) {
    sLine = Trim(sLine);
    if (sLine.empty() || sLine[0] == '#' || sLine[0] == ';')
      continue;
    if (sLine[0] == '[') {
      const size_t nEnd = sLine.find(']');
      sSection = Lower(Trim(sLine.substr(1, nEnd == std::string::npos ? std::string::npos : nEnd - 1)));
      continue;
    }
    const size_t nEquals = sLine.find('=');
    if (nEquals != std::string::npos)
      sections[sSection].emplace(Lower(Trim(sLine.substr(0, nEquals))), Trim(sLine.substr(nEquals + 1)));
  }
  return sections;
}

// The default is used only when the section or the key is absent. A value that is present but not
// numeric reads as 0 through atoi.
int IntOf(const InfoSections& sections, const std::string& sSection, const std::string& sKey, int nDefault) {
  const auto itSection = sections.find(Lower(sSection));
  if (itSection == sections.end())
    return nDefault;
  const auto it = itSection->second.find(Lower(sKey));
  return it != itSection->second.end() ? std::atoi(it->second.c_str()) : nDefault;
}

std::string StringOf(const InfoSections& sections, const std::string& sSection, const std::string& sKey) {
  const auto itSection = sections.find(Lower(sSection));
  if (itSection == sections.end())
    return "";
  const auto it = itSection->second.find(Lower(sKey));
  return it != itSection->second.end() ? it->second : "";
}

// The plots as the game's loader reads them.
std::vector<Plot> ReadPlots(const InfoSections& sections) {
  std::vector<Plot> plots;
  // At most 24 plots are read. A missing NumPlots gives 0 plots.
  const int nPlots = std::min(IntOf(sections, "Plots", "NumPlots", 0), 24);
  for (int i = 1; i <= nPlots; ++i) {
    const std::string sSection = "Plot " + std::to_string(i);
    // Plots are looked up by number from 1. A plot with a missing or non-positive anchor
    // coordinate is skipped, and the count goes on, so numbering gaps are allowed.
    Plot plot{{IntOf(sections, sSection, "xMap", 0), IntOf(sections, sSection, "yMap", 0)}, {}};
    if (plot.anchor.x <= 0 || plot.anchor.y <= 0)
      continue;
    // All 100 keys are checked, not just those up to the first gap. A point with either coordinate
    // 0 or missing is dropped, so xPath3=0 or a missing yPath3 removes point 3, and points 2 and 4
    // join directly.
    for (int k = 1; k <= kMaxPathPoints; ++k) {
      const int x = IntOf(sections, sSection, "xPath" + std::to_string(k), 0);
      const int y = IntOf(sections, sSection, "yPath" + std::to_string(k), 0);
      if (x != 0 && y != 0)
        plot.path.push_back({x, y});
    }
    // For example, an anchor at (300, 200) gets the final path point (300, 260), so every road
    // reaches its driveway.
    if (plot.path.size() < kMaxPathPoints)
      plot.path.push_back({plot.anchor.x, plot.anchor.y + kPathFrontOffsetY});
    plots.push_back(plot);
  }
  return plots;
}

// --- Drawing ---

struct Canvas {
  // Pixels are row-major, with (x, y) at index y * width + x.
  Canvas(int nWidth, int nHeight, uint32_t colour)
      : picture{nWidth, nHeight, std::vector<uint32_t>(nWidth * nHeight, colour)} {}

  // Lays a colour over a pixel with a coverage of 0..1 (the "over" rule, so sprites keep clean edges).
  void Blend(int x, int y, uint32_t colour, double dCover) {
    // Pixels off the canvas and non-positive coverage are ignored, so shapes may be drawn partly
    // outside the picture.
    if (x < 0 || y < 0 || x >= picture.nWidth || y >= picture.nHeight || dCover <= 0.0)
      return;
    uint32_t& dest = picture.pixels[static_cast<size_t>(y) * picture.nWidth + x];
    const double a = std::min(dCover, 1.0) * static_cast<double>(colour >> 24) / 255.0;
    const double da = static_cast<double>(dest >> 24) / 255.0;
    // oa is the combined alpha of the "over" rule. Channels are stored unpremultiplied, which is
    // why each mixed channel is divided by oa below. For example, black with alpha 0x50 at full
    // cover over an opaque pixel gives a = 80/255 ≈ 0.31 and oa = 1, so each channel becomes about
    // 0.69 of its old value.
    const double oa = a + da * (1.0 - a);
    if (oa <= 0.0)
      return;
    uint32_t result = static_cast<uint32_t>(std::lround(oa * 255.0)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
      const double sc = (colour >> shift) & 0xFF;
      const double dc = (dest >> shift) & 0xFF;
      result |= static_cast<uint32_t>(std::lround((sc * a + dc * da * (1.0 - a)) / oa)) << shift;
    }
    dest = result;
  }

  plat::FixturePicture picture;
};

// Moves each colour channel by nDelta, clamped to 0..255, and keeps the alpha. For example,
// 0xFF5E9E3C shaded by -30 gives 0xFF40801E.
uint32_t Shade(uint32_t colour, int nDelta) {
  uint32_t result = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int n = std::clamp(static_cast<int>((colour >> shift) & 0xFF) + nDelta, 0, 255);
    result |= static_cast<uint32_t>(n) << shift;
  }
  return result;
}

// A fixed pseudo-random value of a lattice point, for the grass's texture.
int LatticeNoise(int x, int y) {
  // The unsigned arithmetic wraps on purpose, and the result is always in -128..127.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<int>((h ^ (h >> 16)) & 0xFF) - 128;
}

// Soft patches (bilinear over a 48-pixel lattice) plus fine grain.
void FillGrass(Canvas& canvas, const Palette& palette) {
  // Each pixel blends the noise of its cell's four lattice corners by its position inside the
  // cell, so patch runs from about -1 to 1. With the normal palette's variation of 12, the patches
  // shift a channel by up to about ±12 and the grain, noise * 12 / 384, by up to 4.
  constexpr int kCell = 48;
  for (int y = 0; y < canvas.picture.nHeight; ++y) {
    for (int x = 0; x < canvas.picture.nWidth; ++x) {
      const int cx = x / kCell;
      const int cy = y / kCell;
      const double fx = static_cast<double>(x % kCell) / kCell;
      const double fy = static_cast<double>(y % kCell) / kCell;
      const double top = LatticeNoise(cx, cy) * (1 - fx) + LatticeNoise(cx + 1, cy) * fx;
      const double bottom = LatticeNoise(cx, cy + 1) * (1 - fx) + LatticeNoise(cx + 1, cy + 1) * fx;
      const double patch = (top * (1 - fy) + bottom * fy) / 128.0;
      const int grain = LatticeNoise(x * 7 + 3, y * 13 + 5) * palette.grassVariation / 384;
      canvas.picture.pixels[static_cast<size_t>(y) * canvas.picture.nWidth + x] =
          Shade(palette.grass, static_cast<int>(patch * palette.grassVariation) + grain);
    }
  }
}

double DistanceToSegment(double px, double py, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double nLength2 = dx * dx + dy * dy;
  // t is the projection of the point onto the segment, clamped to its ends, which gives the round
  // caps. A segment of zero length measures the distance to a.
  double t = nLength2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / nLength2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// A thick segment with round ends, edges smoothed over one pixel.
void StrokeSegment(Canvas& canvas, Point a, Point b, double dRadius, uint32_t colour) {
  // The bounding box is padded by the radius plus one pixel and clipped to the canvas. Coverage is
  // radius + 0.5 - distance, so with radius 13 a pixel 12.5 away is fully covered, one 13 away
  // half covered and one 13.5 away not at all.
  const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - dRadius - 1));
  const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + dRadius + 1));
  const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - dRadius - 1));
  const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + dRadius + 1));
  for (int y = std::max(y0, 0); y <= std::min(y1, canvas.picture.nHeight - 1); ++y)
    for (int x = std::max(x0, 0); x <= std::min(x1, canvas.picture.nWidth - 1); ++x)
      canvas.Blend(x, y, colour, dRadius + 0.5 - DistanceToSegment(x, y, a, b));
}

// A dashed line along the middle of a road. The dashes follow the screen's coordinates, so that the
// overlapping segments of several paths agree, and stay clear of the corners.
void DashSegment(Canvas& canvas, Point a, Point b, const std::vector<Point>& corners, uint32_t colour) {
  // Steps one pixel along the longer axis. The dash test uses that axis's absolute screen
  // coordinate, so positions 0..11 of every 22 are drawn and 12..21 are left out. Points within 23
  // pixels of any corner are skipped.
  constexpr int kPeriod = 22;
  constexpr int kDash = 12;
  constexpr double kCornerClearance = kCurbRadius + 6;
  const int nSteps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
  for (int i = 0; i <= nSteps; ++i) {
    const double px = a.x + (nSteps > 0 ? static_cast<double>(b.x - a.x) * i / nSteps : 0.0);
    const double py = a.y + (nSteps > 0 ? static_cast<double>(b.y - a.y) * i / nSteps : 0.0);
    const int nAlong = static_cast<int>(std::lround(std::abs(b.x - a.x) >= std::abs(b.y - a.y) ? px : py));
    if (nAlong % kPeriod >= kDash)
      continue;
    const bool bNearCorner = std::any_of(corners.begin(), corners.end(), [&](const Point& c) {
      return std::hypot(px - c.x, py - c.y) < kCornerClearance;
    });
    if (bNearCorner)
      continue;
    // Two pixels wide, across the road.
    const int x = static_cast<int>(std::lround(px));
    const int y = static_cast<int>(std::lround(py));
    canvas.Blend(x, y, colour, 1.0);
    // The second pixel goes below a horizontal segment and to the right of any other.
    canvas.Blend(a.y == b.y ? x : x + 1, a.y == b.y ? y + 1 : y, colour, 1.0);
  }
}

// Coverage comes from the distance to an inner rectangle that is shrunk by the corner radius. For
// example, with width 140 and corner 12, hx is 58, so a pixel 70 from the centre on the axis is
// half covered.
void FillRoundRect(Canvas& canvas, int cx, int cy, int nWidth, int nHeight, int nCorner, uint32_t colour) {
  const double hx = nWidth / 2.0 - nCorner;
  const double hy = nHeight / 2.0 - nCorner;
  for (int y = cy - nHeight / 2 - 1; y <= cy + nHeight / 2 + 1; ++y) {
    for (int x = cx - nWidth / 2 - 1; x <= cx + nWidth / 2 + 1; ++x) {
      const double qx = std::max(std::abs(x - cx) - hx, 0.0);
      const double qy = std::max(std::abs(y - cy) - hy, 0.0);
      canvas.Blend(x, y, colour, nCorner + 0.5 - std::hypot(qx, qy));
    }
  }
}

void FillEllipse(Canvas& canvas, double cx, double cy, double rx, double ry, uint32_t colour) {
  for (int y = static_cast<int>(cy - ry - 1); y <= static_cast<int>(cy + ry + 1); ++y) {
    for (int x = static_cast<int>(cx - rx - 1); x <= static_cast<int>(cx + rx + 1); ++x) {
      // d is the distance normalised to the ellipse (1 on its edge). It is turned into pixels with
      // the smaller radius, so thin ellipses get a soft edge across their short side. Both radii
      // must be non-zero.
      const double d = std::hypot((x - cx) / rx, (y - cy) / ry);
      canvas.Blend(x, y, colour, (1.0 - d) * std::min(rx, ry) + 0.5);
    }
  }
}

std::vector<uint8_t> DrawBackground(const std::vector<Plot>& plots, const Palette& palette) {
  // The picture is encoded without alpha, so it is opaque.
  Canvas canvas(kMapWidth, kMapHeight, palette.grass);
  FillGrass(canvas, palette);
  // The roads: curbs under every segment first, so that junctions merge into one surface.
  for (const Plot& plot : plots)
    for (size_t i = 0; i + 1 < plot.path.size(); ++i)
      StrokeSegment(canvas, plot.path[i], plot.path[i + 1], kCurbRadius, palette.curb);
  // All asphalt goes down after all curbs, so where paths cross or overlap, one path's asphalt
  // covers the other's curb.
  for (const Plot& plot : plots)
    for (size_t i = 0; i + 1 < plot.path.size(); ++i)
      StrokeSegment(canvas, plot.path[i], plot.path[i + 1], kRoadRadius, palette.asphalt);
  std::vector<Point> corners;
  for (const Plot& plot : plots)
    for (size_t i = 1; i + 1 < plot.path.size(); ++i) {
      const Point& p = plot.path[i - 1];
      const Point& q = plot.path[i];
      const Point& r = plot.path[i + 1];
      // A non-zero cross product of the two steps means the direction changes at q, so straight
      // runs through q add no corner.
      if ((q.x - p.x) * (r.y - q.y) != (q.y - p.y) * (r.x - q.x))
        corners.push_back(q);
    }
  // The dashes come after all the asphalt so that no later road covers them.
  for (const Plot& plot : plots)
    for (size_t i = 0; i + 1 < plot.path.size(); ++i)
      DashSegment(canvas, plot.path[i], plot.path[i + 1], corners, palette.stripe);
  // A driveway from each pad down to the point in front of it, then the pad the structure stands on.
  for (const Plot& plot : plots) {
    // Driveways and pads are drawn last, so they lie on top of any road that passes the anchor.
    const Point front{plot.anchor.x, plot.anchor.y + kPathFrontOffsetY};
    StrokeSegment(canvas, {plot.anchor.x, plot.anchor.y}, front, kDrivewayRadius, palette.asphalt);
    // The pad is centred 18 pixels above the anchor. Its shadow sits 3 pixels lower, and the inner
    // fill is 6 pixels smaller, which leaves a 3-pixel edge ring.
    const int cy = plot.anchor.y - kPadRaise;
    FillRoundRect(canvas, plot.anchor.x, cy + 3, kPadWidth, kPadHeight, kPadCorner, 0x50000000u);  // shadow
    FillRoundRect(canvas, plot.anchor.x, cy, kPadWidth, kPadHeight, kPadCorner, palette.padEdge);
    FillRoundRect(canvas, plot.anchor.x, cy, kPadWidth - 6, kPadHeight - 6, kPadCorner - 3, palette.pad);
  }
  return plat::EncodePngFixture(canvas.picture, plat::PngFixtureKind::Rgb);
}

// --- The decoration sprites ---

std::vector<uint8_t> DrawTree(uint32_t leaves) {
  // The sprites start fully transparent and are encoded with alpha, so only the drawn shapes show.
  Canvas canvas(64, 80, 0x00000000u);
  FillEllipse(canvas, 32, 74, 22, 5, 0x60000000u);  // shadow
  FillRoundRect(canvas, 32, 62, 10, 24, 3, 0xFF6B4A2Bu);
  FillEllipse(canvas, 32, 34, 26, 28, Shade(leaves, -30));
  FillEllipse(canvas, 29, 30, 22, 23, leaves);
  FillEllipse(canvas, 24, 22, 9, 8, Shade(leaves, 35));
  return plat::EncodePngFixture(canvas.picture, plat::PngFixtureKind::Rgba);
}

std::vector<uint8_t> DrawPond() {
  Canvas canvas(100, 60, 0x00000000u);
  FillEllipse(canvas, 50, 30, 46, 26, 0xFFB8A67Eu);
  FillEllipse(canvas, 50, 30, 41, 22, 0xFF3F86C6u);
  FillEllipse(canvas, 40, 24, 16, 6, 0xFF7FB6E4u);
  return plat::EncodePngFixture(canvas.picture, plat::PngFixtureKind::Rgba);
}

std::vector<uint8_t> DrawFlowers() {
  Canvas canvas(72, 40, 0x00000000u);
  FillEllipse(canvas, 36, 20, 34, 18, 0xFF6B4A2Bu);
  const uint32_t colours[] = {0xFFE8443Au, 0xFFF5D130u, 0xFFF2F2F2u, 0xFFD055C8u};
  for (int i = 0; i < 14; ++i) {
    // The angle steps 2.4 radians and the radius cycles through 6 + (i * 37 % 19), spread 1.5
    // times wider than tall. For example, i = 1 gives r = 24, which places the flower near (9.5,
    // 31.3). The colours repeat every four flowers.
    const double a = i * 2.4;
    const double r = 6 + (i * 37 % 19);
    FillEllipse(canvas, 36 + std::cos(a) * r * 1.5, 20 + std::sin(a) * r * 0.7, 4, 4, colours[i % 4]);
  }
  return plat::EncodePngFixture(canvas.picture, plat::PngFixtureKind::Rgba);
}

// --- The map covers: scenery cut-outs laid over the map's edges where no plot stands ---

// Anti-aliased triangle: coverage from the distance to the nearest edge.
void FillTriangle(Canvas& canvas, Point a, Point b, Point c, uint32_t colour) {
  // The sign of the area makes the edge distances positive inside whatever the winding order. A
  // triangle with three points on a line has zero area and draws nothing.
  const int x0 = std::min({a.x, b.x, c.x}) - 1;
  const int x1 = std::max({a.x, b.x, c.x}) + 1;
  const int y0 = std::min({a.y, b.y, c.y}) - 1;
  const int y1 = std::max({a.y, b.y, c.y}) + 1;
  const double area = (b.x - a.x) * double(c.y - a.y) - (c.x - a.x) * double(b.y - a.y);
  if (area == 0)
    return;
  auto edge = [&](Point p, Point q, double x, double y) {
    const double len = std::hypot(q.x - p.x, q.y - p.y);
    return ((q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x)) / len * (area > 0 ? 1 : -1);
  };
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // The nearest edge decides the coverage, so pixels more than half a pixel inside are fully
      // covered.
      const double d = std::min({edge(a, b, x, y), edge(b, c, x, y), edge(c, a, x, y)});
      canvas.Blend(x, y, colour, d + 0.5);
    }
}

// A white picket fence running between two hedges.
std::vector<uint8_t> DrawFenceCutout() {
  Canvas canvas(260, 70, 0x00000000u);
  FillEllipse(canvas, 130, 60, 124, 7, 0x50000000u);  // shadow
  // One hedge at each end, each built from a dark base, a lighter body and a highlight.
  for (int cx : {28, 232}) {
    FillEllipse(canvas, cx, 40, 27, 24, 0xFF2F6B25u);
    FillEllipse(canvas, cx - 3, 36, 22, 19, 0xFF3E8A34u);
    FillEllipse(canvas, cx - 9, 29, 8, 6, 0xFF5FAE4Eu);
  }
  FillRoundRect(canvas, 130, 32, 172, 5, 2, 0xFFD8D2C4u);  // rails
  FillRoundRect(canvas, 130, 48, 172, 5, 2, 0xFFD8D2C4u);
  // Thirteen pickets from x = 52 to 208, each with a pointed triangle top.
  for (int x = 52; x <= 208; x += 13) {
    FillRoundRect(canvas, x, 42, 8, 32, 2, 0xFFF4F1EAu);
    FillTriangle(canvas, {x - 4, 27}, {x + 4, 27}, {x, 20}, 0xFFF4F1EAu);
  }
  return plat::EncodePngFixture(canvas.picture, plat::PngFixtureKind::Rgba);
}

// A small red barn with a white-trimmed door and two hay bales.
std::vector<uint8_t> DrawBarnCutout() {
  Canvas canvas(170, 130, 0x00000000u);
  FillEllipse(canvas, 85, 118, 80, 9, 0x50000000u);
  FillTriangle(canvas, {12, 58}, {158, 58}, {85, 8}, 0xFF5A3A2Eu);  // roof
  FillTriangle(canvas, {22, 58}, {148, 58}, {85, 16}, 0xFF7A4B3Bu);
  FillRoundRect(canvas, 85, 87, 116, 62, 2, 0xFFB3372Du);  // walls
  FillRoundRect(canvas, 85, 95, 40, 46, 2, 0xFFF2EEE4u);   // door frame
  FillRoundRect(canvas, 85, 96, 32, 40, 1, 0xFF8E2A23u);
  canvas.Blend(85, 96, 0xFFF2EEE4u, 1.0);
  // The slope 19/14 with integer division that truncates toward zero runs the diagonals from
  // corner to corner of the 32 by 40 door, reaching 19 pixels above and below its centre.
  for (int i = -14; i <= 14; ++i) {  // the door's cross
    canvas.Blend(85 + i, 96 + i * 19 / 14, 0xFFF2EEE4u, 1.0);
    canvas.Blend(85 + i, 96 - i * 19 / 14, 0xFFF2EEE4u, 1.0);
  }
  FillRoundRect(canvas, 85, 48, 22, 16, 2, 0xFFF2EEE4u);  // loft window
  FillRoundRect(canvas, 85, 48, 16, 10, 1, 0xFF3A2A22u);
  for (int cx : {20, 152}) {
    FillRoundRect(canvas, cx, 106, 30, 22, 5, 0xFFC9A543u);
    FillRoundRect(canvas, cx, 104, 24, 4, 2, 0xFFE4C866u);
  }
  return plat::EncodePngFixture(canvas.picture, plat::PngFixtureKind::Rgba);
}

// A vegetable patch: dark soil in rows with leafy crops and a scarecrow post.
std::vector<uint8_t> DrawGardenCutout() {
  Canvas canvas(210, 90, 0x00000000u);
  FillRoundRect(canvas, 105, 48, 200, 76, 14, 0xFF6B4A2Bu);
  const uint32_t crops[] = {0xFF4E9A3Au, 0xFF7BC043u, 0xFFE07B2Eu, 0xFF4E9A3Au};
  // Four rows at y = 22, 39, 56 and 73, each with a darker furrow 3 pixels below the crops and 11
  // plants from x = 22 to 182.
  for (int row = 0; row < 4; ++row) {
    const int y = 22 + row * 17;
    FillRoundRect(canvas, 105, y + 3, 184, 7, 3, 0xFF553A22u);
    for (int x = 22; x <= 188; x += 16) {
      FillEllipse(canvas, x, y, 6, 5, crops[row]);
      FillEllipse(canvas, x - 2, y - 2, 2.5, 2, Shade(crops[row], 40));
    }
  }
  return plat::EncodePngFixture(canvas.picture, plat::PngFixtureKind::Rgba);
}

// --- The workers' truck: a small hardhat-yellow truck driving right; the fast one trails speed lines ---

struct TruckColours {
  uint32_t body;
  uint32_t cab;
  uint32_t window;
  uint32_t wheel;
  uint32_t hub;
  uint32_t stripe;
  uint32_t speedLines;
};

constexpr TruckColours kTruckColours = {0xFFF2B81Cu, 0xFFE07B1Au, 0xFFBFE3F5u, 0xFF26282Bu,
                                        0xFFB5B9BEu, 0xFF2F3A45u, 0xE0FFFFFFu};
constexpr int kTruckWidth = 60;
constexpr int kTruckHeight = 32;

// Each outline is made by filling a darker, slightly larger shape first and then the body colour
// inside it.
std::vector<uint8_t> DrawDriveTruck(bool bSpeedLines) {
  const TruckColours& c = kTruckColours;
  Canvas canvas(kTruckWidth, kTruckHeight, 0x00000000u);
  FillEllipse(canvas, 38, 28, 21, 3, 0x50000000u);               // shadow
  FillRoundRect(canvas, 30, 15, 28, 18, 2, Shade(c.body, -40));  // cargo box, outline
  FillRoundRect(canvas, 30, 15, 26, 16, 2, c.body);              // cargo box
  FillRoundRect(canvas, 30, 13, 22, 3, 1, c.stripe);             // hazard stripe
  FillRoundRect(canvas, 50, 18, 14, 14, 3, Shade(c.cab, -40));   // cab, outline
  FillRoundRect(canvas, 50, 18, 12, 12, 3, c.cab);               // cab
  FillRoundRect(canvas, 52, 15, 6, 5, 1, c.window);              // windscreen
  FillEllipse(canvas, 30, 6, 6, 3.5, Shade(c.body, 25));         // the hardhat on the box
  FillRoundRect(canvas, 30, 8, 14, 2, 1, Shade(c.body, -20));    // its brim
  for (double x : {24.0, 49.0}) {
    FillEllipse(canvas, x, 25, 4.5, 4.5, c.wheel);
    FillEllipse(canvas, x, 25, 1.8, 1.8, c.hub);
  }
  // The speed lines trail at the left, behind the truck. The middle one is longer (12 against 9)
  // and starts 2 pixels further left.
  if (bSpeedLines)
    for (int y : {10, 16, 22})
      FillRoundRect(canvas, 8 + (y == 16 ? 0 : 2), y, y == 16 ? 12 : 9, 2, 1, c.speedLines);
  return plat::EncodePngFixture(canvas.picture, plat::PngFixtureKind::Rgba);
}

// Reads the whole file as bytes, with no line-ending conversion.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The number after a prefix in a file or folder name ("town002" -> 2), or -1.
int NumberAfter(const std::string& sName, const std::string& sPrefix) {
  // The prefix must be given in lower case, since only the name is lowered. The digits run up to
  // the first '.', so "plots01.txt" gives 1, while "plots", "plots.txt" and "plotsA" give -1.
  const std::string sLower = Lower(sName);
  if (sLower.rfind(sPrefix, 0) != 0 || sLower.size() == sPrefix.size())
    return -1;
  const std::string sDigits = sLower.substr(sPrefix.size(), sLower.find('.') - sPrefix.size());
  if (sDigits.empty() || !std::all_of(sDigits.begin(), sDigits.end(), [](unsigned char c) { return std::isdigit(c); }))
    return -1;
  return std::atoi(sDigits.c_str());
}

}  // namespace

std::vector<GeneratedFile> MakeMapImages(const std::string& sDataFolder) {
  std::vector<GeneratedFile> files;
  namespace fs = std::filesystem;
  std::error_code error;
  std::vector<fs::path> plotFiles;
  // Walks <folder>/towns to any depth. An error, such as a missing towns folder, ends the walk
  // quietly with the files found so far. Only files named plots<digits> inside a folder named
  // plots, in any case, are kept.
  for (fs::recursive_directory_iterator it(fs::path(sDataFolder) / "towns", error), end; !error && it != end;
       it.increment(error))
    if (it->is_regular_file() && NumberAfter(it->path().filename().string(), "plots") >= 0 &&
        Lower(it->path().parent_path().filename().string()) == "plots")
      plotFiles.push_back(it->path());
  // Sorting fixes the order of the output whatever order the folder walk gives.
  std::sort(plotFiles.begin(), plotFiles.end());
  for (const fs::path& path : plotFiles) {
    // The town number comes from the plots folder's parent. For example,
    // towns/Town002/Plots/plots03.txt gives TOWNS/TOWN002/BACKGROUNDS/BACKGROUND03.PNG. Files
    // whose town folder has no number are skipped.
    const int nTown = NumberAfter(path.parent_path().parent_path().filename().string(), "town");
    const int nMap = NumberAfter(path.filename().string(), "plots");
    if (nTown < 0 || nMap < 0)
      continue;
    const InfoSections sections = ParseInfoText(ReadText(path));
    const bool bSnow = Lower(StringOf(sections, "Background", "Theme")) == "snow";
    char szPath[96];
    std::snprintf(szPath, sizeof(szPath), "TOWNS/TOWN%03i/BACKGROUNDS/BACKGROUND%02i.PNG", nTown, nMap);
    files.push_back({szPath, DrawBackground(ReadPlots(sections), bSnow ? kSnowPalette : kNormalPalette)});
  }

  // The dummy map's two frames, which each level's background is copied into.
  const Canvas blank(kMapWidth, kMapHeight, kNormalPalette.grass);
  // Plain grass colour with no texture or roads. The same encoded bytes serve both frames.
  const std::vector<uint8_t> dummy = plat::EncodePngFixture(blank.picture, plat::PngFixtureKind::Rgb);
  files.push_back({"GAME/IMAGES/DUMMY/MAPS/MAPS0000.PNG", dummy});
  files.push_back({"GAME/IMAGES/DUMMY/MAPS/MAPS0001.PNG", dummy});
  files.push_back({"GAME/IMAGES/MAP/TREE/TREE0000.PNG", DrawTree(0xFF3E8A34u)});
  files.push_back({"GAME/IMAGES/MAP/POND/POND0000.PNG", DrawPond()});
  files.push_back({"GAME/IMAGES/MAP/FLOWERS/FLOWERS0000.PNG", DrawFlowers()});
  // Town 1's first map: the cut-outs that its "cutouts" file places (frames 1 to 3).
  files.push_back({"TOWNS/TOWN001/BACKGROUNDS/CUTOUTS01/CUTOUTS0001.PNG", DrawFenceCutout()});
  files.push_back({"TOWNS/TOWN001/BACKGROUNDS/CUTOUTS01/CUTOUTS0002.PNG", DrawBarnCutout()});
  files.push_back({"TOWNS/TOWN001/BACKGROUNDS/CUTOUTS01/CUTOUTS0003.PNG", DrawGardenCutout()});
  // The workers' truck: frame 1 at a normal pace, frame 2 for a fast job.
  files.push_back({"GAME/IMAGES/HOUSES/ICONS/DRIVE/DRIVE0001.PNG", DrawDriveTruck(false)});
  files.push_back({"GAME/IMAGES/HOUSES/ICONS/DRIVE/DRIVE0002.PNG", DrawDriveTruck(true)});
  return files;
}

}  // namespace kivcontent
