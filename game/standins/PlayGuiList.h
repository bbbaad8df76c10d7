// Stand-in for the play screen's control list until the play screen arrives: an engine control list that
// nothing binds to a window.
#pragma once

#include "Src/runtime/KivGuiCtrlList.h"

extern CKivGuiCtrlList g_PlayGuiList;
