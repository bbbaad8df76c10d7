// Fills the interface's host from the play state.
#pragma once

// Sets the interface's host; the game's start-up and every program that runs the interface call it first.
void InstallGameInterfaceHost();
