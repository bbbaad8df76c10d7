// The payment ledger (pending purchases' items, the credited invoices and the owed reports) over any profile bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "online/KivBillingRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  CBillingPendingList pending;
  // Two started purchases are seeded so that At(0) and At(1) exist when the round trip below
  // compares them.
  pending.AddStarted("INV-A");
  pending.AddStarted("INV-B");
  CBillingCreditedList credited;
  CBillingOwedReports owed;
  // A stale owed report goes in before loading, so the check below shows a refused read empties
  // the owed list instead of keeping it.
  owed.Add(BillingReportKind::Check, "STALE");
  const bool bRead = LoadBillingLedger(pending, credited, owed, pData, nSize);
  // A refused read must leave both credited and owed empty.
  if (credited.Count() > kCreditedMaxEntries || owed.Count() > kOwedReportsMax ||
      (!bRead && (credited.Count() != 0 || owed.Count() != 0)))
    std::abort();
  // What was read writes back and reads the same.
  std::vector<uint8_t> out(kLedgerSize);
  if (SaveBillingLedger(pending, credited, owed, out.data(), out.size()) == nullptr)
    std::abort();
  // The second load starts from the same two seeded purchases, so any difference in pending comes
  // from the saved bytes.
  CBillingPendingList pendingAgain;
  pendingAgain.AddStarted("INV-A");
  pendingAgain.AddStarted("INV-B");
  CBillingCreditedList creditedAgain;
  CBillingOwedReports owedAgain;
  if (!LoadBillingLedger(pendingAgain, creditedAgain, owedAgain, out.data(), out.size()) ||
      creditedAgain.Count() != credited.Count() || owedAgain.Count() != owed.Count() ||
      pendingAgain.At(0).sItemId != pending.At(0).sItemId || pendingAgain.At(1).nQuantity != pending.At(1).nQuantity)
    std::abort();
  // Entries are matched by membership, not position, so reordering on load is allowed.
  for (size_t i = 0; i < credited.Count(); ++i)
    if (!creditedAgain.Contains(credited.At(i)))
      std::abort();
  for (size_t i = 0; i < owed.Count(); ++i)
    if (!owedAgain.Contains(owed.At(i).eKind, owed.At(i).sInvoice))
      std::abort();
  return 0;
}
