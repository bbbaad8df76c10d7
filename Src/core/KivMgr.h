// Common base of the engine's managers: Term is the first operation after the object's own.
#pragma once

#include "Src/core/KivObject.h"

class CKivMgr : public CKivObject {
public:
  // Shuts the manager down; it may be set up again afterwards where the manager allows it.
  virtual void Term() {}
};
