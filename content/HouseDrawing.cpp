// The houses' drawing: the families of structures and the parts they share (yard, walk, windows, doors, snow).
#include "content/HouseDrawing.h"

namespace kivcontent::houseart {

namespace {

// Greyed and darkened, for rundown structures.
Rgb Weathered(const Rgb& c) {
  // The colour is blended with a warm grey at weight 0.72 and then darkened by 12, so it keeps
  // only a trace of its hue and reads as faded.
  return Shade(Mix(c, FromHex(0x8E8C88u), 0.72), -12);
}
}  // namespace
namespace {

// Chooses between the player's and nobody's roof colour. A rundown structure blends that choice
// with a dull grey at weight 0.55, so a rundown player roof still shows some of the player's
// colour.
Rgb RoofOf(const Dress& dress) {
  const Rgb roof = dress.bPlayer ? kPlayerRoof : kNobodyRoof;
  return dress.bRundown ? Mix(roof, FromHex(0x6A6662u), 0.55) : roof;
}
}  // namespace
namespace {

// An explicit wall paint in the dress wins over both the table colour and the rundown weathering.
// Only the table colour is weathered.
Rgb WallOf(const Dress& dress, uint32_t uWall) {
  if (dress.pWallPaint != nullptr)
    return *dress.pWallPaint;
  return dress.bRundown ? Weathered(FromHex(uWall)) : FromHex(uWall);
}
}  // namespace

// --- Shared parts ---

double YardHalfWidth(const ModelInfo& model) {
  // The yard is at least 70 half-wide, otherwise half the model's rectangle less 4, and never
  // beyond kMaxYardHalfWidth. The cap is applied last, so it wins if it is below 70. For example,
  // nRectWidth 120 gives 56, which is raised to 70. nRectWidth 180 gives 86, unless the cap is
  // lower.
  return std::min(std::max(70.0, model.nRectWidth / 2.0 - 4), kMaxYardHalfWidth);
}

// The ground is chosen in order: dirt first (greyed when snowy), then plain snow, then grass,
// which turns olive when rundown. DrawPlot forces dirt for lots.
void DrawYard(CPainter& p, const ModelInfo& model, const Dress& dress) {
  const double hw = YardHalfWidth(model);
  const double y0 = kYardCentreY - kYardHeight / 2, y1 = kYardCentreY + kYardHeight / 2;
  Rgb edge, fill;
  if (dress.bDirtGround) {
    edge = dress.bSnow ? FromHex(0xB9C0C8u) : FromHex(0x7E5B38u);
    fill = dress.bSnow ? FromHex(0xDCE2E8u) : FromHex(0xA57C50u);
  } else if (dress.bSnow) {
    edge = kSnowShade;
    fill = kSnowWhite;
  } else {
    edge = dress.bRundown ? FromHex(0x7D7A45u) : FromHex(0x4E8A35u);
    fill = dress.bRundown ? FromHex(0xA2A05Au) : FromHex(0x72B24Cu);
  }
  // The yard is drawn in three layers: a 25% black shadow 3 units lower, the edge colour, then the
  // fill inset by 3 with a smaller corner radius so a 3-unit rim stays visible.
  p.RoundRect(-hw, y0 + 3, hw, y1 + 3, 11, FromHex(0x000000u), 0.25);
  p.RoundRect(-hw, y0, hw, y1, 11, edge);
  p.RoundRect(-hw + 3, y0 + 3, hw - 3, y1 - 3, 8, fill);
  if (dress.bDirtGround) {
    // Clods and stones.
    CRandom random(static_cast<uint32_t>(model.nId) * 7919u + 17u);
    for (int i = 0; i < 14; ++i) {
      // With hw 70 the random span is 124, so the clods fall between x -62 and about 62.
      const double x = -hw + 8 + random.Next(int(2 * hw - 16));
      const double y = y0 + 6 + random.Next(int(kYardHeight - 12));
      // Drawn last argument first, as the shipped pictures were made: one order whatever the compiler.
      const bool bDark = random.Next(2) != 0;
      // Each clod is an ellipse 2.5 to about 4.5 wide and 1.5 to about 2.5 tall. It is drawn 28
      // darker or 22 lighter than the fill, a coin flip per clod.
      const double fRy = 1.5 + random.Next(2);
      const double fRx = 2.5 + random.Next(3);
      p.Ellipse(x, y, fRx, fRy, Shade(fill, bDark ? -28 : 22));
    }
  } else if (dress.bRundown && !dress.bSnow) {
    // Rundown grass uses a different multiplier from the clods, so its ten weed tufts do not line
    // up with the dirt pattern of the same model. Snow hides them, so they are skipped in snow.
    CRandom random(static_cast<uint32_t>(model.nId) * 104729u + 3u);
    for (int i = 0; i < 10; ++i) {
      const double x = -hw + 8 + random.Next(int(2 * hw - 16));
      const double y = y0 + 8 + random.Next(int(kYardHeight - 14));
      // Each tuft is three 6-unit blades fanning from one root, leaning 3 units left, straight up,
      // and 3 units right.
      for (int k = -1; k <= 1; ++k)
        p.Line(x, y, x + k * 3, y - 6, 1.4, FromHex(0x5E6B2Au));
    }
  }
}
namespace {

// The walk from the front door to the driveway.
void DrawWalk(CPainter& p, double fWidth, const Dress& dress) {
  // The walk runs from just above the base line down to kWalkEndY. It is a border 30 darker than
  // the stone with the stone colour inset 1.5 on each side.
  const Rgb stone = dress.bSnow ? FromHex(0xDCE3EBu) : FromHex(0xCBBFA8u);
  p.Rect(-fWidth / 2, kBaseY - 2, fWidth / 2, kWalkEndY, Shade(stone, -30));
  p.Rect(-fWidth / 2 + 1.5, kBaseY - 2, fWidth / 2 - 1.5, kWalkEndY, stone);
}
}  // namespace
namespace {

// The pole stands 46 above fBottom with a gold knob on top. A rundown flag is greyed and shorter,
// 14 instead of 19, and the trim-coloured dot stays centred on whichever length is used.
void DrawFlag(CPainter& p, double x, double fBottom, const Dress& dress) {
  const double fTop = fBottom - 46;
  p.Line(x, fBottom, x, fTop, 2.2, FromHex(0x5A5550u));
  p.Circle(x, fTop, 2, FromHex(0xE8C547u));
  const Rgb flag = dress.bRundown ? Mix(kPlayerFlag, FromHex(0x8890A0u), 0.5) : kPlayerFlag;
  const double fLength = dress.bRundown ? 14 : 19;
  p.Poly({{x + 1, fTop + 2}, {x + fLength, fTop + 4}, {x + fLength - 2, fTop + 13}, {x + 1, fTop + 13}}, flag);
  p.Circle(x + fLength / 2 + 0.5, fTop + 8, 2.4, kTrim);
}
}  // namespace
namespace {

// The frame extends 1.5 past the glass on every side. A rundown window is boarded over with two
// slanted planks and returns early, except in a walls-only picture, which always shows glass.
void DrawWindow(CPainter& p, double x, double y, double w, double h, const Dress& dress) {
  p.Rect(x - w / 2 - 1.5, y - h / 2 - 1.5, x + w / 2 + 1.5, y + h / 2 + 1.5, dress.bRundown ? kRustGrey : kTrim);
  if (dress.bRundown && !dress.bWallsOnly) {
    p.Rect(x - w / 2, y - h / 2, x + w / 2, y + h / 2, FromHex(0x2E2C2Au));
    p.Line(x - w / 2 - 1, y - h / 4, x + w / 2 + 1, y - h / 4 + 2, 3.2, kBoard);
    p.Line(x - w / 2 - 1, y + h / 4, x + w / 2 + 1, y + h / 4 - 2, 3.2, Shade(kBoard, -12));
    return;
  }
  // Glass comes first, then a lighter glint polygon on its upper left, then the cross of mullions.
  // In snow, a thin white sill of snow is added just above the frame.
  p.Rect(x - w / 2, y - h / 2, x + w / 2, y + h / 2, kGlass);
  p.Poly({{x - w / 2, y + h / 2}, {x - w / 2, y}, {x, y - h / 2}, {x + w / 4, y - h / 2}}, Shade(kGlass, 30));
  p.Line(x, y - h / 2, x, y + h / 2, 1.2, kTrim);
  p.Line(x - w / 2, y, x + w / 2, y, 1.2, kTrim);
  if (dress.bSnow)
    p.Rect(x - w / 2 - 2, y - h / 2 - 3, x + w / 2 + 2, y - h / 2 - 1, kSnowWhite);
}
}  // namespace
namespace {

// The door stands on kBaseY and rises h. The frame adds 1.5 on the sides and top but not below.
// The gold knob sits 2.5 in from the right edge at half height.
void DrawDoor(CPainter& p, double x, double w, double h, const Dress& dress, const Rgb& colour) {
  p.Rect(x - w / 2 - 1.5, kBaseY - h - 1.5, x + w / 2 + 1.5, kBaseY, dress.bRundown ? kRustGrey : kTrim);
  p.Rect(x - w / 2, kBaseY - h, x + w / 2, kBaseY, dress.bRundown ? Weathered(colour) : colour);
  p.Circle(x + w / 2 - 2.5, kBaseY - h / 2, 1.1, FromHex(0xE8C547u));
}
}  // namespace
namespace {

// Snow lying along a roof's upper edge from (ax, ay) to (bx, by), lumpy underneath.
void SnowAlong(CPainter& p, double ax, double ay, double bx, double by, double fDepth) {
  // Places one lump of snow roughly every 5 units of edge, with at least 2 steps. A 30-unit edge
  // gives 6 steps and 7 circles. Each lump's radius swings between 0.35 and 0.75 of fDepth through
  // sin(i·2.1), which makes the lumpy underside.
  const int nSteps = std::max(2, int(std::hypot(bx - ax, by - ay) / 5));
  for (int i = 0; i <= nSteps; ++i) {
    const double t = double(i) / nSteps;
    const double x = ax + (bx - ax) * t, y = ay + (by - ay) * t;
    p.Circle(x, y + fDepth * 0.35, fDepth * (0.55 + 0.2 * std::sin(i * 2.1)), kSnowWhite);
  }
  // The thick line fills the gaps between lumps along the edge itself. The faint shaded line just
  // below gives the snow an underside.
  p.Line(ax, ay, bx, by, fDepth * 0.9, kSnowWhite);
  p.Line(ax, ay + fDepth * 0.55, bx, by + fDepth * 0.55, 1.0, kSnowShade, 0.7);
}
}  // namespace

// One shape per bedroom count, from one to six bedrooms. Rows carry the half-width, storey count
// and height, roof height, ridge half-width, wall colour and per-storey window counts as read by
// DrawHouse.
HouseShape ShapeOfHouse(int nBedrooms) {
  static const HouseShape kShapes[] = {
      {35, 1, 30, 30, 0, 0xF1E3C0u, {1, 0, 0}},  {46, 1, 30, 27, 14, 0xF0D890u, {2, 0, 0}},
      {46, 2, 24, 27, 12, 0xEFC3A0u, {1, 2, 0}}, {52, 2, 24, 27, 18, 0xC7684Eu, {2, 2, 0}},
      {56, 3, 22, 27, 22, 0xE6E1D4u, {1, 2, 2}}, {62, 3, 22, 29, 26, 0xD9BE8Cu, {2, 2, 2}},
  };
  // The clamp keeps any count in range: 0 or less uses the one-bedroom shape, and 7 or more uses
  // the six-bedroom one.
  return kShapes[std::clamp(nBedrooms, 1, 6) - 1];
}
namespace {

// Builds the house from the bottom up: chimney behind, walls and windows, door, then roof, snow,
// manor gable and porch, and shrubs. A walls-only picture stops right after the door and any manor
// gable, so it has no roof, chimney, snow or shrubs.
Footprint DrawHouse(CPainter& p, const ModelInfo& model, const Dress& dress) {
  const HouseShape s = ShapeOfHouse(model.nBedrooms);
  const double hw = s.fHalfWidth;
  // Walls rise a storey height per storey above the base. For example, 2 storeys of 27 put the
  // wall top 54 above kBaseY, and a roof height of 18 puts the ridge 72 above it.
  const double fWallTop = kBaseY - s.nStoreys * s.fStoreyHeight;
  const double fEave = fWallTop + 1;
  const double fRidgeY = fWallTop - s.fRoofHeight;
  // A rundown roof's centre drops 6, which makes the sagging ridge. It also drops 1.8 at the eave
  // line.
  const double fSag = dress.bRundown ? 6 : 0;
  const Rgb wall = WallOf(dress, s.uWall);
  const Rgb roof = RoofOf(dress);
  // The footprint reaches 8 above the ridge. Its emit point starts near the ridge at the chimney's
  // x, and is moved to the chimney top when the chimney is drawn.
  Footprint foot{-hw, hw, fRidgeY - 8, fWallTop, hw * 0.45, fRidgeY + 2, true};
  const double fChimneyX = hw * 0.45;

  if (!dress.bWallsOnly) {
    // The chimney stands behind the roof.
    const double fChimneyTop = fRidgeY + (dress.bRundown ? 8 : 2);
    const Rgb brick = dress.bRundown ? Weathered(FromHex(0xA4553Eu)) : FromHex(0xA4553Eu);
    p.Rect(fChimneyX - 5, fChimneyTop, fChimneyX + 5, fEave - 6, brick);
    p.Rect(fChimneyX - 6.5, fChimneyTop - 2, fChimneyX + 6.5, fChimneyTop + 2, Shade(brick, -25));
    if (dress.bSnow)
      p.RoundRect(fChimneyX - 7, fChimneyTop - 5, fChimneyX + 7, fChimneyTop, 2, kSnowWhite);
    foot.fEmitY = fChimneyTop - 4;
  }

  // Walls, with a darker base course and corner boards.
  p.Rect(-hw, fWallTop, hw, kBaseY, wall);
  // The base course is 4 units, 40 darker. The corner boards are 3 units, 22 darker.
  p.Rect(-hw, kBaseY - 4, hw, kBaseY, Shade(wall, -40));
  p.Rect(-hw, fWallTop, -hw + 3, kBaseY, Shade(wall, -22));
  p.Rect(hw - 3, fWallTop, hw, kBaseY, Shade(wall, -22));
  // One band is drawn between each pair of storeys, so a single-storey house has none.
  for (int k = 1; k < s.nStoreys; ++k)
    p.Rect(-hw, kBaseY - k * s.fStoreyHeight - 1.5, hw, kBaseY - k * s.fStoreyHeight + 1, Shade(wall, -28));
  if (dress.bRundown && !dress.bWallsOnly) {
    // Stains and a crooked gutter.
    p.Ellipse(-hw * 0.5, fWallTop + 8, 6, 4, Shade(wall, -30), 0.5);
    p.Ellipse(hw * 0.3, kBaseY - 8, 8, 4, Shade(wall, -25), 0.5);
  }

  // A window per bedroom; the ground floor has the door in the middle.
  const double fWinW = 12, fWinH = 13;
  // Only the ground floor reads the window count: 1 gives a single window left of centre, and any
  // other count gives a pair at ±0.62 of the half-width. Upper storeys always get a pair at ±0.5.
  for (int k = 0; k < s.nStoreys; ++k) {
    const int n = s.windows[size_t(k)];
    // Each row sits at its storey's middle. The ground row is raised 1 more.
    const double y = kBaseY - k * s.fStoreyHeight - s.fStoreyHeight / 2 - (k == 0 ? 1 : 0);
    if (k == 0) {
      if (n == 1)
        DrawWindow(p, -hw * 0.5, y, fWinW, fWinH, dress);
      else
        for (double f : {-0.62, 0.62})
          DrawWindow(p, hw * f, y, fWinW, fWinH, dress);
    } else {
      for (double f : {-0.5, 0.5})
        DrawWindow(p, hw * f, y, fWinW, fWinH, dress);
    }
  }
  // The door is centred, except in the one-bedroom house, where it moves right to clear the single
  // left window. Its height is capped at 20 and kept 5 under the storey height, so a storey of 22
  // gives a door of 17.
  const double fDoorX = model.nBedrooms == 1 ? hw * 0.35 : 0;
  const double fDoorH = std::min(20.0, s.fStoreyHeight - 5);
  DrawDoor(p, fDoorX, 12, fDoorH, dress, FromHex(0x8A3B2Eu));
  // The biggest house is a manor: a gable stands forward over its middle, and a porch shelters the door.
  const bool bManor = model.nBedrooms >= 6;
  const double fGableHalf = hw * 0.36, fGableTop = fWallTop - s.fRoofHeight * 0.8;
  // The gable face is painted here so the walls-only picture has it. It is painted again after the
  // roof so it sits in front of the roof slopes.
  if (bManor) {
    p.Poly({{-fGableHalf, fEave + 2}, {0, fGableTop}, {fGableHalf, fEave + 2}}, wall);
    p.Rect(-fGableHalf, fEave - 1, fGableHalf, fEave + 2, Shade(wall, -22));
  }
  if (dress.bWallsOnly)
    return foot;

  // The roof: eaves overhanging, shingle courses, a sagging ridge when rundown.
  const double ex = hw + 7;
  const double rx = s.fRidgeHalf;
  // Each slope is its own polygon from the eave corner to the ridge end and down the centre line.
  // Both halves meet at x 0 along the sagged centre.
  p.Poly({{-ex, fEave}, {-rx, fRidgeY}, {0, fRidgeY + fSag}, {0, fEave + fSag * 0.3}}, roof);
  p.Poly({{ex, fEave}, {rx, fRidgeY}, {0, fRidgeY + fSag}, {0, fEave + fSag * 0.3}}, roof);
  const Rgb courses = Shade(roof, -26);
  // Shingle courses run every 6 units from the eave up to 3 below the ridge. At a fraction t of
  // the way up, each course narrows from the eave width toward the ridge width and dips by t of
  // the sag at the centre, so courses follow a sagging ridge.
  for (double y = fEave - 6; y > fRidgeY + 3; y -= 6) {
    const double t = (fEave - y) / (fEave - fRidgeY);
    const double half = ex + (rx - ex) * t;
    const double dy = fSag * t;
    p.Line(-half + 1, y, 0, y + dy, 1.2, courses);
    p.Line(0, y + dy, half - 1, y, 1.2, courses);
  }
  // A dark fascia line along the eave is drawn over the lowest course.
  p.Line(-ex, fEave, ex, fEave, 2.5, Shade(roof, -45));
  if (dress.bRundown) {
    // Missing shingles.
    p.Poly({{-hw * 0.45, fEave - 9}, {-hw * 0.25, fEave - 12}, {-hw * 0.2, fEave - 5}, {-hw * 0.42, fEave - 4}},
           FromHex(0x3B342Eu));
    p.Poly({{hw * 0.15, fRidgeY + 9}, {hw * 0.3, fRidgeY + 8}, {hw * 0.32, fRidgeY + 14}, {hw * 0.14, fRidgeY + 15}},
           FromHex(0x3B342Eu));
  } else {
    // Only a sound roof gets the light ridge cap. A rundown one shows its patches instead.
    p.Line(-rx, fRidgeY, rx, fRidgeY, 2.0, Shade(roof, 30));
  }
  if (dress.bSnow) {
    // Snow lies along both halves of the ridge, meeting at the sagged centre. It then runs 45% of
    // the way down each outer slope edge.
    SnowAlong(p, -rx, fRidgeY, 0, fRidgeY + fSag, 6);
    SnowAlong(p, 0, fRidgeY + fSag, rx, fRidgeY, 6);
    SnowAlong(p, -rx, fRidgeY + 1, -(rx + (ex - rx) * 0.45), fRidgeY + (fEave - fRidgeY) * 0.45, 5);
    SnowAlong(p, rx, fRidgeY + 1, rx + (ex - rx) * 0.45, fRidgeY + (fEave - fRidgeY) * 0.45, 5);
  }
  if (bManor) {
    // The gable over the roof: its face in the walls' colour, a round window, eaves in the roof's colour.
    const double gx = fGableHalf + 5, gy = fEave + 4;
    p.Poly({{-fGableHalf, fEave + 2}, {0, fGableTop}, {fGableHalf, fEave + 2}}, wall);
    p.Rect(-fGableHalf, fEave - 1, fGableHalf, fEave + 2, Shade(wall, -22));
    // The round window sits 38% of the way from the eave up to the gable top. Only the sound
    // version gets glass and a cross of mullions.
    const double fRoundY = fEave - (fEave - fGableTop) * 0.38;
    p.Circle(0, fRoundY, 6.5, dress.bRundown ? kRustGrey : kTrim);
    p.Circle(0, fRoundY, 5, dress.bRundown ? FromHex(0x2E2C2Au) : kGlass);
    if (!dress.bRundown) {
      p.Line(-5, fRoundY, 5, fRoundY, 1.1, kTrim);
      p.Line(0, fRoundY - 5, 0, fRoundY + 5, 1.1, kTrim);
    }
    p.Line(-gx, gy, 0, fGableTop - 3, 4.5, roof);
    p.Line(0, fGableTop - 3, gx, gy, 4.5, roof);
    p.Line(-gx, gy + 1.5, 0, fGableTop - 1.5, 1.2, Shade(roof, -45));
    p.Line(0, fGableTop - 1.5, gx, gy + 1.5, 1.2, Shade(roof, -45));
    if (dress.bSnow) {
      SnowAlong(p, -gx * 0.7, fGableTop + (gy - fGableTop) * 0.3 - 4, 0, fGableTop - 5, 4);
      SnowAlong(p, 0, fGableTop - 5, gx * 0.7, fGableTop + (gy - fGableTop) * 0.3 - 4, 4);
    }
    // The porch: a small roof on two columns over the door.
    const double fPorchY = kBaseY - fDoorH - 5;
    for (double x : {-13.0, 13.0})
      p.Rect(x - 1.6, fPorchY, x + 1.6, kBaseY, dress.bRundown ? kRustGrey : kTrim);
    p.Poly({{-18, fPorchY + 1}, {-13, fPorchY - 6}, {13, fPorchY - 6}, {18, fPorchY + 1}}, roof);
    p.Line(-18, fPorchY + 1, 18, fPorchY + 1, 1.6, Shade(roof, -45));
    if (dress.bSnow)
      SnowAlong(p, -13, fPorchY - 7, 13, fPorchY - 7, 3.5);
  }
  // Shrubs beside the front door.
  const Rgb shrub = dress.bRundown ? FromHex(0x7A7440u) : FromHex(0x3F7A2Eu);
  // One shrub at each wall corner, 6 in from the edge, each capped with snow when snowy.
  for (double x : {-hw + 6, hw - 6}) {
    p.Ellipse(x, kBaseY - 2, 7, 5, shrub);
    if (dress.bSnow)
      p.Ellipse(x, kBaseY - 5, 6, 2.5, kSnowWhite);
  }
  return foot;
}
}  // namespace
namespace {

// --- Shops ---

struct ShopLook {
  int nId;
  double fHalfWidth;
  double fHeight;
  uint32_t uWall;
  uint32_t uAwning;
  // More than one storey adds a row of upper windows, moves the sign right and up to just over the
  // awning, moves the emit point left, and adds a chimney.
  int nStoreys;
};
}  // namespace
namespace {

// Each id is expected once. LookOfShop takes the first match, and any id not listed gets the first
// row.
const ShopLook kShopLooks[] = {
    {16, 44, 40, 0xE9D9B5u, 0x3E9B4Fu, 1},
    {46, 48, 42, 0xF3E6D0u, 0xC8383Au, 1},
    {47, 50, 60, 0xE8CFA4u, 0xE3892Bu, 2},
    {48, 64, 52, 0xD8D3C8u, 0x7B4BB0u, 1},
};
}  // namespace
namespace {

// A linear search over the four looks, falling back to the id 16 look.
const ShopLook& LookOfShop(int nId) {
  for (const ShopLook& look : kShopLooks)
    if (look.nId == nId)
      return look;
  return kShopLooks[0];
}
}  // namespace
namespace {

// The shop's trade on its sign.
void DrawShopEmblem(CPainter& p, int nId, double x, double y) {
  // The emblem follows the model id, not the look, so an unknown id gets the apple together with
  // the fallback look.
  switch (nId) {
    case 46:  // a cup with steam
      p.RoundRect(x - 5, y - 3, x + 4, y + 5, 2, kTrim);
      p.Circle(x + 5.5, y + 0.5, 2.4, kTrim);
      p.Circle(x + 5.5, y + 0.5, 1.1, FromHex(0x5B3A29u));
      p.Line(x - 2, y - 5, x - 1, y - 9, 1.3, kTrim);
      p.Line(x + 1.5, y - 5, x + 2.5, y - 9, 1.3, kTrim);
      break;
    case 47:  // a loaf
      p.Ellipse(x, y + 1, 8, 5, FromHex(0xD9A35Au));
      for (double dx : {-3.5, 0.0, 3.5})
        p.Line(x + dx - 1.5, y + 3, x + dx + 1.5, y - 2, 1.2, FromHex(0x9A6630u));
      break;
    case 48:  // a crate of fruit
      p.Rect(x - 8, y, x + 8, y + 6, FromHex(0xB98A52u));
      for (double dx : {-5.0, 0.0, 5.0})
        p.Circle(x + dx, y - 1, 3, dx == 0 ? FromHex(0xF2B634u) : FromHex(0xD8453Au));
      break;
    default:  // an apple
      p.Circle(x, y + 1, 5.5, FromHex(0xD8453Au));
      p.Line(x, y - 4, x + 1, y - 7, 1.2, FromHex(0x5B3A29u));
      p.Ellipse(x + 3, y - 6, 2.5, 1.3, FromHex(0x4E9A3Au));
      break;
  }
}
}  // namespace
namespace {

// The order is walls, upper windows, shop window, door, then the roof, awning, sign, tables and
// chimney. A walls-only picture returns after the door.
Footprint DrawShop(CPainter& p, const ModelInfo& model, const Dress& dress) {
  const ShopLook& look = LookOfShop(model.nId);
  const double hw = look.fHalfWidth;
  const double fTop = kBaseY - look.fHeight;
  const Rgb wall = WallOf(dress, look.uWall);
  const Rgb roof = RoofOf(dress);
  Footprint foot{-hw, hw, fTop - 10, fTop, -hw * 0.55, fTop - 10, true};

  p.Rect(-hw, fTop, hw, kBaseY, wall);
  p.Rect(-hw, kBaseY - 4, hw, kBaseY, Shade(wall, -40));
  // The shop floor is a fixed 28 high whatever the building height, so a 40-high shop leaves 12
  // units above the awning for the sign.
  const double fFloor = kBaseY - 28;  // the shop floor's ceiling
  if (look.nStoreys > 1)
    for (double f : {-0.55, 0.0, 0.55})
      DrawWindow(p, hw * f, fTop + (fFloor - fTop) / 2 + 1, 11, 12, dress);
  // The shop window and the door.
  if (dress.bRundown && !dress.bWallsOnly) {
    p.Rect(-hw + 6, fFloor + 8, hw * 0.35, kBaseY - 5, FromHex(0x2E2C2Au));
    for (double dy : {11.0, 17.0})
      p.Line(-hw + 5, fFloor + dy, hw * 0.35 + 1, fFloor + dy + 1.5, 3, kBoard);
  } else {
    p.Rect(-hw + 5, fFloor + 7, hw * 0.35 + 1, kBaseY - 4, kTrim);
    p.Rect(-hw + 7, fFloor + 9, hw * 0.35 - 1, kBaseY - 6, kGlass);
    p.Poly({{-hw + 7, kBaseY - 6}, {-hw + 7, fFloor + 14}, {-hw + 14, fFloor + 9}, {-hw + 20, fFloor + 9}},
           Shade(kGlass, 30));
    // Goods on display.
    for (int i = 0; i < 4; ++i)
      p.Rect(-hw + 10 + i * 9, kBaseY - 11, -hw + 16 + i * 9, kBaseY - 6, FromHex(i % 2 ? 0xE5A03Au : 0xC84A3Eu));
  }
  // The door always stands right of centre at 0.65 of the half-width, clear of the shop window,
  // which ends at 0.35.
  DrawDoor(p, hw * 0.65, 13, 21, dress, FromHex(0x35506Eu));
  if (dress.bWallsOnly)
    return foot;

  // The flat roof's parapet in the owner's colour, a barrel vault on the market hall.
  if (model.nId == 48) {
    p.Ellipse(0, fTop, hw - 6, 18, roof);
    p.Rect(-hw + 6, fTop - 1, hw - 6, fTop + 2, roof);
    for (double f : {-0.5, 0.0, 0.5})
      p.Line(hw * f, fTop - 17 * std::sqrt(1 - f * f), hw * f, fTop, 1.5, Shade(roof, 35));
    foot.fTop = fTop - 20;
    if (dress.bSnow)
      p.Ellipse(0, fTop - 13, hw * 0.6, 6, kSnowWhite);
  }
  // The parapet is drawn after the vault so it covers the vault's lower edge.
  p.Rect(-hw - 3, fTop - 6, hw + 3, fTop + 1, roof);
  p.Rect(-hw - 3, fTop - 6, hw + 3, fTop - 4, Shade(roof, 30));
  if (dress.bSnow)
    SnowAlong(p, -hw - 3, fTop - 7, hw + 3, fTop - 7, 5);

  // The striped awning with a scalloped edge; torn when rundown.
  const double fAwnTop = fFloor, fAwnBottom = fFloor + 9;
  const Rgb awning = dress.bRundown ? Weathered(FromHex(look.uAwning)) : FromHex(look.uAwning);
  // Stripes are 8 wide from 3 past the left wall. Half-width 44 gives (88+6)/8, truncated to 11
  // stripes, so the last one ends 6 short of the right overhang.
  const int nStripes = int((2 * hw + 6) / 8);
  for (int i = 0; i < nStripes; ++i) {
    // A rundown awning loses stripes 2, 7, 12 and so on, leaving torn gaps.
    if (dress.bRundown && (i % 5 == 2))
      continue;
    const double x0 = -hw - 3 + i * 8;
    // Odd stripes take the trim colour and even ones the awning colour. Each gets a half-circle
    // scallop hanging from its lower edge.
    const Rgb c = i % 2 ? kTrim : awning;
    p.Poly({{x0, fAwnTop}, {x0 + 8, fAwnTop}, {x0 + 8.5, fAwnBottom}, {x0 - 0.5, fAwnBottom}}, c);
    p.Circle(x0 + 4, fAwnBottom, 4, c);
  }
  if (dress.bSnow)
    p.Rect(-hw - 3, fAwnTop - 2, hw + 3, fAwnTop + 1, kSnowWhite);

  // The sign above the awning.
  const double fSignY = look.nStoreys > 1 ? fFloor - 6 : fTop + (fFloor - fTop) / 2;
  const double fSignX = look.nStoreys > 1 ? hw * 0.62 : 0;
  p.RoundRect(fSignX - 15, fSignY - 8, fSignX + 15, fSignY + 8, 3, Shade(awning, -35));
  p.RoundRect(fSignX - 13, fSignY - 6, fSignX + 13, fSignY + 6, 2, FromHex(0xFFF6E2u));
  DrawShopEmblem(p, model.nId, fSignX, fSignY);
  // Only a sound id 46 shop gets outside tables, each with a stem, a top and a small parasol in
  // the awning colour.
  if (model.nId == 46 && !dress.bRundown) {
    // Tables outside.
    for (double x : {-hw - 2, hw + 4}) {
      p.Line(x, kBaseY + 6, x, kBaseY - 2, 1.5, FromHex(0x4A4A4Au));
      p.Ellipse(x, kBaseY - 2, 6, 2, FromHex(0xF2F2F2u));
      p.Poly({{x - 1, kBaseY - 20}, {x + 1, kBaseY - 20}, {x + 1, kBaseY - 2}, {x - 1, kBaseY - 2}}, kOutline);
      p.Poly({{x - 9, kBaseY - 14}, {x, kBaseY - 22}, {x + 9, kBaseY - 14}}, awning);
    }
  }
  // The emit point is on the left for two-storey shops and on the right otherwise. Where a chimney
  // or vent is drawn, it moves to 2 above it.
  foot.fEmitX = look.nStoreys > 1 ? -hw * 0.6 : hw * 0.6;
  foot.fEmitY = fTop - 8;
  if (look.nStoreys > 1 || model.nId == 46) {
    // A chimney or a vent.
    const double x = foot.fEmitX;
    p.Rect(x - 4, fTop - 14, x + 4, fTop - 5, dress.bRundown ? kRustGrey : FromHex(0x8E8E94u));
    foot.fEmitY = fTop - 16;
  }
  return foot;
}
}  // namespace
namespace {

// --- Services: civic buildings with an emblem over the door, some with a yard of their trade ---

struct ServiceLook {
  int nId;
  double fHalfWidth;
  double fHeight;
  uint32_t uWall;
  // Flat gets a parapet and a rooftop unit, Gable a triangle roof, and Temple a pediment, front
  // columns and no emit change.
  enum class Roof { Flat, Gable, Temple } eRoof;
  // The extra is drawn beside the building before its walls, and only outside walls-only pictures.
  enum class Extra { None, Junk, Bricks, Lumber, Mower, Van, Pole } eExtra;
};
}  // namespace
namespace {

// Each id is expected once. LookOfService takes the first match and falls back to the id 31 row.
const ServiceLook kServiceLooks[] = {
    {12, 46, 46, 0xE7F2E6u, ServiceLook::Roof::Flat, ServiceLook::Extra::None},
    {19, 30, 32, 0x9AA0A6u, ServiceLook::Roof::Gable, ServiceLook::Extra::Junk},
    {21, 44, 44, 0x5C4A78u, ServiceLook::Roof::Flat, ServiceLook::Extra::None},
    {31, 46, 48, 0xE4DCCBu, ServiceLook::Roof::Gable, ServiceLook::Extra::None},
    {32, 54, 58, 0xF1F1EEu, ServiceLook::Roof::Flat, ServiceLook::Extra::None},
    {200, 30, 32, 0xE0B24Au, ServiceLook::Roof::Flat, ServiceLook::Extra::Bricks},
    {201, 50, 40, 0xA9B4BEu, ServiceLook::Roof::Gable, ServiceLook::Extra::Lumber},
    {202, 36, 34, 0x6FA35Au, ServiceLook::Roof::Gable, ServiceLook::Extra::Mower},
    {203, 46, 46, 0xF2D9E2u, ServiceLook::Roof::Flat, ServiceLook::Extra::None},
    {204, 52, 50, 0xEDE6D6u, ServiceLook::Roof::Temple, ServiceLook::Extra::None},
    {206, 46, 48, 0xD6E4F0u, ServiceLook::Roof::Flat, ServiceLook::Extra::None},
    {207, 40, 40, 0xF0E6C8u, ServiceLook::Roof::Flat, ServiceLook::Extra::Pole},
};
}  // namespace
namespace {

// A linear search. An unknown id draws with the id 31 look but, since the emblem follows the model
// id, shows the bolt.
const ServiceLook& LookOfService(int nId) {
  for (const ServiceLook& look : kServiceLooks)
    if (look.nId == nId)
      return look;
  return kServiceLooks[3];
}
}  // namespace
namespace {

void DrawServiceEmblem(CPainter& p, int nId, double x, double y) {
  const Rgb ink = FromHex(0x2D3E50u);
  // Ids 12 and 32 share the cross shape, green for one and red for the other. Any id without a
  // case, such as 207, gets the bolt.
  switch (nId) {
    case 12:
      p.Rect(x - 2, y - 6, x + 2, y + 6, FromHex(0x2E9E4Fu));
      p.Rect(x - 6, y - 2, x + 6, y + 2, FromHex(0x2E9E4Fu));
      break;
    case 32:
      p.Rect(x - 2, y - 6, x + 2, y + 6, FromHex(0xD8313Au));
      p.Rect(x - 6, y - 2, x + 6, y + 2, FromHex(0xD8313Au));
      break;
    case 19:  // three chasing arrows
      for (int i = 0; i < 3; ++i) {
        // Each arrow starts a third of a turn further round, the first at the top, and spans 70%
        // of its third. The three chords on a radius-5 circle leave gaps between them.
        const double a = i * 2 * kPi / 3 - kPi / 2, b = a + 2 * kPi / 3 * 0.7;
        p.Line(x + 5 * std::cos(a), y + 5 * std::sin(a), x + 5 * std::cos(b), y + 5 * std::sin(b), 2,
               FromHex(0x2E9E4Fu));
      }
      break;
    case 21:  // a note
      p.Ellipse(x - 2, y + 4, 3, 2.3, ink);
      p.Line(x + 0.8, y + 4, x + 0.8, y - 6, 1.4, ink);
      p.Line(x + 0.8, y - 6, x + 4.5, y - 3, 1.6, ink);
      break;
    case 31:  // two speech bubbles
      p.Ellipse(x - 2.5, y - 1.5, 4.5, 3.5, FromHex(0x3B82C4u));
      p.Ellipse(x + 2.5, y + 2, 4.5, 3.5, FromHex(0xE8943Au));
      break;
    case 200:  // a hard hat
      p.Ellipse(x, y + 1, 6, 5, FromHex(0xF2B81Cu));
      p.Rect(x - 8, y + 1, x + 8, y + 3, FromHex(0xD99A10u));
      p.Rect(x - 7, y + 3, x + 7, y + 5, FromHex(0xFFFFFFu), 0.0);
      break;
    case 201:  // a hammer
      p.Line(x - 4, y + 6, x + 2, y - 2, 2, FromHex(0x9A6630u));
      p.Rect(x - 1, y - 6, x + 7, y - 2, ink);
      break;
    case 202:  // a tree
      p.Rect(x - 1, y + 1, x + 1, y + 6, FromHex(0x6B4A2Bu));
      p.Circle(x, y - 2, 5, FromHex(0x3E8A34u));
      break;
    case 203:  // a lamp
      p.Poly({{x - 5, y - 1}, {x + 5, y - 1}, {x + 3, y - 6}, {x - 3, y - 6}}, FromHex(0xE8943Au));
      p.Line(x, y - 1, x, y + 5, 1.3, ink);
      p.Rect(x - 3, y + 5, x + 3, y + 6.5, ink);
      break;
    case 204:  // a coin
      p.Circle(x, y, 6, FromHex(0xE8B93Au));
      p.Circle(x, y, 4, FromHex(0xF6D76Au));
      p.Rect(x - 0.8, y - 3, x + 0.8, y + 3, FromHex(0xB88A1Au));
      break;
    case 206:  // three people
      // The middle figure is drawn last and 1 lower, so it stands in front of the two beside it.
      for (double dx : {-4.5, 4.5, 0.0}) {
        const double dy = dx == 0 ? 1 : 0;
        p.Circle(x + dx, y - 3 + dy, 2.2, ink);
        p.Ellipse(x + dx, y + 4 + dy, 3.5, 3, ink);
      }
      break;
    default:  // a bolt, as two triangles (the shapes are convex)
      p.Poly({{x + 3, y - 8}, {x - 4.5, y + 1.5}, {x + 1.5, y + 1.5}}, FromHex(0xF2C21Cu));
      p.Poly({{x - 1.5, y - 1.5}, {x + 4.5, y - 1.5}, {x - 3, y + 8}}, FromHex(0xF2C21Cu));
      break;
  }
}
}  // namespace
namespace {

void DrawServiceExtra(CPainter& p, const ServiceLook& look, const Dress& dress) {
  // Extras on the right start 6 past the right wall. The junk fence, crane and lumber stack sit
  // left of the building instead, measured from -fHalfWidth.
  const double x = look.fHalfWidth + 6;
  const Rgb grey = FromHex(0x7D8288u);
  switch (look.eExtra) {
    case ServiceLook::Extra::Junk:
      // A fenced yard of scrap: tyres and a crushed car.
      p.Ellipse(x + 14, kBaseY - 4, 16, 9, FromHex(0x8A7F72u));
      p.RoundRect(x + 2, kBaseY - 14, x + 24, kBaseY - 5, 3, FromHex(0xB0463Cu));
      for (double dx : {2.0, 10.0})
        p.Circle(x + dx, kBaseY - 2, 3.5, FromHex(0x2A2A2Au));
      // Fence posts stand every 4 units from 16 to 2 left of the wall, five posts, joined by one
      // rail.
      for (double fx = -look.fHalfWidth - 16; fx <= -look.fHalfWidth - 2; fx += 4)
        p.Line(fx, kBaseY + 2, fx, kBaseY - 18, 1.5, grey);
      p.Line(-look.fHalfWidth - 17, kBaseY - 15, -look.fHalfWidth - 1, kBaseY - 15, 1.2, grey);
      p.Circle(-look.fHalfWidth - 10, kBaseY - 3, 5, FromHex(0x2A2A2Au));
      break;
    case ServiceLook::Extra::Bricks:
      // A stepped pile of bricks, 4, 3 and 2 bricks per row. Each row is shifted 3 right and 4 up,
      // so it sits centred on the row below.
      for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 4 - row; ++i)
          p.Rect(x + row * 3 + i * 7, kBaseY - 5 - row * 4, x + row * 3 + i * 7 + 6, kBaseY - 1 - row * 4,
                 FromHex(0xB5533Au));
      // A small crane.
      p.Line(-look.fHalfWidth - 10, kBaseY, -look.fHalfWidth - 10, kBaseY - 62, 2.5, FromHex(0xE0A81Cu));
      p.Line(-look.fHalfWidth - 16, kBaseY - 60, -look.fHalfWidth + 26, kBaseY - 60, 2.5, FromHex(0xE0A81Cu));
      p.Line(-look.fHalfWidth + 20, kBaseY - 60, -look.fHalfWidth + 20, kBaseY - 44, 1, kOutline);
      p.Rect(-look.fHalfWidth + 16, kBaseY - 44, -look.fHalfWidth + 24, kBaseY - 40, FromHex(0xB5533Au));
      break;
    case ServiceLook::Extra::Lumber:
      for (int row = 0; row < 3; ++row)
        p.RoundRect(-look.fHalfWidth - 2 - 0, kBaseY - 4 - row * 4, -look.fHalfWidth + 26, kBaseY - row * 4, 1.5,
                    Shade(kWood, -row * 10));
      break;
    case ServiceLook::Extra::Mower:
      p.RoundRect(x - 2, kBaseY - 9, x + 12, kBaseY - 2, 2, FromHex(0xD8453Au));
      p.Line(x + 12, kBaseY - 6, x + 18, kBaseY - 16, 1.5, kOutline);
      for (double dx : {0.0, 10.0})
        p.Circle(x + dx, kBaseY - 1, 2.5, FromHex(0x2A2A2Au));
      break;
    // Van draws the same pole as Pole. No row in kServiceLooks uses Van.
    case ServiceLook::Extra::Van:
    case ServiceLook::Extra::Pole:
      // A utility pole with its wires.
      p.Line(x + 6, kBaseY + 2, x + 6, kBaseY - 58, 3, FromHex(0x7A5A3Au));
      p.Line(x - 2, kBaseY - 52, x + 14, kBaseY - 52, 2.2, FromHex(0x7A5A3Au));
      for (double dx : {-1.0, 13.0})
        p.Circle(x + dx, kBaseY - 54, 1.6, FromHex(0xE8E8E8u));
      break;
    case ServiceLook::Extra::None:
      break;
  }
  (void)dress;
}
}  // namespace
namespace {

// The extra goes first so the walls cover any overlap. Windows, the bank's columns and the door
// follow. Then come the plaque, the roof, and a crack when rundown.
Footprint DrawService(CPainter& p, const ModelInfo& model, const Dress& dress) {
  const ServiceLook& look = LookOfService(model.nId);
  const double hw = look.fHalfWidth;
  const double fTop = kBaseY - look.fHeight;
  const Rgb wall = WallOf(dress, look.uWall);
  const Rgb roof = RoofOf(dress);
  Footprint foot{-hw, hw, fTop - 8, fTop, hw * 0.5, fTop - 8, true};
  if (!dress.bWallsOnly)
    DrawServiceExtra(p, look, dress);
  p.Rect(-hw, fTop, hw, kBaseY, wall);
  p.Rect(-hw, kBaseY - 4, hw, kBaseY, Shade(wall, -40));
  // Rows of windows either side of the door.
  const int nRows = look.fHeight >= 46 ? 2 : 1;
  for (int row = 0; row < nRows; ++row) {
    const double y = kBaseY - 14 - row * 19;
    // Windows are spaced 16 apart from 11 inside the left wall. With half-width 46 that gives x
    // -35, -19, -3, 13 and 29. The ground row drops -3 because it is within 12 of the door.
    for (double x = -hw + 11; x <= hw - 10; x += 16) {
      if (row == 0 && std::abs(x) < 12)
        continue;
      DrawWindow(p, x, y, 10, 11, dress);
    }
  }
  if (look.eRoof == ServiceLook::Roof::Temple && !dress.bWallsOnly) {
    // Columns before the bank's walls.
    for (double x = -hw + 6; x <= hw - 5; x += (2 * hw - 12) / 4) {
      const Rgb column = dress.bRundown ? Weathered(FromHex(0xFAF7EEu)) : FromHex(0xFAF7EEu);
      p.Rect(x - 3.5, fTop + 4, x + 3.5, kBaseY - 4, column);
      p.Rect(x - 5, fTop + 2, x + 5, fTop + 5, Shade(column, -25));
      p.Rect(x - 5, kBaseY - 5, x + 5, kBaseY - 2, Shade(column, -25));
    }
  }
  DrawDoor(p, 0, 14, 22, dress, FromHex(0x3D5A78u));
  if (dress.bWallsOnly)
    return foot;
  // The emblem: over the door of a taller building, else in the gable or on the parapet, after the roof.
  const auto plaque = [&](double y) {
    p.Circle(0, y, 10, Shade(roof, -20));
    p.Circle(0, y, 8.5, FromHex(0xFFFBF2u));
    DrawServiceEmblem(p, model.nId, 0, y);
  };
  if (nRows > 1)
    plaque(kBaseY - 33);

  switch (look.eRoof) {
    case ServiceLook::Roof::Flat:
      p.Rect(-hw - 3, fTop - 6, hw + 3, fTop + 1, roof);
      p.Rect(-hw - 3, fTop - 6, hw + 3, fTop - 4, Shade(roof, 30));
      // A rooftop unit sits right of centre. The emit point moves to just above its middle.
      p.Rect(hw * 0.3, fTop - 12, hw * 0.3 + 12, fTop - 6, dress.bRundown ? kRustGrey : FromHex(0x9EA4AAu));
      if (dress.bSnow)
        SnowAlong(p, -hw - 3, fTop - 7, hw + 3, fTop - 7, 5);
      foot.fEmitX = hw * 0.3 + 6;
      foot.fEmitY = fTop - 14;
      break;
    case ServiceLook::Roof::Gable: {
      // Gable height is 0.55 of the half-width, capped at 26: half-width 30 gives 16.5 and
      // half-width 50 gives 26. A rundown peak sits 4 lower.
      const double h = std::min(26.0, hw * 0.55);
      p.Poly({{-hw - 6, fTop + 1}, {0, fTop - h + (dress.bRundown ? 4 : 0)}, {hw + 6, fTop + 1}}, roof);
      p.Line(-hw - 6, fTop + 1, hw + 6, fTop + 1, 2.4, Shade(roof, -40));
      if (dress.bSnow) {
        SnowAlong(p, -hw * 0.55, fTop - h * 0.45, 0, fTop - h, 6);
        SnowAlong(p, 0, fTop - h, hw * 0.55, fTop - h * 0.45, 6);
      }
      // The footprint's top rises to 4 over the peak. The emit point moves halfway up the gable.
      foot.fTop = fTop - h - 4;
      foot.fEmitY = fTop - h * 0.5;
      break;
    }
    case ServiceLook::Roof::Temple: {
      p.Rect(-hw - 4, fTop - 4, hw + 4, fTop + 2, Shade(roof, 20));
      p.Poly({{-hw - 4, fTop - 4}, {0, fTop - 24}, {hw + 4, fTop - 4}}, roof);
      p.Poly({{-hw + 8, fTop - 6}, {0, fTop - 19}, {hw - 8, fTop - 6}}, Shade(roof, 25));
      if (dress.bSnow) {
        SnowAlong(p, -hw * 0.6, fTop - 12, 0, fTop - 24, 5);
        SnowAlong(p, 0, fTop - 24, hw * 0.6, fTop - 12, 5);
      }
      // The pediment raises the footprint's top to 2 over its peak and leaves the emit point as
      // set at the start.
      foot.fTop = fTop - 26;
      break;
    }
  }
  if (nRows == 1)
    plaque(look.eRoof == ServiceLook::Roof::Gable ? fTop - std::min(26.0, hw * 0.55) * 0.42 : fTop - 4);
  if (dress.bRundown) {
    // A dark crack down the upper left of a rundown front, drawn last so it lies over everything.
    p.Poly({{-hw * 0.7, fTop + 3}, {-hw * 0.55, fTop + 10}, {-hw * 0.62, fTop + 16}}, FromHex(0x3B342Eu), 0.8);
  }
  return foot;
}
}  // namespace
namespace {

// --- Parks ---

void DrawRoundTree(CPainter& p, double x, double y, double r, const Dress& dress) {
  // Rundown leaves turn olive. A soft shadow and the trunk come first in every season.
  const Rgb leaves = dress.bRundown ? FromHex(0x8D8A48u) : FromHex(0x3E8A34u);
  p.Ellipse(x + 2, y + 2, r * 0.9, r * 0.3, FromHex(0x000000u), 0.2);
  p.Rect(x - r * 0.15, y - r * 0.9, x + r * 0.15, y, FromHex(0x6B4A2Bu));
  // In snow the crown is left out, and three bare branches with snow on the outer two are drawn
  // instead.
  if (dress.bSnow) {
    // Bare branches under snow.
    p.Line(x, y - r * 0.8, x - r * 0.6, y - r * 1.6, 1.6, FromHex(0x6B4A2Bu));
    p.Line(x, y - r * 0.9, x + r * 0.6, y - r * 1.7, 1.6, FromHex(0x6B4A2Bu));
    p.Line(x, y - r, x, y - r * 1.9, 1.6, FromHex(0x6B4A2Bu));
    p.Ellipse(x - r * 0.55, y - r * 1.62, r * 0.25, r * 0.12, kSnowWhite);
    p.Ellipse(x + r * 0.55, y - r * 1.72, r * 0.25, r * 0.12, kSnowWhite);
    return;
  }
  // The crown is three circles: a darker back circle, the leaf colour shifted up-left, and a small
  // highlight.
  p.Circle(x, y - r * 1.5, r, Shade(leaves, -25));
  p.Circle(x - r * 0.2, y - r * 1.6, r * 0.8, leaves);
  p.Circle(x - r * 0.4, y - r * 1.9, r * 0.3, Shade(leaves, 35));
}
}  // namespace

