// The payment manager's part of the profile: the install record that names the player to the payment service,
// after it the list of purchases whose credit is pending or whose delivery report is still owed, and in an area
// of its own the ledger: what each pending purchase bought, the invoices this install has credited and the
// restores' and start-up checks' delivered reports still owed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kInstallRecordSize = 548;
inline constexpr int32_t kInstallRecordVersion = 100;
inline constexpr size_t kPendingHeaderSize = 8;
inline constexpr size_t kPendingEntrySize = 40;
inline constexpr size_t kPendingMaxEntries = 5;
inline constexpr size_t kPendingListSize = kPendingHeaderSize + kPendingEntrySize * kPendingMaxEntries;  // 208
inline constexpr size_t kPendingInvoiceMax = 35;  // characters of an invoice kept in an entry

struct CBillingInstallRecord {
  bool bDirty = false;
  int32_t nPurchaseCount = 0;
  std::string sInstallGuid;  // at most 63 characters
  std::string sEmail;        // at most 255
  std::string sAccountId;    // at most 63
  std::string sReserved;     // at most 127

  // The 548-byte form at pOut; null when pOut is null or nSize too small, else the position after it.
  uint8_t* Save(uint8_t* pOut, size_t nSize) const;
  // Reads the form at pIn; null when pIn is null, nSize too small or the stored size is not 548 (nothing
  // changed then), else the position after it. A version below 100 keeps the fields as they were.
  const uint8_t* Load(const uint8_t* pIn, size_t nSize);
};

// Where a purchase stands: started (its credit not given yet) or credited (its delivery report still owed).
enum class BillingPendingState : uint8_t { Started = 1, Credited = 2 };

struct CBillingPendingEntry {
  std::string sInvoice;
  BillingPendingState eState = BillingPendingState::Started;
  // What the purchase bought, as its payment request named it (empty for an entry of an older profile).
  std::string sItemId;
  int32_t nQuantity = 0;
};

class CBillingPendingList {
public:
  // Adds sInvoice as started with what it buys (nothing when it is listed). A full list drops its oldest
  // credited entry, else its oldest entry.
  void AddStarted(const std::string& sInvoice, const std::string& sItemId = std::string(), int32_t nQuantity = 0);
  // What the listed purchase sInvoice bought (nothing when it is not listed).
  void SetDetails(const std::string& sInvoice, const std::string& sItemId, int32_t nQuantity);
  // Marks sInvoice credited, adding it when missing; false when it was credited already.
  bool MarkCredited(const std::string& sInvoice);
  bool IsCredited(const std::string& sInvoice) const;
  bool Contains(const std::string& sInvoice) const;
  void Drop(const std::string& sInvoice);
  size_t Count() const { return m_nCount; }
  const CBillingPendingEntry& At(size_t i) const { return m_aEntries[i]; }
  void Clear() { m_nCount = 0; }

  // The 208-byte form; null when pOut is null or nSize too small.
  uint8_t* Save(uint8_t* pOut, size_t nSize) const;
  // An area without the list's tag (an older profile) reads as an empty list and succeeds; a tagged list that
  // is short or malformed reads as empty and fails.
  bool Load(const uint8_t* pIn, size_t nSize);

private:
  int Find(const std::string& sInvoice) const;
  void RemoveAt(size_t i);

  std::array<CBillingPendingEntry, kPendingMaxEntries> m_aEntries;
  size_t m_nCount = 0;
};

// The invoices this install has credited, the newest last; the oldest goes once the list is full.
inline constexpr size_t kCreditedMaxEntries = 320;
inline constexpr size_t kCreditedInvoiceMax = 47;  // characters of an invoice kept

class CBillingCreditedList {
public:
  void Add(const std::string& sInvoice);
  bool Contains(const std::string& sInvoice) const;
  size_t Count() const { return m_aryInvoices.size(); }
  const std::string& At(size_t i) const { return m_aryInvoices[i]; }
  void Clear() { m_aryInvoices.clear(); }

private:
  std::vector<std::string> m_aryInvoices;  // oldest first
};

// The delivered reports: a purchase's (owed while its pending entry is credited), and a restore's or a start-up
// check's, which covers the listed entries that came without an invoice.
enum class BillingReportKind : uint8_t { Payment = 0, Check = 1, Restore = 2 };

// A restore's or start-up check's delivered report that the server has not taken, named by the invoice the
// restore or check went out with. Its credits are on the disk: until the server has the report it lists the same
// entries again, and nothing it lists is credited before the report has gone out.
struct CBillingOwedReport {
  BillingReportKind eKind = BillingReportKind::Check;
  std::string sInvoice;
};

inline constexpr size_t kOwedReportsMax = 4;
inline constexpr size_t kOwedInvoiceMax = kCreditedInvoiceMax;  // characters of an invoice kept

class CBillingOwedReports {
public:
  // Adds the report (nothing for a payment report, an empty invoice or one listed); a full list drops its oldest.
  void Add(BillingReportKind eKind, const std::string& sInvoice);
  // False when it was not listed.
  bool Drop(BillingReportKind eKind, const std::string& sInvoice);
  bool Contains(BillingReportKind eKind, const std::string& sInvoice) const;
  size_t Count() const { return m_aryReports.size(); }
  const CBillingOwedReport& At(size_t i) const { return m_aryReports[i]; }
  void Clear() { m_aryReports.clear(); }

private:
  std::vector<CBillingOwedReport> m_aryReports;  // oldest first
};

// The ledger area: a 16-byte header ("LDGR", version, counts), the details of up to kPendingMaxEntries pending
// purchases (invoice 36 bytes, item 64, quantity 4), the credited invoices (48 bytes each), then (from version 2
// on) the owed reports (invoice 48 bytes, kind 1, 15 zeros).
inline constexpr size_t kLedgerHeaderSize = 16;
inline constexpr size_t kLedgerItemField = 64;
inline constexpr size_t kLedgerDetailSize = kPendingInvoiceMax + 1 + kLedgerItemField + 4;  // 104
inline constexpr size_t kLedgerCreditedSize = kCreditedInvoiceMax + 1;                      // 48
inline constexpr size_t kLedgerOwedSize = 64;
inline constexpr size_t kLedgerOwedOffset =
    kLedgerHeaderSize + kLedgerDetailSize * kPendingMaxEntries + kLedgerCreditedSize * kCreditedMaxEntries;
inline constexpr size_t kLedgerSizeVersion1 = kLedgerOwedOffset;  // a version-1 ledger ends with its credited list
inline constexpr size_t kLedgerSize = kLedgerOwedOffset + kLedgerOwedSize * kOwedReportsMax;

// The ledger's saved form; null when pOut is null or nSize too small, else the position after it.
uint8_t* SaveBillingLedger(const CBillingPendingList& pending, const CBillingCreditedList& credited,
                           const CBillingOwedReports& owed, uint8_t* pOut, size_t nSize);
// Reads a ledger: the details go to the pending entries of their invoices, and the credited invoices and the owed
// reports replace credited's and owed's. An area without the ledger's tag (a profile that had none) reads as empty
// and succeeds, a version-1 ledger as one without owed reports; a tagged ledger that is short or malformed leaves
// credited and owed empty and fails.
bool LoadBillingLedger(CBillingPendingList& pending, CBillingCreditedList& credited, CBillingOwedReports& owed,
                       const uint8_t* pIn, size_t nSize);
