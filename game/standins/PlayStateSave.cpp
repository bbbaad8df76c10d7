// Stand-in play state save: records the call and writes nothing.
#include "game/standins/PlayStateSave.h"

constinit CPlayState* g_pPlayState = nullptr;

uint8_t* CPlayState::SaveGameData(uint8_t* pBlock, size_t /*nSize*/) {
  ++m_nSaveCalls;
  return pBlock;
}
