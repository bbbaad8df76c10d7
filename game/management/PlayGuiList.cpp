// The play screen's control list.
#include "game/management/PlayGuiList.h"

CKivGuiCtrlList g_PlayGuiList;