void DrawConifer(CPainter& p, double x, double y, double h, const Dress& dress) {
  // Three needle tiers, each 0.25 of the height higher, 0.07 of the height narrower and 8 lighter
  // than the one below. With h 44 the half-widths are about 14.1, 11 and 7.9.
  const Rgb needles = dress.bRundown ? FromHex(0x7C7A42u) : FromHex(0x2F6E3Au);
  p.Ellipse(x + 2, y + 1, h * 0.3, h * 0.08, FromHex(0x000000u), 0.2);
  p.Rect(x - 1.5, y - h * 0.2, x + 1.5, y, FromHex(0x6B4A2Bu));
  for (int k = 0; k < 3; ++k) {
    const double fBase = y - h * 0.15 - k * h * 0.25, fHalf = h * (0.32 - k * 0.07);
    p.Poly({{x - fHalf, fBase}, {x, fBase - h * 0.45}, {x + fHalf, fBase}}, Shade(needles, k * 8));
    // Each tier's snow cap covers the top 0.2 of its height, at 45% of its half-width.
    if (dress.bSnow)
      p.Poly({{x - fHalf * 0.45, fBase - h * 0.25}, {x, fBase - h * 0.45}, {x + fHalf * 0.45, fBase - h * 0.25}},
             kSnowWhite);
  }
}
namespace {

// Two slats, 18 wide, on a pair of short legs. A rundown bench is rust grey, and snow adds a white
// strip on the back slat.
void DrawBench(CPainter& p, double x, double y, const Dress& dress) {
  const Rgb wood = dress.bRundown ? kRustGrey : FromHex(0x9A6630u);
  p.Rect(x - 9, y - 8, x + 9, y - 6, wood);
  p.Rect(x - 9, y - 4, x + 9, y - 2, wood);
  p.Line(x - 7, y - 2, x - 7, y + 2, 1.3, kOutline);
  p.Line(x + 7, y - 2, x + 7, y + 2, 1.3, kOutline);
  if (dress.bSnow)
    p.Rect(x - 9, y - 10, x + 9, y - 8, kSnowWhite);
}
}  // namespace

