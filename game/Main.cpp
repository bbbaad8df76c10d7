// The program's entry point.
#include "game/GameMain.h"

int main(int argc, char** argv) {
  return Vellacor_Main(argc, argv);
}
