// The menu family's pictures: the in-game menu, quit, help (its 24 pages), awards, walkthrough, social links,
// connect and the three "out of" dialogs' panes, their buttons and countdown digits, the award medals 2-15 and
// the dimmed medals 1-15, and the connect pictures (common archive).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

const Rgb kCream{255, 246, 225};
const Rgb kGold{217, 179, 108};
const Rgb kInk{20, 28, 40};
constexpr double kPi = 3.14159265358979323846;

// Gives the signed distance from (x, y) to the rectangle x0..x1, y0..y1 with corners of radius r:
// negative inside, zero on the edge, positive outside. For 0..100 by 0..50 with r 10, the centre
// (50, 25) gets qx -40 and qy -15, so -15 - 10 = -25, its distance to the nearest edge.
auto Rounded(double x0, double y0, double x1, double y1, double r) {
  return [=](double x, double y) {
    const double qx = std::fabs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - r);
    const double qy = std::fabs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - r);
    return std::hypot(std::fmax(qx, 0.0), std::fmax(qy, 0.0)) + std::fmin(std::fmax(qx, qy), 0.0) - r;
  };
}

// Names a frame after the folder's last part: ("A/B/MENU", 7) gives "A/B/MENU/MENU007.PNG". For a
// folder without a slash, find_last_of answers npos, npos + 1 wraps to 0, and the whole folder is
// the name.
std::string Numbered(const std::string& sFolder, int nFrame) {
  const std::string sName = sFolder.substr(sFolder.find_last_of('/') + 1);
  char sz[16];
  std::snprintf(sz, sizeof(sz), "%03d.PNG", nFrame);
  return sFolder + "/" + sName + sz;
}

// Draws the text twice: first in black at 0.55 alpha, 1 right and 2 down, as a shadow, then in the
// colour on top. cx, cy is the point the face's Draw centres the text on.
void Label(CCanvas& canvas, const std::string& sText, double cx, double cy, double fSize, const Rgb& colour) {
  BoldFace().Draw(canvas, sText, cx + 1, cy + 2, fSize, {0, 0, 0}, 0.55);
  BoldFace().Draw(canvas, sText, cx, cy, fSize, colour);
}

// The words of a text in lines no wider than fWidth at the size (a word wider than that stands alone).
std::vector<std::string> WrapWords(const std::string& sText, double fWidth, double fSize) {
  std::vector<std::string> lines;
  std::string sLine;
  size_t i = 0;
  // The loop runs up to i == size so the last word, which has no space after it, is still taken. j
  // then sits at size and i steps one past it, which ends the loop.
  while (i <= sText.size()) {
    const size_t j = std::min(sText.find(' ', i), sText.size());
    const std::string sWord = sText.substr(i, j - i);
    i = j + 1;
    // A run of spaces yields empty words, which are skipped. An empty text yields no lines at all.
    if (sWord.empty())
      continue;
    const std::string sTry = sLine.empty() ? sWord : sLine + " " + sWord;
    // A word starts a new line only when the current line already holds something. So a word wider
    // than fWidth lands on a line of its own and the loop still moves on.
    if (!sLine.empty() && BoldFace().Width(sTry, fSize) > fWidth) {
      lines.push_back(sLine);
      sLine = sWord;
    } else {
      sLine = sTry;
    }
  }
  if (!sLine.empty())
    lines.push_back(sLine);
  return lines;
}

// The line step of a paragraph at the size.
double LineStep(double fSize) {
  // Paragraph draws with this step and LayOutHelpPage measures with it, so the fit check matches
  // the drawn page.
  return fSize * 1.45;
}

// Words laid out in lines no wider than fWidth from (x, y) down; answers the y below the last line.
double Paragraph(CCanvas& canvas, const std::string& sText, double x, double y, double fWidth, double fSize,
                 const Rgb& colour, bool bCentred = false) {
  for (const std::string& sLine : WrapWords(sText, fWidth, fSize)) {
    const double w = BoldFace().Width(sLine, fSize);
    // Centred lines all share the centre of the width. Otherwise a line's centre is half its own
    // width right of x, so every line starts at x.
    const double cx = bCentred ? x + fWidth / 2 : x + w / 2;
    // y is the top of the line, and fSize * 0.5 lower is the centre passed to Draw. The shadow
    // copy sits 0.8 right and 1.2 lower at 0.45 alpha.
    BoldFace().Draw(canvas, sLine, cx + 0.8, y + fSize * 0.5 + 1.2, fSize, {0, 0, 0}, 0.45);
    BoldFace().Draw(canvas, sLine, cx, y + fSize * 0.5, fSize, colour);
    y += LineStep(fSize);
  }
  return y;
}

