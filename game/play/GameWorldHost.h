// Fills the world's host from the layers above it.
#pragma once

// Sets the world's host; the game's start-up and every program that runs the world call it first.
void InstallGameWorldHost();
