// The friends' pictures: the invite-friends and tell-a-friend panes, the invite dialog's Invite and Unselect
// buttons and reward digits, and one avatar for each made-up friend of info/friends.kif (common archive).
#include <cmath>
#include <cstdio>
#include <string>

#include "content/ContentCanvas.h"
#include "content/ContentText.h"
#include "content/GameContent.h"

namespace kivcontent {
namespace {

const Rgb kCream{255, 246, 225};
const Rgb kInk{24, 30, 40};

// One row per made-up friend: the first name names the picture; the colours make each face its own.
struct AvatarLook {
  const char* pszFirst;
  uint32_t uBack, uSkin, uHair, uShirt;
  bool bLongHair;
};

const AvatarLook kAvatars[] = {
    {"ALBA", 0xF8D9B0u, 0xF2C9A0u, 0x6A3A1Au, 0x2F7FD8u, true},
    {"BRAM", 0xC8E8D0u, 0xE0A878u, 0x1A1A1Au, 0xD83A3Au, false},
    {"CORA", 0xD8D0F8u, 0xFFE0C0u, 0xE8B84Au, 0x3BAA5Au, true},
    {"DARIO", 0xF8E0A0u, 0x8A5A3Au, 0x1A1A1Au, 0xE8B020u, false},
    {"EDIE", 0xB8E0F8u, 0xC88A5Au, 0x3A2A1Au, 0x7A4AB8u, true},
    {"FELIX", 0xF8C8C8u, 0xF6D0B0u, 0xB04A2Au, 0x1E9A8Au, false},
    {"GRETA", 0xD0F0C0u, 0xF2C9A0u, 0xD8C090u, 0xC83A7Au, true},
    {"HUGO", 0xE0E0E0u, 0x6A4A2Au, 0x2A1A0Au, 0xE07A20u, false},
    {"INES", 0xF0D0E8u, 0xE8B890u, 0x4A2A1Au, 0x3A6AC8u, true},
    {"JONAH", 0xC0D8F0u, 0xF0C8A0u, 0x8A5A2Au, 0x5AA83Au, false},
    {"KIRA", 0xF8F0B0u, 0x9A6A4Au, 0x101010u, 0xD84A8Au, true},
    {"LEON", 0xD8E8C8u, 0xF6D8B8u, 0x5A5A5Au, 0x2A4A8Au, false},
    {"MIRA", 0xE8D8F8u, 0xD8A070u, 0xA03A1Au, 0x2AA8A0u, true},
    {"NICO", 0xF8D8C0u, 0xB07A50u, 0x2A1A10u, 0x8A3AD8u, false},
    {"OPAL", 0xC8F0E8u, 0xFFE8D0u, 0xF0D060u, 0xE86A3Au, true},
    {"PAVEL", 0xE8E0D0u, 0xF2C9A0u, 0x7A5A3Au, 0x4A8A3Au, false},
    {"ROSA", 0xF8C8D8u, 0xC08060u, 0x1A0A0Au, 0xF0C020u, true},
    {"SILAS", 0xD0D8F8u, 0xEAC0A0u, 0xC06A2Au, 0x3A3A3Au, false},
    {"TESS", 0xF0E8C0u, 0xF8D8C0u, 0x8A4A2Au, 0x2A8AD8u, true},
    {"UMAR", 0xC8E8F8u, 0x7A5030u, 0x0A0A0Au, 0xD8503Au, false},
};

// A round face 32 pixels across, as the trucks and the invite dialog show it.
std::vector<uint8_t> Avatar(const AvatarLook& look) {
  CCanvas c(32, 32);
  c.FillCircle(16, 16, 15.5, FromHex(look.uBack));
  if (look.bLongHair)
    c.FillShape(0, 0, 32, 32, FromHex(look.uHair), 1.0,
                [](double x, double y) { return std::hypot((x - 16) / 9.5, (y - 17) / 11.0) * 9.5 - 9.5; });
  // Shoulders, cut by the round frame below.
  c.FillShape(0, 20, 32, 32, FromHex(look.uShirt), 1.0, [](double x, double y) {
    return std::max(std::hypot((x - 16) / 12.0, (y - 32) / 8.0) * 8.0 - 8.0, std::hypot(x - 16, y - 16) - 15.5);
  });
  c.FillCircle(16, 14, 7.5, FromHex(look.uSkin));
  c.FillShape(0, 0, 32, 32, FromHex(look.uHair), 1.0, [](double x, double y) {
    return std::max(std::hypot((x - 16) / 8.0, (y - 10) / 5.0) * 5.0 - 5.0, y - 11.5);
  });
  c.FillCircle(13.2, 14.5, 1.1, kInk);
  c.FillCircle(18.8, 14.5, 1.1, kInk);
  c.Line(13.5, 18, 18.5, 18, 1.0, {150, 60, 50});
  return c.Png(true);
}

// The invite pane: 680 x 520; friends in four columns from (52, 165), the reward line at y 492.
std::vector<uint8_t> InvitePane() {
  CCanvas canvas = MakeDialogPaneCanvas(680, 520, "INVITE FRIENDS");
  BoldFace().Draw(canvas, "Tick the friends who will lend a hand on your plots.", 340, 118, 18, kCream);
  // A soft well behind the grid of friends.
  for (int y = 138; y < 400; ++y)
    canvas.FillRect(30, y, 650, y + 1, {10, 24, 36}, 0.25);
  BoldFace().Draw(canvas, "Reward:", 120, 492, 20, kCream);
  BoldFace().Draw(canvas, "world points", 320, 492, 18, kCream);
  return canvas.Png(true);
}

// The tell-a-friend pane: 866 x 470 with the six entry boxes (360 x 36) and their labels.
std::vector<uint8_t> TellFriendPane() {
  CCanvas canvas = MakeDialogPaneCanvas(866, 470, "TELL A FRIEND");
  BoldFace().Draw(canvas, "Your name", 227, 146, 17, kCream);
  BoldFace().Draw(canvas, "Your e-mail address", 639, 146, 17, kCream);
  BoldFace().Draw(canvas, "Your friends' e-mail addresses", 433, 222, 17, kCream);
  const int aPoints[6][2] = {{227, 178}, {639, 178}, {227, 257}, {639, 257}, {227, 336}, {639, 336}};
  for (const auto& p : aPoints) {
    const double x0 = p[0] - 180, y0 = p[1] - 18, x1 = p[0] + 180, y1 = p[1] + 18;
    canvas.FillShape(0, 0, 866, 470, {12, 26, 38}, 1.0, [=](double x, double y) {
      const double qx = std::fabs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - 6);
      const double qy = std::fabs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - 6);
      return std::hypot(std::fmax(qx, 0.0), std::fmax(qy, 0.0)) + std::fmin(std::fmax(qx, qy), 0.0) - 6;
    });
    canvas.FillRect(int(x0) + 3, int(y0) + 3, int(x1) - 3, int(y1) - 3, {250, 246, 236});
  }
  return canvas.Png(true);
}

