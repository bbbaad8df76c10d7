// A growable array of object references whose slots may be null.
#pragma once

#include <cstdint>

#include "Src/core/KivCollection.h"

class CKivIteratorArray;

// Growth step of every array: capacities are multiples of it.
inline constexpr int32_t kKivArrayGrowStep = 100;
// The most slots an array will reserve; a larger request fails like a failed allocation.
inline constexpr int32_t kKivArrayMaxSlots = 100000000;

class CKivCollectionArray : public CKivCollectionBag {
public:
  CKivCollectionArray() = default;
  ~CKivCollectionArray() override;
  CKivCollectionArray(const CKivCollectionArray&) = delete;
  CKivCollectionArray& operator=(const CKivCollectionArray&) = delete;
  const CKivString* GetClassName() const override;

  CKivIterator* NewIterator() override;
  int32_t GetCount() const override { return m_nCount; }
  // Releases every object and empties the slots; the buffer stays.
  void RemoveAll() override;
  void RemoveAllAndFree() override;
  // Appends (a null object is stored as a null slot without a reference). False when growth fails.
  // The element is always null.
  bool AddEx(CKivObject* pObject, CKivCollectionBagInternalElem** ppElem) override;
  bool Add(CKivObject* pObject) override { return AddEx(pObject, nullptr); }
  bool Contains(const CKivObject* pObject) override { return IndexOf(pObject) >= 0; }
  // Arrays have no elements.
  bool RemoveElem(CKivCollectionBagInternalElem*) override { return false; }
  // Removes the first equal object and closes the gap.
  bool Remove(const CKivObject* pObject) override;

  // Releases the first equal object and leaves its slot null (the count stays).
  virtual bool ClearSlotOf(const CKivObject* pObject);
  // Null outside 0 .. count - 1.
  virtual CKivObject* GetAt(int32_t nIndex) const;
  // Empties the slot (the count stays) and answers its object. With bRelease false the caller takes the
  // array's reference over. With bRelease true the reference is released, and the answer is null when
  // that release deleted the object.
  virtual CKivObject* TakeAt(int32_t nIndex, bool bRelease);
  // Closes the gap after the slot (RemoveRange of one); answers the object as TakeAt does.
  virtual CKivObject* RemoveAt(int32_t nIndex, bool bRelease);
  // Stores the object (with a reference) in the slot, releasing the previous one; an index past the end
  // first grows the count. False for a negative index or when growth fails.
  virtual bool SetAt(CKivObject* pObject, int32_t nIndex);
  virtual bool SetAtIndex(int32_t nIndex, CKivObject* pObject) { return SetAt(pObject, nIndex); }
  // SetAt for start .. start + n - 1 (a negative start counts as 0).
  virtual bool SetRange(CKivObject* pObject, int32_t nStart, int32_t n);
  // New slots are null; cut slots have their objects released. False when growth fails.
  virtual bool SetCount(int32_t n);
  // For null the first null slot, otherwise the first slot whose object pObject->Compare calls equal.
  virtual int32_t IndexOf(const CKivObject* pObject) const;
  // Puts the object into n slots from nStart on (kKivArrayEndMarker: at the end), moving the rest up; each
  // copy gets a reference when bAddRef is true. A start past the count pads with null slots first.
  // False for a negative start, n below 1, or a failed growth (nothing changes then).
  virtual bool InsertAt(CKivObject* pObject, int32_t nStart, int32_t n, bool bAddRef);
  // Removes n slots from nStart on (kKivArrayEndMarker: the last n) and closes the gap. Their objects are
  // released when bRelease is true; otherwise their references pass to the caller.
  virtual void RemoveRange(int32_t nStart, int32_t n, bool bRelease);
  virtual CKivIteratorArray* NewIteratorArray();
  virtual int32_t GetCapacity() const { return m_nCapacity; }
  // Grows the buffer to hold n slots (rounded up to the grow step). False when that fails.
  virtual bool Reserve(int32_t n);
  // Sets the buffer to n slots rounded up (0 frees it), releasing objects beyond n.
  virtual bool SetCapacity(int32_t n);

private:
  // A buffer of the rounded-up size, or null when it cannot be had.
  static CKivObject** AllocSlots(int32_t n, int32_t* pnCapacity);
  // Moves the counted slots into a buffer from AllocSlots, which replaces the old one.
  void AdoptSlots(CKivObject** ppSlots, int32_t nCapacity);

  [[maybe_unused]] int32_t m_nGrowStep = kKivArrayGrowStep;  // kept with the record; growth uses the constant
  int32_t m_nCount = 0;
  int32_t m_nCapacity = 0;
  CKivObject** m_ppSlots = nullptr;
};
