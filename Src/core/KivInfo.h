// Info databases: named types of elements holding name=value params, their lookups and their readers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Src/core/KivObject.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

class CKivRez;
class CKivRezItem;
class CKivInfoType;

// A logical line of the text form holds at most this many characters; the rest of a longer line is dropped.
inline constexpr int32_t kKivInfoMaxLineLength = 10239;

// The comparison of type names, param names and key values: ASCII case is ignored, and so are the leading
// and trailing bytes of value 0x20 or below or 0x80 and above (the rule of CompareNoCase).
bool Kiv_InfoNamesEqual(std::string_view sA, std::string_view sB);

// One name=value pair; values are stored as read and parsed at each lookup. Both texts live in the same
// allocation as the param, since a large table holds hundreds of thousands of them.
class CKivInfoElemParam : public CKivBaseListElem {
public:
  // A new param with copies of both texts; null when out of memory. Delete it with delete.
  static CKivInfoElemParam* Create(std::string_view sName, std::string_view sValue);
  static void operator delete(void* p);
  CKivInfoElemParam(const CKivInfoElemParam&) = delete;
  CKivInfoElemParam& operator=(const CKivInfoElemParam&) = delete;

  const char* GetName() const { return m_pszName; }
  const char* GetValue() const { return m_pszValue; }
  std::string_view GetNameView() const { return {m_pszName, m_nNameLength}; }
  std::string_view GetValueView() const { return {m_pszValue, m_nValueLength}; }
  // The value as a decimal unsigned number; 0 when it has no digits.
  uint32_t GetValueUInt() const;
  // Every character of the value but spaces becomes "X" (one per UTF-8 character).
  void MaskValue();
  CKivInfoElemParam* GetNext() const { return static_cast<CKivInfoElemParam*>(m_pNext); }

private:
  CKivInfoElemParam(char* pszName, size_t nNameLength, char* pszValue, size_t nValueLength)
      : m_pszName(pszName), m_nNameLength(nNameLength), m_pszValue(pszValue), m_nValueLength(nValueLength) {}

  char* m_pszName;
  size_t m_nNameLength;
  char* m_pszValue;
  size_t m_nValueLength;
};

// An element: its params in order of addition. Owns its params.
class CKivInfoElem : public CKivBaseListElem {
public:
  explicit CKivInfoElem(CKivInfoType* pType) : m_pType(pType) {}
  ~CKivInfoElem() override;
  CKivInfoElem(const CKivInfoElem&) = delete;
  CKivInfoElem& operator=(const CKivInfoElem&) = delete;

  // The first param of that name; a null name gives the first param.
  CKivInfoElemParam* FindParam(const char* pszName) const;
  CKivInfoElemParam* FindParam(std::string_view sName) const;
  // Each answers the default when the param is missing or its value does not parse.
  const char* GetParamStr(const char* pszName, const char* pszDefault) const;
  // Decimal, leading white space skipped, optional sign; out-of-range values saturate.
  int32_t GetParamInt(const char* pszName, int32_t nDefault) const;
  // Decimal with optional fraction and exponent; a lone sign or point is no number.
  float GetParamFloat(const char* pszName, float fDefault) const;
  // "true" or "false" compared as names are; anything else is the default.
  bool GetParamBool(const char* pszName, bool bDefault) const;

  // Appends a param without looking for one of the same name (the XML reader's rule); refused for a null
  // or empty name or value.
  bool AddParam(const char* pszName, const char* pszValue);
  // Splits name=value at the first "=" and appends it (the text reader's rule): refused without "=", with
  // an empty name, or when the element already has a param of that name (the first one stays). The value
  // may be empty.
  bool AddParamLine(const char* pszLine);
  bool AddParamLine(std::string_view sLine);

  CKivInfoElemParam* GetFirstParam() const { return static_cast<CKivInfoElemParam*>(m_Params.m_pFirst); }
  CKivInfoElem* GetNext() const { return static_cast<CKivInfoElem*>(m_pNext); }
  CKivInfoType* GetType() const { return m_pType; }
  int32_t GetParamCount() const;

private:
  bool AppendParam(std::string_view sName, std::string_view sValue);

  CKivBaseList m_Params;
  CKivInfoType* m_pType;
};

// A type: its name and its elements in order of creation. Owns its elements.
class CKivInfoType : public CKivBaseListElem {
public:
  explicit CKivInfoType(std::string_view sName) : m_sName(sName) {}
  ~CKivInfoType() override;
  CKivInfoType(const CKivInfoType&) = delete;
  CKivInfoType& operator=(const CKivInfoType&) = delete;

  // A new empty element at the end; null when out of memory.
  CKivInfoElem* AddElem();

  const char* GetName() const { return m_sName.c_str(); }
  CKivInfoElem* GetFirstElem() const { return static_cast<CKivInfoElem*>(m_Elems.m_pFirst); }
  CKivInfoType* GetNext() const { return static_cast<CKivInfoType*>(m_pNext); }
  int32_t GetElemCount() const;

private:
  std::string m_sName;
  CKivBaseList m_Elems;
};

// An info database, filled by one or more loads; later loads add types and elements. Lookups never fail:
// anything missing gives the caller's default. Main thread only.
class CKivInfo {
public:
  // An empty database with the built-in text definitions.
  CKivInfo();
  ~CKivInfo();
  CKivInfo(const CKivInfo&) = delete;
  CKivInfo& operator=(const CKivInfo&) = delete;

