// The string formatter: copies a text, filling {$name} references from named variables and turning
// backslash escapes into characters.
#pragma once

#include "Src/core/KivNamedVars.h"
#include "Src/core/KivString.h"

class CKivLog;
class CKivStringLocalizer;

class KivStringFormatter {
public:
  constexpr KivStringFormatter() = default;
  // Releases the localizer and the second object.
  ~KivStringFormatter();
  KivStringFormatter(const KivStringFormatter&) = delete;
  KivStringFormatter& operator=(const KivStringFormatter&) = delete;

  // Takes a reference on the new localizer and releases the old one.
  void SetLocalizer(CKivStringLocalizer* pLocalizer);
  CKivStringLocalizer* GetLocalizer() const { return m_pLocalizer; }
  // Where warnings go (none: nowhere).
  void SetLog(CKivLog* pLog) { m_pLog = pLog; }
  CKivLog* GetLog() const { return m_pLog; }

  // Formats pFormat into pOut, after what pOut already holds (an empty format empties pOut). Without pOut
  // a new heap string (count 1, flag clear) is made, which the caller deletes. Answers the output, or
  // null when none was given and none could be made. pVars and pContext may be null.
  static CKivString* Format(const CKivString* pFormat, const CKivNamedVars* pVars, KivStringFormatter* pContext,
                            CKivString* pOut);

private:
  CKivStringLocalizer* m_pLocalizer = nullptr;
  CKivObject* m_pOther = nullptr;  // never set in this program
  CKivLog* m_pLog = nullptr;
};

// The engine's formatter context; the game sets its log once logging is open.
extern KivStringFormatter g_StringFormatter;
// The context the text utilities hand to the formatter (the game points it at g_StringFormatter).
extern KivStringFormatter* g_pLocalizer;
