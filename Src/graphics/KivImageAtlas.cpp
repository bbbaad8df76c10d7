// Atlas descriptions: reading master (XML) and element (XML or binary KAT) files, and the maps that find them by name.
#include "Src/graphics/KivImageAtlas.h"

#include <cstring>
#include <new>
#include <string>

#include <tinyxml2.h>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivFile.h"
#include "Src/core/KivFileBytes.h"
#include "Src/core/KivFilePath.h"
#include "Src/core/KivIterator.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezDir.h"
#include "Src/core/KivRezMgr.h"
#include "Src/core/KivString.h"
#include "Src/graphics/KivTexAtlas.h"

namespace {

// Read picks the binary form only when these four bytes open the data and at least one more byte
// follows; anything else is handed to the XML reader.
constexpr char kBinaryMagic[4] = {'K', 'A', 'T', ' '};
// Offsets of the binary element description's fields.
constexpr uint32_t kBinOffsetX = 24;
// The name bytes start here, and its 32-bit length sits in the four bytes before (64..67). The
// fields before it are x, y, width, height, rotation and flags at 24, 28, 32, 36, 40 and 44, then
// 16 skipped bytes, so 24 + 24 + 16 + 4 = 68, which the static_assert in ReadBinary checks.
constexpr uint32_t kBinOffsetName = 68;
constexpr uint32_t kBinSkipAfterFlags = 16;
// Only this bit of the flags word at offset 44 is read; other bits are ignored.
constexpr uint32_t kBinAlphaFlag = 0x1;

// The names compare as keys: both present and equal.
int32_t CompareNames(const CKivStringX& a, const CKivObject* pOther, const CKivStringX* pOtherName) {
  // A null pOtherName (the other object is not the same kind) or an empty name on either side
  // gives kKivCompareInvalid, so two unnamed descriptions never compare as equal.
  if (pOtherName == nullptr || a.GetLength() == 0 || pOtherName->GetLength() == 0)
    return kKivCompareInvalid;
  // strcmp's result is clamped to -1, 0 or 1, e.g. "a" against "b" gives -1.
  const int nCmp = std::strcmp(a.GetText(), pOtherName->GetText());
  return nCmp < 0 ? -1 : (nCmp > 0 ? 1 : 0);
}

// *pOut is written only on success, so the caller's default stays on failure; a null element
// counts as a missing attribute, which lets ReadXml chain the checks without testing each child
// element first.
bool QueryInt(const tinyxml2::XMLElement* pElem, const char* pszName, int32_t* pOut) {
  int nValue = 0;
  if (pElem == nullptr || pElem->QueryIntAttribute(pszName, &nValue) != tinyxml2::XML_SUCCESS)
    return false;
  *pOut = nValue;
  return true;
}

// An empty attribute is treated the same as an absent one, and a null element gives null.
const char* NonEmptyAttr(const tinyxml2::XMLElement* pElem, const char* pszName) {
  const char* psz = pElem != nullptr ? pElem->Attribute(pszName) : nullptr;
  return (psz != nullptr && *psz != '\0') ? psz : nullptr;
}

// Empties a map of descriptions one pair at a time, telling each description first that it is no longer
// held there (so that it does not try to leave the map again); answers how many pairs there were.
template <class TDesc>
int32_t DrainDescMap(CKivCollectionMapHash& map) {
  // Counts every pair removed, which Term reports as leftover elements.
  int32_t nRemoved = 0;
  while (map.GetCount() > 0) {
    // A fresh iterator on each pass, since RemoveLast changes the map under the previous one.
    CKivIteratorMapHash it(&map);
    // Stops if the map still reports pairs but yields none, so the loop cannot spin forever.
    if (!it.HasMore())
      break;
    it.Next();
    auto* pDesc = static_cast<TDesc*>(it.GetValue());
    // Cleared before the removal so that ReleaseMaster and UnregisterElem, which check this
    // pointer, return early instead of removing the same entry a second time.
    if (pDesc != nullptr)
      pDesc->m_pMapElem = nullptr;
    it.RemoveLast();
    ++nRemoved;
  }
  return nRemoved;
}

bool ParseXml(tinyxml2::XMLDocument& doc, const char* pText, uint32_t nSize) {
  // The size cap applies to every description; Parse gets the explicit length, so the text need
  // not end in a zero byte.
  if (pText == nullptr || nSize == 0 || nSize > kKivAtlasMaxDescriptionSize)
    return false;
  return doc.Parse(pText, nSize) == tinyxml2::XML_SUCCESS;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Element description

CKivImageAtlasElem::~CKivImageAtlasElem() {
  // The texture is detached in every case so it no longer points back here, but released only when
  // this description owns it.
  if (m_pElemTex != nullptr) {
    m_pElemTex->DetachElemDesc();
    if (m_bOwnsElemTex)
      m_pElemTex->Release();
  }
  m_pElemTex = nullptr;
}

const CKivString* CKivImageAtlasElem::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivImageAtlasElem);
}