// A soil ellipse first. In snow, a lighter inner bed with three snow caps is drawn and no random
// flowers are placed.
void DrawFlowerBed(CPainter& p, double x, double y, double rx, double ry, const Dress& dress, uint32_t uSeed) {
  p.Ellipse(x, y, rx, ry, FromHex(0x6B4A2Bu));
  if (dress.bSnow) {
    // Dark soil under a few caps of snow: the bed still reads on a white yard.
    p.Ellipse(x, y, rx - 1.5, ry - 1.2, FromHex(0x7E5E44u));
    for (int i = -1; i <= 1; ++i)
      p.Ellipse(x + i * rx * 0.5, y - ry * 0.25, rx * 0.22, ry * 0.35, kSnowWhite);
    return;
  }
  // A fixed seed per bed repeats the same flower pattern in every picture. The count is rx·ry/9,
  // truncated: 18 by 9 gives 18 flowers and 18 by 8 gives 16.
  CRandom random(uSeed);
  const uint32_t aColours[] = {0xE8443Au, 0xF5D130u, 0xF2F2F2u, 0xD055C8u, 0xF08A3Au};
  for (int i = 0; i < int(rx * ry / 9); ++i) {
    // Each flower gets a random angle up to about 2π and a distance under 0.8 of the bed's radii,
    // less a margin, so flowers stay inside the soil. Rundown flowers are all one faded colour,
    // though the colour draw still happens, so the positions match the sound bed.
    const double a = random.Next(628) / 100.0, r = random.Next(80) / 100.0;
    const Rgb c = dress.bRundown ? FromHex(0x8A7D6Au) : FromHex(aColours[random.Next(5)]);
    p.Circle(x + std::cos(a) * r * (rx - 2), y + std::sin(a) * r * (ry - 1.5), 1.7, c);
  }
}
namespace {

Footprint DrawPark(CPainter& p, const ModelInfo& model, const Dress& dress) {
  // Every case overwrites this footprint. Unlike buildings, parks return false as the last value.
  Footprint foot{-60, 60, -70, -40, 0, -50, false};
  // In snow the paths are swept clear: grey-blue stone that stands out from the white yard.
  const Rgb path = dress.bSnow ? kSweptPath : FromHex(0xD8C9A4u);
  switch (model.nId) {
    case 23:  // pocket park: a path, a bench, two trees, a flower bed
      p.Line(-40, -40, 0, 0, 9, path);
      p.Line(0, 0, 0, kWalkEndY, 9, path);
      DrawFlowerBed(p, 28, -28, 18, 9, dress, 23);
      DrawRoundTree(p, -42, -8, 13, dress);
      DrawRoundTree(p, 40, 4, 11, dress);
      DrawBench(p, -18, -26, dress);
      foot = {-56, 54, -50, -40, 0, -40, false};
      break;
    case 24: {  // playground: sandbox, slide, swings
      p.RoundRect(-56, -20, -14, 8, 4, dress.bSnow ? FromHex(0xA9B8C8u) : FromHex(0xE9D79Au));
      p.RoundRect(-56, -20, -14, 8, 4, FromHex(0x9A6630u), 0.0);
      p.Rect(-57, -21, -13, -18, FromHex(0x9A6630u));
      p.Rect(-57, 5, -13, 8, FromHex(0x9A6630u));
      const Rgb red = dress.bRundown ? Weathered(FromHex(0xD8453Au)) : FromHex(0xD8453Au);
      const Rgb blue = dress.bRundown ? Weathered(FromHex(0x3B82C4u)) : FromHex(0x3B82C4u);
      // Swings.
      p.Line(4, 8, 16, -40, 2.5, red);
      p.Line(28, 8, 16, -40, 2.5, red);
      p.Line(36, 8, 48, -40, 2.5, red);
      p.Line(60, 8, 48, -40, 2.5, red);
      p.Line(14, -40, 50, -40, 3, red);
      for (double x : {24.0, 40.0}) {
        p.Line(x - 3, -39, x - 3, -10, 1, kOutline);
        p.Line(x + 3, -39, x + 3, -10, 1, kOutline);
        p.Rect(x - 5, -11, x + 5, -8, blue);
      }
      // The slide.
      p.Line(-44, -20, -44, -50, 2, kOutline);
      p.Line(-36, -20, -36, -50, 2, kOutline);
      for (double y = -24; y > -50; y -= 6)
        p.Line(-44, y, -36, y, 1.3, kOutline);
      p.Poly({{-36, -52}, {-32, -52}, {-16, -16}, {-22, -16}}, blue);
      p.Rect(-46, -54, -32, -50, red);
      if (dress.bSnow) {
        p.Rect(14, -43, 50, -41, kSnowWhite);
        p.Rect(-46, -56, -32, -54, kSnowWhite);
      }
      foot = {-58, 60, -58, -45, 0, -50, false};
      break;
    }
    case 25:  // garden park: hedges, beds, trees and a pergola
      p.Line(0, -50, 0, kWalkEndY, 9, path);
      p.Line(-56, -10, 56, -10, 8, path);
      for (double x : {-34.0, 34.0}) {
        // The left bed's first seed is below zero: it wraps, through a whole number, as it always has.
        DrawFlowerBed(p, x, -30, 18, 8, dress, static_cast<uint32_t>(static_cast<int64_t>(25 + x)));
        DrawFlowerBed(p, x, 8, 18, 8, dress, static_cast<uint32_t>(static_cast<int64_t>(99 + x)));
      }
      for (double x : {-62.0, 62.0}) {
        p.RoundRect(x - 5, -52, x + 5, 16, 4, dress.bRundown ? FromHex(0x7C7A42u) : FromHex(0x2F6E3Au));
        if (dress.bSnow)
          p.RoundRect(x - 5, -54, x + 5, -46, 3, kSnowWhite);
      }
      {
        const Rgb beam = dress.bRundown ? kRustGrey : kTrim;
        p.Line(-12, -14, -12, -52, 2.5, beam);
        p.Line(12, -14, 12, -52, 2.5, beam);
        p.Rect(-18, -56, 18, -51, beam);
        p.Ellipse(0, -56, 16, 5, dress.bSnow ? kSnowWhite : FromHex(0xC44A8Cu), dress.bRundown ? 0.3 : 0.9);
      }
      foot = {-66, 66, -60, -50, 0, -50, false};
      break;
    case 41: {  // tennis court: the court with its lines and net inside a fence
      // Rundown wins over snow, and snow over the normal green. The same order holds for the
      // pool's water and the fountain's basin.
      const Rgb court = dress.bRundown ? FromHex(0x6E8A5Eu) : dress.bSnow ? FromHex(0x4F86B8u) : FromHex(0x2E8A4Au);
      p.RoundRect(-58, -46, 58, 10, 3, FromHex(0x8A8F96u));
      p.Rect(-54, -42, 54, 6, court);
      for (double y : {-38.0, 2.0})
        p.Line(-48, y, 48, y, 1.5, FromHex(0xF2F2F2u));
      // The net at x 0 is drawn last, wider and greyer than the side lines.
      for (double x : {-48.0, 48.0, 0.0})
        p.Line(x, -38, x, 2, x == 0.0 ? 3.0 : 1.5, x == 0.0 ? FromHex(0xE0E0E0u) : FromHex(0xF2F2F2u));
      p.Line(-48, -18, 48, -18, 1.2, FromHex(0xF2F2F2u));
      p.Line(0, 6, 0, kWalkEndY, 8, path);
      foot = {-60, 60, -50, -46, 0, -44, false};
      break;
    }
    case 42: {  // swimming pool: water in a paved border, a ladder and a parasol
      const Rgb paving = dress.bSnow ? kSweptPath : FromHex(0xE2D8C4u);
      p.RoundRect(-58, -44, 58, 8, 8, paving);
      p.RoundRect(-48, -36, 48, 0, 6, dress.bRundown ? FromHex(0x6F7A5Au) : dress.bSnow ? kIce : FromHex(0x3FA0E6u));
      for (double x : {-30.0, -6.0, 18.0})
        p.Line(x, -20, x + 12, -22, 1.4, FromHex(0xFFFFFFu), 0.7);
      p.Line(36, -40, 36, -28, 1.6, FromHex(0xB0B8C0u));
      p.Line(42, -40, 42, -28, 1.6, FromHex(0xB0B8C0u));
      p.Line(-44, 4, -44, -30, 1.5, kOutline);
      p.Ellipse(-44, -32, 14, 5, FromHex(0xE8503Au));
      p.Line(0, 8, 0, kWalkEndY, 8, path);
      foot = {-60, 60, -50, -44, 0, -44, false};
      break;
    }
    case 43:  // mini golf: winding greens with a flag and a little windmill
      p.Ellipse(-24, -20, 30, 16, dress.bSnow ? FromHex(0x4E9A52u) : FromHex(0x55B84Au));
      p.Ellipse(26, -8, 28, 14, dress.bSnow ? FromHex(0x46904Au) : FromHex(0x4CAF3Eu));
      p.Circle(34, -6, 2.5, kOutline);
      p.Line(34, -6, 34, -30, 1.5, FromHex(0xF2F2F2u));
      p.Poly({{34, -30}, {34, -22}, {46, -26}}, FromHex(0xE83A30u));
      p.Rect(-32, -44, -18, -20, dress.bRundown ? kRustGrey : FromHex(0xC84A3Au));
      p.Poly({{-34, -44}, {-16, -44}, {-25, -54}}, FromHex(0x7A4A22u));
      p.Line(-25, -44, -13, -56, 2, FromHex(0xF2E6C8u));
      p.Line(-25, -44, -37, -32, 2, FromHex(0xF2E6C8u));
      p.Line(0, 4, 0, kWalkEndY, 8, path);
      foot = {-56, 56, -56, -44, 0, -44, false};
      break;
    case 44:  // amphitheater: stone tiers around a stage
      for (int i = 0; i < 4; ++i)
        p.Ellipse(0, -6, 60 - i * 11, 34 - i * 7, i % 2 == 0 ? FromHex(0xD8CFBEu) : FromHex(0xB8AE9Au));
      p.RoundRect(-22, -18, 22, 4, 3, dress.bRundown ? kRustGrey : FromHex(0xA0522Du));
      p.Rect(-20, -34, 20, -18, FromHex(0x6A2A3Au), 0.9);
      p.Line(0, 4, 0, kWalkEndY, 8, path);
      foot = {-62, 62, -56, -40, 0, -44, false};
      break;
    default: {  // fountain plaza
      const Rgb paving = dress.bSnow ? kSweptPath : FromHex(0xD9D0C0u);
      p.Ellipse(0, -16, 62, 32, Shade(paving, -30));
      p.Ellipse(0, -16, 59, 29, paving);
      // Faint paving rings at radii 18, 31, 44 and 57, each half as tall as wide.
      for (int r = 18; r < 58; r += 13)
        p.Ellipse(0, -16, r, r * 0.5, Shade(paving, -14), 0.6);
      p.Ellipse(0, -16, 59, 29, paving, 0.0);
      p.Line(0, 8, 0, kWalkEndY, 10, paving);
      p.Ellipse(0, -14, 30, 13, FromHex(0x9E9A92u));
      p.Ellipse(0, -16, 27, 11, dress.bRundown ? FromHex(0x6F7A5Au) : dress.bSnow ? kIce : FromHex(0x4FA3DEu));
      p.Rect(-3, -40, 3, -14, FromHex(0xB9B4AAu));
      p.Ellipse(0, -40, 10, 3.5, FromHex(0xB9B4AAu));
      for (double x : {-52.0, 52.0}) {
        p.Line(x, 4, x, -46, 2, FromHex(0x3A3F45u));
        p.Circle(x, -48, 3.5, FromHex(0xFFE9A0u));
      }
      DrawBench(p, -36, -38, dress);
      DrawBench(p, 36, -38, dress);
      foot = {-60, 60, -52, -40, 0, -44, false};
      break;
    }
  }
  return foot;
}
}  // namespace

