// The game's generated content: every picture and sound the archives hold that is made rather than written
// by hand. Each module returns its files laid out as the archive holds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivcontent {

struct GeneratedFile {
  std::string sPath;  // inside the archive, such as "AMBIENTS/RAIN.OGG"
  std::vector<uint8_t> data;
};

// The four background loops the ambient player reads: title, two cities and rain (common archive).
std::vector<GeneratedFile> MakeAmbientSounds();

// The named cue sounds of the game, the houses and the screens, and the looping job sounds (common archive).
std::vector<GeneratedFile> MakeCueSounds();

// The music tracks: title, progress map, intro and three play tracks, stereo loops (common archive).
std::vector<GeneratedFile> MakeMusic();

// The game's short sounds and its start-up pictures: the placeholder title background, the bar splashes,
// the bar's bank icon, the particle stars, the replay buttons (common archive).
std::vector<GeneratedFile> MakeGameImagesAndSounds();

// The shared animation programs: cycles and once-through runs at fixed steps (common archive).
std::vector<GeneratedFile> MakeGameAnis();

// An animation program that steps to the next frame every nStepMs for ever.
std::vector<uint8_t> MakeCycleAni(int16_t nStepMs);

// The pictures the plot logics show (state and pop-up icons, badges, the job meter, digits, particles, avatars,
// the radius circle, the alert banners) and their animation programs (common archive).
std::vector<GeneratedFile> MakeHouseIcons();

// Every model of the house table (read from sDataFolder) in every image kind, both map themes, and the
// models' own animation programs (common archive).
std::vector<GeneratedFile> MakeHouseImages(const std::string& sDataFolder);

// The mini goal display's empty strip (frame 0) and the frame the game draws the goal line into (common
// archive).
std::vector<GeneratedFile> MakeGoalImages();

// The bottom bar: its tabs, menu plate, header digits, hover light, requirement icons, meter, the award banner
// and medal (common archive).
std::vector<GeneratedFile> MakeBarImages();

// The bar's tab click and its "order arrived" chime (common archive).
std::vector<GeneratedFile> MakeBarSounds();

// The tips' pointing arrows, one set of four frames per keypad direction (common archive).
std::vector<GeneratedFile> MakePopupImages();

// The top bar's plate and end caps, its digit sets, icons and check marks, the deadline and level-timer
// meters and the awards button (common archive).
std::vector<GeneratedFile> MakeTopBarImages();

// The loading background and its phase labels, shown before the main archive is open (pre archive).
std::vector<GeneratedFile> MakePreImages();

// The studio logo: its background, ball, star and web address frames, drum roll and cymbal (common archive).
std::vector<GeneratedFile> MakeLogoImagesAndSounds();

// The town maps' backgrounds, drawn from the plots files already laid out under sDataFolder, and the dummy
// map (common archive).
std::vector<GeneratedFile> MakeMapImages(const std::string& sDataFolder);

// The dialogs' pane, standard buttons, darkening layer, message headers and activity sign; the title's
// more-games bars and buttons (common archive).
std::vector<GeneratedFile> MakeDialogImages();

// The four frames (normal, pressed, inert, hover) of a dialog button in the standard buttons' look, under
// sFolder (its last folder names the files).
enum class DialogButtonLook { Go, Stop, Neutral };
void AddDialogButtonImages(std::vector<GeneratedFile>& files, const std::string& sFolder, const std::string& sLabel,
                           DialogButtonLook look, int nWidth, int nHeight);

// The in-game menu, quit, help, awards, walkthrough, social, connect and out-of dialogs' panes, buttons and
// countdown digits, the award medals 2-15 and the dimmed medals 1-15 (common archive).
std::vector<GeneratedFile> MakeMenuDialogImages();
// The text and the title of help page p (1 to 22) as its pane shows them; "" for any other page.
const char* HelpPageText(int nPage);
const char* HelpPageTitle(int nPage);
// The lines help page p's text is drawn in, and whether they all stand inside the page's frame (the darker box
// above the page number).
struct HelpPageLayout {
  std::vector<std::string> lines;
  bool bFits = false;
};
HelpPageLayout LayOutHelpPage(int nPage);

// The options, payment and restore dialogs' panes, the check box, the slider knob, the text-entry boxes and the
// pay button (common archive).
std::vector<GeneratedFile> MakePaymentImages();

