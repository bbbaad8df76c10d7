// The options, payment and restore dialogs' pictures: their panes with their labels, the check box, the slider
// knob and track, the text-entry boxes and our own "Pay" button (common archive).
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/DialogArt.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

const Rgb kCream{255, 246, 225};
const Rgb kGold{217, 179, 108};

// The options pane: 380 x 520; the check box at (86, 115), the sliders from x 63 to 317 at y 187, 258, 329.
CCanvas OptionsPane() {
  CCanvas canvas = DialogPane(380, 520, "OPTIONS");
  BoldFace().Draw(canvas, "Full screen", 190, 117, 20, kCream);
  const struct {
    const char* pszName;
    int y;
  } kRows[] = {{"Effects", 187}, {"Music", 258}, {"Ambient", 329}};
  for (const auto& row : kRows) {
    BoldFace().Draw(canvas, row.pszName, 190, row.y - 28, 17, kCream);
    canvas.FillShape(0, 0, 380, 520, {12, 26, 38}, 1.0, Rounded(55, row.y - 5, 325, row.y + 5, 5));
    canvas.FillShape(0, 0, 380, 520, {120, 170, 205}, 0.5, Rounded(57, row.y - 3, 323, row.y - 1, 1));
    BoldFace().Draw(canvas, "0", 40, row.y + 1, 13, {200, 210, 220});
    BoldFace().Draw(canvas, "100", 346, row.y + 1, 13, {200, 210, 220});
  }
  return canvas;
}

// Frame 1 clear, 2 ticked, 3 greyed, 4 clear and lit.
std::vector<uint8_t> CheckBox(int nFrame) {
  const int n = 34;
  CCanvas canvas(n, n);
  const Rgb face = nFrame == 3 ? Rgb{120, 120, 120} : nFrame == 4 ? Rgb{255, 252, 236} : Rgb{240, 232, 210};
  canvas.FillShape(0, 0, n, n, kGold, 1.0, Rounded(1, 1, n - 1, n - 1, 6));
  canvas.FillShape(0, 0, n, n, face, 1.0, Rounded(4, 4, n - 4, n - 4, 4));
  if (nFrame == 2) {
    canvas.Line(9, 17, 15, 24, 4.5, {30, 130, 60});
    canvas.Line(15, 24, 26, 9, 4.5, {30, 130, 60});
  }
  return canvas.Png(true);
}

// The knob: a round brass button, lit when hovered or dragged.
std::vector<uint8_t> Knob(int nFrame) {
  const int n = 30;
  CCanvas canvas(n, n);
  canvas.FillCircle(n / 2.0 + 1, n / 2.0 + 2, 13, {0, 0, 0}, 0.4);
  canvas.FillCircle(n / 2.0, n / 2.0, 13, nFrame == 3 ? Rgb{130, 130, 130} : Rgb{122, 90, 42});
  canvas.FillCircle(n / 2.0, n / 2.0, 10.5, nFrame == 4 || nFrame == 2 ? Rgb{255, 221, 140} : kGold);
  canvas.FillCircle(n / 2.0 - 3, n / 2.0 - 4, 3.5, {255, 255, 255}, 0.5);
  return canvas.Png(true);
}

// The 360 x 36 text box: frame 1 at rest, frame 2 with the focus (a lit rim).
std::vector<uint8_t> EditBox(int nFrame, int w, int h) {
  CCanvas canvas(w, h);
  canvas.FillShape(0, 0, w, h, nFrame == 2 ? Rgb{255, 214, 120} : Rgb{96, 120, 140}, 1.0, Rounded(0, 0, w, h, 7));
  canvas.FillShape(0, 0, w, h, {16, 30, 44}, 1.0, Rounded(3, 3, w - 3, h - 3, 5));
  return canvas.Png(true);
}

// Our own pay button: a green pill with a padlock and "Pay".
std::vector<uint8_t> PayButton(int nFrame) {
  const int w = 220, h = 64;
  CCanvas canvas(w, h);
  const double fLift = nFrame == 2 ? 2 : 0;
  const Rgb top = nFrame == 3 ? Rgb{150, 150, 150} : nFrame == 4 ? Rgb{110, 220, 120} : Rgb{80, 190, 95};
  canvas.FillShape(0, 0, w, h, {0, 0, 0}, 0.35, Rounded(4, 6, w - 1, h - 1, 26));
  canvas.FillShape(0, 0, w, h, {20, 90, 40}, 1.0, Rounded(2, 2 + fLift, w - 4, h - 4 + fLift, 26));
  canvas.FillShape(0, 0, w, h, top, 1.0, Rounded(5, 5 + fLift, w - 7, h - 8 + fLift, 23));
  canvas.FillShape(0, 0, w, h, {255, 255, 255}, 0.18, Rounded(12, 8 + fLift, w - 14, 24 + fLift, 8));
  // The padlock.
  canvas.FillShape(0, 0, w, h, {255, 246, 225}, 1.0, Rounded(40, 30 + fLift, 64, 48 + fLift, 3));
  canvas.Line(45, 31 + fLift, 45, 24 + fLift, 3, {255, 246, 225});
  canvas.Line(59, 31 + fLift, 59, 24 + fLift, 3, {255, 246, 225});
  canvas.Line(45, 24 + fLift, 52, 19 + fLift, 3, {255, 246, 225});
  canvas.Line(59, 24 + fLift, 52, 19 + fLift, 3, {255, 246, 225});
  Label(canvas, "Pay", 130, h / 2.0 - 2 + fLift, 30, kCream);
  return canvas.Png(true);
}

}  // namespace

CCanvas MakeDialogPaneCanvas(int nWidth, int nHeight, const std::string& sTitle) {
  return DialogPane(nWidth, nHeight, sTitle);
}

std::vector<GeneratedFile> MakePaymentImages() {
  std::vector<GeneratedFile> files;
  AddPane(files, "GAME/IMAGES/DIALOGS/PANES/OPTIONS", OptionsPane());
  AddFrames(files, "GAME/IMAGES/DIALOGS/CHECKBOXES", 1, 4, CheckBox);
  AddFrames(files, "GAME/IMAGES/DIALOGS/SLIDERS", 1, 4, Knob);
  AddFrames(files, "GAME/IMAGES/DIALOGS/EDITS", 1, 2, [](int n) { return EditBox(n, 360, 36); });
  // The payment pane: 570 x 520, the item line at y 90-140, the note at 287-332, the pay button at (285, 390).
  AddPane(files, "DIALOGS/PAYMENT/IMAGES/PANES", DialogPane(570, 520, "SECURE PAYMENT"));
  AddFrames(files, "DIALOGS/PAYMENT/IMAGES/BUTTONS/PAYPAL", 1, 4, PayButton);
  AddPane(files, "DIALOGS/RESTORE/IMAGES/PANES", DialogPane(570, 420, "RESTORE PURCHASES"));
  AddFrames(files, "DIALOGS/RESTORE/IMAGES/EDIT", 1, 1, [](int n) { return EditBox(n, 366, 42); });
  return files;
}

}  // namespace kivcontent
