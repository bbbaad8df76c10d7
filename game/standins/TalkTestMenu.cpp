// The talk test menu's stand-in: closed unless a test opens it.
#include "game/standins/TalkTestMenu.h"

bool g_bTalkTestMenuOpen = false;

bool IsTalkTestMenuOpen() {
  return g_bTalkTestMenuOpen;
}