// --- Trees and the bare lot ---

// nTrees stand (the rest are stumps), at fGrown of their full height.
Footprint DrawTreeLot(CPainter& p, const Dress& dress, int nTrees, double fGrown) {
  // Each place is x, y and full tree height. The first nTrees places get conifers scaled by
  // fGrown, and the rest get stumps. Six or more trees leaves no stumps, and zero or fewer leaves
  // only stumps.
  static const double kPlaces[][3] = {{-34, -34, 44}, {18, -40, 50}, {-8, -18, 40},
                                      {40, -8, 44},   {-46, 6, 38},  {12, 10, 42}};
  for (int i = 0; i < 6; ++i) {
    if (i < nTrees) {
      DrawConifer(p, kPlaces[i][0], kPlaces[i][1], kPlaces[i][2] * fGrown, dress);
    } else {
      // A stump.
      p.Ellipse(kPlaces[i][0], kPlaces[i][1], 4, 2.2, FromHex(0x6B4A2Bu));
      p.Ellipse(kPlaces[i][0], kPlaces[i][1] - 1, 3, 1.5, FromHex(0xD9B27Au));
    }
  }
  return {-56, 56, -84, -60, 0, -60, false};
}
namespace {

// Four pegs with orange ribbons at the lot's corners, on every lot.
Footprint DrawLot(CPainter& p, const Dress& dress) {
  // Survey pegs with ribbons at the corners.
  for (double x : {-58.0, 58.0})
    for (double y : {-48.0, 12.0}) {
      p.Line(x, y, x, y - 10, 2, kWood);
      p.Rect(x - 1.5, y - 10, x + 3.5, y - 7, FromHex(0xF07A1Cu));
    }
  if (dress.bRundown) {
    // A fixed seed, so every rundown lot shows the same six scraps in the same places.
    CRandom random(4242u);
    for (int i = 0; i < 6; ++i) {
      // Drawn last corner first, as the shipped pictures were made: one order whatever the compiler.
      const double y1 = -37 + random.Next(50);
      const double x1 = -36 + random.Next(80);
      const double y0 = -40 + random.Next(50);
      const double x0 = -40 + random.Next(80);
      p.Rect(x0, y0, x1, y1, FromHex(0xE8E0D0u), 0.8);
    }
  }
  // Lots return false like parks.
  return {-50, 50, -30, -20, 0, -30, false};
}
}  // namespace

