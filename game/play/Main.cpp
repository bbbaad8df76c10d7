// The program's entry point.
#include "game/play/GameMain.h"

int main(int argc, char** argv) {
  return Vellacor_Main(argc, argv);
}