// A pane: a soft shadow, a brass rim, a blue face and, with a title, the header band with it.
CCanvas Pane(int w, int h, const std::string& sTitle, const Rgb& face = {45, 88, 119},
             const Rgb& faceLow = {23, 50, 71}) {
  CCanvas canvas(w, h);
  // The layers are drawn back to front: first the shadow, offset 4 right and 6 down from the rim
  // (6, 8 against 2, 2), then the gold rim, then the face inset 7 inside the rim.
  canvas.FillShape(0, 0, w, h, {0, 0, 0}, 0.35, Rounded(6, 8, w - 1, h - 1, 24));
  canvas.FillShape(0, 0, w, h, kGold, 1.0, Rounded(2, 2, w - 6, h - 8, 22));
  // The face is filled one row at a time, each row clipped by the same rounded rectangle. Its
  // colour runs from face towards faceLow by y / h: for h 520, row 9 is under 2% of the way and
  // the last row, 504, about 97%.
  for (int y = 9; y < h - 15; ++y)
    canvas.FillShape(0, y, w, y + 1, Mix(face, faceLow, double(y) / h), 1.0, Rounded(9, 9, w - 13, h - 15, 16));
  if (!sTitle.empty()) {
    // The header band is the face lightened 12% towards white. A gold rule under it sits at y 80,
    // and the title is fitted to at most size 30 within w - 120.
    canvas.FillShape(0, 0, w, 90, Mix(face, {255, 255, 255}, 0.12), 0.9, Rounded(16, 14, w - 20, 76, 12));
    canvas.FillRect(36, 80, w - 40, 82, kGold, 0.6);
    Label(canvas, sTitle, w / 2.0, 45, BoldFace().FitSize(sTitle, 30, w - 120), kCream);
  }
  return canvas;
}

void AddFrames(std::vector<GeneratedFile>& files, const std::string& sFolder, std::initializer_list<int> frames,
               const std::vector<uint8_t>& png) {
  // Every frame number in the list gets an entry holding the same picture under its own name from
  // Numbered.
  for (int nFrame : frames)
    files.push_back({Numbered(sFolder, nFrame), png});
}

// ---- pictures on the panes

// A clock face with its hands at twelve: the out-of-time picture.
void Clock(CCanvas& c, double cx, double cy, double r) {
  // A shadow 3 right and 4 down, a red ring 5 wide, then the cream face inside it.
  c.FillCircle(cx + 3, cy + 4, r, {0, 0, 0}, 0.35);
  c.FillCircle(cx, cy, r, {180, 40, 30});
  c.FillCircle(cx, cy, r - 5, {250, 244, 230});
  // Twelve ticks run from r - 14 to r - 9 out from the centre. The angle i * pi / 6, with sin for
  // x and -cos for y, puts tick 0 straight up and goes clockwise. The ticks at 12, 3, 6 and 9 (i %
  // 3 == 0) are drawn thicker.
  for (int i = 0; i < 12; ++i) {
    const double a = i * kPi / 6;
    c.Line(cx + (r - 14) * std::sin(a), cy - (r - 14) * std::cos(a), cx + (r - 9) * std::sin(a),
           cy - (r - 9) * std::cos(a), i % 3 == 0 ? 3.5 : 2, kInk);
  }
  // The long hand points straight up to 0.62 r; the short hand reaches 0.45 r, up and a little
  // right. The red hub is drawn last, over the hands' inner ends.
  c.Line(cx, cy, cx, cy - r * 0.62, 4, kInk);
  c.Line(cx, cy, cx + r * 0.08, cy - r * 0.45, 5, kInk);
  c.FillCircle(cx, cy, 4, {180, 40, 30});
}

// A heart: the lives.
void Heart(CCanvas& c, double cx, double cy, double s, const Rgb& colour, double fAlpha = 1.0) {
  // Two lobes sit 0.5 s either side of the centre. The triangle's top edge, at cy + 0.02 s, runs
  // across the lobes, and its point lies 1.2 s below cy.
  c.FillCircle(cx - s * 0.5, cy - s * 0.2, s * 0.56, colour, fAlpha);
  c.FillCircle(cx + s * 0.5, cy - s * 0.2, s * 0.56, colour, fAlpha);
  c.FillTriangle(cx - s * 1.04, cy + s * 0.02, cx + s * 1.04, cy + s * 0.02, cx, cy + s * 1.2, colour, fAlpha);
}

// A lightning bolt: the energy.
void Bolt(CCanvas& c, double cx, double cy, double s, const Rgb& colour) {
  // Two triangles mirrored through the centre. The upper runs from the top point to a ledge at cy
  // + 0.15 s, the lower from the bottom point to a ledge at cy - 0.15 s, so the ledges overlap in
  // the middle.
  c.FillTriangle(cx + s * 0.25, cy - s, cx - s * 0.55, cy + s * 0.15, cx + s * 0.05, cy + s * 0.15, colour);
  c.FillTriangle(cx - s * 0.25, cy + s, cx + s * 0.55, cy - s * 0.15, cx - s * 0.05, cy - s * 0.15, colour);
}

// Two people joined by a line: the friends' network (our own picture).
void Friends(CCanvas& c, double cx, double cy, double s) {
  const Rgb a{255, 200, 90}, b{120, 200, 255};
  // The joining line runs centre to centre and is drawn first, so the people drawn after it cover
  // its ends.
  c.Line(cx - s, cy, cx + s, cy, s * 0.12, kCream, 0.8);
  for (const auto& [x, colour] : {std::pair{cx - s, a}, std::pair{cx + s, b}}) {
    // Each person is a head circle over a rounded body reaching from 0.1 s above cy to 0.7 s below
    // it. The body's shape is tested over the whole canvas.
    c.FillCircle(x, cy - s * 0.45, s * 0.3, colour);
    c.FillShape(0, 0, c.Width(), c.Height(), colour, 1.0,
                Rounded(x - s * 0.5, cy - s * 0.1, x + s * 0.5, cy + s * 0.7, s * 0.3));
  }
}

