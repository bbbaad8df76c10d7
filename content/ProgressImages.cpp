// The progress map's pictures and sounds: the sea tile, the wooden border, the towns' islands with their roads
// drawn through the level buttons read from the map's info file, the level buttons, digits and icons, the gate,
// the tokens, the decorations, the map's top bar, the selection rings' cycle and the map's five cue sounds
// (common archive).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/ChimeSynth.h"
#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kTownW = 1000;  // every town picture's size (the info file's button points rely on it)
constexpr int kTownH = 760;
constexpr int kTile = 256;
constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;

const Rgb kWhite{255, 255, 255};
const Rgb kInk{24, 32, 46};

using Point = std::pair<double, double>;

// ---- the map's info file, as far as the pictures need it

struct TownInfo {
  int nId = 0;
  std::string sName;
  int nMapX = 0, nMapY = 0, nGateX = 0, nGateY = 0;
  std::vector<Point> buttons;  // picture points
};

struct MapInfo {
  int nWidth = 2048, nHeight = 1536;
  std::vector<TownInfo> towns;
};

MapInfo ReadMapInfo(const std::string& sDataFolder) {
  MapInfo info;
  std::ifstream in(sDataFolder + "/progress/progress.kif");
  std::string sLine, sSection;
  std::map<std::string, std::string> values;
  auto flush = [&]() {
    auto num = [&](const char* psz) { return values.count(psz) != 0 ? std::atoi(values[psz].c_str()) : 0; };
    if (sSection == "Dimensions") {
      info.nWidth = num("Width");
      info.nHeight = num("Height");
    } else if (sSection == "Town") {
      TownInfo t;
      t.nId = num("ID");
      t.sName = values["Name"];
      t.nMapX = num("MapX"), t.nMapY = num("MapY"), t.nGateX = num("GateX"), t.nGateY = num("GateY");
      for (int n = 1; values.count("Button" + std::to_string(n)) != 0; ++n) {
        double x = 0, y = 0;
        std::istringstream(values["Button" + std::to_string(n)]) >> x >> y;
        t.buttons.emplace_back(x, y);
      }
      info.towns.push_back(t);
    }
    values.clear();
  };
  while (std::getline(in, sLine)) {
    if (!sLine.empty() && sLine.back() == '\r')
      sLine.pop_back();
    if (sLine.empty() || sLine[0] == '#')
      continue;
    if (sLine[0] == '[') {
      flush();
      sSection = sLine.substr(1, sLine.find(']') - 1);
      continue;
    }
    const size_t nEq = sLine.find('=');
    if (nEq != std::string::npos)
      values[sLine.substr(0, nEq)] = sLine.substr(nEq + 1);
  }
  flush();
  return info;
}

// A map point in a town's picture.
Point ToPicture(const TownInfo& t, double mx, double my) {
  return {mx - (t.nMapX - kTownW / 2), (t.nMapY + kTownH / 2) - my};
}

// ---- drawing helpers

double SegmentDistance(double x, double y, const Point& a, const Point& b) {
  const double dx = b.first - a.first, dy = b.second - a.second;
  const double l2 = dx * dx + dy * dy;
  const double t = l2 > 0 ? std::clamp(((x - a.first) * dx + (y - a.second) * dy) / l2, 0.0, 1.0) : 0.0;
  return std::hypot(x - a.first - t * dx, y - a.second - t * dy);
}

double PolylineDistance(double x, double y, const std::vector<Point>& points) {
  double d = 1e9;
  for (size_t i = 0; i + 1 < points.size(); ++i)
    d = std::min(d, SegmentDistance(x, y, points[i], points[i + 1]));
  return d;
}

// A smooth wobble for shores and textures, the same at every build.
double Wobble(double x, double y, double fSeed) {
  return std::sin(x * 0.021 + fSeed) * 0.5 + std::sin(y * 0.017 + fSeed * 2.1) * 0.35 +
         std::sin((x + y) * 0.043 + fSeed * 0.7) * 0.15;
}

auto Rounded(double x0, double y0, double x1, double y1, double r) {
  return [=](double x, double y) {
    const double qx = std::fabs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - r);
    const double qy = std::fabs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - r);
    return std::hypot(std::fmax(qx, 0.0), std::fmax(qy, 0.0)) + std::fmin(std::fmax(qx, qy), 0.0) - r;
  };
}

void Polygon(CCanvas& c, const std::vector<Point>& points, const Rgb& colour, double a = 1.0) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const auto& [px, py] : points)
    x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
  auto inside = [&](double x, double y) {
    bool bIn = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const auto& [xi, yi] = points[i];
      const auto& [xj, yj] = points[j];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
        bIn = !bIn;
    }
    return bIn;
  };
  for (int y = std::max(0, int(y0) - 1); y < std::min(c.Height(), int(y1) + 2); ++y)
    for (int x = std::max(0, int(x0) - 1); x < std::min(c.Width(), int(x1) + 2); ++x) {
      int n = 0;
      for (double sy : {0.25, 0.75})
        for (double sx : {0.25, 0.75})
          n += inside(x + sx, y + sy) ? 1 : 0;
      c.Blend(x, y, colour, a * n / 4.0);
    }
}

std::vector<Point> StarPoints(double cx, double cy, double fOuter, double fInner) {
  std::vector<Point> points;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? fOuter : fInner;
    const double a = -kPi / 2 + i * kPi / 5;
    points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return points;
}

void Star(CCanvas& c, double cx, double cy, double r, const Rgb& face) {
  Polygon(c, StarPoints(cx, cy + 1, r + 1.5, r * 0.45 + 1), kInk, 0.8);
  Polygon(c, StarPoints(cx, cy, r, r * 0.45), face);
  Polygon(c, StarPoints(cx - r * 0.12, cy - r * 0.15, r * 0.45, r * 0.2), kWhite, 0.45);
}

