// Stand-in for the friends list until it arrives: the friend manager of the online stand-ins, whose friends a
// workers' truck can take along; nobody is available unless a test lists friends.
#pragma once

#include "game/standins/Online.h"
