// Stand-in for the play screen's control list.
#include "game/standins/PlayGuiList.h"

CKivGuiCtrlList g_PlayGuiList;