// Text with a dark outline.
void Text(CCanvas& c, const std::string& s, double cx, double cy, double fSize, const Rgb& face, const Rgb& edge = kInk,
          double fEdge = 1.5) {
  for (int i = 0; i < 8; ++i)
    BoldFace().Draw(c, s, cx + fEdge * std::cos(i * kPi / 4), cy + fEdge * std::sin(i * kPi / 4), fSize, edge);
  BoldFace().Draw(c, s, cx, cy, fSize, face);
}

// Alpha-blends the source onto the destination with its top-left corner at (x0, y0).
void Composite(CCanvas& dst, const CCanvas& src, int x0, int y0) {
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x)
      dst.Blend(x0 + x, y0 + y, src.ColourAt(x, y), src.AlphaAt(x, y));
}

std::string FramePath(const std::string& sDir, int nFrame) {
  const std::string sStem = sDir.substr(sDir.find_last_of('/') + 1);
  char szName[48];
  std::snprintf(szName, sizeof(szName), "/%s%03d.PNG", sStem.c_str(), nFrame);
  return sDir + szName;
}

void Add(std::vector<GeneratedFile>& files, const std::string& sDir, int nFrame, const CCanvas& c) {
  files.push_back({FramePath(sDir, nFrame), c.Png(true)});
}

// ---- the sea and the border

CCanvas SeaTile() {
  CCanvas c(kTile, kTile);
  // Periodic waves only, so the tile repeats without seams.
  const double k = 2 * kPi / kTile;
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      const double w = std::sin(x * k * 2 + std::sin(y * k * 3) * 1.2) * 0.5 + std::sin((x + 2 * y) * k * 2) * 0.3;
      c.Set(x, y, Mix({58, 132, 178}, {84, 158, 198}, 0.5 + w * 0.35), 1.0);
    }
  // Small wave marks.
  for (int i = 0; i < 6; ++i) {
    const double cx = 20 + (i * 97) % 216, cy = 24 + (i * 61) % 208;
    for (int s = 0; s < 12; ++s) {
      const double t0 = s / 12.0, t1 = (s + 1) / 12.0;
      c.Line(cx + t0 * 26, cy - std::sin(t0 * kPi) * 5, cx + t1 * 26, cy - std::sin(t1 * kPi) * 5, 2.2, {200, 232, 245},
             0.7);
    }
  }
  return c;
}

// Frames 1-9 of the nine-piece wooden frame: corners 64 x 64, edges 32 thick and 128 long.
CCanvas BorderPiece(int nFrame) {
  const bool bCorner = nFrame == 1 || nFrame == 3 || nFrame == 7 || nFrame == 9;
  const bool bHorizontal = nFrame == 2 || nFrame == 8;
  const int w = bCorner ? 64 : bHorizontal ? 128 : 32;
  const int h = bCorner ? 64 : bHorizontal ? 32 : 128;
  CCanvas c(w, h);
  const Rgb wood{126, 84, 48}, light{176, 128, 80}, dark{74, 46, 24};
  // Which sides carry the band: frames 1 and 3 sit at the map's bottom, 7 and 9 at its top.
  const bool bLeft = nFrame == 1 || nFrame == 7 || nFrame == 4;
  const bool bRight = nFrame == 3 || nFrame == 9 || nFrame == 6;
  const bool bTop = nFrame == 7 || nFrame == 9 || nFrame == 8;
  const bool bBottom = nFrame == 1 || nFrame == 3 || nFrame == 2;
  auto band = [&](int x0, int y0, int x1, int y1, bool bAlongX) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const double across = bAlongX ? (y - y0) / double(y1 - y0) : (x - x0) / double(x1 - x0);
        const double grain = std::sin((bAlongX ? x : y) * 0.35 + across * 9) * 0.08;
        Rgb col = Mix(light, wood, std::fabs(across - 0.35) * 1.6 + grain);
        if (across < 0.08 || across > 0.92)
          col = dark;
        c.Set(x, y, col, 1.0);
      }
  };
  if (bTop)
    band(0, 0, w, 32, true);
  if (bBottom)
    band(0, h - 32, w, h, true);
  if (bLeft)
    band(0, 0, 32, h, false);
  if (bRight)
    band(w - 32, 0, w, h, false);
  if (bCorner) {
    // A brass boss where the bands meet.
    const double cx = bLeft ? 16 : w - 16, cy = bTop ? 16 : h - 16;
    c.FillCircle(cx, cy, 12, dark);
    c.FillCircle(cx, cy, 10, {214, 172, 82});
    c.FillCircle(cx - 3, cy - 3, 4, {250, 226, 150});
  }
  return c;
}

// ---- the towns

struct TownStyle {
  Rgb land, landDark, shore, road, roadEdge;
  bool bSnow;
};

const TownStyle kGreenTown{{112, 178, 84}, {80, 146, 62}, {226, 208, 150}, {222, 196, 140}, {128, 94, 56}, false};
const TownStyle kSnowTown{{236, 242, 248}, {204, 218, 232}, {190, 200, 210}, {176, 164, 150}, {96, 84, 74}, true};

void LeafyTree(CCanvas& c, double x, double y, double r, const Rgb& leaf) {
  c.FillCircle(x + 3, y + r * 0.7, r * 0.9, {0, 0, 0}, 0.2);
  c.FillRect(int(x - 2), int(y), int(x + 3), int(y + r + 4), {98, 66, 38});
  c.FillCircle(x, y, r, Mix(leaf, {20, 60, 20}, 0.35));
  c.FillCircle(x - r * 0.25, y - r * 0.2, r * 0.75, leaf);
  c.FillCircle(x - r * 0.4, y - r * 0.4, r * 0.3, Mix(leaf, kWhite, 0.3), 0.8);
}

void SnowyPine(CCanvas& c, double x, double y, double r) {
  c.FillCircle(x + 4, y + r * 1.1, r * 0.7, {60, 80, 110}, 0.2);
  c.FillRect(int(x - 2), int(y + r * 0.9), int(x + 3), int(y + r * 1.3), {92, 64, 40});
  for (int i = 0; i < 3; ++i) {
    const double top = y - r + i * r * 0.55, half = r * (0.45 + i * 0.25);
    Polygon(c, {{x, top}, {x + half, top + r * 0.8}, {x - half, top + r * 0.8}}, {38, 96, 70});
    Polygon(c, {{x, top}, {x + half * 0.55, top + r * 0.35}, {x - half * 0.55, top + r * 0.35}}, kWhite);
  }
}