CKivString* CKivImageAtlasElem::CopyClassName(CKivString* pOut, bool bClearFirst) const {
  // The text form is the element's name, not its class.
  return Kiv_CopyTextForm(m_xName.GetText(), pOut, bClearFirst);
}

int32_t CKivImageAtlasElem::Compare(const CKivObject* pOther) const {
  // Any other kind of object gives a null name and so kKivCompareInvalid.
  const auto* pElem = dynamic_cast<const CKivImageAtlasElem*>(pOther);
  return CompareNames(m_xName, pOther, pElem != nullptr ? &pElem->m_xName : nullptr);
}

bool CKivImageAtlasElem::Read(const uint8_t* pData, uint32_t nSize) {
  if (pData == nullptr || nSize == 0)
    return false;
  // Requiring more than four bytes means a binary description always has something after the
  // magic; the full size check happens in ReadBinary.
  if (nSize > sizeof(kBinaryMagic) && std::memcmp(pData, kBinaryMagic, sizeof(kBinaryMagic)) == 0)
    return ReadBinary(pData, nSize);
  return ReadXml(reinterpret_cast<const char*>(pData), nSize);
}

bool CKivImageAtlasElem::ReadBinary(const uint8_t* pData, uint32_t nSize) {
  // Cleared first so any failure leaves IsValid false; on a bad name length the numeric fields
  // below have already been overwritten.
  m_bLoaded = false;
  if (pData == nullptr || nSize < kBinOffsetName || std::memcmp(pData, kBinaryMagic, sizeof(kBinaryMagic)) != 0)
    return false;
  // Every field's bytes lie before kBinOffsetName, which the size check above covers.
  const uint8_t* p = pData + kBinOffsetX;
  // The six fields are read from fixed offsets 24 to 47, all inside the 68 bytes checked above.
  m_nX = Kiv_GetI32(p);
  m_nY = Kiv_GetI32(p + 4);
  m_nWidth = Kiv_GetI32(p + 8);
  m_nHeight = Kiv_GetI32(p + 12);
  m_nRotation = Kiv_GetI32(p + 16);
  m_bHasAlpha = (Kiv_GetU32(p + 20) & kBinAlphaFlag) != 0;
  static_assert(kBinOffsetX + 24 + kBinSkipAfterFlags + 4 == kBinOffsetName);
  const uint32_t nLength = Kiv_GetU32(pData + kBinOffsetName - 4);
  // The subtraction cannot wrap because nSize is at least 68 here; with nSize 100, a name of at
  // most 32 bytes is accepted.
  if (nLength > kKivAtlasMaxNameLength || nLength > nSize - kBinOffsetName)
    return false;
  // The name in the data has no terminating zero, so it is copied with its length into a string
  // that adds one.
  const std::string sMaster(reinterpret_cast<const char*>(pData + kBinOffsetName), nLength);
  if (!m_xMasterFile.Set(sMaster.c_str()))
    return false;
  // The binary form carries no index.
  m_nIndex = 0;
  m_bLoaded = true;
  return true;
}