// ---- medals

const char* const kAwardNames[15] = {
    "First Sale",    "Builder",     "Landlord",    "Handyman",     "Green Thumb", "Decorator", "Inspector",    "Banker",
    "Speed Builder", "Three Stars", "Town Tycoon", "Gnome Finder", "World Goal",  "Partner",   "Town Founder",
};

// A medal (72 x 80, as the award banner's): a ribbon and a disc with the award's number; dimmed: grey and faint.
std::vector<uint8_t> Medal(int nAward, bool bDim) {
  CCanvas c(72, 80);
  static const uint32_t kRibbons[][2] = {{0x2A5AB8u, 0xC83A2Eu},
                                         {0x2E8A3Au, 0xF2C230u},
                                         {0x8A3AB8u, 0xF0F0F0u},
                                         {0xD87A20u, 0x2A5AB8u},
                                         {0x1A9A9Au, 0xC83A2Eu}};
  // Ribbon colours repeat every five awards: award 7 takes (7 - 1) % 5 = 1, the same pair as award
  // 2.
  const uint32_t* ribbon = kRibbons[(nAward - 1) % 5];
  // Bronze for the first five, silver for the next, gold for the last.
  static const uint32_t kDiscs[][3] = {
      {0x6A3A10u, 0xC07A3Au, 0xE09A5Au}, {0x5A5A64u, 0xBFC4CCu, 0xE4E8EEu}, {0x8A5A08u, 0xF2C230u, 0xFFDB5Cu}};
  // Integer division picks the metal: awards 1-5 give row 0, 6-10 row 1 and 11-15 row 2. Both
  // tables are laid out for nAward 1 to 15.
  const uint32_t* disc = kDiscs[(nAward - 1) / 5];
  // Returns the colour unchanged for an earned medal. For a dimmed one it averages the three
  // channels to a grey and moves that 45% towards a dark slate.
  auto tone = [&](uint32_t u) {
    const Rgb v = FromHex(u);
    if (!bDim)
      return v;
    const double g = (v.r + v.g + v.b) / 3;
    return Mix(Rgb{g, g, g}, {60, 66, 76}, 0.45);
  };
  // Each ribbon half is two triangles forming a band from the top edge down to the disc. The two
  // halves start on opposite sides and cross.
  c.FillTriangle(16, 0, 32, 0, 42, 32, tone(ribbon[0]));
  c.FillTriangle(16, 0, 42, 32, 28, 36, tone(ribbon[0]));
  c.FillTriangle(56, 0, 40, 0, 30, 32, tone(ribbon[1]));
  c.FillTriangle(56, 0, 30, 32, 44, 36, tone(ribbon[1]));
  // Three discs, each smaller than the last: the outer rim, the face and a lighter centre of
  // radius 19.
  c.FillCircle(36, 52, 27, tone(disc[0]));
  c.FillCircle(36, 52, 24, tone(disc[1]));
  c.FillCircle(36, 52, 19, tone(disc[2]));
  const std::string sNumber = std::to_string(nAward);
  // Numbers of two digits drop from size 24 to 20 to stay within the centre. The number is drawn
  // in the rim's tone over a faint shadow 0.8 right and 1.5 down.
  BoldFace().Draw(c, sNumber, 36.8, 53.5, sNumber.size() > 1 ? 20 : 24, {0, 0, 0}, 0.4);
  BoldFace().Draw(c, sNumber, 36, 52, sNumber.size() > 1 ? 20 : 24, tone(disc[0]));
  // Only an earned medal gets the white shine at the upper left.
  if (!bDim)
    c.FillCircle(28, 43, 5, {255, 255, 255}, 0.4);
  // Only the alpha is scaled and each pixel keeps its colour, so a dimmed medal stays grey at 60%
  // of its opacity.
  if (bDim) {
    // Faint, so an award still to earn reads as missing.
    for (int y = 0; y < c.Height(); ++y)
      for (int x = 0; x < c.Width(); ++x)
        c.Set(x, y, c.ColourAt(x, y), c.AlphaAt(x, y) * 0.6);
  }
  return c.Png(true);
}

// ---- panes

constexpr int kHelpW = 700, kHelpH = 520;
// The page's body: the darker box it is written in, where its first line starts and its size.
constexpr double kHelpBoxLeft = 40, kHelpBoxTop = 100, kHelpBoxRight = kHelpW - 44, kHelpBoxBottom = 405;
// The text starts 24 right of and 22 below the box's corner. Its width leaves 64 on each side of
// the pane.
constexpr double kHelpTextX = 64, kHelpTextY = 122, kHelpTextWidth = kHelpW - 128, kHelpTextSize = 21;
// A line's glyphs reach this far below the top of its line.
constexpr double kHelpLineDepth = kHelpTextSize * 1.1;

