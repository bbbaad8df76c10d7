// The program's entry point: the engine's start-up path, which runs the check screen until the game's
// own first state takes its place.
#include "Src/runtime/KivCheckScreen.h"

int main(int argc, char** argv) {
  return Kiv_CheckMain(argc, argv);
}