// --- Power plants ---

void DrawTurbineBlades(CPainter& p, double fAngle, const Rgb& colour) {
  // The hub sits at (0, -78) with blades 34 long, a third of a turn apart. DrawPower passes -π/2,
  // which sends the first blade straight up to y -112, the top of the turbine's footprint.
  const double cx = 0, cy = -78;
  for (int i = 0; i < 3; ++i) {
    const double a = fAngle + i * 2 * kPi / 3;
    const double ex = cx + 34 * std::cos(a), ey = cy + 34 * std::sin(a);
    // The perpendicular offset makes each blade 3.2 wide on one side of its axis and 1.92 on the
    // other, giving it a lopsided profile.
    const double nx = -std::sin(a) * 3.2, ny = std::cos(a) * 3.2;
    p.Poly({{cx + nx, cy + ny}, {ex, ey}, {cx - nx * 0.6, cy - ny * 0.6}}, colour);
  }
  p.Circle(cx, cy, 4, Shade(colour, -30));
}

void DrawSolarGlints(CPainter& p, int nPhase) {
  for (int row = 0; row < 3; ++row) {
    // Glints slide across the panels as the phase rises, wrapping every 100 units. Phase 0 puts
    // the rows at x -50, -13 and 24, and phase 1 at -24, 13 and 50.
    const double x = -50 + ((nPhase * 26 + row * 37) % 100), y = -40 + row * 18;
    p.Circle(x, y, 3.2, FromHex(0xFFFFFFu), 0.85);
    p.Line(x - 6, y, x + 6, y, 1.2, FromHex(0xFFFFFFu), 0.7);
    p.Line(x, y - 5, x, y + 5, 1.2, FromHex(0xFFFFFFu), 0.7);
  }
}

