// The play screen's control list: the bar, signs and play-state buttons add their controls to it.
#pragma once

#include "Src/runtime/KivGuiCtrlList.h"

extern CKivGuiCtrlList g_PlayGuiList;
