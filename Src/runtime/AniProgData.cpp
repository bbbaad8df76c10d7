// Reading "ANI" items into animations: header, description text, command records and their sound lists.
#include "Src/runtime/AniProgData.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "Src/core/KivClassNames.h"
#include "Src/core/KivLog.h"
#include "Src/core/KivRezFormat.h"
#include "Src/runtime/Sound.h"

namespace {

// Little-endian and sign-extended: bytes FF FF give -1 here, while ReadU16 gives 65535 for the
// same bytes.
int32_t ReadS16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

uint32_t ReadU16(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | (p[1] << 8));
}

// Names in a sound list are separated by control characters, space, "!" and every byte from 128 up.
bool IsSoundNameSeparator(uint8_t c) {
  return c <= 33 || c >= 128;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CAniCmd

CAniCmd::~CAniCmd() {
  ReleaseSounds();
}

// Drops the single reference that SetSoundNames took on each found sound; the null entries for
// missing names are skipped.
void CAniCmd::ReleaseSounds() {
  for (CSound* pSound : m_Sounds) {
    if (pSound != nullptr)
      pSound->Release();
  }
  m_Sounds.clear();
}

const CKivString* CAniCmd::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CAniCmd);
}

// Ten 16-bit little-endian fields at offsets 0 to 18; the flags and the spare are read unsigned,
// all the others signed.
void CAniCmd::ReadRecord(const uint8_t* pRecord) {
  m_uFlags = ReadU16(pRecord + 0);
  m_nFrameOp = ReadS16(pRecord + 2);
  m_nEndCond = ReadS16(pRecord + 4);
  m_nPosOp = ReadS16(pRecord + 6);
  m_nFrameArg = ReadS16(pRecord + 8);
  m_nTime = ReadS16(pRecord + 10);
  m_nValue = ReadS16(pRecord + 12);
  m_nX = ReadS16(pRecord + 14);
  m_nY = ReadS16(pRecord + 16);
  m_uSpare = ReadU16(pRecord + 18);
}

