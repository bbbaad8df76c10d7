// Loading info files: from disk, archive sources, archive items, embedded resources and the enciphered form.
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "Src/core/KivFile.h"
#include "Src/core/KivInfo.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezFormat.h"
#include "Src/core/KivRezWrapRezMgr.h"
#include "Src/core/KivScrambler.h"
#include "Src/core/KivStringCompare.h"
#include "platform/os/FileIo.h"
#include "platform/os/Resources.h"

namespace {

// Info data is held whole in memory with 32-bit lengths; anything larger is refused.
constexpr uint64_t kMaxInfoDataSize = static_cast<uint64_t>(kKivMaxWholeFileSize);

// The extra byte holds a NUL after the data, so parsers reading up to a terminator stay inside the
// buffer; null when out of memory.
std::unique_ptr<char[]> CopyWithNul(const void* pData, size_t nSize) {
  std::unique_ptr<char[]> pBuffer(new (std::nothrow) char[nSize + 1]);
  if (pBuffer != nullptr) {
    std::memcpy(pBuffer.get(), pData, nSize);
    pBuffer[nSize] = '\0';
  }
  return pBuffer;
}

// The file through the source: its size first, then the bytes into a buffer one longer with a NUL.
bool ReadFromRez(CKivRez* pRez, const char* pszPath, std::unique_ptr<char[]>* ppBuffer, int32_t* pnLength) {
  uint32_t nSize = 0;
  // The first call, with no data pointer, only asks for the size; empty files and files above the
  // size limit are refused.
  if (!pRez->LoadFile(pszPath, nullptr, &nSize, nullptr, nullptr) || nSize < 1 || nSize > kMaxInfoDataSize)
    return false;
  std::unique_ptr<char[]> pBuffer(new (std::nothrow) char[static_cast<size_t>(nSize) + 1]);
  if (pBuffer == nullptr)
    return false;
  void* pData = pBuffer.get();
  uint32_t nRead = nSize;
  // The second call must fill this buffer: a source that answers with another pointer, no bytes or
  // more bytes than first reported is refused, so the NUL at nRead stays in bounds.
  if (!pRez->LoadFile(pszPath, &pData, &nRead, nullptr, nullptr) || pData != pBuffer.get() || nRead < 1 ||
      nRead > nSize)
    return false;
  pBuffer[nRead] = '\0';
  *ppBuffer = std::move(pBuffer);
  *pnLength = static_cast<int32_t>(nRead);
  return true;
}

}  // namespace

bool IsXmlText(const char* pBuffer, int32_t nLength) {
  if (pBuffer == nullptr || nLength <= 0)
    return false;
  int32_t i = 0;
  // The signed cast makes bytes from 0x80 up negative, so a UTF-8 byte-order mark is skipped along
  // with blanks.
  while (i < nLength && static_cast<signed char>(pBuffer[i]) <= 32)
    ++i;
  if (nLength - i < 6)
    return false;
  const char* p = pBuffer + i;
  // OR-ing 0x20 lowers ASCII letters, so "<?XML" and "<?xml" both match: 'X' (0x58) | 0x20 is 'x'
  // (0x78).
  return p[0] == '<' && p[1] == '?' && (p[2] | 0x20) == 'x' && (p[3] | 0x20) == 'm' && (p[4] | 0x20) == 'l';
}

bool ReadFileToMemory(const char* pszPath, char** ppBuffer, int32_t* pnLength) {
  if (pszPath == nullptr || *pszPath == '\0' || ppBuffer == nullptr || pnLength == nullptr)
    return false;
  *ppBuffer = nullptr;
  *pnLength = 0;
  std::string sData;
  if (plat::ReadWholeFile(Kiv_ResolveFilePath(pszPath, false), kMaxInfoDataSize, sData) != plat::ReadResult::Ok)
    return false;
  // An empty file is a success with no buffer; Load still rejects it by its zero length.
  if (sData.empty())
    return true;
  std::unique_ptr<char[]> pBuffer = CopyWithNul(sData.data(), sData.size());
  if (pBuffer == nullptr)
    return false;
  *ppBuffer = pBuffer.release();
  *pnLength = static_cast<int32_t>(sData.size());
  return true;
}

bool CKivInfo::ParseMemory(int32_t nLength, const char* pBuffer) {
  if (IsXmlText(pBuffer, nLength))
    return ParseXml(pBuffer, nLength, nullptr);
  return ParseText(pBuffer, nLength, nullptr);
}

bool CKivInfo::ParseWithMeta(const char* pszSection, int32_t nLength, const char* pBuffer) {
  // Order matters: XML without a section is parsed directly, a section of a held meta document
  // ignores the buffer, and a held text meta file serves a section only when no buffer is given.
  if (pszSection == nullptr && IsXmlText(pBuffer, nLength))
    return ParseXml(pBuffer, nLength, nullptr);
  if (pszSection != nullptr && m_pMetaDoc != nullptr)
    return ParseXml(nullptr, 0, pszSection);
  if (pszSection != nullptr && pBuffer == nullptr && m_bHasMetaText)
    return ParseText(m_sMetaText.data(), static_cast<int32_t>(m_sMetaText.size()), pszSection);
  return ParseText(pBuffer, nLength, pszSection);
}

