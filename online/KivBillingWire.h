// The payment service's wire forms: request bodies, reply values, the payment URL, hexadecimal texts and the
// JSON list of purchased items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kBillingBodySize = 1024;
inline constexpr size_t kBillingReportBodySize = 512;
inline constexpr size_t kBillingMaxReplyLength = 4096;
inline constexpr size_t kBillingPaymentUrlSize = 512;
inline constexpr size_t kBillingJsonSize = 5000;
inline constexpr size_t kBillingItemIdMax = 62;
inline constexpr int32_t kBillingPaymentPayPal = 1;

// What every request carries about the player and the build.
struct CBillingRequestFields {
  std::string sInstallGuid;
  std::string sPartnerName;
  std::string sPartnerAffiliate;
  std::string sPartnerChannel;
  std::string sPartnerData;
  std::string sPartnerCustom;
  std::string sEmail;
  std::string sAccountId;
  std::string sInstallerFileName;
  bool bSendInstallerFileName = false;
  bool bSandbox = false;
  bool bTestServer = false;
  bool bIgnoreUpdates = false;
};

// A catalogue item as the payment request describes it.
struct CBillingItem {
  std::string sName;           // internal name (itemid)
  std::string sDisplayName;    // itemname
  std::string sKindName;       // itemcatname
  std::string sProductId;      // the store's product id
  std::string sDeliveredText;  // the text the delivered list shows
  int32_t nKind = 0;
  int32_t nCents = 0;
  int32_t nQuantity = 0;
  int32_t nData = 0;
  bool bConsumable = false;
  bool bPriced = false;
};

// One entry of the purchased-items list.
struct CBillingPurchasedEntry {
  std::string sItemId;
  int32_t nQuantity = 0;
  std::string sInvoice;  // empty when the server sent none
};

// Appends "&" (unless sBody is empty), name, "=" and the encoded value, cut so the body stays below nSize
// characters (never inside an escape). False for a null name or value.
bool AppendQueryParam(std::string& sBody, size_t nSize, const char* pszName, const char* pszValue);
// Appends "&end=here" (no "&" on an empty body), cut like AppendQueryParam.
void EndQuery(std::string& sBody, size_t nSize);
// The common keys; false (sBody unchanged) without category, command or install GUID.
bool BuildBillingRequestBase(std::string& sBody, size_t nSize, const CBillingRequestFields& fields,
                             const char* pszCategory, const char* pszCommand);
// "PayPal" for method 1, else "Unknown".
const char* PaymentMethodName(int32_t nMethod);
// The price of nCents as the request carries it: "%d.%02d" (negative prices count as 0).
std::string FormatBillingPrice(int32_t nCents);

std::string BuildServerLookupBody(const CBillingRequestFields& fields, int32_t nMethod);
std::string BuildPaymentUrlBody(const CBillingRequestFields& fields, const CBillingItem& item,
                                const std::string& sInvoice, int32_t nMethod);
// The bodies that carry the invoice alone after the common keys (status, restore details, undelivered check
// and the delivery reports).
std::string BuildInvoiceBody(const CBillingRequestFields& fields, const char* pszCategory, const char* pszCommand,
                             const std::string& sInvoice, size_t nSize);

// The value of sKey in an "&"-joined reply, at most nOutSize - 1 characters; a trailing CR, LF or CR LF is
// dropped from a value longer than one character. False when the key is missing, the reply is longer than
// 4,096 characters or a text is null.
bool GetReplyValue(const char* pszKey, std::string& sOut, const char* pszReply, size_t nReplyLength, size_t nOutSize);
// The payment URL: everything after the first "paymenturl=" to the end of the reply ("&" kept), at most 511
// characters; false when the text from "paymenturl=" on is 19 characters or shorter, or the URL is not an
// http or https address.
bool GetPaymentUrl(std::string_view sReply, std::string& sUrl);

// Lowercase hexadecimal, two digits per byte, high digit first.
std::string BytesToHexText(std::string_view sBytes);
// Digit pairs into bytes (any other character counts as 0; a last odd digit is ignored), at most nMax bytes.
std::string HexTextToBytes(std::string_view sHex, size_t nMax);

// The "items" array of a purchased-items JSON text: elements lacking "itemid", "quantity" or "gift" are
// skipped; a quantity that is not a string counts as 0; "invoice" is taken when it is a string.
std::vector<CBillingPurchasedEntry> ParsePurchasedItemsJson(std::string_view sJson);
