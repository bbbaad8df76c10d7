// Pieces the dialogs' pictures share: rounded rectangles, shadowed labels, the blue pane with its brass rim and
// title band, and the archive's numbered frame files.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/ContentCanvas.h"
#include "content/GameContent.h"

namespace kivcontent {

// A rounded rectangle's signed distance for FillShape: negative inside.
inline auto Rounded(double x0, double y0, double x1, double y1, double r) {
  return [=](double x, double y) {
    const double qx = std::fabs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - r);
    const double qy = std::fabs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - r);
    return std::hypot(std::fmax(qx, 0.0), std::fmax(qy, 0.0)) + std::fmin(std::fmax(qx, qy), 0.0) - r;
  };
}

// Bold text centred on (cx, cy) over its own soft shadow.
void Label(CCanvas& canvas, const std::string& sText, double cx, double cy, double fSize, const Rgb& colour);

// A dialog pane: brass rim, a blue face, a header band (y 14 to 84) with the title and a gold rule under it.
CCanvas DialogPane(int w, int h, const std::string& sTitle);

// The pane as frames 0 (clean) and 1 (written on) of the folder's set.
void AddPane(std::vector<GeneratedFile>& files, const std::string& sFolder, const CCanvas& canvas);

// Frames nFirst to nLast of the folder's set, each made by make(frame).
void AddFrames(std::vector<GeneratedFile>& files, const std::string& sFolder, int nFirst, int nLast,
               const std::function<std::vector<uint8_t>(int)>& make);

}  // namespace kivcontent
