// The update notices' stand-in.
#include "game/standins/UpdateNotices.h"

UpdateNotices g_UpdateNotices;