// Expects a KivAtlasElem root with an Index attribute and Master (File), Offset (x, y), Size
// (Width, Height) and Attributes (Rotation, HasAlpha) children; every one is required.
bool CKivImageAtlasElem::ReadXml(const char* pText, uint32_t nSize) {
  m_bLoaded = false;
  tinyxml2::XMLDocument doc;
  if (!ParseXml(doc, pText, nSize))
    return false;
  const tinyxml2::XMLElement* pRoot = doc.FirstChildElement("KivAtlasElem");
  if (pRoot == nullptr)
    return false;
  const tinyxml2::XMLElement* pMaster = pRoot->FirstChildElement("Master");
  const tinyxml2::XMLElement* pOffset = pRoot->FirstChildElement("Offset");
  const tinyxml2::XMLElement* pSize = pRoot->FirstChildElement("Size");
  const tinyxml2::XMLElement* pAttrs = pRoot->FirstChildElement("Attributes");
  const char* pszMaster = NonEmptyAttr(pMaster, "File");
  int32_t nIndex = 0, nX = 0, nY = 0, nWidth = 0, nHeight = 0, nRotation = 0, nHasAlpha = 0;
  // All values go into locals first, so a missing attribute returns false with the member fields
  // unchanged.
  if (pszMaster == nullptr || !QueryInt(pRoot, "Index", &nIndex) || !QueryInt(pOffset, "x", &nX) ||
      !QueryInt(pOffset, "y", &nY) || !QueryInt(pSize, "Width", &nWidth) || !QueryInt(pSize, "Height", &nHeight) ||
      !QueryInt(pAttrs, "Rotation", &nRotation) || !QueryInt(pAttrs, "HasAlpha", &nHasAlpha))
    return false;
  // The length cap matches the binary form's; the master file name is set before any numeric field
  // is stored.
  if (std::strlen(pszMaster) > kKivAtlasMaxNameLength || !m_xMasterFile.Set(pszMaster))
    return false;
  m_nIndex = nIndex;
  m_nX = nX;
  m_nY = nY;
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nRotation = nRotation;
  // Any nonzero HasAlpha counts as true.
  m_bHasAlpha = nHasAlpha != 0;
  m_bLoaded = true;
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Master description

CKivImageAtlasMaster::~CKivImageAtlasMaster() {
  if (m_pAtlasTex != nullptr) {
    // The texture is told to drop its link to this master whether or not this master owns it.
    m_pAtlasTex->DetachMaster();
    if (m_bOwnsAtlasTex)
      m_pAtlasTex->Release();
    m_pAtlasTex = nullptr;
  }
  // Each element leaves the manager's element map and loses its back pointer before the list lets
  // it go, so no map entry or element is left pointing at a gone master.
  for (CKivCollectionList::CElem* pElem = m_Elems.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    auto* pDesc = static_cast<CKivImageAtlasElem*>(pElem->m_pObject);
    if (pDesc == nullptr)
      continue;
    if (m_pAtlasMgr != nullptr)
      m_pAtlasMgr->UnregisterElem(pDesc);
    pDesc->m_pMaster = nullptr;
  }
  m_Elems.RemoveAll();
}

const CKivString* CKivImageAtlasMaster::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivImageAtlasMaster);
}

CKivString* CKivImageAtlasMaster::CopyClassName(CKivString* pOut, bool bClearFirst) const {
  return Kiv_CopyTextForm(m_xName.GetText(), pOut, bClearFirst);
}

int32_t CKivImageAtlasMaster::Compare(const CKivObject* pOther) const {
  const auto* pMaster = dynamic_cast<const CKivImageAtlasMaster*>(pOther);
  return CompareNames(m_xName, pOther, pMaster != nullptr ? &pMaster->m_xName : nullptr);
}

// Replaces both the pointer and the ownership flag; the texture held before is not released here.
void CKivImageAtlasMaster::SetAtlasTex(CKivTexAtlas* pTex, bool bOwns) {
  m_pAtlasTex = pTex;
  m_bOwnsAtlasTex = bOwns;
}

void CKivImageAtlasMaster::ForgetAtlasTex(const CKivTexAtlas* pTex) {
  // Only the texture currently held is forgotten, so a call about another texture changes nothing.
  if (m_pAtlasTex == pTex) {
    m_pAtlasTex = nullptr;
    m_bOwnsAtlasTex = false;
  }
}