bool CKivInfo::Load(const char* pszName, CKivRez* pRez, const char* pszMetaFile) {
  if (pszName == nullptr || *pszName == '\0')
    return false;
  const bool bMeta = pszMetaFile != nullptr && *pszMetaFile != '\0';
  bool bOk = false;
  // When the same meta file is already held (paths compared ignoring case), only its section is
  // parsed from the held data and nothing is read.
  if (bMeta && m_bHasMetaFile && ComparePathNoCase(m_sMetaFile.c_str(), pszMetaFile) == 0) {
    bOk = ParseWithMeta(pszName, 0, nullptr);
  } else {
    const char* pszFile = bMeta ? pszMetaFile : pszName;
    std::unique_ptr<char[]> pBuffer;
    int32_t nLength = 0;
    if (pRez != nullptr) {
      if (!ReadFromRez(pRez, pszFile, &pBuffer, &nLength))
        return false;
    } else {
      char* pRead = nullptr;
      if (!ReadFileToMemory(pszFile, &pRead, &nLength))
        return false;
      pBuffer.reset(pRead);
      if (nLength < 1)
        return false;
    }
    // LoadMeta runs before parsing so that ParseWithMeta finds the meta document or text it needs
    // for the section.
    if (bMeta && !LoadMeta(pszMetaFile, pBuffer.get(), nLength))
      return false;
    bOk = ParseWithMeta(bMeta ? pszName : nullptr, nLength, pBuffer.get());
  }
  if (!bOk) {
    g_Log.Printf("CKivInfo::Load : ERROR!!! Failed to process data! file name = %s pRez = %p sMetaFile = %s\n",
                 Kiv_EscapeLogText(pszName).c_str(), static_cast<void*>(pRez),
                 pszMetaFile != nullptr ? Kiv_EscapeLogText(pszMetaFile).c_str() : "(null)");
  }
  return bOk;
}

bool CKivInfo::LoadFromResource(const char* pszName, const char* pszType, bool bEnciphered) {
  if (pszName == nullptr || pszType == nullptr)
    return false;
  const auto data = plat::FindEmbeddedResource(pszName, pszType);
  // Copied into a buffer with a NUL after the data, so parsing never depends on what follows the
  // resource bytes.
  if (!data || data->empty() || data->size() > kMaxInfoDataSize)
    return false;
  std::unique_ptr<char[]> pBuffer = CopyWithNul(data->data(), data->size());
  if (pBuffer == nullptr)
    return false;
  const auto nLength = static_cast<int32_t>(data->size());
  return bEnciphered ? LoadEnciphered(nLength, pBuffer.get()) : ParseWithMeta(nullptr, nLength, pBuffer.get());
}

bool CKivInfo::LoadFromRezItem(CKivRezItem* pItem) {
  if (pItem == nullptr)
    return false;
  const uint32_t nType = pItem->GetTypeCode();
  const bool bKef = nType == PackTypeCode("KEF");
  const bool bKif = nType == PackTypeCode("KIF");
  const bool bXml = nType == PackTypeCode("XML");
  if (!bKef && !bKif && !bXml)
    return false;
  bool bOk = false;
  const uint32_t nSize = pItem->GetSize();
  const auto* pData = reinterpret_cast<const char*>(pItem->GetData());
  // Item data that is missing, empty or too large leaves the result false but still reaches
  // FreeData.
  if (pData != nullptr && nSize > 0 && nSize <= kMaxInfoDataSize) {
    const auto nLength = static_cast<int32_t>(nSize);
    if (bKef)
      bOk = LoadEnciphered(nLength, pData);
    else
      bOk = ParseMemory(nLength, pData);  // KIF and XML: the XML form when the data says so, else the text form
  }
  // Freed on every path past the type check, success or not; items of other types keep their data.
  pItem->FreeData();
  return bOk;
}

bool CKivInfo::LoadEnciphered(int32_t nLength, const char* pszText) {
  if (pszText == nullptr || nLength < 2)
    return false;
  // The output buffer holds half the text length plus a NUL; for 10 text bytes that is 5 bytes and
  // the terminator.
  const int32_t nCapacity = nLength / 2;
  std::unique_ptr<uint8_t[]> pPlain(new (std::nothrow) uint8_t[static_cast<size_t>(nCapacity) + 1]);
  if (pPlain == nullptr)
    return false;
  int32_t nPlain = 0;
  // A reported length outside 0 to nCapacity is refused, which keeps the NUL written next inside
  // the buffer.
  if (!UnscrambleFromText(pszText, pPlain.get(), nCapacity, &nPlain, static_cast<size_t>(nLength)) || nPlain < 0 ||
      nPlain > nCapacity)
    return false;
  pPlain[nPlain] = 0;
  // The plain bytes then take the same XML-or-text choice as an archive item.
  return ParseMemory(nPlain, reinterpret_cast<const char*>(pPlain.get()));
}