// The friends' pictures: the invite and tell-a-friend panes, the invite dialog's buttons and digits, and the
// made-up friends' avatars (common archive).
std::vector<GeneratedFile> MakeFriendImages();
// One frame (1 normal, 2 pressed, 3 inert, 4 hover) of a standard dialog button, green (bGo) or blue.
std::vector<uint8_t> MakeDialogButtonFrame(const std::string& sLabel, bool bGo, int nWidth, int nHeight, int nFrame);
// A dialog pane with its brass rim and title band, for a picture to add its own labels to.
class CCanvas;
CCanvas MakeDialogPaneCanvas(int nWidth, int nHeight, const std::string& sTitle);

// The store's panes, stickers and Buy and Close buttons (common archive).
std::vector<GeneratedFile> MakeStoreImages();
// The name the store's partnership pictures give partner n (1 to 7, in the store's order); "" for any other.
const char* StorePartnerName(int nPartner);

// The progress map's pictures (its towns' roads drawn through the buttons of progress/progress.kif under
// sDataFolder), its top bar, the map's screen, the selection rings' cycle and its cue sounds (common archive).
std::vector<GeneratedFile> MakeProgressImages(const std::string& sDataFolder);

// The title's name logo and town sign, its line strips, maker's line and badge, its buttons in four looks and
// the logo's drop and pop sounds (common archive).
std::vector<GeneratedFile> MakeTitleImages();

// The lot and construction menus' button sets and the tray behind the plot menus' buttons (common archive).
std::vector<GeneratedFile> MakeLotButtonImages();

// The house menus' button sets: upgrades, repair, demolish, the owner's jobs and their done marks, flip, the
// price steps, accept and reject, and the paint colours (common archive).
std::vector<GeneratedFile> MakeHouseButtonImages();

// The construction and building menus' pictures: the blank building and structure faces, the parks and their
// locked looks, the bank advisor, the two harvests, and the appeal, zoned-lot and power icons (common archive).
std::vector<GeneratedFile> MakeBuildButtonImages();

// The level signs' pictures: the pane, chapter scroll, badges, watermarks, banners, goal cards, stars, gift and
// end pictures, "GO", the rating widget, the signs' buttons, the confetti notes, more burst stars and two fast
// cycles (common archive). The goal cards list the goals of the levels in the data folder's towns, in its English
// texts.
std::vector<GeneratedFile> MakeSignImages(const std::string& sDataFolder);

// The level signs' sounds: openings, the passed and failed fanfares, the earned stars and the rating notes
// (common archive).
std::vector<GeneratedFile> MakeSignSounds();

// The resource tabs' and the structure menus' pictures: worker and material packages, world-points,
// partnership, clean, staff and lightning buttons, the order meters and their icons, the tabs' menu pictures
// and the goal list's marks (common archive).
std::vector<GeneratedFile> MakeResButtonImages();

// The workers and materials tabs' order loops (common archive).
std::vector<GeneratedFile> MakeBarOrderSounds();

// The play screen's menu, minimize, close and skip-tutorial buttons, the resource and world-point particles
// and the skip-tutorial question's header (common archive).
std::vector<GeneratedFile> MakePlayImages();

// The snow flake and the rain streak, and the level's gnome in its plain and gilded looks (common archive).
std::vector<GeneratedFile> MakeWeatherGnomeImages();
// The scenery animations' pictures (stars, a cloud, a bird, the title's sparkle and balloon) and their
// birdsong (common archive).
std::vector<GeneratedFile> MakeCandyArt();
// The talking persons (mayors 1 to 15, the agent, the worker) in six expressions with their blink sets, and the
// empty speech bubbles the game writes their lines into (common archive).
std::vector<GeneratedFile> MakePersonImages();
// The developer's talk test panel (frame 0 clean, frame 1 written on) and its 16 button sets (common archive).
std::vector<GeneratedFile> MakeTalkTestImages();
// The daily prize wheel's pane, wheels, pointer, day marks, prize plate and digits, Spin button, and the exit
// reminder's pane (common archive).
std::vector<GeneratedFile> MakeDailySpinImages();

// The player dialogs' panes, buttons and name plates; the play-level and progress-gate dialogs' panes, buttons,
// earned icons and digits (common archive).
std::vector<GeneratedFile> MakeUserDialogImages();

}  // namespace kivcontent