// pszTitle fills the pane's header and HelpPageTitle; pszBody is wrapped into the darker box and
// returned by HelpPageText.
struct HelpPage {
  const char* pszTitle;
  const char* pszBody;
};

// The 22 pages in the order the player turns them. Each says what the game does: the levels, numbers and names
// are those of the game's tables and texts (tests/content/HelpTextTest.cpp holds them to it).
const HelpPage kHelpPages[22] = {
    {"WELCOME TO VELLACOR",
     "You run a young real-estate business in Maple Hollow and Cedar Bay. Build, buy and fix up houses: they pay "
     "you rent, and you can sell them. Each level gives you goals for one street; from level 4 on, a clock runs "
     "too. The first three levels teach the basics step by step. Use NEXT and BACK to turn the pages of this "
     "guide."},
    {"THE PLAY SCREEN",
     "The tabs above the bottom bar show your money, your workers (and how many are free) and your materials: "
     "click a tab to open its menu. The top bar shows the town's appeal, your world points, the level, its goals "
     "and, from level 4 on, the clock. Click a plot in the town and the bottom bar shows what you can do there."},
    {"YOUR GOALS",
     "A level's goals stand on its sign at the start, along the top bar, and in full in the Money tab with how "
     "many are still to go. A goal's ring turns into a green check once it is met. A goal marked (bonus) is not "
     "needed, but meeting it earns world points: meet all the others, with none of your houses damaged, to pass "
     "the level."},
    {"THE LEVEL CLOCK",
     "From level 4 on, the clock at the top left counts the level's time down past three stars: finish before "
     "the first star fades for three stars, before the second for two, and before time runs out for one. When "
     "time runs out you may buy more; otherwise the level is lost and you can try it again. The first three "
     "levels have no clock and give three stars."},
    {"BUYING PROPERTY",
     "Now and then a lot or a house of the town's comes up for sale: a red sign with its price stands over it. "
     "Click it and press Buy to pay the asking price. From level 4 on, Offer 85% and Low Ball (70%) offer less: a "
     "seller takes less only while other places are for sale too, and otherwise takes the place off the market. From "
     "level 8, Offer Double buys a place that is not for sale."},
    {"BUILDING HOUSES",
     "On a lot you own, click Construct House and pick a house. Building costs no money: it takes materials and "
     "workers, a cottage 100 materials and 3 workers. A meter over the plot shows how far the work has come."},
    {"WORKERS",
     "Workers do every job in town: building, repairing, painting and more. A job holds its workers until it is "
     "done: building a cottage takes 3, an upgrade 2, a coat of paint 1. Train more workers from the Workers tab "
     "when jobs are waiting."},
    {"MATERIALS",
     "Building, upgrades, repairs and paint use materials; the Materials tab shows how many you have. Click it and "
     "order a load: a truck brings it in a few seconds. The Sawmill partnership halves the price of every load "
     "and the wait for it."},
    {"SELLING HOUSES",
     "Click a house of yours and press Sell to put it on the market; Unlist takes it back. A buyer soon makes an "
     "offer: click the house, then Accept to sell or Reject to keep it for sale. Buyers offer the house's value, "
     "less while other places are for sale too; an appraised house always fetches its value. From level 5, Flip "
     "It buys a house for sale, upgrades it fully and sells it on."},
    {"RENTING",
     "Every house you own pays rent on its own. When the Next rent meter in the Money tab fills up, the rent of "
     "all your houses comes in and the meter starts again. A house for sale, damaged or busy with a job brings "
     "nothing. Upgrades, staging and a higher appeal raise a house's rent."},
    {"REPAIRS",
     "From level 6 on, your houses get damaged now and then. A damaged house pays no rent, and a level is not "
     "passed while one of your houses is damaged or under repair: click it and choose Repair. In Cedar Bay damage "
     "left alone gets worse, and its repair takes more materials. A run-down house pays nothing and is worth half "
     "until you Restore it."},
    {"INSPECTIONS AND APPRAISALS",
     "From level 6 on, Inspect has a house checked for hidden damage: an inspected house takes no damage until it "
     "is upgraded or changes hands. From level 5 on, Appraise raises a house's value by a fifth, and a buyer then "
     "offers the whole of it. Both are jobs for your workers, and a badge on the house shows each one done."},
    {"UPGRADES AND MAKEOVERS",
     "Upgrade adds to a house: each of its three upgrades gives it a star and raises its rent and value. From "
     "level 4 on Paint, and from level 7 on Landscape, add to a house's appeal, which raises its rent and value "
     "too. From level 5 on, Stage raises a house's rent by half. A house pays no rent while a job runs on it."},
    {"APPEAL",
     "Each house has an appeal: the parks and shops near it add theirs, paint and landscaping add 5 each, and a "
     "run-down house loses 10. The more appeal, the more a house pays and is worth. The smiley on the top bar adds "
     "up the town. From level 7 on, a park gets dirty now and then and a shop runs short of staff: both take "
     "appeal away until you Clean or Staff them."},
    {"THE BANK",
     "A bank of yours pays interest: every 60 seconds it adds 5% of the money you hold. From level 8 on you can "
     "seat an advisor there (click the bank, then Advisor), and it pays 10%. The Bank partnership pays 10% in "
     "every level, as a bank of yours with an advisor would."},
    {"PARTNERSHIPS",
     "Seven partners work for you in every level once bought: the Workshop, Sawmill, Garden Centre, Estate "
     "Agency, Tech Centre, Business Centre and Bank. Each counts as that business of yours in town: the Workshop "
     "trains workers at half the price in half the time, the Sawmill does the same for materials. From level 4 "
     "on, Partner Up on a level's sign and the Partnerships tab lead to them in the store."},
    {"JUMP-STARTS",
     "From level 4 on, the sign at the start of a level offers a jump-start: 25% more money and materials and 2 "
     "more workers for that level, as the sign shows. Its PLAY uses one, and the sign shows how many are left; "
     "PLAY WITHOUT keeps them. You start with 3, and the store sells more."},
    {"WORLD POINTS",
     "You start with 100 world points. Each level pays 25 more once: the first three levels on their first win, "
     "the later ones when you meet their bonus goal. Finding a gnome hidden in a level earns 10. From level 4 on, "
     "the Money tab turns 10 points into $1,000 when you need cash. The store sells more points."},
    {"ENERGY",
     "Maple Hollow's levels start from the map for free; a level of Cedar Bay costs energy: 5 for a new level, 3 "
     "for one you have played before. From level 4 on, Replay on a level's sign costs 3 in both towns. Energy comes "
     "back by itself, 1 every 10 minutes up to 25; the map's top bar shows how much you have and when more comes. When "
     "you run short, the store fills it up at once."},
    {"PASSING AND TRYING AGAIN",
     "A level is passed once its goals are met and none of your houses or plants is damaged: the sign shows your "
     "stars and Continue goes on; from level 4 on, Replay plays the level again. If the clock runs out and you buy "
     "no more time, the level is lost: Replay tries again, Map goes back. Quit Level in the menu leaves a level "
     "unpassed. Stars you have earned are never taken away."},
    {"THE TOWN MAP",
     "Between levels the map shows Maple Hollow and Cedar Bay. Each numbered stop is a level: a check marks those "
     "you have passed, and the next one opens once you pass the one before. A stop of Maple Hollow plays its level "
     "at once; one of Cedar Bay first shows the stars, gnome and bonus you have earned there and the energy it "
     "costs. The gate to Cedar Bay opens at 9 stars; the map's top bar counts yours."},
    {"KEYS AND OPTIONS",
     "Esc or the menu button at the top right opens the menu: options, this help and quitting the level. F1 "
     "opens this help on the title and during a level. Alt+Enter switches between a window and full screen. The "
     "options, also behind the gear on the title and the map, set full screen and the volume of effects, music "
     "and ambient sounds."},
};