bool CKivImageAtlasMaster::ReadXml(const char* pText, uint32_t nSize) {
  m_bLoaded = false;
  tinyxml2::XMLDocument doc;
  if (!ParseXml(doc, pText, nSize))
    return false;
  const tinyxml2::XMLElement* pRoot = doc.FirstChildElement("KivAtlasMaster");
  if (pRoot == nullptr)
    return false;
  const char* pszImage = NonEmptyAttr(pRoot, "Image");
  int32_t nBorder = 0, nElemCount = 0, nImportance = 0;
  // Importance must be present and an integer for the read to succeed, though the value stored is
  // always kKivAtlasImportance.
  if (pszImage == nullptr || std::strlen(pszImage) > kKivAtlasMaxNameLength || !QueryInt(pRoot, "Border", &nBorder) ||
      !QueryInt(pRoot, "AtlasElems", &nElemCount) || !QueryInt(pRoot, "Importance", &nImportance))
    return false;
  const tinyxml2::XMLElement* pFiles = pRoot->FirstChildElement("ElemFiles");
  // An ElemFiles element is required even when it lists no files.
  if (pFiles == nullptr || !m_xImageFile.Set(pszImage))
    return false;
  m_nBorder = nBorder;
  // Stored as read; it is not compared with the number of ElemFile entries.
  m_nElemCount = nElemCount;
  m_nImportance = kKivAtlasImportance;
  int32_t nListed = 0;
  for (const tinyxml2::XMLElement* pFile = pFiles->FirstChildElement("ElemFile"); pFile != nullptr;
       pFile = pFile->NextSiblingElement("ElemFile")) {
    const char* pszName = NonEmptyAttr(pFile, "Name");
    // Entries with an empty, missing or overlong name are skipped and do not count toward the
    // limit.
    if (pszName == nullptr || std::strlen(pszName) > kKivAtlasMaxNameLength)
      continue;
    // The 65537th valid entry fails the whole read; elements already added stay in the list while
    // m_bLoaded stays false.
    if (++nListed > kKivAtlasMaxElemFiles)
      return false;
    auto* pDesc = new (std::nothrow) CKivImageAtlasElem();
    if (pDesc == nullptr)
      return false;
    // Each description is heap-owned, keyed by its normalized path and linked back here before the
    // list takes ownership; its own file is read later by the manager.
    pDesc->SetHeapOwned(true);
    NormalizePathName(pszName, &pDesc->m_xName);
    pDesc->m_pMaster = this;
    m_Elems.AddOwned(pDesc);
  }
  m_bLoaded = true;
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Manager

CKivImageAtlasMgr::~CKivImageAtlasMgr() {
  // Term runs only when initialised; the two removals after it empty the maps either way.
  if (m_bInitialized)
    Term();
  RemoveAllMasters();
  m_Elems.RemoveAll();
}

const CKivString* CKivImageAtlasMgr::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CKivImageAtlasMgr);
}

bool CKivImageAtlasMgr::Init(int32_t nValue, CKivRezMgr* pRezMgr, CKivLog* pLog, const char* pszName) {
  if (m_bInitialized)
    return false;
  m_nValue = nValue;
  // A null archive manager leaves the one set before in place.
  if (pRezMgr != nullptr)
    m_pRezMgr = pRezMgr;
  // Falls back to g_Log2 when no log is given.
  m_pLog = pLog != nullptr ? pLog : &g_Log2;
  m_xName.Set(pszName != nullptr ? pszName : "");
  m_bInitialized = true;
  return true;
}

// Only the sources are cleared; the maps and the initialised flag are left as they are.
void CKivImageAtlasMgr::ClearSources() {
  m_nValue = 0;
  m_pRezMgr = nullptr;
  m_pLog = nullptr;
}

void CKivImageAtlasMgr::Term() {
  if (!m_bInitialized)
    return;
  // Masters go first, and each destroyed master takes its elements out of the element map;
  // anything left, such as the elements of a master another reference keeps alive, is drained and
  // counted, e.g. three such elements log Count = 3.
  RemoveAllMasters();
  const int32_t nRemaining = DrainDescMap<CKivImageAtlasElem>(m_Elems);
  if (nRemaining >= 1)
    CKivLog::PrintfChecked(m_pLog, "CKivImageAtlasMgr::Term : Remaining Elements Were Deleted Count = %i\n",
                           nRemaining);
  m_bInitialized = false;
}

void CKivImageAtlasMgr::RemoveAllMasters() {
  // Each master, as it goes, takes its elements out of the element map.
  DrainDescMap<CKivImageAtlasMaster>(m_Masters);
}

void CKivImageAtlasMgr::ReleaseMaster(CKivImageAtlasMaster* pMaster) {
  if (pMaster == nullptr || pMaster->m_pMapElem == nullptr)
    return;
  CKivCollectionMapInternalElem* pElem = pMaster->m_pMapElem;
  // The back pointer is cleared before the removal, so if the removal destroys the master nothing
  // reaches the stale entry.
  pMaster->m_pMapElem = nullptr;
  m_Masters.RemoveElem(pElem);
}

void CKivImageAtlasMgr::UnregisterElem(CKivImageAtlasElem* pElem) {
  if (pElem == nullptr || pElem->m_pMapElem == nullptr)
    return;
  CKivCollectionMapInternalElem* pMapElem = pElem->m_pMapElem;
  pElem->m_pMapElem = nullptr;
  m_Elems.RemoveElem(pMapElem);
}

