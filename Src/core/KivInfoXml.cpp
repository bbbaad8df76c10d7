// The XML form of info files: plain "kivinfo" documents, "kivinfometa" meta files, text definitions, aliases.
#include <strings.h>
#include <tinyxml2.h>

#include <map>
#include <new>
#include <string>

#include "Src/core/KivInfo.h"
#include "Src/core/KivStringCompare.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace {

constexpr const char* kRootPlain = "kivinfo";
constexpr const char* kRootMeta = "kivinfometa";
constexpr const char* kAliasAttr = "_alias";
constexpr const char* kAliasMasterAttr = "_aliasmaster";

// The text of the element's first node when that node is text.
const char* OwnText(const XMLElement* pElem) {
  const XMLNode* pFirst = pElem->FirstChild();
  return (pFirst != nullptr && pFirst->ToText() != nullptr) ? pFirst->Value() : nullptr;
}

const XMLElement* FindRoot(const XMLDocument* pDoc) {
  const XMLElement* pRoot = pDoc->FirstChildElement(kRootPlain);
  return pRoot != nullptr ? pRoot : pDoc->FirstChildElement(kRootMeta);
}

bool AttrIs(const XMLElement* pElem, const char* pszAttr, const char* pszValue, bool bPath) {
  const char* psz = pElem->Attribute(pszAttr);
  if (psz == nullptr || pszValue == nullptr)
    return false;
  return bPath ? ComparePathNoCase(psz, pszValue) == 0 : Kiv_InfoNamesEqual(psz, pszValue);
}

// In a "file" or "allfiles" entry: the "type" of that name, else its "alltypes".
const XMLElement* FindTypeDef(const XMLElement* pEntry, const char* pszType) {
  if (pszType != nullptr) {
    for (const XMLElement* p = pEntry->FirstChildElement("type"); p != nullptr; p = p->NextSiblingElement("type")) {
      if (AttrIs(p, "name", pszType, false))
        return p;
    }
  }
  return pEntry->FirstChildElement("alltypes");
}

// Per-file entries stand directly in "textdefs" or inside its "files".
const XMLElement* FindFileEntry(const XMLElement* pTextDefs, const char* pszFile) {
  for (const XMLElement* pHolder = pTextDefs; pHolder != nullptr;
       pHolder = pHolder == pTextDefs ? pTextDefs->FirstChildElement("files") : nullptr) {
    for (const XMLElement* p = pHolder->FirstChildElement("file"); p != nullptr; p = p->NextSiblingElement("file")) {
      if (AttrIs(p, "name", pszFile, true))
        return p;
    }
  }
  return nullptr;
}

// The element after pElem in document order (an element before its children), within pTop's tree.
XMLElement* NextInDocument(XMLElement* pElem, const XMLElement* pTop) {
  if (XMLElement* pChild = pElem->FirstChildElement())
    return pChild;
  for (XMLElement* p = pElem; p != nullptr && p != pTop; p = p->Parent() ? p->Parent()->ToElement() : nullptr) {
    if (XMLElement* pNext = p->NextSiblingElement())
      return pNext;
  }
  return nullptr;
}

}  // namespace

// --- text definitions ---------------------------------------------------------------------------------------

bool CKivInfo::SetTextDefsFrom(const XMLDocument* pDoc, bool bFallBack) {
  const XMLElement* pRoot = pDoc != nullptr ? FindRoot(pDoc) : nullptr;
  const XMLElement* pDefs = pRoot != nullptr ? pRoot->FirstChildElement("textdefs") : nullptr;
  if (pDefs != nullptr) {
    m_pTextDefs = pDefs;
    return true;
  }
  if (!bFallBack)
    return false;
  m_pTextDefs = GetBuiltInTextDefs();
  return m_pTextDefs != nullptr;
}