void House(CCanvas& c, double x, double y, const Rgb& wall, const Rgb& roof, bool bSnow) {
  c.FillRect(int(x - 12), int(y - 6), int(x + 14), int(y + 14), {0, 0, 0}, 0.18);
  c.FillRect(int(x - 13), int(y - 8), int(x + 13), int(y + 12), wall);
  Polygon(c, {{x - 17, y - 7}, {x, y - 22}, {x + 17, y - 7}}, roof);
  if (bSnow)
    Polygon(c, {{x - 12, y - 11}, {x, y - 22}, {x + 12, y - 11}}, kWhite);
  c.FillRect(int(x - 3), int(y + 2), int(x + 3), int(y + 12), {92, 60, 36});
  c.FillRect(int(x + 5), int(y - 4), int(x + 10), int(y + 1), {255, 236, 160});
}

CCanvas TownPicture(const TownInfo& t, const std::vector<Point>& road, const TownStyle& s, uint32_t uSeed) {
  CCanvas c(kTownW, kTownH);
  const double cx = kTownW / 2.0, cy = kTownH / 2.0, rx = kTownW / 2.0 - 50, ry = kTownH / 2.0 - 50;
  // The island: a wobbly ellipse joined with a wide strip around the road, so the road never leaves the land.
  std::vector<double> sd(size_t(kTownW) * kTownH);
  for (int y = 0; y < kTownH; ++y)
    for (int x = 0; x < kTownW; ++x) {
      const double e = (std::hypot((x - cx) / rx, (y - cy) / ry) - 1 + Wobble(x, y, uSeed) * 0.08) * std::min(rx, ry);
      const double r = PolylineDistance(x, y, road) - 58 - Wobble(y, x, uSeed + 3) * 6;
      // Held a wobbly margin inside the picture's edges, so the land ends on a shore rather than a cut.
      const double fEdge = std::min(std::min(x, kTownW - 1 - x), std::min(y, kTownH - 1 - y));
      sd[size_t(y) * kTownW + x] = std::max(std::min(e, r), 16 + Wobble(x * 1.7, y * 1.7, uSeed + 5) * 6 - fEdge);
    }
  for (int y = 0; y < kTownH; ++y)
    for (int x = 0; x < kTownW; ++x) {
      const double d = sd[size_t(y) * kTownW + x];
      if (d > 6)
        continue;
      // Foam, then the shore, then the land with a soft pattern.
      c.Blend(x, y, kWhite, 0.55 * Coverage(d - 6));
      const double shore = Coverage(d);
      if (shore <= 0)
        continue;
      const double fPattern = 0.5 + Wobble(x * 2.3, y * 2.3, uSeed + 1) * 0.5;
      const Rgb land = Mix(s.land, s.landDark, fPattern * 0.6);
      c.Blend(x, y, d > -12 ? s.shore : land, shore);
    }
  // Trees and houses on the land, clear of the road and its buttons.
  CRandom random(uSeed);
  std::vector<std::pair<Point, int>> props;  // point, 0 tree 1 house
  for (int i = 0; i < 900; ++i) {
    const double x = 20 + random.Next(kTownW - 40), y = 30 + random.Next(kTownH - 50);
    const double d = sd[size_t(y) * kTownW + size_t(x)];
    const double fRoad = PolylineDistance(x, y, road);
    if (d > -18 || fRoad < 44)
      continue;
    bool bFree = true;
    for (const auto& [p, n] : props)
      bFree = bFree && std::hypot(p.first - x, p.second - y) > 30;
    if (!bFree)
      continue;
    props.push_back({{x, y}, fRoad < 95 && random.Next(3) == 0 ? 1 : 0});
  }
  std::sort(props.begin(), props.end(), [](const auto& a, const auto& b) { return a.first.second < b.first.second; });
  const Rgb roofs[] = {{196, 72, 52}, {70, 104, 170}, {170, 120, 60}, {120, 70, 130}};
  for (size_t i = 0; i < props.size(); ++i) {
    const auto& [p, nKind] = props[i];
    if (nKind == 1)
      House(c, p.first, p.second, s.bSnow ? Rgb{214, 196, 170} : Rgb{244, 230, 200}, roofs[i % 4], s.bSnow);
    else if (s.bSnow)
      SnowyPine(c, p.first, p.second, 13 + double(i % 5));
    else
      LeafyTree(c, p.first, p.second, 11 + double(i % 6), Mix({86, 160, 64}, {150, 190, 70}, (i % 7) / 7.0));
  }
  // The road through every button.
  for (size_t i = 0; i + 1 < road.size(); ++i)
    c.Line(road[i].first, road[i].second, road[i + 1].first, road[i + 1].second, 30, s.roadEdge);
  for (size_t i = 0; i + 1 < road.size(); ++i)
    c.Line(road[i].first, road[i].second, road[i + 1].first, road[i + 1].second, 22, s.road);
  for (size_t i = 0; i + 1 < road.size(); ++i) {
    const double len = std::hypot(road[i + 1].first - road[i].first, road[i + 1].second - road[i].second);
    for (double t = 0; t + 8 < len; t += 22) {
      const double a = t / len, b = (t + 9) / len;
      c.Line(road[i].first + (road[i + 1].first - road[i].first) * a,
             road[i].second + (road[i + 1].second - road[i].second) * a,
             road[i].first + (road[i + 1].first - road[i].first) * b,
             road[i].second + (road[i + 1].second - road[i].second) * b, 3, kWhite, 0.55);
    }
  }
  // A pad under every level button.
  for (const Point& b : t.buttons)
    c.FillCircle(b.first, b.second, 36, s.roadEdge, 0.5);
  // The town's name on a banner above its first button.
  if (!t.sName.empty() && !t.buttons.empty()) {
    // The land spot nearest the first button with a clear stretch around it (off the road and its buttons).
    double nx = t.buttons[0].first, ny = t.buttons[0].second, fBest = -1e9;
    for (int y = 40; y <= kTownH - 40; y += 20)
      for (int x = 130; x <= kTownW - 130; x += 20) {
        double fClear = 1e9;
        for (double ox : {-110.0, 0.0, 110.0}) {
          fClear = std::min(fClear, PolylineDistance(x + ox, y, road));
          if (sd[size_t(y) * kTownW + size_t(x + ox)] > -14)
            fClear = -1e6;  // out at sea
        }
        const double fScore =
            std::min(fClear, 70.0) - 0.15 * std::hypot(x - t.buttons[0].first, y - t.buttons[0].second);
        if (fScore > fBest)
          fBest = fScore, nx = x, ny = y;
      }
    const double fSize = BoldFace().FitSize(t.sName, 24, 220);
    const double hw = BoldFace().Width(t.sName, fSize) / 2 + 18;
    c.FillShape(0, 0, kTownW, kTownH, {0, 0, 0}, 0.35, Rounded(nx - hw + 3, ny - 17, nx + hw + 3, ny + 21, 10));
    c.FillShape(0, 0, kTownW, kTownH, {250, 240, 214}, 1.0, Rounded(nx - hw, ny - 20, nx + hw, ny + 18, 10));
    c.FillShape(0, 0, kTownW, kTownH, {150, 110, 60}, 1.0, [&](double x, double y) {
      return std::fabs(Rounded(nx - hw, ny - 20, nx + hw, ny + 18, 10)(x, y) + 1.5) - 1.5;
    });
    BoldFace().Draw(c, t.sName, nx, ny, fSize, {90, 56, 24});
  }
  return c;
}

