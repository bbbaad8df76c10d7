// Edit distance between two strings over a reusable matrix.
#pragma once

#include <cstdint>

#include "Src/core/KivObject.h"

class CKivString;

class CKivStringLevenshteinCompare : public CKivObject {
public:
  CKivStringLevenshteinCompare() = default;
  CKivStringLevenshteinCompare(const CKivStringLevenshteinCompare&) = delete;
  CKivStringLevenshteinCompare& operator=(const CKivStringLevenshteinCompare&) = delete;
  ~CKivStringLevenshteinCompare() override;

  const CKivString* GetClassName() const override;

  // Insertions, deletions and substitutions cost 1; characters compare by their low 8 bits. A null string
  // counts as empty. -1 when the matrix cannot be allocated.
  int32_t Distance(const CKivString* pA, const CKivString* pB);
  // The same on copies turned to lower case by the English rules.
  int32_t DistanceNoCase(const CKivString* pA, const CKivString* pB);

  int32_t GetMatrixCapacity() const { return m_nCapacity; }

private:
  void FreeMatrix();

  int32_t** m_ppRows = nullptr;
  int32_t m_nCapacity = 0;
};

// The comparer behind the strings' edit-distance operations.
extern CKivStringLevenshteinCompare g_LevenshteinCompare;