bool CKivImageAtlasMgr::AddToMap(CKivCollectionMapHash& map, const CKivStringX& xKey, CKivObject* pValue,
                                 CKivCollectionMapInternalElem** ppElem) {
  // The map receives a heap copy of the key; this function's own reference is dropped after AddEx
  // either way.
  auto* pKey = new (std::nothrow) CKivStringX(xKey);
  if (pKey == nullptr)
    return false;
  pKey->SetHeapOwned(true);
  const bool bAdded = map.AddEx(pKey, pValue, ppElem);
  pKey->Release();
  return bAdded;
}

bool CKivImageAtlasMgr::ReadItemBytes(CKivRezItem* pItem, CBytes& bytes) {
  // Empty items and items over the description size cap are refused before their data is fetched.
  if (pItem == nullptr || pItem->GetSize() == 0 || pItem->GetSize() > kKivAtlasMaxDescriptionSize)
    return false;
  const uint8_t* pData = pItem->GetData();
  if (pData == nullptr)
    return false;
  bytes.pData = pData;
  bytes.nSize = pItem->GetSize();
  // Kept so FreeBytes can give the item's data back.
  bytes.pItem = pItem;
  return true;
}

bool CKivImageAtlasMgr::ReadBytes(const char* pszName, bool bFromFile, CBytes& bytes) const {
  if (pszName == nullptr || *pszName == '\0')
    return false;
  // Disk is used when asked, or when there is no archive manager to read from.
  if (bFromFile || m_pRezMgr == nullptr) {
    int32_t nLength = 0;
    char* pText = LoadFileText(pszName, &nLength);
    if (pText == nullptr)
      return false;
    // Text of non-positive length or over the cap is freed here, since the caller gets nothing to
    // free.
    if (nLength <= 0 || static_cast<uint32_t>(nLength) > kKivAtlasMaxDescriptionSize) {
      delete[] pText;
      return false;
    }
    bytes.pFileText = pText;
    bytes.pData = reinterpret_cast<const uint8_t*>(pText);
    bytes.nSize = static_cast<uint32_t>(nLength);
    return true;
  }
  CKivRezDir* pRoot = m_pRezMgr->GetRootDir();
  return pRoot != nullptr && ReadItemBytes(pRoot->FindItemByPath(pszName), bytes);
}

void CKivImageAtlasMgr::FreeBytes(CBytes& bytes) {
  // Handles both sources; resetting afterwards makes a second call do nothing.
  delete[] bytes.pFileText;
  if (bytes.pItem != nullptr)
    bytes.pItem->FreeData();
  bytes = CBytes{};
}

CKivImageAtlasMaster* CKivImageAtlasMgr::RegisterMaster(const char* pText, uint32_t nSize, const char* pszName,
                                                        bool bFromFile) {
  auto* pMaster = new (std::nothrow) CKivImageAtlasMaster(this);
  if (pMaster == nullptr)
    return nullptr;
  pMaster->SetHeapOwned(true);
  // Releasing a master that failed to read runs its destructor, which frees the element
  // descriptions it listed.
  if (!pMaster->ReadXml(pText, nSize)) {
    pMaster->Release();
    return nullptr;
  }
  for (CKivCollectionList::CElem* pElem = pMaster->m_Elems.GetHeadElem(); pElem != nullptr; pElem = pElem->m_pNext) {
    auto* pDesc = static_cast<CKivImageAtlasElem*>(pElem->m_pObject);
    if (pDesc == nullptr || pDesc->m_xName.GetLength() == 0)
      continue;
    // Elements are read from where their master came from: disk for a master read from disk.
    CBytes bytes;
    // An element whose file cannot be read or parsed is skipped but stays in the master's list,
    // unread and not valid.
    if (!ReadBytes(pDesc->m_xName.GetText(), bFromFile, bytes))
      continue;
    const bool bRead = pDesc->Read(bytes.pData, bytes.nSize);
    FreeBytes(bytes);
    if (!bRead)
      continue;
    ++pDesc->m_nUseCount;
    // When two masters list the same element name, the first one registered keeps the map entry.
    if (!m_Elems.Contains(&pDesc->m_xName))
      AddToMap(m_Elems, pDesc->m_xName, pDesc, &pDesc->m_pMapElem);
  }
  // ReadXml sets no name, so the key comes from the normalized pszName.
  if (pMaster->m_xName.GetLength() == 0)
    NormalizePathName(pszName, &pMaster->m_xName);
  // On failure the release destroys the master, whose destructor takes its just-registered
  // elements back out of the element map.
  if (!AddToMap(m_Masters, pMaster->m_xName, pMaster, &pMaster->m_pMapElem)) {
    pMaster->Release();
    return nullptr;
  }
  pMaster->Release();  // the map's reference is the one that stays
  return pMaster;
}

