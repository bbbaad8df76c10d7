// The payment service's request bodies and the reading of its replies.
#include "online/KivBillingWire.h"

#include <cjson/cJSON.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "online/KivServerPostEncoding.h"

namespace {

// Appends sText to sBody cut so the body stays below nSize characters; never cuts inside a "%XX" escape when
// bEncoded.
void AppendCut(std::string& sBody, size_t nSize, std::string_view sText, bool bEncoded) {
  // Nothing is added once the body holds nSize - 1 characters; nSize counts one place beyond the
  // text, so the body stays at most nSize - 1 long.
  if (nSize == 0 || sBody.size() + 1 >= nSize)
    return;
  const size_t nRoom = nSize - 1 - sBody.size();
  if (sText.size() <= nRoom) {
    sBody += sText;
    return;
  }
  size_t nCut = nRoom;
  // A '%' one or two places before the cut moves the cut back to it: "%41" with room 2 finds '%'
  // at index 0 and appends nothing rather than "%4".
  if (bEncoded)
    for (size_t nBack = 1; nBack <= 2 && nBack <= nCut; ++nBack)
      if (sText[nCut - nBack] == '%') {
        nCut -= nBack;
        break;
      }
  sBody += sText.substr(0, nCut);
}

void AppendWhenSet(std::string& sBody, size_t nSize, const char* pszName, const std::string& sValue) {
  // An empty value leaves the pair out, name and all.
  if (!sValue.empty())
    AppendQueryParam(sBody, nSize, pszName, sValue.c_str());
}

std::string Cut(const std::string& s, size_t nMax) {
  return s.size() <= nMax ? s : s.substr(0, nMax);
}

}  // namespace

bool AppendQueryParam(std::string& sBody, size_t nSize, const char* pszName, const char* pszValue) {
  // A null name or value appends nothing and returns false; otherwise the result is true even when
  // the body was cut.
  if (pszName == nullptr || pszValue == nullptr)
    return false;
  // Each piece is cut on its own, so near the limit a name can land without its value; only the
  // value, escaped by EncodeFormValue, gets the escape-aware cut.
  if (!sBody.empty())
    AppendCut(sBody, nSize, "&", false);
  AppendCut(sBody, nSize, pszName, false);
  AppendCut(sBody, nSize, "=", false);
  AppendCut(sBody, nSize, EncodeFormValue(pszValue), true);
  return true;
}

void EndQuery(std::string& sBody, size_t nSize) {
  if (!sBody.empty())
    AppendCut(sBody, nSize, "&", false);
  // Every body closes with the fixed pair end=here, under the same size limit.
  AppendCut(sBody, nSize, "end=here", false);
}

bool BuildBillingRequestBase(std::string& sBody, size_t nSize, const CBillingRequestFields& fields,
                             const char* pszCategory, const char* pszCommand) {
  // No guid, no request; sBody is appended to, not cleared, and each builder here passes an empty
  // one.
  if (pszCategory == nullptr || pszCommand == nullptr || fields.sInstallGuid.empty())
    return false;
  // Pairs go in a fixed order: category, command, the constant game fields, the guid, then the
  // optional partner and account fields and the flags sent only when true.
  AppendQueryParam(sBody, nSize, "actioncat", pszCategory);
  AppendQueryParam(sBody, nSize, "actioncmd", pszCommand);
  AppendQueryParam(sBody, nSize, "gamename", "vlcr");
  AppendQueryParam(sBody, nSize, "gamebuild", "208");
  AppendQueryParam(sBody, nSize, "gameplatform", "PC");
  AppendQueryParam(sBody, nSize, "installguid", fields.sInstallGuid.c_str());
  AppendWhenSet(sBody, nSize, "partnername", fields.sPartnerName);
  AppendWhenSet(sBody, nSize, "partneraffiliate", fields.sPartnerAffiliate);
  AppendWhenSet(sBody, nSize, "partnerchannel", fields.sPartnerChannel);
  AppendWhenSet(sBody, nSize, "partnerdata", fields.sPartnerData);
  AppendWhenSet(sBody, nSize, "partnercustom", fields.sPartnerCustom);
  // The address goes as hexadecimal digits, which need no escape.
  AppendWhenSet(sBody, nSize, "email", BytesToHexText(fields.sEmail));
  AppendWhenSet(sBody, nSize, "kivid", fields.sAccountId);
  if (fields.bSendInstallerFileName)
    AppendWhenSet(sBody, nSize, "installerfilename", fields.sInstallerFileName);
  if (fields.bSandbox)
    AppendQueryParam(sBody, nSize, "sandbox", "true");
  if (fields.bTestServer)
    AppendQueryParam(sBody, nSize, "testserver", "true");
  if (fields.bIgnoreUpdates)
    AppendQueryParam(sBody, nSize, "ignoreupdates", "true");
  return true;
}