// The road of each town in its own picture: from its gate (or a start before its first button) through its
// buttons to the next town's gate (or on past its last button).
std::vector<Point> TownRoad(const MapInfo& info, size_t i) {
  const TownInfo& t = info.towns[i];
  std::vector<Point> road;
  if (t.nGateX > 0 || t.nGateY > 0)
    road.push_back(ToPicture(t, t.nGateX, t.nGateY));
  else if (!t.buttons.empty())
    road.push_back({t.buttons[0].first - 70, t.buttons[0].second + 50});
  road.insert(road.end(), t.buttons.begin(), t.buttons.end());
  if (i + 1 < info.towns.size()) {
    const TownInfo& next = info.towns[i + 1];
    if (next.nGateX > 0 || next.nGateY > 0)
      road.push_back(ToPicture(t, next.nGateX, next.nGateY));
    if (!next.buttons.empty()) {
      // The next town's first button in this picture: its map point from the next town's picture.
      const double mx = next.buttons[0].first + next.nMapX - kTownW / 2.0;
      const double my = kTownH / 2.0 + next.nMapY - next.buttons[0].second;
      road.push_back(ToPicture(t, mx, my));
    }
  } else if (!t.buttons.empty()) {
    road.push_back(
        {std::min(t.buttons.back().first + 90, kTownW - 60.0), std::max(t.buttons.back().second - 70, 60.0)});
  }
  // The previous town's last button, so the road joins both ways.
  if (i > 0 && !info.towns[i - 1].buttons.empty()) {
    const TownInfo& prev = info.towns[i - 1];
    const double mx = prev.buttons.back().first + prev.nMapX - kTownW / 2.0;
    const double my = kTownH / 2.0 + prev.nMapY - prev.buttons.back().second;
    road.insert(road.begin(), ToPicture(t, mx, my));
  }
  return road;
}

// ---- buttons, digits, icons

// A level button: 1 normal, 2 pressed, 3 locked (grey with a padlock), 4 hovered.
CCanvas LevelButton(uint32_t uColour, int nFrame) {
  CCanvas c(64, 64);
  const double dy = nFrame == 2 ? 2 : 0;
  Rgb face = FromHex(uColour);
  if (nFrame == 3)
    face = {150, 152, 158};
  if (nFrame == 4)
    face = Mix(face, kWhite, 0.28);
  if (nFrame == 2)
    face = Mix(face, {0, 0, 0}, 0.2);
  c.FillCircle(33, 35, 28, {0, 0, 0}, 0.35);
  c.FillCircle(32, 32 + dy, 28, kWhite);
  c.FillCircle(32, 32 + dy, 25, Mix(face, {0, 0, 0}, 0.3));
  c.FillCircle(32, 31 + dy, 23, face);
  c.FillCircle(27, 24 + dy, 11, kWhite, 0.25);
  if (nFrame == 4) {
    c.FillShape(0, 0, 64, 64, {255, 244, 170}, 0.9,
                [&](double x, double y) { return std::fabs(std::hypot(x - 32, y - 32) - 29.5) - 1.5; });
  }
  if (nFrame == 3) {
    // The padlock below the number.
    c.FillShape(0, 0, 64, 64, {70, 70, 76}, 1.0,
                [](double x, double y) { return std::fabs(std::hypot(x - 32, y - 48) - 5) - 1.6; });
    c.FillShape(0, 0, 64, 64, {70, 70, 76}, 1.0, Rounded(24, 48, 40, 60, 2));
    c.FillShape(0, 0, 64, 64, {232, 196, 90}, 1.0, Rounded(26, 50, 38, 58, 1.5));
  }
  return c;
}

