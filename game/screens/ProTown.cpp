// The towns of the progress map with their level buttons and gates.
#include "game/screens/ProTown.h"

const char* FindProButtonSet(const char*) {
  return nullptr;
}
bool IsProLevelPlayable(int32_t) {
  return false;
}
bool IsProGateDrawnLocked(const CTown&) {
  return false;
}

CProGate::~CProGate() = default;
bool CProGate::Init(int32_t, int32_t, int32_t, int32_t, bool) {
  return false;
}
void CProGate::Clear() {}
void CProGate::ShowSelection() {}
void CProGate::Unlock() {}

CProTownLevel::~CProTownLevel() = default;
bool CProTownLevel::Init(int32_t, int32_t, int32_t, int32_t, const char*) {
  return false;
}
void CProTownLevel::Reset() {}
void CProTownLevel::Clear() {}
void CProTownLevel::Update() {}
void CProTownLevel::Reveal() {}
bool CProTownLevel::CreateButton(uint32_t, bool) {
  return false;
}

CProTown::~CProTown() = default;
bool CProTown::Init(int32_t, const CKivInfoElem*) {
  return false;
}
void CProTown::Clear() {}
void CProTown::Update() {}
CProTownLevel* CProTown::GetLevel(int32_t) const {
  return nullptr;
}
