// The play screen's control list.
#include "game/base/PlayGuiList.h"

CKivGuiCtrlList g_PlayGuiList;
