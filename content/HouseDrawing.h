// The houses' drawing: each family of structures (houses, shops, services, parks, trees, plants, the bare lot)
// drawn in the plot's own coordinates, in the owner's colours, rundown or snowy, with where it stands.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "content/ContentCanvas.h"

namespace kivcontent::houseart {

constexpr double kPi = std::numbers::pi;

// Where the structure meets its yard, below the plot point; the map's pad spans -56..+20 around the anchor and
// its driveway runs down to the road at +60.
constexpr double kBaseY = 12.0;
constexpr double kYardCentreY = -18.0;
constexpr double kYardHeight = 76.0;
constexpr double kWalkEndY = 40.0;
// Room above a structure for its smoke and steam to rise.
constexpr double kSmokeRoom = 24.0;
// The yard covers the map's pad and widens for the widest models up to this.
constexpr double kMaxYardHalfWidth = 78.0;

enum class Family { Lot, House, Shop, Service, Park, Tree, Power };

// Where a drawn structure stands, for the overlays drawn on top (cracks, smoke, gardens, scaffolds).
struct Footprint {
  double x0 = -40, x1 = 40;  // walls
  double fTop = -60;         // the highest point
  double fWallTop = -20;
  double fEmitX = 0, fEmitY = -60;  // where smoke or steam leaves the structure
  bool bHasWalls = true;
};

struct ModelInfo {
  int nId = 0;
  Family eFamily = Family::Lot;
  int nBedrooms = 0;
  int nRectWidth = 0;
  int nRectHeight = 0;
  int nRectAddY = 0;
  // Measured once from the structure: where it stands and the canvas every picture of the model shares.
  Footprint foot;
  int nHalfWidth = 80;
  int nHalfHeight = 80;
};

// How one picture of a model is dressed.
struct Dress {
  bool bPlayer = false;
  bool bRundown = false;
  bool bSnow = false;
  bool bGround = true;        // the yard under the structure
  bool bDirtGround = false;   // bare earth instead of the yard (building sites, rubble)
  bool bMovingParts = false;  // the plants' blades, glints and lights (thumbnails only; the map shows them as
                              // separate animations)
  bool bWallsOnly = false;    // the walls with their windows and doors, for the paint layer
  const Rgb* pWallPaint = nullptr;
};

// --- Colours ---

inline const Rgb kPlayerRoof = FromHex(0x3566B8u);
inline const Rgb kNobodyRoof = FromHex(0x8A5A34u);
inline const Rgb kPlayerFlag = FromHex(0x2F6FD6u);
inline const Rgb kSnowWhite = FromHex(0xF6F9FCu);
inline const Rgb kSnowShade = FromHex(0xC9D6E4u);
// Swept stone paths and frozen water in the snow: darker than the snow so they read on a white yard.
inline const Rgb kSweptPath = FromHex(0x95A3B4u);
inline const Rgb kIce = FromHex(0x86BDE6u);
inline const Rgb kGlass = FromHex(0x9ED3F0u);
inline const Rgb kTrim = FromHex(0xF7F4EEu);
inline const Rgb kBoard = FromHex(0x8B6A45u);
inline const Rgb kOutline = FromHex(0x3A3430u);
inline const Rgb kWood = FromHex(0xD9B27Au);
inline const Rgb kRustGrey = FromHex(0x8C8A86u);

inline const std::array<Rgb, 6> kPaintColours = {FromHex(0x8EC5E8u), FromHex(0xA8DDB0u), FromHex(0xF5DE7Au),
                                                 FromHex(0xF2A08Cu), FromHex(0xC3B0E6u), FromHex(0xFBFAF6u)};

inline Rgb Shade(const Rgb& c, double fDelta) {
  return {std::clamp(c.r + fDelta, 0.0, 255.0), std::clamp(c.g + fDelta, 0.0, 255.0),
          std::clamp(c.b + fDelta, 0.0, 255.0)};
}

// --- Drawing in the plot's coordinates: the plot point is the canvas's centre, y grows downwards ---

class CPainter {
public:
  explicit CPainter(CCanvas& canvas) : m_Canvas(canvas), m_fCx(canvas.Width() / 2.0), m_fCy(canvas.Height() / 2.0) {}

  CCanvas& Canvas() { return m_Canvas; }
  double Cx() const { return m_fCx; }
  double Cy() const { return m_fCy; }

  void Rect(double x0, double y0, double x1, double y1, const Rgb& c, double a = 1.0) {
    const double hx = (x1 - x0) / 2, hy = (y1 - y0) / 2, mx = m_fCx + (x0 + x1) / 2, my = m_fCy + (y0 + y1) / 2;
    Shape(x0, y0, x1, y1, c, a,
          [=](double x, double y) { return std::max(std::abs(x - mx) - hx, std::abs(y - my) - hy); });
  }

