// The mini goal display's pictures: a dark rounded strip that the game draws the goal line onto. Frame 0
// stays empty; frame 1 starts as the same strip and is redrawn by the game whenever a goal changes.
#include <algorithm>
#include <cmath>

#include "content/ContentCanvas.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

// Wide enough for five short goal texts on one line.
struct StripStyle {
  int nWidth = 720;
  int nHeight = 30;
  double fRadius = 12;
  uint32_t uFill = 0x1A2233u;
  double fFillAlpha = 0.78;
  uint32_t uRim = 0x6F86A8u;
  uint32_t uSheen = 0xFFFFFFu;
};

std::vector<uint8_t> MakeGoalStrip(const StripStyle& s) {
  CCanvas canvas(s.nWidth, s.nHeight);
  const double l = 1, t = 1, r = s.nWidth - 1, b = s.nHeight - 1;
  // Signed distance to the rounded rectangle.
  auto rounded = [&](double inset) {
    return [=, &s](double x, double y) {
      const double cx = std::clamp(x, l + s.fRadius, r - s.fRadius);
      const double cy = std::clamp(y, t + s.fRadius, b - s.fRadius);
      return std::hypot(x - cx, y - cy) - (s.fRadius - inset);
    };
  };
  canvas.FillShape(0, 0, s.nWidth, s.nHeight, FromHex(s.uRim), 0.9, rounded(0));
  canvas.FillShape(0, 0, s.nWidth, s.nHeight, FromHex(s.uFill), 1.0, rounded(1.5));
  // The strip is half see-through, so the town shows behind the goals.
  for (int y = 0; y < s.nHeight; ++y)
    for (int x = 0; x < s.nWidth; ++x)
      if (canvas.AlphaAt(x, y) > 0)
        canvas.Set(x, y, canvas.ColourAt(x, y), canvas.AlphaAt(x, y) * s.fFillAlpha);
  // A faint sheen along the top edge.
  canvas.FillRect(int(l + s.fRadius), 3, int(r - s.fRadius), 5, FromHex(s.uSheen), 0.12);
  return canvas.Png(true);
}

}  // namespace

std::vector<GeneratedFile> MakeGoalImages() {
  const std::vector<uint8_t> strip = MakeGoalStrip(StripStyle{});
  return {{"GAME/IMAGES/GOALS/MINI/MINI000.PNG", strip}, {"GAME/IMAGES/GOALS/MINI/MINI001.PNG", strip}};
}

}  // namespace kivcontent