std::vector<uint8_t> HelpPagePicture(int nPage) {
  // Page 0 is the cover, titled HELP. Pages 1 to 22 take kHelpPages[nPage - 1].
  CCanvas c = Pane(kHelpW, kHelpH, nPage > 0 ? kHelpPages[nPage - 1].pszTitle : "HELP");
  if (nPage > 0) {
    // The body box is black at 0.18 alpha over the face.
    c.FillShape(0, 0, kHelpW, kHelpH, {0, 0, 0}, 0.18,
                Rounded(kHelpBoxLeft, kHelpBoxTop, kHelpBoxRight, kHelpBoxBottom, 14));
    Paragraph(c, kHelpPages[nPage - 1].pszBody, kHelpTextX, kHelpTextY, kHelpTextWidth, kHelpTextSize, kCream);
    char sz[32];
    // The page label sits at y 424, under the box's bottom edge at 405.
    std::snprintf(sz, sizeof(sz), "Page %d of 22", nPage);
    BoldFace().Draw(c, sz, kHelpW / 2.0, 424, 15, kGold);
  } else {
    // The cover's single line is centred across the text width.
    Paragraph(c, "Turn the pages with NEXT and BACK.", 64, 200, kHelpW - 128, 22, kCream, true);
  }
  return c.Png(true);
}

// The in-game menu: 390 x 520; a wider face when the walkthrough is offered.
std::vector<uint8_t> MenuPane() {
  return Pane(390, 520, "MENU").Png(true);
}

std::vector<uint8_t> QuitPane() {
  CCanvas c = Pane(484, 370, "QUIT");
  // The pane carries only the question. The quit buttons are separate pictures, made in
  // MakeMenuDialogImages.
  Paragraph(c, "Where would you like to go?", 40, 112, 404, 19, kCream, true);
  return c.Png(true);
}

