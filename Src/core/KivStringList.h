// An intrusive list of heap copies of 8-bit texts, linked at the front.
#pragma once

#include "Src/core/KivObject.h"

class CKivStringListElem : public CKivBaseListElem {
public:
  // The destructor frees nothing: the list's owner frees the text (see CKivStringList::FreeAll).
  char* m_pszText = nullptr;
};

struct CKivStringList {
  CKivStringListElem* m_pFirst = nullptr;
  CKivStringListElem* m_pLast = nullptr;

  // Links a new element holding a heap copy of the text at the front; false for null or a failed allocation.
  static bool Add(const char* pszText, CKivStringList* pList);
  // Frees every element and its text and empties the list.
  static void FreeAll(CKivStringList* pList);
};