CKivImageAtlasMaster* CKivImageAtlasMgr::FindMasterByName(const char* pszName, bool bFromFile) {
  if (!m_bInitialized || pszName == nullptr || *pszName == '\0')
    return nullptr;
  CKivStringX xKey;
  NormalizePathName(pszName, &xKey);
  // A master already registered is returned without touching disk or archive.
  if (auto* pFound = static_cast<CKivImageAtlasMaster*>(m_Masters.Lookup(&xKey)))
    return pFound;
  if (bFromFile || m_pRezMgr == nullptr) {
    CBytes bytes;
    if (!ReadBytes(pszName, true, bytes))
      return nullptr;
    // Passing true makes the master's elements load from disk too.
    CKivImageAtlasMaster* pMaster =
        RegisterMaster(reinterpret_cast<const char*>(bytes.pData), bytes.nSize, pszName, true);
    FreeBytes(bytes);
    return pMaster;
  }
  CKivRezDir* pRoot = m_pRezMgr->GetRootDir();
  if (pRoot == nullptr)
    return nullptr;
  // The archive path goes through the item, whose path name becomes the key.
  return FindMasterByRezItem(pRoot->FindItemByPath(pszName));
}

CKivImageAtlasMaster* CKivImageAtlasMgr::FindMasterByRezItem(CKivRezItem* pItem) {
  if (!m_bInitialized || pItem == nullptr)
    return nullptr;
  CKivStringX xKey;
  pItem->GetPathName(xKey);
  if (auto* pFound = static_cast<CKivImageAtlasMaster*>(m_Masters.Lookup(&xKey)))
    return pFound;
  CBytes bytes;
  if (!ReadItemBytes(pItem, bytes))
    return nullptr;
  CKivImageAtlasMaster* pMaster =
      RegisterMaster(reinterpret_cast<const char*>(bytes.pData), bytes.nSize, xKey.GetText(), false);
  FreeBytes(bytes);
  return pMaster;
}

CKivImageAtlasElem* CKivImageAtlasMgr::FindElemAfterRead(const CKivStringX& xKey, CBytes& bytes, bool bFromFile) {
  // The element's own description names its master; reading the master registers the element.
  CKivImageAtlasElem temp;
  const bool bRead = temp.Read(bytes.pData, bytes.nSize);
  FreeBytes(bytes);
  // Loading the master registers every element it lists, so the look-up below succeeds only if the
  // master lists this element under the same normalized name.
  if (!bRead || FindMasterByName(temp.m_xMasterFile.GetText(), bFromFile) == nullptr)
    return nullptr;
  return static_cast<CKivImageAtlasElem*>(m_Elems.Lookup(&xKey));
}

CKivImageAtlasElem* CKivImageAtlasMgr::FindElemByName(const char* pszName, bool bFromFile) {
  if (!m_bInitialized || pszName == nullptr || *pszName == '\0')
    return nullptr;
  CKivStringX xKey;
  NormalizePathName(pszName, &xKey);
  if (auto* pFound = static_cast<CKivImageAtlasElem*>(m_Elems.Lookup(&xKey)))
    return pFound;
  CBytes bytes;
  if (!ReadBytes(pszName, bFromFile, bytes))
    return nullptr;
  // The flag passed on matches where ReadBytes actually read from, so the master is looked for in
  // the same place.
  return FindElemAfterRead(xKey, bytes, bFromFile || m_pRezMgr == nullptr);
}

CKivImageAtlasElem* CKivImageAtlasMgr::FindElemByRezItem(CKivRezItem* pItem) {
  if (!m_bInitialized || pItem == nullptr)
    return nullptr;
  CKivStringX xKey;
  pItem->GetPathName(xKey);
  if (auto* pFound = static_cast<CKivImageAtlasElem*>(m_Elems.Lookup(&xKey)))
    return pFound;
  CBytes bytes;
  if (!ReadItemBytes(pItem, bytes))
    return nullptr;
  // An archive item's master is looked for in the archive as well.
  return FindElemAfterRead(xKey, bytes, false);
}