// A button with a label on a rounded plate: 1 normal, 2 pressed, 3 inert, 4 hovered.
CCanvas LabelButton(const std::string& sLabel, int w, int h, uint32_t uTop, uint32_t uBottom, int nFrame) {
  CCanvas c(w, h);
  const double dy = nFrame == 2 ? 2 : 0;
  Rgb top = FromHex(uTop), bottom = FromHex(uBottom);
  if (nFrame == 3)
    top = {150, 150, 150}, bottom = {100, 100, 100};
  if (nFrame == 4)
    top = Mix(top, kWhite, 0.25), bottom = Mix(bottom, kWhite, 0.2);
  c.FillShape(0, 0, w, h, {0, 0, 0}, 0.35, Rounded(3, 5, w - 1, h - 1, h / 3.0));
  c.FillShape(0, 0, w, h, kWhite, 1.0, Rounded(1, 1 + dy, w - 3, h - 4 + dy, h / 3.0));
  for (int y = 0; y < h; ++y)
    c.FillShape(0, y, w, y + 1, Mix(top, bottom, y / double(h)), 1.0, Rounded(4, 4 + dy, w - 6, h - 7 + dy, h / 3.5));
  const double fSize = BoldFace().FitSize(sLabel, h * 0.45, w - 22);
  Text(c, sLabel, (w - 2) / 2.0, (h - 3) / 2.0 + dy, fSize, kWhite);
  return c;
}

// Digit frames 0-9, ',' (11) and ':' (13) in one face and edge colour.
void AddDigits(std::vector<GeneratedFile>& files, const std::string& sDir, const Rgb& face, const Rgb& edge,
               double fSize, int w, int h) {
  const char* aChars[14] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "", ",", "", ":"};
  for (int n = 0; n <= 13; ++n) {
    if (aChars[n][0] == '\0')
      continue;
    const bool bNarrow = n >= 10;
    CCanvas c(bNarrow ? w / 2 : w, h);
    Text(c, aChars[n], c.Width() / 2.0, h / 2.0, fSize, face, edge, 1.6);
    Add(files, sDir, n, c);
  }
}

// Icons: 1-3 one to three stars, 4 world goal met, 5 gnome found, 6 tutorial passed.
CCanvas Icon(int nFrame) {
  if (nFrame <= 3) {
    CCanvas c(64, 24);
    for (int i = 0; i < nFrame; ++i)
      Star(c, 32 + (i - (nFrame - 1) / 2.0) * 20, 12, 10, {255, 206, 60});
    return c;
  }
  CCanvas c(30, 30);
  if (nFrame == 4) {
    c.FillCircle(15, 15, 13, kInk);
    c.FillCircle(15, 15, 11.5, {70, 140, 210});
    c.FillCircle(11, 12, 5, {110, 180, 90});
    c.FillCircle(19, 19, 4, {110, 180, 90});
    c.Line(9, 15, 14, 21, 3, kWhite);
    c.Line(14, 21, 23, 8, 3, kWhite);
  } else if (nFrame == 5) {
    // A gnome: red pointed hat, pink face, white beard.
    Polygon(c, {{15, 1}, {24, 15}, {6, 15}}, {210, 50, 44});
    c.FillCircle(15, 18, 6, {246, 200, 170});
    Polygon(c, {{8, 19}, {22, 19}, {15, 29}}, kWhite);
    c.FillCircle(15, 18, 1.5, {200, 90, 80});
  } else {
    c.FillCircle(15, 15, 13, kInk);
    c.FillCircle(15, 15, 11.5, {70, 170, 90});
    c.Line(9, 15, 14, 20, 3.2, kWhite);
    c.Line(14, 20, 22, 10, 3.2, kWhite);
  }
  return c;
}

// A ring of eight dashes that turns a step per frame (the selection rings' cycle).
CCanvas Ring(int nSize, double r, int nFrame, const Rgb& colour) {
  CCanvas c(nSize, nSize);
  const double cx = nSize / 2.0;
  c.FillShape(0, 0, nSize, nSize, {0, 0, 0}, 0.3,
              [&](double x, double y) { return std::fabs(std::hypot(x - cx, y - cx - 1) - r) - 3; });
  for (int i = 0; i < 8; ++i) {
    const double a0 = (i + nFrame / 8.0) * kPi / 4, a1 = a0 + kPi / 7;
    for (int s = 0; s < 6; ++s) {
      const double t0 = a0 + (a1 - a0) * s / 6, t1 = a0 + (a1 - a0) * (s + 1) / 6;
      c.Line(cx + r * std::cos(t0), cx + r * std::sin(t0), cx + r * std::cos(t1), cx + r * std::sin(t1), 5, colour);
    }
  }
  return c;
}

// The gate: 1 closed with its padlock, 2 pressed, 3 open, 4 hovered; while closed, a star plaque at the right for
// the number of stars it asks for.
CCanvas Gate(int nFrame) {
  CCanvas c(170, 110);
  const double gx = 85, gy = 60;
  const Rgb stone{150, 140, 130}, stoneDark{96, 88, 80};
  // Posts and arch.
  for (double px : {gx - 38, gx + 38}) {
    c.FillShape(0, 0, 170, 110, stoneDark, 1.0, Rounded(px - 11, 20, px + 11, 104, 3));
    c.FillShape(0, 0, 170, 110, stone, 1.0, Rounded(px - 9, 22, px + 9, 102, 2));
  }
  c.FillShape(0, 0, 170, 110, stoneDark, 1.0, [&](double x, double y) {
    return y > gy - 10 ? 1e9 : std::fabs(std::hypot(x - gx, (y - gy + 10) * 1.4) - 44) - 6;
  });
  // The plaque: the stars number is drawn 57 right of the centre and 16 below it, the star beside it. An open
  // gate asks for no more stars and shows no number, so it has no plaque either.
  if (nFrame != 3) {
    c.FillShape(0, 0, 170, 110, {0, 0, 0}, 0.3, Rounded(130, 62, 170, 94, 8));
    c.FillShape(0, 0, 170, 110, {250, 236, 196}, 1.0, Rounded(126, 58, 169, 90, 8));
    Star(c, 160, 75, 7, {255, 206, 60});
  }
  const Rgb bars = nFrame == 4 ? Rgb{230, 190, 90} : nFrame == 2 ? Rgb{120, 90, 40} : Rgb{176, 136, 66};
  if (nFrame == 3) {
    // Open: both wings swung aside.
    for (double px : {gx - 24, gx + 24})
      c.FillShape(0, 0, 170, 110, bars, 1.0, Rounded(px - 4, 40, px + 4, 100, 2));
  } else {
    for (int i = -3; i <= 3; ++i)
      c.Line(gx + i * 9, 38, gx + i * 9, 100, 3.5, bars);
    c.Line(gx - 28, 56, gx + 28, 56, 3.5, bars);
    c.Line(gx - 28, 84, gx + 28, 84, 3.5, bars);
    // The padlock.
    c.FillShape(0, 0, 170, 110, kInk, 1.0,
                [&](double x, double y) { return std::fabs(std::hypot(x - gx, y - 66) - 7) - 2.2; });
    c.FillShape(0, 0, 170, 110, kInk, 1.0, Rounded(gx - 12, 66, gx + 12, 86, 3));
    c.FillShape(0, 0, 170, 110, {236, 196, 80}, 1.0, Rounded(gx - 10, 68, gx + 10, 84, 2));
    c.FillCircle(gx, 75, 2.5, kInk);
  }
  return c;
}