  void RoundRect(double x0, double y0, double x1, double y1, double r, const Rgb& c, double a = 1.0) {
    const double hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r, mx = m_fCx + (x0 + x1) / 2, my = m_fCy + (y0 + y1) / 2;
    Shape(x0, y0, x1, y1, c, a, [=](double x, double y) {
      const double qx = std::max(std::abs(x - mx) - hx, 0.0), qy = std::max(std::abs(y - my) - hy, 0.0);
      return std::hypot(qx, qy) - r;
    });
  }

  void Ellipse(double x, double y, double rx, double ry, const Rgb& c, double a = 1.0) {
    const double mx = m_fCx + x, my = m_fCy + y;
    Shape(x - rx, y - ry, x + rx, y + ry, c, a,
          [=](double px, double py) { return (std::hypot((px - mx) / rx, (py - my) / ry) - 1.0) * std::min(rx, ry); });
  }

  void Circle(double x, double y, double r, const Rgb& c, double a = 1.0) { Ellipse(x, y, r, r, c, a); }

  void Line(double ax, double ay, double bx, double by, double w, const Rgb& c, double a = 1.0) {
    m_Canvas.Line(m_fCx + ax, m_fCy + ay, m_fCx + bx, m_fCy + by, w, c, a);
  }

  // A convex polygon, either winding.
  void Poly(std::initializer_list<std::array<double, 2>> points, const Rgb& c, double a = 1.0) {
    std::vector<std::array<double, 2>> p;
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& q : points) {
      p.push_back({q[0] + m_fCx, q[1] + m_fCy});
      x0 = std::min(x0, q[0]), y0 = std::min(y0, q[1]), x1 = std::max(x1, q[0]), y1 = std::max(y1, q[1]);
    }
    double fArea = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const auto& u = p[i];
      const auto& v = p[(i + 1) % p.size()];
      fArea += u[0] * v[1] - v[0] * u[1];
    }
    const double s = fArea < 0 ? -1.0 : 1.0;
    Shape(x0, y0, x1, y1, c, a, [&](double x, double y) {
      double d = -1e9;
      for (size_t i = 0; i < p.size(); ++i) {
        const auto& u = p[i];
        const auto& v = p[(i + 1) % p.size()];
        // A point given twice makes an edge of no length, with no side to be inside of: it would leave every
        // pixel half covered.
        const double fLength = std::hypot(v[0] - u[0], v[1] - u[1]);
        if (fLength < 1e-6)
          continue;
        d = std::max(d, -s * ((v[0] - u[0]) * (y - u[1]) - (v[1] - u[1]) * (x - u[0])) / fLength);
      }
      return d;
    });
  }

private:
  template <typename Dist>
  void Shape(double x0, double y0, double x1, double y1, const Rgb& c, double a, Dist dist) {
    m_Canvas.FillShape(int(std::floor(m_fCx + x0)) - 1, int(std::floor(m_fCy + y0)) - 1, int(std::ceil(m_fCx + x1)) + 2,
                       int(std::ceil(m_fCy + y1)) + 2, c, a, dist);
  }

  CCanvas& m_Canvas;
  double m_fCx;
  double m_fCy;
};

// --- The families ---

// --- Houses ---

struct HouseShape {
  double fHalfWidth;
  int nStoreys;
  double fStoreyHeight;
  double fRoofHeight;
  double fRidgeHalf;  // half the ridge's length: 0 for a gable
  uint32_t uWall;
  std::array<int, 3> windows;  // per storey, the ground floor first
};

HouseShape ShapeOfHouse(int nBedrooms);

// Half the width of the yard a model stands on.
double YardHalfWidth(const ModelInfo& model);
void DrawYard(CPainter& p, const ModelInfo& model, const Dress& dress);
void DrawConifer(CPainter& p, double x, double y, double h, const Dress& dress);
void DrawFlowerBed(CPainter& p, double x, double y, double rx, double ry, const Dress& dress, uint32_t uSeed);
// nTrees stand (the rest are stumps), at fGrown of their full height.
Footprint DrawTreeLot(CPainter& p, const Dress& dress, int nTrees = 6, double fGrown = 1.0);
// The plants' moving parts, each drawn on its own picture.
void DrawTurbineBlades(CPainter& p, double fAngle, const Rgb& colour);
void DrawSolarGlints(CPainter& p, int nPhase);
void DrawTowerGlow(CPainter& p, double fStrength);

// The structure of a model alone.
Footprint DrawStructure(CPainter& p, const ModelInfo& model, const Dress& dress);
// The whole plot as the map shows it: yard, walk, structure, and the player's flag.
Footprint DrawPlot(CPainter& p, const ModelInfo& model, const Dress& dress);

}  // namespace kivcontent::houseart