const XMLElement* CKivInfo::FindTextDef(const char* pszType, const char* pszFile) const {
  if (m_pTextDefs == nullptr)
    return nullptr;
  if (pszFile != nullptr) {
    if (const XMLElement* pFile = FindFileEntry(m_pTextDefs, pszFile)) {
      if (const XMLElement* pDef = FindTypeDef(pFile, pszType))
        return pDef;
    }
  }
  const XMLElement* pAll = m_pTextDefs->FirstChildElement("allfiles");
  return pAll != nullptr ? FindTypeDef(pAll, pszType) : nullptr;
}

const char* CKivInfo::GetDefaultTextParam(const char* pszType, const char* pszFile) const {
  const XMLElement* pDef = FindTextDef(pszType, pszFile);
  if (pDef == nullptr)
    return nullptr;
  for (const XMLElement* p = pDef->FirstChildElement("param"); p != nullptr; p = p->NextSiblingElement("param")) {
    const char* pszDefault = p->Attribute("default");
    if (pszDefault != nullptr && strcasecmp(pszDefault, "true") == 0)
      return p->Attribute("name");
  }
  return nullptr;
}

// --- documents ----------------------------------------------------------------------------------------------

// The own-text param of the type read last: the definitions stay the same for one parse, and consecutive
// elements are mostly of one type.
struct CKivInfo::CTextParamCache {
  const CKivInfoType* pType = nullptr;
  const char* pszFile = nullptr;
  const char* pszParam = nullptr;
};

bool CKivInfo::ReadXmlElem(const XMLElement* pSource, const char* pszFile, CTextParamCache& cache) {
  CKivInfoType* pType = FindOrAddType(pSource->Name());
  CKivInfoElem* pElem = pType != nullptr ? pType->AddElem() : nullptr;
  if (pElem == nullptr)
    return false;
  for (const tinyxml2::XMLAttribute* pAttr = pSource->FirstAttribute(); pAttr != nullptr; pAttr = pAttr->Next())
    pElem->AddParam(pAttr->Name(), pAttr->Value());
  for (const XMLElement* pChild = pSource->FirstChildElement(); pChild != nullptr;
       pChild = pChild->NextSiblingElement()) {
    pElem->AddParam(pChild->Name(), OwnText(pChild));
  }
  const char* pszText = OwnText(pSource);
  if (pszText != nullptr && *pszText != '\0') {
    if (cache.pType != pType || cache.pszFile != pszFile) {
      cache.pType = pType;
      cache.pszFile = pszFile;
      cache.pszParam = GetDefaultTextParam(pType->GetName(), pszFile);
    }
    const char* pszParam = cache.pszParam;
    if (pszParam != nullptr)
      pElem->AddParam(pszParam, pszText);
  }
  return true;
}

bool CKivInfo::ParseXml(const char* pBuffer, int32_t nLength, const char* pszSection) {
  XMLDocument localDoc;
  const XMLDocument* pDoc = m_pMetaDoc;
  if (pszSection == nullptr) {
    if (pBuffer == nullptr || nLength <= 0)
      return false;
    // Start at the "<" that IsXmlText found, so blanks or a byte-order mark before it never matter.
    int32_t nStart = 0;
    while (nStart < nLength && static_cast<signed char>(pBuffer[nStart]) <= 32)
      ++nStart;
    // tinyxml2 refuses nesting deeper than its fixed limit, so hostile depth ends as a parse error.
    if (localDoc.Parse(pBuffer + nStart, static_cast<size_t>(nLength - nStart)) != tinyxml2::XML_SUCCESS)
      return false;
    pDoc = &localDoc;
  }
  if (pDoc == nullptr)
    return false;

  const XMLElement* pMetaRoot = pDoc->FirstChildElement(kRootMeta);
  const XMLElement* pPlainRoot = pMetaRoot == nullptr ? pDoc->FirstChildElement(kRootPlain) : nullptr;
  if (pMetaRoot == nullptr && pPlainRoot == nullptr)
    return false;
  if ((pPlainRoot != nullptr) == (pszSection != nullptr))
    return false;

  if (pPlainRoot != nullptr) {
    // A plain file's own definitions apply to its own parse only; then those in force before return.
    const XMLElement* pSavedDefs = m_pTextDefs;
    const XMLElement* pOwnDefs = pPlainRoot->FirstChildElement("textdefs");
    m_pTextDefs = pOwnDefs != nullptr ? pOwnDefs : GetBuiltInTextDefs();
    bool bOk = true;
    CTextParamCache cache;
    for (const XMLElement* p = pPlainRoot->FirstChildElement(); p != nullptr && bOk; p = p->NextSiblingElement())
      bOk = ReadXmlElem(p, nullptr, cache);
    m_pTextDefs = pSavedDefs;
    return bOk;
  }

  CTextParamCache cache;
  for (const XMLElement* pFile = pMetaRoot->FirstChildElement("metafile"); pFile != nullptr;
       pFile = pFile->NextSiblingElement("metafile")) {
    if (!AttrIs(pFile, "file", pszSection, true))
      continue;
    const char* pszFile = pFile->Attribute("file");
    for (const XMLElement* p = pFile->FirstChildElement(); p != nullptr; p = p->NextSiblingElement()) {
      if (!ReadXmlElem(p, pszFile, cache))
        return false;
    }
  }
  return true;
}