// Tokens: 1 the player's stand, 2 a friend's stand, 3 the player's avatar.
CCanvas Token(int nFrame) {
  if (nFrame == 3) {
    CCanvas c(40, 40);
    c.FillCircle(20, 16, 14, kWhite);
    c.FillCircle(20, 16, 12, {250, 214, 180});
    c.FillShape(0, 0, 40, 40, {120, 70, 40}, 1.0,
                [](double x, double y) { return y > 12 ? 1e9 : std::hypot(x - 20, y - 14) - 12.5; });
    c.FillCircle(16, 17, 1.6, kInk);
    c.FillCircle(24, 17, 1.6, kInk);
    c.Line(16, 22, 20, 24, 1.4, {170, 60, 60});
    c.Line(20, 24, 24, 22, 1.4, {170, 60, 60});
    return c;
  }
  CCanvas c(44, 62);
  const Rgb colour = nFrame == 1 ? Rgb{232, 70, 60} : Rgb{90, 120, 200};
  c.FillCircle(22, 55, 12, {0, 0, 0}, 0.3);
  Polygon(c, {{6, 22}, {38, 22}, {22, 56}}, Mix(colour, {0, 0, 0}, 0.3));
  c.FillCircle(22, 18, 18, Mix(colour, {0, 0, 0}, 0.3));
  c.FillCircle(22, 17, 16, colour);
  c.FillCircle(22, 17, 12, kWhite, 0.9);
  return c;
}

// Decorations: 1 a compass rose, 2 a sailing boat, 3 a cloud, 4 a rocky islet with a lighthouse.
CCanvas Decoration(int nFrame) {
  if (nFrame == 1) {
    CCanvas c(150, 150);
    c.FillCircle(75, 75, 58, {250, 240, 210}, 0.85);
    c.FillShape(0, 0, 150, 150, {120, 84, 50}, 1.0,
                [](double x, double y) { return std::fabs(std::hypot(x - 75, y - 75) - 58) - 2; });
    for (int i = 0; i < 4; ++i) {
      const double a = i * kPi / 2;
      const Point tip{75 + 66 * std::cos(a), 75 + 66 * std::sin(a)};
      const Point l{75 + 12 * std::cos(a + kPi / 2), 75 + 12 * std::sin(a + kPi / 2)};
      const Point r{75 + 12 * std::cos(a - kPi / 2), 75 + 12 * std::sin(a - kPi / 2)};
      Polygon(c, {tip, l, {75, 75}}, {170, 60, 50});
      Polygon(c, {tip, r, {75, 75}}, {110, 40, 34});
    }
    Text(c, "N", 75, 13, 16, {250, 240, 210});
    return c;
  }
  if (nFrame == 2) {
    CCanvas c(90, 90);
    Polygon(c, {{10, 62}, {80, 62}, {68, 78}, {20, 78}}, {130, 84, 44});
    c.Line(45, 10, 45, 62, 3, {90, 60, 30});
    Polygon(c, {{48, 12}, {78, 56}, {48, 56}}, kWhite);
    Polygon(c, {{42, 18}, {42, 56}, {18, 56}}, {240, 230, 200});
    for (int i = 0; i < 3; ++i)
      c.Line(8 + i * 28, 84, 28 + i * 28, 84, 2, kWhite, 0.7);
    return c;
  }
  if (nFrame == 3) {
    CCanvas c(220, 110);
    for (const auto& [x, y, r] : std::vector<std::tuple<double, double, double>>{
             {60, 70, 30}, {100, 52, 40}, {145, 62, 34}, {175, 76, 24}, {40, 82, 20}})
      c.FillCircle(x, y, r, kWhite, 0.85);
    c.FillRect(40, 78, 185, 100, kWhite, 0.85);
    return c;
  }
  CCanvas c(160, 150);
  c.FillCircle(80, 112, 36, {110, 104, 96});
  c.FillCircle(72, 108, 27, {140, 132, 120});
  c.FillRect(72, 30, 90, 110, kWhite);
  for (int i = 0; i < 3; ++i)
    c.FillRect(72, 44 + i * 22, 90, 54 + i * 22, {200, 60, 50});
  c.FillRect(68, 20, 94, 32, {60, 60, 70});
  c.FillCircle(81, 18, 8, {255, 230, 120});
  return c;
}

// ---- the map's top bar

CCanvas TopBarPlate() {
  CCanvas c(1024, 50);
  for (int y = 0; y < 46; ++y)
    c.FillRect(0, y, 1024, y + 1, Mix({56, 98, 150}, {26, 52, 92}, y / 46.0));
  c.FillRect(0, 1, 1024, 3, kWhite, 0.18);
  c.FillRect(0, 44, 1024, 48, {232, 185, 72});
  c.FillRect(0, 48, 1024, 50, {0, 0, 0}, 0.3);
  // Recesses behind the numbers: energy, stars, world points.
  for (const auto& [x0, x1] : std::vector<std::pair<int, int>>{{50, 250}, {300, 430}, {570, 760}})
    c.FillShape(0, 0, 1024, 50, {10, 24, 48}, 0.55, Rounded(x0, 8, x1, 40, 12));
  return c;
}

