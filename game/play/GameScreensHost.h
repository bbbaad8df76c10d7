// Fills the screens' host from the game's manager, the play state, the saved level, the profile file, the
// analytics and the goals.
#pragma once

// Sets the screens' host; the game's start-up and every program that runs the screens call it first.
void InstallGameScreensHost();