std::vector<uint8_t> AwardsPane() {
  // Columns stand 264 apart from x 160, rows 120 apart from y 127; OK sits under the last row.
  const int w = 984, h = 750;
  // No title is passed, so the pane has no header band. The heading is drawn with Label at y 38
  // instead.
  CCanvas c = Pane(w, h, "");
  Label(c, "AWARDS", w / 2.0, 38, 30, kCream);
  for (int i = 0; i < 15; ++i) {
    // i / 5 picks the column and i % 5 the row, so the awards run down each column. Award 7 (i 6)
    // stands in column 1, row 1, at x 424, y 247.
    const int x = 160 + 264 * (i / 5), y = 127 + 120 * (i % 5);
    // Each box is 256 wide and 100 tall, leaving 8 between columns and 20 between rows.
    c.FillShape(0, 0, w, h, {0, 0, 0}, 0.2, Rounded(x - 60, y - 50, x + 196, y + 50, 14));
    // A name starts 46 right of x and is fitted to 146 wide, ending 4 inside its box. The box's
    // left part holds no drawing here.
    Paragraph(c, kAwardNames[i], x + 46, y - 11, 146, BoldFace().FitSize(kAwardNames[i], 17, 146), kCream);
  }
  return c.Png(true);
}

std::vector<uint8_t> WalkthroughPane() {
  const int w = 700, h = 560;
  CCanvas c = Pane(w, h, "WALKTHROUGH");
  const char* const kSteps[] = {
      "1. Read the level's goals on the top bar before you spend anything.",
      "2. Buy the cheapest plots first and build on them at once: idle plots earn nothing.",
      "3. Keep every worker busy. Hire another when jobs wait.",
      "4. Repair and upgrade before you sell: offers rise with every improvement.",
      "5. Rent out a house or two early for a steady income.",
      "6. Watch the clock: the stars fall away at the marks on the top bar.",
  };
  double y = 110;
  // Each step starts 10 below where the previous one ended, so a step that wraps pushes the rest
  // down.
  for (const char* psz : kSteps)
    y = Paragraph(c, psz, 56, y, w - 112, 19, kCream) + 10;
  return c.Png(true);
}

std::vector<uint8_t> SocialPane() {
  CCanvas c = Pane(420, 390, "");
  // A pane without a title; its one line sits low, at y 290.
  Paragraph(c, "Share the town with your friends", 30, 290, 360, 16, kCream, true);
  return c.Png(true);
}

std::vector<uint8_t> ConnectPane() {
  const int w = 440, h = 320;
  CCanvas c = Pane(w, h, "CONNECT");
  // The friends' picture stands at the left. The text runs beside it, in a column from x 140 to
  // 410 within the 440-wide pane.
  Friends(c, 80, 130, 34);
  Paragraph(c, "Connect to play with your friends and see them on the town's trucks.", 140, 100, 270, 16, kCream);
  return c.Png(true);
}

std::vector<uint8_t> OutOfTimePane() {
  const int w = 570, h = 420;
  // A warm red face replaces the default blue.
  CCanvas c = Pane(w, h, "OUT OF TIME!", {130, 60, 40}, {70, 28, 20});
  Clock(c, w / 2.0, 135, 42);
  return c.Png(true);
}

std::vector<uint8_t> OutOfLivesPane() {
  const int w = 555, h = 440;
  CCanvas c = Pane(w, h, "OUT OF LIVES", {120, 40, 70}, {60, 18, 36});
  // The countdown stands 10 left of and 55 above the pane's centre.
  const double cx = w / 2.0 - 10, cy = h / 2.0 - 55;
  // Here cx is 267.5 and cy 165. The full heart stands at the left and a faint one (0.35) at the
  // right.
  Heart(c, 90, cy - 5, 28, {220, 50, 70});
  Heart(c, w - 90, cy - 5, 28, {220, 50, 70}, 0.35);
  BoldFace().Draw(c, "Next life in", cx, cy - 36, 17, kCream);
  // A dark box 160 by 42, centred on cx, cy, where the countdown stands.
  c.FillShape(0, 0, w, h, {0, 0, 0}, 0.3, Rounded(cx - 80, cy - 21, cx + 80, cy + 21, 10));
  return c.Png(true);
}

std::vector<uint8_t> OutOfEnergyPane() {
  const int w = 520, h = 440;
  CCanvas c = Pane(w, h, "OUT OF ENERGY", {40, 90, 60}, {18, 46, 30});
  // The countdown stands 55 above the pane's centre.
  const double cx = w / 2.0, cy = h / 2.0 - 55;
  // As on the lives pane, cx is the pane's centre, 260, and cy is 165, so the countdown box has
  // the same size and height.
  Bolt(c, 80, cy, 34, {255, 214, 60});
  Bolt(c, w - 80, cy, 34, {255, 214, 60});
  BoldFace().Draw(c, "More energy in", cx, cy - 36, 17, kCream);
  c.FillShape(0, 0, w, h, {0, 0, 0}, 0.3, Rounded(cx - 80, cy - 21, cx + 80, cy + 21, 10));
  return c.Png(true);
}

// Countdown digits: '0'-'9' in frames 0-9 and ':' in frame 13.
void AddCountdownDigits(std::vector<GeneratedFile>& files, const std::string& sFolder, const Rgb& colour) {
  // Frames 10 to 12 are skipped, so each folder holds 11 pictures: frames 0-9 and 13.
  for (int nFrame = 0; nFrame <= 13; ++nFrame) {
    if (nFrame > 9 && nFrame < 13)
      continue;
    const std::string sChar = nFrame == 13 ? ":" : std::string(1, char('0' + nFrame));
    // The colon's canvas is 10 wide and each digit's 22; both are 34 tall.
    CCanvas c(nFrame == 13 ? 10 : 22, 34);
    // The shadow is drawn 1 right and 1.5 lower than the glyph.
    BoldFace().Draw(c, sChar, c.Width() / 2.0 + 1, 18, 28, {0, 0, 0}, 0.6);
    BoldFace().Draw(c, sChar, c.Width() / 2.0, 16.5, 28, colour);
    files.push_back({Numbered(sFolder, nFrame), c.Png(true)});
  }
}