// A reward digit: gold with a dark edge, 18 x 26.
std::vector<uint8_t> Digit(int n) {
  CCanvas canvas(18, 26);
  const std::string s(1, static_cast<char>('0' + n));
  BoldFace().Draw(canvas, s, 10, 14, 22, {60, 36, 0});
  BoldFace().Draw(canvas, s, 9, 13, 22, {255, 216, 74});
  return canvas.Png(true);
}

void AddNumbered(std::vector<GeneratedFile>& files, const std::string& sFolder, int nFrame, std::vector<uint8_t> png) {
  const std::string sName = sFolder.substr(sFolder.find_last_of('/') + 1);
  char szFile[40];
  std::snprintf(szFile, sizeof(szFile), "%s%03d.PNG", sName.c_str(), nFrame);
  files.push_back({sFolder + "/" + szFile, std::move(png)});
}

}  // namespace

std::vector<GeneratedFile> MakeFriendImages() {
  std::vector<GeneratedFile> files;
  const std::vector<uint8_t> invite = InvitePane();
  AddNumbered(files, "DIALOGS/INVITEFRIENDS/IMAGES/PANES", 0, invite);
  AddNumbered(files, "DIALOGS/INVITEFRIENDS/IMAGES/PANES", 1, invite);
  const std::vector<uint8_t> tell = TellFriendPane();
  AddNumbered(files, "DIALOGS/TELLFRIEND/IMAGES/PANES", 0, tell);
  AddNumbered(files, "DIALOGS/TELLFRIEND/IMAGES/PANES", 1, tell);
  for (int nFrame = 1; nFrame <= 4; ++nFrame) {
    AddNumbered(files, "DIALOGS/INVITEFRIENDS/IMAGES/BUTTONS/INVITE", nFrame,
                MakeDialogButtonFrame("INVITE", true, 180, 52, nFrame));
    AddNumbered(files, "DIALOGS/INVITEFRIENDS/IMAGES/BUTTONS/UNSELECT", nFrame,
                MakeDialogButtonFrame("UNSELECT ALL", false, 150, 44, nFrame));
  }
  for (int n = 0; n <= 9; ++n)
    AddNumbered(files, "DIALOGS/INVITEFRIENDS/IMAGES/NUMBERS", n, Digit(n));
  for (const AvatarLook& look : kAvatars)
    files.push_back({std::string("FRIENDS/FAKE/") + look.pszFirst + ".PNG", Avatar(look)});
  return files;
}

}  // namespace kivcontent