void DrawTowerGlow(CPainter& p, double fStrength) {
  // Four faint rings, at radii 16, 13, 10 and 7, each at 0.12 of the strength, build up toward the
  // centre.
  for (int r = 16; r > 4; r -= 3)
    p.Circle(22, -74, r, FromHex(0x8FF0FFu), 0.12 * fStrength);
  // The core's opacity is 0.6 plus 0.4 of the strength, capped at 1: strength 0 gives 0.6 and
  // strength 1 gives 1.
  p.Circle(22, -74, 5, FromHex(0xDFFFFFu), std::min(1.0, 0.6 + 0.4 * fStrength));
  p.Rect(19.5, -66, 24.5, -40, FromHex(0x7FE4FFu), 0.35 * fStrength);
}
namespace {

Footprint DrawPower(CPainter& p, const ModelInfo& model, const Dress& dress) {
  const Rgb roof = RoofOf(dress);
  switch (model.nId) {
    // The hut, then the tower with its shaded right side, then the nacelle. The blades are drawn
    // only with bMovingParts, and the hub cap goes on after them so it covers their roots.
    case 260: {  // wind turbine: tower, nacelle, a hut; the blades turn on their own sprite
      p.Rect(-50, -6, -22, kBaseY, dress.bRundown ? Weathered(FromHex(0xE7E4DCu)) : FromHex(0xE7E4DCu));
      p.Rect(-52, -11, -20, -5, roof);
      DrawDoor(p, -36, 8, 13, dress, FromHex(0x55606Au));
      if (dress.bSnow)
        SnowAlong(p, -52, -12, -20, -12, 4);
      const Rgb tower = dress.bRundown ? Weathered(FromHex(0xF4F4F2u)) : FromHex(0xF4F4F2u);
      p.Poly({{-6, kBaseY}, {6, kBaseY}, {2.5, -76}, {-2.5, -76}}, tower);
      p.Poly({{2, kBaseY}, {6, kBaseY}, {2.5, -76}, {1, -76}}, Shade(tower, -25));
      p.RoundRect(-5, -83, 12, -74, 3, Shade(tower, -10));
      if (dress.bMovingParts)
        DrawTurbineBlades(p, -kPi / 2, tower);
      p.Circle(0, -78, 4.5, Shade(tower, -35));
      return {-40, 40, -112, -76, 0, -90, true};
    }
    case 261: {  // solar farm: three rows of tilted panels
      for (int row = 0; row < 3; ++row) {
        const double y = -46 + row * 18;
        // Panels are 28 apart from x -56, four per row and twelve in all. Each has a post, a grey
        // frame, cells split by three lines across and one along, and a snow strip at its top edge
        // when snowy.
        for (double x0 = -56; x0 < 50; x0 += 28) {
          p.Line(x0 + 12, y + 10, x0 + 12, y + 4, 2, FromHex(0x6A6E74u));
          p.Poly({{x0, y + 6}, {x0 + 26, y + 6}, {x0 + 30, y - 6}, {x0 + 4, y - 6}}, FromHex(0xB9BEC4u));
          const Rgb cell = dress.bRundown ? FromHex(0x3B4450u) : FromHex(0x24477Au);
          p.Poly({{x0 + 1.5, y + 4.8}, {x0 + 24.5, y + 4.8}, {x0 + 28, y - 4.8}, {x0 + 5, y - 4.8}}, cell);
          for (int k = 1; k < 4; ++k)
            p.Line(x0 + 1.5 + k * 5.75 + 0.9 * 0, y + 4.8, x0 + 5 + k * 5.75, y - 4.8, 0.8, Shade(cell, 40));
          p.Line(x0 + 3, y, x0 + 27, y, 0.8, Shade(cell, 40));
          if (dress.bSnow)
            p.Poly({{x0 + 4, y - 6}, {x0 + 30, y - 6}, {x0 + 29, y - 3}, {x0 + 3, y - 3}}, kSnowWhite);
        }
      }
      p.Rect(46, -6, 62, kBaseY, FromHex(0xD5D8DCu));
      p.Rect(45, -9, 63, -5, roof);
      if (dress.bMovingParts)
        DrawSolarGlints(p, 0);
      // The emit point is over the small building on the right, not the panels.
      return {-58, 62, -56, -50, 54, -12, false};
    }
    default: {  // hydro station: a dam holding water, the powerhouse and its glowing tower
      // Water behind the dam, the dam face, buttresses every 24 from -48 to 48, then the spillway
      // foam down the middle. The powerhouse and tower come last, with the glow only with
      // bMovingParts.
      p.Rect(-62, -50, 62, -30, dress.bSnow ? FromHex(0xCFE4F2u) : FromHex(0x3F86C6u));
      p.Poly({{-64, -30}, {64, -30}, {58, kBaseY}, {-58, kBaseY}},
             dress.bRundown ? Weathered(FromHex(0xC8C4BAu)) : FromHex(0xC8C4BAu));
      for (double x = -48; x <= 48; x += 24)
        p.Rect(x - 4, -24, x + 4, kBaseY - 2, FromHex(0x9E9A90u));
      // Spillway foam.
      p.Rect(-12, -30, 12, kBaseY, dress.bSnow ? FromHex(0xE6F0F8u) : FromHex(0xBFE3F7u));
      p.Rect(-40, -14, -16, kBaseY, FromHex(0xE3DED2u));
      p.Rect(-42, -18, -14, -13, roof);
      DrawDoor(p, -28, 8, 12, dress, FromHex(0x55606Au));
      const Rgb tower = dress.bRundown ? Weathered(FromHex(0xE3DED2u)) : FromHex(0xE3DED2u);
      p.Rect(17, -66, 27, -30, tower);
      p.RoundRect(15, -82, 29, -66, 4, Shade(tower, -30));
      p.RoundRect(17, -80, 27, -68, 3, FromHex(0x5A6A78u));
      if (dress.bSnow) {
        SnowAlong(p, -64, -31, 64, -31, 4);
        p.Ellipse(22, -83, 8, 3, kSnowWhite);
      }
      if (dress.bMovingParts)
        DrawTowerGlow(p, 1.0);
      return {-62, 62, -86, -50, 0, -50, true};
    }
  }
}
}  // namespace