// The connect pictures: a badge with the friends' picture, and the same with a check mark once connected.
std::vector<uint8_t> ConnectBadge(bool bDone) {
  CCanvas c(64, 64);
  c.FillShape(0, 0, 64, 64, {0, 0, 0}, 0.35, Rounded(4, 6, 62, 63, 12));
  // The badge is green once connected and blue before, over a shadow offset 2 right and 4 down.
  c.FillShape(0, 0, 64, 64, bDone ? Rgb{60, 150, 70} : Rgb{60, 100, 170}, 1.0, Rounded(2, 2, 60, 60, 12));
  Friends(c, 31, 30, 14);
  if (bDone) {
    // The check mark is two strokes meeting at (45, 55) in the badge's lower right.
    c.Line(38, 48, 45, 55, 4, {255, 255, 255});
    c.Line(45, 55, 58, 38, 4, {255, 255, 255});
  }
  return c.Png(true);
}

}  // namespace

const char* HelpPageText(int nPage) {
  // A page outside 1-22, including the cover 0, gives an empty string rather than null.
  return nPage >= 1 && nPage <= 22 ? kHelpPages[nPage - 1].pszBody : "";
}

const char* HelpPageTitle(int nPage) {
  return nPage >= 1 && nPage <= 22 ? kHelpPages[nPage - 1].pszTitle : "";
}

HelpPageLayout LayOutHelpPage(int nPage) {
  HelpPageLayout layout;
  // Wraps with the same width, size and WrapWords as HelpPagePicture's Paragraph, so these are the
  // lines the page shows.
  layout.lines = WrapWords(HelpPageText(nPage), kHelpTextWidth, kHelpTextSize);
  // At size 21 the step is 30.45, the depth 23.1 and the limit 405 - 11 = 394. Nine lines end at
  // 122 + 8 × 30.45 + 23.1 = 388.7 and fit; ten end at 419.15 and do not.
  const double fLastBottom =
      kHelpTextY + LineStep(kHelpTextSize) * (static_cast<double>(layout.lines.size()) - 1) + kHelpLineDepth;
  // The last line keeps half the top margin above the box's bottom edge; no line is wider than the text's width.
  layout.bFits = !layout.lines.empty() && fLastBottom <= kHelpBoxBottom - (kHelpTextY - kHelpBoxTop) / 2;
  // This catches a single word wider than the text width, which WrapWords leaves alone on an
  // over-wide line.
  for (const std::string& sLine : layout.lines)
    layout.bFits &= BoldFace().Width(sLine, kHelpTextSize) <= kHelpTextWidth;
  return layout;
}