const char* PaymentMethodName(int32_t nMethod) {
  // Any method other than kBillingPaymentPayPal goes out as "Unknown".
  return nMethod == kBillingPaymentPayPal ? "PayPal" : "Unknown";
}

std::string FormatBillingPrice(int32_t nCents) {
  // Negative amounts print as zero; 1999 gives "19.99" and 5 gives "0.05", the cents always two
  // digits.
  if (nCents < 0)
    nCents = 0;
  char szPrice[32];
  std::snprintf(szPrice, sizeof(szPrice), "%d.%02d", nCents / 100, nCents % 100);
  return szPrice;
}

std::string BuildServerLookupBody(const CBillingRequestFields& fields, int32_t nMethod) {
  std::string sBody;
  // An empty body tells the caller the base fields could not be built.
  if (!BuildBillingRequestBase(sBody, kBillingBodySize, fields, "server", "geturl"))
    return "";
  AppendQueryParam(sBody, kBillingBodySize, "paymentmethod", PaymentMethodName(nMethod));
  EndQuery(sBody, kBillingBodySize);
  return sBody;
}

std::string BuildPaymentUrlBody(const CBillingRequestFields& fields, const CBillingItem& item,
                                const std::string& sInvoice, int32_t nMethod) {
  std::string sBody;
  const size_t n = kBillingBodySize;
  if (!BuildBillingRequestBase(sBody, n, fields, "payment", "getpaymenturl"))
    return "";
  // Item id and display name are each cut to kBillingItemIdMax characters before escaping.
  AppendQueryParam(sBody, n, "itemid", Cut(item.sName, kBillingItemIdMax).c_str());
  AppendQueryParam(sBody, n, "itemname", Cut(item.sDisplayName, kBillingItemIdMax).c_str());
  AppendQueryParam(sBody, n, "itemdesc", "Vellacor");
  AppendQueryParam(sBody, n, "itemprice", FormatBillingPrice(item.nCents).c_str());
  AppendQueryParam(sBody, n, "itemcatid", std::to_string(item.nKind).c_str());
  AppendQueryParam(sBody, n, "itemcatname", item.sKindName.c_str());
  AppendQueryParam(sBody, n, "itemconsumable", item.bConsumable ? "true" : "false");
  AppendQueryParam(sBody, n, "itemquantity", std::to_string(item.nQuantity).c_str());
  AppendQueryParam(sBody, n, "invoice", sInvoice.c_str());
  AppendQueryParam(sBody, n, "paymentmethod", PaymentMethodName(nMethod));
  EndQuery(sBody, n);
  return sBody;
}

std::string BuildInvoiceBody(const CBillingRequestFields& fields, const char* pszCategory, const char* pszCommand,
                             const std::string& sInvoice, size_t nSize) {
  std::string sBody;
  // Unlike the other builders, this one takes its size bound from the caller.
  if (!BuildBillingRequestBase(sBody, nSize, fields, pszCategory, pszCommand))
    return "";
  AppendQueryParam(sBody, nSize, "invoice", sInvoice.c_str());
  EndQuery(sBody, nSize);
  return sBody;
}

bool GetReplyValue(const char* pszKey, std::string& sOut, const char* pszReply, size_t nReplyLength, size_t nOutSize) {
  sOut.clear();
  if (pszKey == nullptr || pszReply == nullptr)
    return false;
  // The reply is read up to nReplyLength bytes or its first zero, and anything longer than
  // kBillingMaxReplyLength is refused.
  const std::string_view sReply(pszReply, strnlen(pszReply, nReplyLength));
  if (sReply.size() > kBillingMaxReplyLength)
    return false;
  // The added '&' on each side lets a key at the start match and ends the last value; searching
  // for "&key=" stops a key matching inside a longer name.
  const std::string sFramed = "&" + std::string(sReply) + "&";
  const std::string sNeedle = "&" + std::string(pszKey) + "=";
  const size_t nAt = sFramed.find(sNeedle);
  if (nAt == std::string::npos)
    return false;
  const size_t nStart = nAt + sNeedle.size();
  const size_t nEnd = sFramed.find('&', nStart);
  std::string_view sValue = std::string_view(sFramed).substr(nStart, nEnd - nStart);
  // The value is cut to nOutSize - 1 characters, and to nothing when nOutSize is 0.
  if (nOutSize == 0)
    sValue = {};
  else if (sValue.size() > nOutSize - 1)
    sValue = sValue.substr(0, nOutSize - 1);
  // A line end the server put after the last value is not part of it.
  if (sValue.size() > 1 && sValue.back() == '\n')
    sValue.remove_suffix(1);
  // Example: "2\r\n" loses both characters and becomes "2"; a one-character value is kept whole
  // even if it is a line end.
  if (sValue.size() > 1 && sValue.back() == '\r')
    sValue.remove_suffix(1);
  sOut = sValue;
  return true;
}