// Top bar icons: 3 stars, 4 world points, 5 energy, 6 energy empty (1 and 2 a plain star and globe).
CCanvas TopBarIcon(int nFrame) {
  CCanvas c(34, 34);
  if (nFrame == 1 || nFrame == 3)
    Star(c, 17, 17, 14, {255, 206, 60});
  else if (nFrame == 2 || nFrame == 4) {
    c.FillCircle(17, 17, 14, kInk);
    c.FillCircle(17, 17, 12.5, {70, 140, 210});
    c.FillCircle(12, 13, 6, {110, 180, 90});
    c.FillCircle(22, 22, 5, {110, 180, 90});
  } else {
    const Rgb bolt = nFrame == 5 ? Rgb{255, 220, 60} : Rgb{130, 130, 130};
    Polygon(c, {{20, 2}, {7, 19}, {16, 19}, {12, 32}, {27, 13}, {18, 13}}, kInk);
    Polygon(c, {{19, 4}, {9, 18}, {17, 18}, {14, 28}, {25, 14}, {17, 14}}, bolt);
  }
  return c;
}

// A round top bar button: 1 normal, 2 pressed, 3 inert (or, for the alerts badge, the badge), 4 hovered.
CCanvas RoundButton(int nFrame, uint32_t uColour, const std::function<void(CCanvas&, double)>& glyph) {
  CCanvas c(44, 44);
  const double dy = nFrame == 2 ? 1.5 : 0;
  Rgb face = FromHex(uColour);
  if (nFrame == 3)
    face = {140, 140, 140};
  if (nFrame == 4)
    face = Mix(face, kWhite, 0.25);
  c.FillCircle(22.5, 23.5, 19, {0, 0, 0}, 0.35);
  c.FillCircle(22, 22 + dy, 19, kWhite);
  c.FillCircle(22, 22 + dy, 16.5, face);
  glyph(c, dy);
  return c;
}

// ---- sounds

constexpr double C5 = 523.25, E5 = 659.26, G5 = 783.99, A5 = 880.0, C6 = 1046.5, E6 = 1318.5, G6 = 1568.0;

}  // namespace