std::vector<GeneratedFile> MakeMenuDialogImages() {
  std::vector<GeneratedFile> files;
  // Panes.
  AddFrames(files, "GAME/IMAGES/DIALOGS/PANES/INGAMEMENU", {0, 1, 3, 4}, MenuPane());
  AddFrames(files, "GAME/IMAGES/DIALOGS/PANES/QUIT", {0, 1}, QuitPane());
  for (int nPage = 0; nPage <= 22; ++nPage) {
    // kFrames maps each page to its frame: page 5 goes to frame 21. The 22 entries cover frames 1
    // to 23 except 17.
    static const int kFrames[22] = {1, 2, 3, 4, 21, 20, 5, 6, 7, 8, 9, 10, 11, 12, 23, 13, 14, 15, 16, 18, 22, 19};
    // The cover, page 0, goes to frame 0.
    files.push_back(
        {Numbered("DIALOGS/HELP/IMAGES/PANES", nPage == 0 ? 0 : kFrames[nPage - 1]), HelpPagePicture(nPage)});
  }
  // Frame 17 is never turned to; it holds the cover.
  files.push_back({Numbered("DIALOGS/HELP/IMAGES/PANES", 17), HelpPagePicture(0)});
  AddFrames(files, "DIALOGS/AWARDS/IMAGES/PANES", {0, 1}, AwardsPane());
  AddFrames(files, "DIALOGS/WALKTHROUGH/IMAGES/PANES", {0}, WalkthroughPane());
  AddFrames(files, "DIALOGS/SOCIAL/IMAGES/PANES", {0, 1}, SocialPane());
  AddFrames(files, "DIALOGS/FACEBOOKCONNECT/IMAGES/PANES", {0, 1}, ConnectPane());
  AddFrames(files, "DIALOGS/OUTOFTIME/IMAGES/PANES", {0, 1}, OutOfTimePane());
  AddFrames(files, "DIALOGS/OUTOFLIVES/IMAGES/PANES", {0, 1}, OutOfLivesPane());
  AddFrames(files, "DIALOGS/OUTOFENERGY/IMAGES/PANES", {0, 1}, OutOfEnergyPane());
  // Buttons.
  using L = DialogButtonLook;
  const struct {
    const char* pszFolder;
    const char* pszLabel;
    L look;
    int nWidth;
  } kButtons[] = {
      {"GAME/IMAGES/DIALOGS/BUTTONS/QUITLEVEL", "QUIT LEVEL", L::Stop, 220},
      {"GAME/IMAGES/DIALOGS/BUTTONS/WALKTHROUGH", "WALKTHROUGH", L::Neutral, 220},
      {"GAME/IMAGES/DIALOGS/BUTTONS/QUITTOTITLE", "TO THE TITLE", L::Neutral, 260},
      {"GAME/IMAGES/DIALOGS/BUTTONS/QUITTODESKTOP", "TO THE DESKTOP", L::Stop, 260},
      {"GAME/IMAGES/DIALOGS/BUTTONS/QUITCANCEL", "KEEP PLAYING", L::Go, 260},
      {"DIALOGS/WALKTHROUGH/IMAGES/BUTTONS/CLOSE", "CLOSE", L::Stop, 136},
      {"DIALOGS/WALKTHROUGH/IMAGES/BUTTONS/PRINT", "PRINT", L::Neutral, 136},
      {"DIALOGS/SOCIAL/IMAGES/BUTTONS/FACEBOOK", "VISIT OUR PAGE", L::Neutral, 300},
      {"DIALOGS/SOCIAL/IMAGES/BUTTONS/TWITTER", "SHARE A MESSAGE", L::Neutral, 300},
      {"DIALOGS/SOCIAL/IMAGES/BUTTONS/RATEAPP", "RATE THE GAME", L::Go, 300},
      {"GAME/IMAGES/SOCIAL/FACEBOOK/BUTTONS/CONNECT", "CONNECT", L::Go, 220},
      {"DIALOGS/OUTOFTIME/IMAGES/BUTTONS/BUY99", "MORE TIME $0.99", L::Go, 300},
      {"DIALOGS/OUTOFTIME/IMAGES/BUTTONS/BUYNOW", "BUY MORE TIME", L::Go, 300},
      {"DIALOGS/OUTOFTIME/IMAGES/BUTTONS/ENDLEVELNOCONTINUE", "END LEVEL", L::Stop, 220},
      {"DIALOGS/OUTOFTIME/IMAGES/BUTTONS/ENDLEVELCONTINUE", "PLAY ON", L::Neutral, 220},
      {"DIALOGS/OUTOFLIVES/IMAGES/BUTTONS/BUY99", "REFILL", L::Go, 220},
      {"DIALOGS/OUTOFENERGY/IMAGES/BUTTONS/BUY99", "FILL UP $0.99", L::Go, 260},
      {"DIALOGS/OUTOFENERGY/IMAGES/BUTTONS/BUYNOW", "FILL UP NOW", L::Go, 260},
  };
  for (const auto& b : kButtons) {
    // nFirst marks where this button's files start, so only they are renamed. They are numbered
    // from 1 in the order AddDialogButtonImages appended them.
    const size_t nFirst = files.size();
    // Every button is drawn 48 tall; only the width changes.
    AddDialogButtonImages(files, b.pszFolder, b.pszLabel, b.look, b.nWidth, 48);
    // A name ending in digits ("BUY99") would run into the frame number: the frames are named FRAME001-004.
    for (size_t i = nFirst; i < files.size(); ++i) {
      char sz[16];
      std::snprintf(sz, sizeof(sz), "FRAME%03d.PNG", static_cast<int>(i - nFirst + 1));
      files[i].sPath = std::string(b.pszFolder) + "/" + sz;
    }
  }
  // Both dialogs get the same pale yellow digits, each under its own folder.
  AddCountdownDigits(files, "DIALOGS/OUTOFLIVES/IMAGES/NUMBERS", {255, 230, 120});
  AddCountdownDigits(files, "DIALOGS/OUTOFENERGY/IMAGES/NUMBERS", {255, 230, 120});
  // Medals: frame 1 of the earned set is the award banner's; the rest are drawn here.
  for (int nAward = 1; nAward <= 15; ++nAward) {
    char sz[64];
    // The earned set skips award 1; the dimmed set holds all 15.
    if (nAward > 1) {
      std::snprintf(sz, sizeof(sz), "GAME/IMAGES/AWARDS/FRAME%03d.PNG", nAward);
      files.push_back({sz, Medal(nAward, false)});
    }
    std::snprintf(sz, sizeof(sz), "GAME/IMAGES/AWARDS/DIM/FRAME%03d.PNG", nAward);
    files.push_back({sz, Medal(nAward, true)});
  }
  // The badge before connecting is written under two folders.
  files.push_back({"GAME/IMAGES/FACEBOOK/CONNECT/CONNECT001.PNG", ConnectBadge(false)});
  files.push_back({"GAME/IMAGES/SOCIAL/FACEBOOK/CONNECT/CONNECT001.PNG", ConnectBadge(false)});
  files.push_back({"GAME/IMAGES/SOCIAL/FACEBOOK/CONNECT/DONE/DONE001.PNG", ConnectBadge(true)});
  return files;
}

}  // namespace kivcontent