bool GetPaymentUrl(std::string_view sReply, std::string& sUrl) {
  sUrl.clear();
  constexpr std::string_view kKey = "paymenturl=";
  // A plain search with no '&' framing: the value runs to the end of the reply, any '&' included.
  const size_t nAt = sReply.find(kKey);
  if (nAt == std::string_view::npos || sReply.size() - nAt <= 19)
    return false;
  std::string_view sValue = sReply.substr(nAt + kKey.size());
  if (sValue.size() > kBillingPaymentUrlSize - 1)
    sValue = sValue.substr(0, kBillingPaymentUrlSize - 1);
  const bool bWeb = sValue.substr(0, 7) == "http://" || sValue.substr(0, 8) == "https://";
  if (!bWeb)
    return false;
  sUrl = sValue;
  return true;
}

std::string BytesToHexText(std::string_view sBytes) {
  // Lowercase digits, high half first: byte 0xAB becomes "ab", and the output is always twice the
  // input length.
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  s.reserve(sBytes.size() * 2);
  for (const char c : sBytes) {
    const auto b = static_cast<uint8_t>(c);
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

std::string HexTextToBytes(std::string_view sHex, size_t nMax) {
  auto digit = [](char c) -> uint8_t {
    if (c >= '0' && c <= '9')
      return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
      return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
      return static_cast<uint8_t>(c - 'A' + 10);
    return 0;
  };
  std::string s;
  // Reads digit pairs: a trailing odd digit is dropped, any non-hex character counts as 0, and
  // output stops at nMax bytes, so "4g1" gives the single byte 0x40.
  for (size_t i = 0; i + 1 < sHex.size() && s.size() < nMax; i += 2)
    s += static_cast<char>((digit(sHex[i]) << 4) | digit(sHex[i + 1]));
  return s;
}

std::vector<CBillingPurchasedEntry> ParsePurchasedItemsJson(std::string_view sJson) {
  std::vector<CBillingPurchasedEntry> entries;
  // The decoded bytes may hold zeros: the text ends at the first.
  const std::string sText(sJson.substr(0, strnlen(sJson.data(), sJson.size())));
  // The tree is freed on every return; unparsable text or a missing "items" array gives an empty
  // result.
  std::unique_ptr<cJSON, decltype(&cJSON_Delete)> pRoot(cJSON_Parse(sText.c_str()), &cJSON_Delete);
  if (pRoot == nullptr)
    return entries;
  const cJSON* pItems = cJSON_GetObjectItemCaseSensitive(pRoot.get(), "items");
  if (!cJSON_IsArray(pItems))
    return entries;
  const cJSON* pElement = nullptr;
  cJSON_ArrayForEach(pElement, pItems) {
    const cJSON* pId = cJSON_GetObjectItemCaseSensitive(pElement, "itemid");
    const cJSON* pQuantity = cJSON_GetObjectItemCaseSensitive(pElement, "quantity");
    const cJSON* pGift = cJSON_GetObjectItemCaseSensitive(pElement, "gift");
    // Elements without a string itemid, or without a quantity or gift key, are skipped; gift's
    // value is never read.
    if (!cJSON_IsString(pId) || pQuantity == nullptr || pGift == nullptr)
      continue;
    CBillingPurchasedEntry entry;
    entry.sItemId = Cut(pId->valuestring, kBillingItemIdMax);
    // Only a string quantity counts, a number-typed one leaving 0; strtoll gives 0 for non-numeric
    // text and the result is clamped, so "99999999999" becomes 2147483647.
    if (cJSON_IsString(pQuantity)) {
      const long long nValue = std::strtoll(pQuantity->valuestring, nullptr, 10);
      entry.nQuantity = static_cast<int32_t>(nValue < INT32_MIN ? INT32_MIN : nValue > INT32_MAX ? INT32_MAX : nValue);
    }
    const cJSON* pInvoice = cJSON_GetObjectItemCaseSensitive(pElement, "invoice");
    // The invoice is optional and cut to 63 characters; when it is absent or not a string it stays
    // empty.
    if (cJSON_IsString(pInvoice))
      entry.sInvoice = Cut(pInvoice->valuestring, 63);
    entries.push_back(std::move(entry));
  }
  return entries;
}