std::vector<GeneratedFile> MakeProgressImages(const std::string& sDataFolder) {
  std::vector<GeneratedFile> files;
  const MapInfo info = ReadMapInfo(sDataFolder);
  const std::string sImages = "PROGRESS/IMAGES/";

  // The sea and the border.
  const CCanvas sea = SeaTile();
  Add(files, sImages + "BACKGROUND", 1, sea);
  std::vector<CCanvas> border;
  for (int n = 1; n <= 9; ++n) {
    border.push_back(BorderPiece(n));
    Add(files, sImages + "BORDER", n, border.back());
  }

  // The towns: the first green and leafy, the second under snow, then alternating.
  std::vector<CCanvas> towns;
  for (size_t i = 0; i < info.towns.size(); ++i) {
    const TownStyle& style = i % 2 == 0 ? kGreenTown : kSnowTown;
    towns.push_back(TownPicture(info.towns[i], TownRoad(info, i), style, 11 + uint32_t(i) * 7));
    Add(files, sImages + "TOWNS", info.towns[i].nId, towns.back());
  }

  // Level buttons in five colours, the selection ring, exit and skip-tutorial buttons.
  const std::pair<const char*, uint32_t> colours[] = {
      {"BLUE", 0x3A7BD5u}, {"GREEN", 0x3FA544u}, {"ORANGE", 0xF08A24u}, {"PURPLE", 0x8E4FC4u}, {"RED", 0xD8443Au}};
  for (const auto& [pszName, uColour] : colours)
    for (int n = 1; n <= 4; ++n)
      Add(files, sImages + "BUTTONS/" + pszName, n, LevelButton(uColour, n));
  for (int n = 1; n <= 8; ++n)
    Add(files, sImages + "BUTTONS/SELECTION", n, Ring(84, 34, n - 1, {255, 222, 80}));
  for (int n = 1; n <= 4; ++n) {
    Add(files, sImages + "BUTTONS/EXIT", n, LabelButton("Quit", 120, 48, 0xE0684Cu, 0x9E2A1Bu, n));
    Add(files, sImages + "BUTTONS/SKIPTUTORIAL", n, LabelButton("Skip tutorial", 190, 48, 0x5FB55Au, 0x2E7A2Cu, n));
  }

  // Icons and digits.
  for (int n = 1; n <= 6; ++n)
    Add(files, sImages + "ICONS", n, Icon(n));
  AddDigits(files, sImages + "NUMBERS/NORMAL", kWhite, kInk, 20, 14, 24);
  AddDigits(files, sImages + "NUMBERS/LOCKED", {205, 205, 210}, {70, 70, 76}, 20, 14, 24);
  AddDigits(files, sImages + "NUMBERS/HIGHLIGHT", {255, 232, 110}, {90, 50, 10}, 20, 14, 24);
  AddDigits(files, sImages + "NUMBERS/GATE", {120, 70, 20}, {255, 244, 210}, 17, 12, 22);

  // The gate, its ring and the tokens.
  for (int n = 1; n <= 4; ++n)
    Add(files, sImages + "GATE/BUTTON", n, Gate(n));
  for (int n = 1; n <= 8; ++n)
    Add(files, sImages + "GATE/SELECTION", n, Ring(150, 62, n - 1, {255, 222, 80}));
  for (int n = 1; n <= 3; ++n)
    Add(files, sImages + "TOKENS", n, Token(n));
  for (int n = 1; n <= 4; ++n)
    Add(files, sImages + "DECOR", n, Decoration(n));

  // The top bar.
  Add(files, sImages + "TOPBAR", 1, TopBarPlate());
  for (int n = 1; n <= 6; ++n)
    Add(files, sImages + "TOPBAR/ICONS", n, TopBarIcon(n));
  AddDigits(files, sImages + "TOPBAR/NUMBERS/ENERGY", kWhite, kInk, 22, 15, 28);
  AddDigits(files, sImages + "TOPBAR/NUMBERS/REGEN", {180, 230, 255}, kInk, 16, 11, 22);
  AddDigits(files, sImages + "TOPBAR/NUMBERS/STARS", {255, 226, 110}, kInk, 22, 15, 28);
  AddDigits(files, sImages + "TOPBAR/NUMBERS/WORLD", {190, 240, 170}, kInk, 22, 15, 28);
  {
    CCanvas full(72, 30);
    full.FillShape(0, 0, 72, 30, {60, 160, 70}, 1.0, Rounded(1, 1, 71, 29, 10));
    Text(full, "FULL", 36, 15, 16, kWhite);
    Add(files, sImages + "TOPBAR/SIGNS", 1, full);
  }
  for (int n = 1; n <= 4; ++n) {
    Add(files, sImages + "TOPBAR/BUTTONS/OPTIONS", n, RoundButton(n, 0x4F7FB8u, [&](CCanvas& c, double dy) {
          // A cog.
          for (int i = 0; i < 8; ++i) {
            const double a = i * kPi / 4;
            c.Line(22 + 7 * std::cos(a), 22 + dy + 7 * std::sin(a), 22 + 12 * std::cos(a), 22 + dy + 12 * std::sin(a),
                   4.5, kWhite);
          }
          c.FillCircle(22, 22 + dy, 8, kWhite);
          c.FillCircle(22, 22 + dy, 3.5, FromHex(0x4F7FB8u));
        }));
    Add(files, sImages + "TOPBAR/BUTTONS/EXIT", n, RoundButton(n, 0xD8443Au, [&](CCanvas& c, double dy) {
          c.Line(15, 15 + dy, 29, 29 + dy, 4, kWhite);
          c.Line(29, 15 + dy, 15, 29 + dy, 4, kWhite);
        }));
    Add(files, sImages + "TOPBAR/BUTTONS/FACEBOOK", n, RoundButton(n, 0x3B5998u, [&](CCanvas& c, double dy) {
          // Two friends.
          c.FillCircle(17, 18 + dy, 4.5, kWhite);
          c.FillCircle(27, 18 + dy, 4.5, kWhite);
          c.FillShape(0, 0, 44, 44, kWhite, 1.0, Rounded(10, 24 + dy, 34, 32 + dy, 4));
        }));
    Add(files, sImages + "TOPBAR/BUTTONS/MESSAGES", n, RoundButton(n, 0x2E9E8Fu, [&](CCanvas& c, double dy) {
          c.FillShape(0, 0, 44, 44, kWhite, 1.0, Rounded(11, 14 + dy, 33, 30 + dy, 2));
          c.Line(12, 15 + dy, 22, 23 + dy, 2, FromHex(0x2E9E8Fu));
          c.Line(22, 23 + dy, 32, 15 + dy, 2, FromHex(0x2E9E8Fu));
        }));
    CCanvas alert(22, 22);
    alert.FillCircle(11, 11, 10, kWhite);
    alert.FillCircle(11, 11, 8.5, {220, 50, 40});
    Text(alert, "!", 11, 11, 13, kWhite, {150, 20, 20}, 1);
    Add(files, sImages + "TOPBAR/BUTTONS/ALERTS", n, alert);
  }

  // The selection rings' cycle.
  files.push_back({"GAME/ANIS/CYCLE75.ANI", MakeCycleAni(75)});

  // The map's screen: the view a new player first sees, composed from the same pictures.
  CCanvas screen(kScreenW, kScreenH);
  for (int y = 0; y < kScreenH; y += kTile)
    for (int x = 0; x < kScreenW; x += kTile)
      Composite(screen, sea, x, y);
  for (size_t i = 0; i < info.towns.size(); ++i) {
    const TownInfo& t = info.towns[i];
    // Map point (mx, my) shows at (mx, 767 - my) with the view at the map's bottom-left corner.
    Composite(screen, towns[i], t.nMapX - kTownW / 2, kScreenH - 1 - (t.nMapY + kTownH / 2));
  }
  Composite(screen, border[0], 0, kScreenH - 64);
  for (int y = kScreenH - 64 - 128; y > -128; y -= 128)
    Composite(screen, border[3], 0, y);
  for (int x = 64; x < kScreenW; x += 128)
    Composite(screen, border[1], x, kScreenH - 32);
  files.push_back({"PROGRESS/SCREENS/PROGRESS.PNG", screen.Png(false)});

  // The cue sounds.
  files.push_back({"PROGRESS/SOUNDS/INTRO.OGG",
                   RenderPartials(1.4, {Bell(0, C5, 0.4, 3), Bell(0.15, E5, 0.4, 3), Bell(0.3, G5, 0.45, 2.5)})});
  files.push_back({"PROGRESS/SOUNDS/LOCKEDGATE.OGG",
                   RenderPartials(0.7, {Tone(0, 0.12, 180, 160, 0.5, 6), Tone(0.14, 0.3, 150, 120, 0.5, 5)})});
  files.push_back({"PROGRESS/SOUNDS/UNLOCKGATE.OGG",
                   RenderPartials(1.8, {Tone(0, 0.25, 220, 330, 0.4, 3), Bell(0.25, G5, 0.45, 3),
                                        Bell(0.4, C6, 0.45, 3), Bell(0.55, E6, 0.4, 2.5), Bell(0.7, G6, 0.35, 2)})});
  files.push_back({"PROGRESS/SOUNDS/UNLOCKLEVELMOVE.OGG", RenderPartials(1.2, {Tone(0, 1.1, 300, 600, 0.3, 1.2)})});
  files.push_back({"PROGRESS/SOUNDS/UNLOCKLEVELSPLASH.OGG",
                   RenderPartials(1.2, {Bell(0, A5, 0.45, 4), Bell(0.06, E6, 0.4, 4), Bell(0.12, C6 * 2, 0.3, 5)})});
  return files;
}

}  // namespace kivcontent