// --- One picture of a model ---

Footprint DrawStructure(CPainter& p, const ModelInfo& model, const Dress& dress) {
  // Chooses the drawing by family. Only trees and lots ignore the model itself.
  switch (model.eFamily) {
    case Family::House:
      return DrawHouse(p, model, dress);
    case Family::Shop:
      return DrawShop(p, model, dress);
    case Family::Service:
      return DrawService(p, model, dress);
    case Family::Park:
      return DrawPark(p, model, dress);
    case Family::Tree:
      return DrawTreeLot(p, dress);
    case Family::Power:
      return DrawPower(p, model, dress);
    case Family::Lot:
      return DrawLot(p, dress);
  }
  // An empty footprint for a family value that no case matches.
  return {};
}
namespace {

// Only houses, shops and services get a walk to the driveway.
bool HasWalk(const ModelInfo& model) {
  return model.eFamily == Family::House || model.eFamily == Family::Shop || model.eFamily == Family::Service;
}
}  // namespace

// The whole plot as the map shows it: yard, walk, structure, and the player's flag.
Footprint DrawPlot(CPainter& p, const ModelInfo& model, const Dress& dress) {
  // Ground is drawn only when asked for and never in a walls-only picture. A lot always gets dirt
  // ground, through a copied dress, so the structure still draws with the caller's dress.
  if (dress.bGround && !dress.bWallsOnly) {
    Dress ground = dress;
    ground.bDirtGround = dress.bDirtGround || model.eFamily == Family::Lot;
    DrawYard(p, model, ground);
    if (HasWalk(model))
      DrawWalk(p, 11, dress);
  }
  // The structure is drawn over the yard and walk, and its footprint is the plot's result.
  const Footprint foot = DrawStructure(p, model, dress);
  if (dress.bPlayer && !dress.bWallsOnly)
    DrawFlag(p, -YardHalfWidth(model) + 7, kBaseY + 6, dress);
  return foot;
}

}  // namespace kivcontent::houseart