bool CKivInfo::LoadMeta(const char* pszMetaFile, const char* pBuffer, int32_t nLength) {
  if (pBuffer == nullptr || nLength <= 0 || pszMetaFile == nullptr)
    return false;
  if (m_bHasMetaFile && ComparePathNoCase(m_sMetaFile.c_str(), pszMetaFile) == 0)
    return true;
  ForgetMeta();
  try {
    m_sMetaFile = pszMetaFile;
    m_bHasMetaFile = true;
    if (!IsXmlText(pBuffer, nLength)) {
      // The text is kept, so that a later section of the same meta file is read without reading it again.
      m_sMetaText.assign(pBuffer, static_cast<size_t>(nLength));
      m_bHasMetaText = true;
      return true;
    }
  } catch (const std::bad_alloc&) {
    ForgetMeta();
    return false;
  }
  auto* pDoc = new (std::nothrow) XMLDocument();
  int32_t nStart = 0;
  while (nStart < nLength && static_cast<signed char>(pBuffer[nStart]) <= 32)
    ++nStart;
  if (pDoc == nullptr ||
      pDoc->Parse(pBuffer + nStart, static_cast<size_t>(nLength - nStart)) != tinyxml2::XML_SUCCESS) {
    delete pDoc;
    ForgetMeta();
    return false;
  }
  m_pMetaDoc = pDoc;
  SetTextDefsFrom(pDoc, true);
  ResolveAliases(pDoc);
  return true;
}

void ResolveAliases(XMLDocument* pDoc) {
  if (pDoc == nullptr)
    return;
  XMLElement* pTop = pDoc->RootElement();
  if (pTop == nullptr)
    return;
  // The first master of each number, in document order; its text is taken before any alias changes it.
  std::map<int, std::string> masters;
  for (XMLElement* p = pTop; p != nullptr; p = NextInDocument(p, pTop)) {
    int nMaster = 0;
    if (p->QueryIntAttribute(kAliasMasterAttr, &nMaster) == tinyxml2::XML_SUCCESS && !masters.contains(nMaster)) {
      const char* pszText = OwnText(p);
      masters.emplace(nMaster, pszText != nullptr ? pszText : "");
    }
  }
  for (XMLElement* p = pTop; p != nullptr; p = NextInDocument(p, pTop)) {
    int nAlias = 0;
    if (p->QueryIntAttribute(kAliasAttr, &nAlias) == tinyxml2::XML_SUCCESS && nAlias > 0) {
      const auto it = masters.find(nAlias);
      if (it != masters.end())
        p->SetText(it->second.c_str());
    }
    p->DeleteAttribute(kAliasAttr);
    p->DeleteAttribute(kAliasMasterAttr);
  }
}