// Any earlier list is released first. Names are split on separator runs, e.g. "a  b!c" gives "a",
// "b" and "c"; a name that is not found still takes a slot as null.
bool CAniCmd::SetSoundNames(const uint8_t* pText, uint32_t nSize, KivAniSoundFinder pfnFind, void* pContext) {
  ReleaseSounds();
  char szName[kAniMaxSoundName + 1];
  uint32_t i = 0;
  while (i < nSize) {
    while (i < nSize && IsSoundNameSeparator(pText[i]))
      ++i;
    if (i >= nSize)
      break;
    uint32_t nLen = 0;
    while (i < nSize && !IsSoundNameSeparator(pText[i])) {
      // A name longer than the buffer keeps its first bytes; the rest of it is skipped.
      if (nLen < kAniMaxSoundName)
        szName[nLen++] = static_cast<char>(pText[i]);
      ++i;
    }
    szName[nLen] = '\0';
    CSound* pSound = pfnFind != nullptr ? pfnFind(pContext, szName) : nullptr;
    // The push comes before AddRef, so a failed push leaves no stray reference; the whole list is
    // then released.
    try {
      m_Sounds.push_back(pSound);
    } catch (const std::bad_alloc&) {
      ReleaseSounds();
      return false;
    }
    // The command keeps the sound readable even if the sound manager removes it later.
    if (pSound != nullptr)
      pSound->AddRef();
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// CAni

CAni::CAni() = default;

CAni::~CAni() {
  m_Commands.RemoveAllAndFree();
}

const CKivString* CAni::GetClassName() const {
  return Kiv_BuildClassName(g_ClassName_CAni);
}

// Copies the animation's name, not a class name; with no output string a new one is allocated,
// which may be null when memory runs out.
CKivString* CAni::CopyClassName(CKivString* pOut, bool bClearFirst) const {
  if (pOut == nullptr)
    return new (std::nothrow) CKivString(&m_sName);
  if (bClearFirst)
    pOut->Clear();
  pOut->Insert(&m_sName, kKivEndMarker, 0, kKivEndMarker);
  return pOut;
}

void CAni::SetName(const char* pszName) {
  m_sName.Clear();
  if (pszName != nullptr)
    m_sName.InsertLatin1Range(pszName, 0, 0, static_cast<int32_t>(std::strlen(pszName)) - 1);
}

// The commands, speed and total time are reset first, so any refusal below leaves the animation
// with no commands.
bool CAni::Parse(const uint8_t* pBytes, uint32_t nSize, KivAniSoundFinder pfnFind, void* pContext) {
  m_Commands.RemoveAll();
  m_fSpeed = 1.0f;
  m_nTotalTime = 0;
  if (pBytes == nullptr || nSize < kAniHeaderSize) {
    g_Log.Printf("CAni::Parse : item of %u bytes is shorter than its header\n", nSize);
    return false;
  }
  m_uHeaderValue = Kiv_ReadLE32(pBytes + kAniOffHeaderValue);
  const uint32_t nCount = Kiv_ReadLE32(pBytes + kAniOffCommandCount);
  const uint32_t nTextLen = Kiv_ReadLE32(pBytes + kAniOffTextLength);
  if (nCount > kAniMaxCommands || nTextLen > kAniMaxTextLength) {
    g_Log.Printf("CAni::Parse : %u commands or %u text bytes are over the limits\n", nCount, nTextLen);
    return false;
  }
  // Every command takes at least its record, so the size bounds the count before anything is allocated.
  const uint64_t nNeeded = uint64_t(kAniHeaderSize) + nTextLen + uint64_t(nCount) * kAniCmdRecordSize;
  if (nNeeded > nSize) {
    g_Log.Printf("CAni::Parse : %u commands and %u text bytes do not fit an item of %u bytes\n", nCount, nTextLen,
                 nSize);
    return false;
  }

  if (nTextLen > 0) {
    std::unique_ptr<char[]> pszText(new (std::nothrow) char[nTextLen + 1]);
    if (pszText == nullptr)
      return false;
    std::memcpy(pszText.get(), pBytes + kAniHeaderSize, nTextLen);
    pszText[nTextLen] = '\0';
    m_pszText = std::move(pszText);
    // The name is the text up to its first zero, as a C string would be read.
    SetName(m_pszText.get());
  } else {
    m_sName.Clear();
  }

  if (nCount > 0 && !m_Commands.Reserve(static_cast<int32_t>(nCount)))
    return false;
  uint32_t nPos = kAniHeaderSize + nTextLen;
  int64_t nTotal = 0;
  for (uint32_t i = 0; i < nCount; ++i) {
    // Sound texts between the records have variable length, so each record is checked again; nPos
    // never passes nSize, which keeps the subtraction from wrapping. E.g. size 72, no text, 2
    // commands: command 0 with the sounds "x\0" ends at 54, and 18 bytes left is too few.
    if (nSize - nPos < kAniCmdRecordSize) {
      g_Log.Printf("CAni::Parse : command %u runs past the end of the item\n", i);
      m_Commands.RemoveAll();
      return false;
    }
    auto* pCmd = new (std::nothrow) CAniCmd;
    if (pCmd == nullptr) {
      m_Commands.RemoveAll();
      return false;
    }
    pCmd->ReadRecord(pBytes + nPos);
    nPos += kAniCmdRecordSize;
    if ((pCmd->m_uFlags & kAniCmdFlagHasSounds) != 0) {
      const uint8_t* pText = pBytes + nPos;
      // The search is bounded by the remaining bytes, a terminating zero is required, and the
      // position then moves past that zero.
      const auto* pEnd = static_cast<const uint8_t*>(std::memchr(pText, 0, nSize - nPos));
      if (pEnd == nullptr) {
        g_Log.Printf("CAni::Parse : the sound names of command %u have no end\n", i);
        delete pCmd;
        m_Commands.RemoveAll();
        return false;
      }
      const uint32_t nTextSize = static_cast<uint32_t>(pEnd - pText);
      if (!pCmd->SetSoundNames(pText, nTextSize, pfnFind, pContext)) {
        delete pCmd;
        m_Commands.RemoveAll();
        return false;
      }
      nPos += nTextSize + 1;
    }
    // E.g. a command with time 0, one with 5 updates and one with 100 ms total 22 + 110 + 100 =
    // 232. A 64-bit sum cannot overflow within the limits; the total is then clamped to INT32_MAX.
    if (pCmd->m_nTime <= 0)
      nTotal += kAniNominalFrameMs;
    else if ((pCmd->m_uFlags & kAniCmdFlagTimeInUpdates) != 0)
      nTotal += int64_t(pCmd->m_nTime) * kAniNominalFrameMs;
    else
      nTotal += pCmd->m_nTime;
    if (!m_Commands.AddOwned(pCmd)) {
      m_Commands.RemoveAll();
      return false;
    }
  }
  m_nTotalTime = static_cast<int32_t>(std::min<int64_t>(nTotal, INT32_MAX));
  return true;
}
