// Pieces the dialogs' pictures share: labels, the standard pane and the numbered frame files.
#include "content/DialogArt.h"

#include <cstdio>

#include "content/ContentText.h"

namespace kivcontent {

namespace {

const Rgb kCream{255, 246, 225};
const Rgb kGold{217, 179, 108};

}  // namespace

// The shadow is drawn first, one pixel right and two down in black at 0.55 opacity, so that the
// coloured text drawn second covers it everywhere except along its lower right edge.
void Label(CCanvas& canvas, const std::string& sText, double cx, double cy, double fSize, const Rgb& colour) {
  BoldFace().Draw(canvas, sText, cx + 1, cy + 2, fSize, {0, 0, 0}, 0.55);
  BoldFace().Draw(canvas, sText, cx, cy, fSize, colour);
}

CCanvas DialogPane(int w, int h, const std::string& sTitle) {
  CCanvas canvas(w, h);
  // The shadow spans (6,8)-(w-1,h-1) and the rim spans (2,2)-(w-6,h-8), so the shadow shows only
  // past the rim's right and bottom edges.
  canvas.FillShape(0, 0, w, h, {0, 0, 0}, 0.35, Rounded(6, 8, w - 1, h - 1, 24));
  canvas.FillShape(0, 0, w, h, kGold, 1.0, Rounded(2, 2, w - 6, h - 8, 22));
  // The face is painted one row at a time, each row clipped to y..y+1 inside the same rounded
  // shape. The mix factor y/h runs from about 0.02 at y 9 towards 1, without reaching it.
  for (int y = 9; y < h - 15; ++y)
    canvas.FillShape(0, y, w, y + 1, Mix({45, 88, 119}, {23, 50, 71}, double(y) / h), 1.0,
                     Rounded(9, 9, w - 13, h - 15, 16));
  canvas.FillShape(0, 0, w, 90, {59, 111, 148}, 0.9, Rounded(16, 14, w - 20, 84, 12));
  canvas.FillRect(36, 88, w - 40, 90, kGold, 0.6);
  // An empty title skips the label. Otherwise the size is capped at 30 and shrunk to fit w-80,
  // centred in the band at y 50.
  if (!sTitle.empty())
    Label(canvas, sTitle, w / 2.0, 50, BoldFace().FitSize(sTitle, 30, w - 80), kCream);
  return canvas;
}

void AddPane(std::vector<GeneratedFile>& files, const std::string& sFolder, const CCanvas& canvas) {
  // The last path component names the files. For "X/Y/PANES" this gives PANES000.PNG and
  // PANES001.PNG. With no '/', npos+1 wraps to 0 and the whole string is used.
  const std::string sName = sFolder.substr(sFolder.find_last_of('/') + 1);
  const std::vector<uint8_t> png = canvas.Png(true);
  files.push_back({sFolder + "/" + sName + "000.PNG", png});
  files.push_back({sFolder + "/" + sName + "001.PNG", png});
}

void AddFrames(std::vector<GeneratedFile>& files, const std::string& sFolder, int nFirst, int nLast,
               const std::function<std::vector<uint8_t>(int)>& make) {
  const std::string sName = sFolder.substr(sFolder.find_last_of('/') + 1);
  // The range is inclusive, and nFirst > nLast adds no files. make is called once per frame, in
  // ascending order.
  for (int nFrame = nFirst; nFrame <= nLast; ++nFrame) {
    char szFile[48];
    // %03d pads the frame number to three digits, so frame 7 becomes NAME007.PNG.
    std::snprintf(szFile, sizeof(szFile), "%s%03d.PNG", sName.c_str(), nFrame);
    files.push_back({sFolder + "/" + szFile, make(nFrame)});
  }
}

}  // namespace kivcontent