  // --- lookups ---
  // A null name gives the first type.
  CKivInfoType* FindType(const char* pszType) const;
  CKivInfoType* FindType(std::string_view sType) const;
  // No key param: the type's first element; a key param without a key value: none; else the first element
  // whose key param equals the key value.
  CKivInfoElem* FindElem(const char* pszType, const char* pszKeyParam, const char* pszKeyValue) const;
  const char* GetParamStr(const char* pszType, const char* pszKeyParam, const char* pszKeyValue, const char* pszParam,
                          const char* pszDefault) const;
  int32_t GetParamInt(const char* pszType, const char* pszKeyParam, const char* pszKeyValue, const char* pszParam,
                      int32_t nDefault) const;
  float GetParamFloat(const char* pszType, const char* pszKeyParam, const char* pszKeyValue, const char* pszParam,
                      float fDefault) const;
  bool GetParamBool(const char* pszType, const char* pszKeyParam, const char* pszKeyValue, const char* pszParam,
                    bool bDefault) const;
  CKivInfoType* GetFirstType() const { return static_cast<CKivInfoType*>(m_Types.m_pFirst); }

  // --- building ---
  // "[name]...": a new element of that type (found or appended); none without "]".
  CKivInfoElem* AddElemFromLine(const char* pszLine);
  CKivInfoElem* AddElemFromLine(std::string_view sLine);
  // The type of that name, appended when missing; null when out of memory.
  CKivInfoType* FindOrAddType(std::string_view sName);
  // Deletes every type, the held meta file and the built-in text definitions (InitDefaultTextDefs brings
  // those back).
  void Clear();
  // (Re)builds the built-in text definitions and puts them in force.
  bool InitDefaultTextDefs();
  // Every value of a param "val" in the types of that name (all types for null) becomes "X" per character,
  // spaces kept, so that texts read from info files stand out on screen.
  void MaskTextValues(const char* pszType);

  // --- readers ---
  // Reads the info file pszName from the source (from disk without one), or its section from the meta file
  // pszMetaFile; a meta file already held is not read again. Logs a line when the data does not parse.
  bool Load(const char* pszName, CKivRez* pRez, const char* pszMetaFile);
  // The XML form when IsXmlText, else the text form without sections.
  bool ParseMemory(int32_t nLength, const char* pBuffer);
  // No section and XML: the XML form; a section with a meta document held: that section of it; otherwise
  // the text form, with sections when one is named (the kept text of a text meta file without a buffer).
  bool ParseWithMeta(const char* pszSection, int32_t nLength, const char* pBuffer);
  // The text form; false for no data, or a "[[" line without "]" when a section is asked for.
  bool ParseText(const char* pBuffer, int32_t nLength, const char* pszSection);
  // The XML form of a plain file (no section), or a section of the held meta document (pBuffer unused).
  bool ParseXml(const char* pBuffer, int32_t nLength, const char* pszSection);
  // An embedded resource, optionally enciphered.
  bool LoadFromResource(const char* pszName, const char* pszType, bool bEnciphered);
  // An archive item of type KEF, KIF or XML; its cached bytes are freed afterwards.
  bool LoadFromRezItem(CKivRezItem* pItem);
  // Scrambled letters back into info text, then ParseMemory.
  bool LoadEnciphered(int32_t nLength, const char* pszText);
  // Holds the meta file: an XML one as a document (its text definitions in force, aliases resolved), a text
  // one as its text, so that later sections read from it need no second read.
  bool LoadMeta(const char* pszMetaFile, const char* pBuffer, int32_t nLength);
  // The document's "textdefs" become the definitions in force; without them the built-in ones when asked.
  bool SetTextDefsFrom(const tinyxml2::XMLDocument* pDoc, bool bFallBack);
  // The param that receives an element's own text for that type and file, or null (own text not stored).
  const char* GetDefaultTextParam(const char* pszType, const char* pszFile) const;
  const tinyxml2::XMLElement* FindTextDef(const char* pszType, const char* pszFile) const;

  bool HasMetaFile() const { return m_bHasMetaFile; }
  const std::string& GetMetaFileName() const { return m_sMetaFile; }

private:
  struct CTextParamCache;
  bool ReadXmlElem(const tinyxml2::XMLElement* pSource, const char* pszFile, CTextParamCache& cache);
  void ForgetMeta();
  const tinyxml2::XMLElement* GetBuiltInTextDefs() const;

  CKivBaseList m_Types;
  mutable CKivInfoType* m_pLastType = nullptr;  // the type found last; loads add to one type many times
  tinyxml2::XMLDocument* m_pMetaDoc = nullptr;
  std::string m_sMetaFile;
  bool m_bHasMetaFile = false;
  std::string m_sMetaText;  // the text of a text meta file
  bool m_bHasMetaText = false;
  const tinyxml2::XMLElement* m_pTextDefs = nullptr;
  tinyxml2::XMLDocument* m_pDefaultTextDefs = nullptr;
};

// The data starts, after blanks and bytes from 0x80 up (a byte-order mark), with "<?xml" in any case.
bool IsXmlText(const char* pBuffer, int32_t nLength);

// The whole file in a new buffer (delete[]) with a NUL after the data. False when the file is missing, cannot
// be read or is too large; an empty file gives true, length 0 and no buffer.
bool ReadFileToMemory(const char* pszPath, char** ppBuffer, int32_t* pnLength);

// Each element with "_alias" = N (N above 0) takes the own text of the first element whose "_aliasmaster"
// is N; then every "_alias" and "_aliasmaster" attribute is removed.
void ResolveAliases(tinyxml2::XMLDocument* pDoc);

// The program's database of localised texts and main info files, and the start-up settings; both are built
// with the other global objects.
extern CKivInfo g_StringTableInfo;
extern CKivInfo g_StartupInfo;

// CKivInfo::MaskTextValues on g_StringTableInfo.
void MaskTextValues(const char* pszType);
