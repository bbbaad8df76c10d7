// The input recorder: the game window's inputs with their frame steps and clock readings, to a file and back.
#include "game/base/InputRecorder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

#include "Src/core/KivLog.h"
#include "Src/core/KivStringEncoding.h"
#include "Src/runtime/KivGameWnd.h"
#include "Src/runtime/KivGuiCtrlList.h"
#include "Src/runtime/KivStartup.h"
#include "game/base/ContentFiles.h"
#include "platform/os/FatalLog.h"
#include "platform/os/FileIo.h"
#include "platform/os/FileLookup.h"
#include "platform/os/IniFile.h"
#include "platform/os/Sha256.h"
#include "platform/os/Terminal.h"
#include "platform/window/ActiveWindow.h"
#include "platform/window/Window.h"

CInputRecorder g_InputRecorder;

namespace {

// A record's fields after its kind byte.
constexpr size_t kFrameBytes = 8;
constexpr size_t kPointerBytes = 10;
constexpr size_t kMessageBytes = 24;
constexpr size_t kSeedBytes = 4;
constexpr size_t kEndBytes = 4;
constexpr size_t kDialogBytes = 12;
constexpr size_t kGuidBytes = 16;
constexpr size_t kCheckBytes = 8;
constexpr size_t kChecksumBytes = 4;
// A pasted text's step and length, before its bytes.
constexpr size_t kPastedTextFixedBytes = 8;
// An end file's fixed fields around its name and text: the name's length, the flags, the size, the digest and the
// text's length.
constexpr size_t kEndFileNameLengthBytes = 1;
constexpr size_t kEndFileFixedBytes = 1 + 8 + kInputRecordContentIdBytes + 4;
constexpr uint8_t kEndFilePresent = 1;
constexpr uint8_t kEndFileKeepsText = 2;
// How many of a replay's differences one line names; the rest are counted.
constexpr size_t kMaxNamedDifferences = 6;
// The most bytes of one text read from a record or a run's file (a name, a setting's key or value) that a line shows.
constexpr size_t kMaxShownTextBytes = 96;
// How much of the content's identity a line shows: enough to tell two apart.
constexpr size_t kShownContentIdBytes = 16;
constexpr size_t kHeaderBytes = 20;
constexpr uint64_t k100nsPerMs = 10000;

// The recorder that plat::CreateGuid asks while one runs (from any thread).
std::atomic<CInputRecorder*> s_pGuidRecorder{nullptr};
// The recorder whose record is open, for a handler that ends the process at once.
std::atomic<CInputRecorder*> s_pOpenRecord{nullptr};

void AbandonOpenRecord(const char* pszWhy) {
  if (CInputRecorder* pRecorder = s_pOpenRecord.exchange(nullptr))
    pRecorder->AbandonRecording(pszWhy);
}

// The file a recording opened at sPath writes: where sPath is a link, the file it names (so that an unfinished record
// removes that file, not the link); sPath itself when that file cannot be named for sure. stOpen: the opened file.
std::string WrittenFilePath(const std::string& sPath, const struct stat& stOpen) {
  struct stat stNamed {};
  if (lstat(sPath.c_str(), &stNamed) != 0 || !S_ISLNK(stNamed.st_mode))
    return sPath;
  std::error_code error;
  const std::string sFile = std::filesystem::canonical(sPath, error).string();
  if (error || lstat(sFile.c_str(), &stNamed) != 0 || stNamed.st_dev != stOpen.st_dev ||
      stNamed.st_ino != stOpen.st_ino)
    return sPath;
  return sFile;
}

bool RecorderKeyDown(int nVirtualKey) {
  return g_InputRecorder.IsKeyDown(nVirtualKey);
}

bool RecorderGuid(plat::Guid& guid) {
  CInputRecorder* pRecorder = s_pGuidRecorder.load();
  return pRecorder != nullptr ? pRecorder->DrawGuid(guid) : plat::DrawGuid(guid);
}

class CByteReader {
public:
  CByteReader(const uint8_t* pBytes, size_t nSize) : m_pBytes(pBytes), m_nSize(nSize) {}
  bool Has(size_t n) const { return m_nSize - m_nAt >= n; }
  size_t At() const { return m_nAt; }
  bool AtEnd() const { return m_nAt == m_nSize; }
  uint8_t U8() { return m_pBytes[m_nAt++]; }
  uint32_t U32() { return static_cast<uint32_t>(Le(4)); }
  uint64_t U64() { return Le(8); }

private:
  uint64_t Le(int nBytes) {
    uint64_t v = 0;
    for (int i = 0; i < nBytes; ++i)
      v |= uint64_t{m_pBytes[m_nAt + size_t(i)]} << (8 * i);
    m_nAt += size_t(nBytes);
    return v;
  }
  const uint8_t* m_pBytes;
  size_t m_nSize;
  size_t m_nAt = 0;
};

void PutLe(std::string& s, uint64_t v, int nBytes) {
  for (int i = 0; i < nBytes; ++i)
    s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The content identity as the header holds it: its fixed width, '-' for what is not known.
std::string PaddedContentId(const std::string& sId) {
  std::string s = sId.substr(0, kInputRecordContentIdBytes);
  s.resize(kInputRecordContentIdBytes, '-');
  return s;
}

uint32_t Crc32(uint32_t uCrc, const void* pBytes, size_t nSize) {
  return static_cast<uint32_t>(crc32_z(uCrc, static_cast<const Bytef*>(pBytes), nSize));
}

// The files of the loose-content folder, by their paths below the content folder; none when it is not there.
bool ListDevelopmentContent(const std::string& sPrefix, std::vector<std::string>& names, std::string& sWhy) {
  const std::optional<std::string> found = plat::FindPathIgnoreCase(sPrefix + kDevelopmentContentFolder);
  std::error_code error;
  if (!found || !std::filesystem::is_directory(*found, error))
    return true;
  const std::filesystem::path root(sPrefix);
  for (auto it = std::filesystem::recursive_directory_iterator(*found, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error))
      names.push_back(it->path().lexically_relative(root).string());
  }
  if (error) {
    sWhy = "the content folder " + Kiv_EscapeLogText(*found) + " cannot be listed";
    return false;
  }
  return true;
}

// The file's size and CRC-32, read in pieces; false when it cannot be read.
bool SizeAndCrc(const std::string& sPath, uint64_t& nSize, uint32_t& uCrc) {
  const int fd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0)
    return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  std::vector<uint8_t> buffer(size_t{1} << 20);
  nSize = 0;
  uCrc = Crc32(0, nullptr, 0);
  bool bOk = true;
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      bOk = false;
    if (n <= 0)
      break;
    uCrc = Crc32(uCrc, buffer.data(), static_cast<size_t>(n));
    nSize += static_cast<uint64_t>(n);
  }
  close(fd);
  return bOk;
}

// A message whose lParam is a point in the window (from version 4 on a record keeps it in game coordinates).
bool IsPointerMessage(uint32_t nMsg) {
  return nMsg >= plat::WM_MOUSEMOVE && nMsg <= plat::WM_MBUTTONDBLCLK;
}

// A file the run left behind, as the end check keeps it: only a regular file counts as there.
SInputRunFile ReadRunFile(const SRunFile& file) {
  SInputRunFile out;
  out.sName = std::filesystem::path(file.sPath).filename().string().substr(0, kInputRecordMaxEndNameBytes);
  struct stat st {};
  if (stat(file.sPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return out;
  if (!plat::Sha256HexOfFile(file.sPath, out.sDigest, out.nSize) || out.sDigest.size() != kInputRecordContentIdBytes) {
    // Unreadable counts as there with no digest: it can only match a record whose run could not read it either.
    out.bPresent = true;
    out.sDigest.assign(kInputRecordContentIdBytes, '-');
    return out;
  }
  out.bPresent = true;
  if (file.bKeepText && out.nSize <= kInputRecordMaxEndTextBytes &&
      plat::ReadWholeFile(file.sPath, kInputRecordMaxEndTextBytes, out.sText) == plat::ReadResult::Ok)
    out.bKeepText = true;
  else
    out.sText.clear();
  return out;
}

// Text a record or a run's file holds, for a line on stderr and in the log: escaped as text from the network is, so
// that it can neither drive the terminal nor make a line of its own, and at most nMost bytes of it, the rest counted.
std::string ShownText(std::string_view sText, size_t nMost = kMaxShownTextBytes) {
  if (sText.size() <= nMost)
    return Kiv_EscapeLogText(sText, nMost);
  // Cut before a character's continuation bytes, so the line ends in whole characters.
  size_t nShown = nMost;
  while (nShown > 0 && (static_cast<unsigned char>(sText[nShown]) & 0xC0) == 0x80)
    --nShown;
  return Kiv_EscapeLogText(sText.substr(0, nShown), nShown) + "... (and " + std::to_string(sText.size() - nShown) +
         " more bytes)";
}

// The parts one after another, "; " between them.
std::string Joined(const std::vector<std::string>& parts) {
  std::string s;
  for (const std::string& sPart : parts)
    s += (s.empty() ? "" : "; ") + sPart;
  return s;
}

// A settings text as "[Section] Key" to value, in the order of the file.
std::vector<std::pair<std::string, std::string>> SettingsValues(const std::string& sText) {
  plat::IniDocument doc;
  doc.Parse(sText);
  std::vector<std::pair<std::string, std::string>> values;
  for (const std::string& sSection : doc.GetSectionNames()) {
    for (const std::string& sKey : doc.GetKeyNames(sSection))
      values.emplace_back("[" + sSection + "] " + sKey, doc.GetValue(sSection, sKey).value_or(""));
  }
  return values;
}

// The settings whose values differ between the record's run and the replay: "[Misc] Key=4 in the record, 5 in the
// replay", at most kMaxNamedDifferences of them named.
std::string SettingsDifferences(const std::string& sRecorded, const std::string& sReplayed) {
  const auto recorded = SettingsValues(sRecorded);
  const auto replayed = SettingsValues(sReplayed);
  const auto find = [](const std::vector<std::pair<std::string, std::string>>& values,
                       const std::string& sKey) -> const std::string* {
    for (const auto& value : values)
      if (value.first == sKey)
        return &value.second;
    return nullptr;
  };
  std::vector<std::string> named;
  size_t nCount = 0;
  const auto note = [&](const std::string& sKey, const std::string* pRecorded, const std::string* pReplayed) {
    if (pRecorded != nullptr && pReplayed != nullptr && *pRecorded == *pReplayed)
      return;
    ++nCount;
    if (named.size() < kMaxNamedDifferences)
      named.push_back(ShownText(sKey) + (pRecorded != nullptr ? "=" + ShownText(*pRecorded) : " unset") +
                      " in the record, " + (pReplayed != nullptr ? ShownText(*pReplayed) : "unset") + " in the replay");
  };
  for (const auto& value : recorded)
    note(value.first, &value.second, find(replayed, value.first));
  for (const auto& value : replayed)
    if (find(recorded, value.first) == nullptr)
      note(value.first, nullptr, &value.second);
  std::string s = Joined(named);
  if (nCount > named.size())
    s += "; and " + std::to_string(nCount - named.size()) + " more";
  return s;
}

// What differs between a file as the record's run found (bStart) or left it and as the replay did; "" when nothing
// does.
std::string RunFileDifference(const SInputRunFile& recorded, const SInputRunFile* pReplayed, bool bStart) {
  const std::string sName = ShownText(recorded.sName);
  const std::string sFound = bStart ? "found" : "left";
  if (pReplayed == nullptr || !pReplayed->bPresent)
    return recorded.bPresent ? sName + (bStart ? " was not there" : " was not written") + " (the record's run " +
                                   sFound + " " + std::to_string(recorded.nSize) + " bytes)"
                             : "";
  if (!recorded.bPresent)
    return sName + (bStart ? " was there (" : " was written (") + std::to_string(pReplayed->nSize) +
           " bytes; the record's run " + sFound + " none)";
  if (recorded.nSize == pReplayed->nSize && recorded.sDigest == pReplayed->sDigest)
    return "";
  if (recorded.bKeepText && pReplayed->bKeepText) {
    const std::string sValues = SettingsDifferences(recorded.sText, pReplayed->sText);
    if (!sValues.empty())
      return sName + " differs: " + sValues;
  }
  return sName + " differs (" + std::to_string(recorded.nSize) + " bytes in the record, " +
         std::to_string(pReplayed->nSize) + " in the replay, another digest)";
}

}  // namespace

bool IsRecordedInputMessage(uint32_t nMsg) {
  using namespace plat;
  if (nMsg >= WM_KEYDOWN && nMsg <= WM_UNICHAR)
    return true;
  if (nMsg >= WM_MOUSEMOVE && nMsg <= WM_MOUSEWHEEL)
    return true;
  return nMsg == WM_COMMAND || nMsg == WM_CLOSE || nMsg == WM_ACTIVATEAPP;
}

bool ParseInputRecord(const uint8_t* pBytes, size_t nSize, SInputRecord& out, std::string& sWhy) {
  out = SInputRecord{};
  if (pBytes == nullptr && nSize != 0) {
    sWhy = "no bytes";
    return false;
  }
  if (nSize > kInputRecordMaxBytes) {
    sWhy = "the record is larger than " + std::to_string(kInputRecordMaxBytes) + " bytes";
    return false;
  }
  CByteReader in(pBytes, nSize);
  if (!in.Has(kHeaderBytes) || std::memcmp(pBytes, kInputRecordMagic, sizeof(kInputRecordMagic)) != 0) {
    sWhy = "not an input record";
    return false;
  }
  for (size_t i = 0; i < sizeof(kInputRecordMagic); ++i)
    in.U8();
  const uint32_t nVersion = in.U32();
  if (nVersion < kInputRecordFirstVersion || nVersion > kInputRecordVersion) {
    sWhy = "input record version " + std::to_string(nVersion) + " is not one of " +
           std::to_string(kInputRecordFirstVersion) + " to " + std::to_string(kInputRecordVersion);
    return false;
  }
  const bool bChecked = nVersion >= kInputRecordCheckedVersion;
  out.nVersion = nVersion;
  out.nStartTickMs = in.U32();
  out.nStartWall100ns = in.U64();
  if (bChecked) {
    if (!in.Has(kInputRecordContentIdBytes)) {
      sWhy = "the record is cut in its header";
      return false;
    }
    out.sContentId.assign(reinterpret_cast<const char*>(pBytes) + in.At(), kInputRecordContentIdBytes);
    for (size_t i = 0; i < kInputRecordContentIdBytes; ++i)
      in.U8();
  }
  uint32_t nLastTick = out.nStartTickMs;
  while (!in.AtEnd()) {
    const auto eKind = static_cast<EInputRecordKind>(in.U8());
    // Which record, for the reason given; made only when one is refused.
    const auto where = [&out] {
      return " (record " +
             std::to_string(out.frameTicks.size() + out.messages.size() + out.pointers.size() + out.seeds.size() +
                            out.dialogs.size() + out.pastes.size() + out.guids.size() + out.startFiles.size() +
                            out.endFiles.size() + out.checks.size() + 1) +
             ")";
    };
    switch (eKind) {
      case EInputRecordKind::Frame: {
        if (!in.Has(kFrameBytes)) {
          sWhy = "the record is cut" + where();
          return false;
        }
        const uint32_t nStep = in.U32();
        const uint32_t nTick = in.U32();
        if (nStep != out.frameTicks.size() + 1) {
          sWhy = "frame step " + std::to_string(nStep) + " out of order" + where();
          return false;
        }
        // The clock only moves forward (it may wrap: the difference is what counts).
        if (static_cast<int32_t>(nTick - nLastTick) < 0) {
          sWhy = "the clock goes back at frame step " + std::to_string(nStep);
          return false;
        }
        nLastTick = nTick;
        out.frameTicks.push_back(nTick);
        break;
      }
      case EInputRecordKind::Pointer: {
        if (!in.Has(kPointerBytes)) {
          sWhy = "the record is cut" + where();
          return false;
        }
        SInputPointer pointer;
        pointer.nMouseX = static_cast<int32_t>(in.U32());
        pointer.nMouseY = static_cast<int32_t>(in.U32());
        pointer.uButtons = in.U8();
        pointer.uHeldKeys = in.U8();
        if (out.pointers.size() >= out.frameTicks.size()) {
          sWhy = "a pointer record outside a frame step" + where();
          return false;
        }
        out.pointers.push_back(pointer);
        break;
      }
      case EInputRecordKind::Message: {
        if (!in.Has(kMessageBytes)) {
          sWhy = "the record is cut" + where();
          return false;
        }
        SInputMessage message;
        message.nStep = in.U32();
        message.nMsg = in.U32();
        message.wParam = in.U64();
        message.lParam = static_cast<int64_t>(in.U64());
        if (!IsRecordedInputMessage(message.nMsg)) {
          sWhy = "message " + std::to_string(message.nMsg) + " is no recorded input" + where();
          return false;
        }
        if (message.nStep != out.frameTicks.size()) {
          sWhy = "a message of step " + std::to_string(message.nStep) + " after step " +
                 std::to_string(out.frameTicks.size()) + where();
          return false;
        }
        out.messages.push_back(message);
        break;
      }
      case EInputRecordKind::Seed:
        if (!in.Has(kSeedBytes)) {
          sWhy = "the record is cut" + where();
          return false;
        }
        out.seeds.push_back(in.U32());
        break;
      case EInputRecordKind::End:
        if (!in.Has(kEndBytes)) {
          sWhy = "the record is cut" + where();
          return false;
        }
        out.nSteps = in.U32();
        if (out.nSteps != out.frameTicks.size()) {
          sWhy = "the end names " + std::to_string(out.nSteps) + " frame steps, the record holds " +
                 std::to_string(out.frameTicks.size());
          return false;
        }
        if (bChecked) {
          // Every byte before the checksum, header included: one changed byte anywhere is refused.
          const size_t nBody = in.At();
          if (!in.Has(kChecksumBytes)) {
            sWhy = "the record is cut before its checksum";
            return false;
          }
          const uint32_t uStored = in.U32();
          const uint32_t uActual = Crc32(Crc32(0, nullptr, 0), pBytes, nBody);
          if (!in.AtEnd()) {
            sWhy = "bytes after the end record";
            return false;
          }
          if (uStored != uActual) {
            char szWhy[96];
            std::snprintf(szWhy, sizeof(szWhy), "the checksum does not match (CRC-32 %08x, the record says %08x)",
                          uActual, uStored);
            sWhy = szWhy;
            return false;
          }
          // The recorder writes where its run ended into every record of this version: one without is not whole, and
          // its replay would have nothing to check its end against. The start files only help say where a replay
          // first went another way, so a record may do without them.
          if (nVersion >= kInputRecordEndVersion && out.endFiles.empty()) {
            sWhy = "the record is of version " + std::to_string(nVersion) + " and holds no end files";
            return false;
          }
          return true;
        }
        if (!in.AtEnd()) {
          sWhy = "bytes after the end record";
          return false;
        }
        return true;
      case EInputRecordKind::DialogResult: {
        if (!bChecked) {
          sWhy = "unknown record kind " + std::to_string(static_cast<int>(eKind)) + where();
          return false;
        }
        if (!in.Has(kDialogBytes)) {
          sWhy = "the record is cut" + where();
          return false;
        }
        SInputDialogResult dialog;
        dialog.nStep = in.U32();
        dialog.nDialog = in.U32();
        dialog.nResult = static_cast<int32_t>(in.U32());
        const bool bKnown = dialog.nDialog == static_cast<uint32_t>(ERecordedDialog::GotoLevel) ||
                            (dialog.nDialog == static_cast<uint32_t>(ERecordedDialog::MessageBox) &&
                             nVersion >= kInputRecordEndVersion);
        if (!bKnown) {
          sWhy = "dialog " + std::to_string(dialog.nDialog) + " is no recorded dialog" + where();
          return false;
        }
        if (dialog.nStep != out.frameTicks.size()) {
          sWhy = "a dialog result of step " + std::to_string(dialog.nStep) + " after step " +
                 std::to_string(out.frameTicks.size()) + where();
          return false;
        }
        out.dialogs.push_back(dialog);
        break;
      }
      case EInputRecordKind::PastedText: {
        if (nVersion < kInputRecordStartInputVersion) {
          sWhy = "unknown record kind " + std::to_string(static_cast<int>(eKind)) + where();
          return false;
        }
        if (!in.Has(kPastedTextFixedBytes)) {
          sWhy = "the record is cut" + where();
          return false;
        }
        SInputPastedText paste;
        paste.nStep = in.U32();
        const size_t nText = in.U32();
        if (nText > kInputRecordMaxPastedBytes) {
          sWhy = "a pasted text of " + std::to_string(nText) + " bytes" + where();
          return false;
        }
        if (!in.Has(nText)) {
          sWhy = "the record is cut" + where();
          return false;
        }
        if (paste.nStep != out.frameTicks.size()) {
          sWhy = "a pasted text of step " + std::to_string(paste.nStep) + " after step " +
                 std::to_string(out.frameTicks.size()) + where();
          return false;
        }
        paste.sText.assign(reinterpret_cast<const char*>(pBytes) + in.At(), nText);
        for (size_t i = 0; i < nText; ++i)
          in.U8();
        out.pastes.push_back(std::move(paste));
        break;
      }
      case EInputRecordKind::Check: {
        if (nVersion < kInputRecordStartInputVersion) {
          sWhy = "unknown record kind " + std::to_string(static_cast<int>(eKind)) + where();
          return false;
        }
        if (!in.Has(kCheckBytes)) {
          sWhy = "the record is cut" + where();
          return false;
        }
        SInputCheck check;
        check.nStep = in.U32();
        check.uDigest = in.U32();
        // A check follows its step's frame record, once.
        if (check.nStep == 0 || check.nStep != out.frameTicks.size() ||
            (!out.checks.empty() && out.checks.back().nStep >= check.nStep)) {
          sWhy = "a check of step " + std::to_string(check.nStep) + " after step " +
                 std::to_string(out.frameTicks.size()) + where();
          return false;
        }
        out.checks.push_back(check);
        break;
      }
      case EInputRecordKind::Guid: {
        if (nVersion < kInputRecordGuidVersion) {
          sWhy = "unknown record kind " + std::to_string(static_cast<int>(eKind)) + where();
          return false;
        }
        if (!in.Has(kGuidBytes)) {
          sWhy = "the record is cut" + where();
          return false;
        }
        plat::Guid guid;
        guid.nData1 = in.U32();
        const uint32_t nData23 = in.U32();
        guid.nData2 = static_cast<uint16_t>(nData23 & 0xFFFF);
        guid.nData3 = static_cast<uint16_t>(nData23 >> 16);
        for (uint8_t& u : guid.aData4)
          u = in.U8();
        // A replay would hand the game a draw that failed, and the player would keep no identifier for good.
        if (plat::IsZeroGuid(guid)) {
          sWhy = "identifier " + std::to_string(out.guids.size() + 1) + " is all zeros (a draw that failed)" + where();
          return false;
        }
        out.guids.push_back(guid);
        break;
      }
      case EInputRecordKind::StartFile:
      case EInputRecordKind::EndFile: {
        if (nVersion < kInputRecordEndVersion) {
          sWhy = "unknown record kind " + std::to_string(static_cast<int>(eKind)) + where();
          return false;
        }
        if (!in.Has(kEndFileNameLengthBytes)) {
          sWhy = "the record is cut" + where();
          return false;
        }
        SInputRunFile file;
        const size_t nName = in.U8();
        if (nName == 0 || !in.Has(nName + kEndFileFixedBytes)) {
          sWhy = nName == 0 ? "an end file without a name" + where() : "the record is cut" + where();
          return false;
        }
        file.sName.assign(reinterpret_cast<const char*>(pBytes) + in.At(), nName);
        for (size_t i = 0; i < nName; ++i)
          in.U8();
        const uint8_t uFlags = in.U8();
        file.bPresent = (uFlags & kEndFilePresent) != 0;
        file.bKeepText = (uFlags & kEndFileKeepsText) != 0;
        file.nSize = in.U64();
        file.sDigest.assign(reinterpret_cast<const char*>(pBytes) + in.At(), kInputRecordContentIdBytes);
        for (size_t i = 0; i < kInputRecordContentIdBytes; ++i)
          in.U8();
        const size_t nText = in.U32();
        if (nText > kInputRecordMaxEndTextBytes || (nText != 0 && !file.bKeepText)) {
          sWhy = "an end file's text of " + std::to_string(nText) + " bytes" + where();
          return false;
        }
        if (!in.Has(nText)) {
          sWhy = "the record is cut" + where();
          return false;
        }
        file.sText.assign(reinterpret_cast<const char*>(pBytes) + in.At(), nText);
        for (size_t i = 0; i < nText; ++i)
          in.U8();
        std::vector<SInputRunFile>& files = eKind == EInputRecordKind::StartFile ? out.startFiles : out.endFiles;
        if (files.size() >= kInputRecordMaxEndFiles) {
          sWhy = "more than " + std::to_string(kInputRecordMaxEndFiles) + " start or end files" + where();
          return false;
        }
        files.push_back(std::move(file));
        break;
      }
      default:
        sWhy = "unknown record kind " + std::to_string(static_cast<int>(eKind)) + where();
        return false;
    }
  }
  sWhy = "the record has no end (cut short)";
  return false;
}

bool ComputeContentIdentity(const std::string& sFolder, std::string& sId, std::string& sWhy) {
  sId.clear();
  std::vector<std::string> names;
  DIR* pDir = opendir(sFolder.empty() ? "." : sFolder.c_str());
  if (pDir == nullptr) {
    sWhy = "the content folder " + Kiv_EscapeLogText(sFolder) + " cannot be listed";
    return false;
  }
  while (const dirent* pEntry = readdir(pDir)) {
    const std::string sName = pEntry->d_name;
    if (IsContentFileName(sName))
      names.push_back(sName);
  }
  closedir(pDir);
  const std::string sPrefix = sFolder.empty() || sFolder.back() == '/' ? sFolder : sFolder + "/";
  if (!ListDevelopmentContent(sPrefix.empty() ? "./" : sPrefix, names, sWhy))
    return false;
  std::sort(names.begin(), names.end());
  std::string sTable;
  for (const std::string& sName : names) {
    uint64_t nSize = 0;
    uint32_t uCrc = 0;
    struct stat st {};
    if (stat((sPrefix + sName).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      continue;  // a folder of that name holds no content
    if (!SizeAndCrc(sPrefix + sName, nSize, uCrc)) {
      sWhy = "the content file " + Kiv_EscapeLogText(sPrefix + sName) + " cannot be read";
      return false;
    }
    char szLine[64];
    std::snprintf(szLine, sizeof(szLine), " %llu %08x\n", static_cast<unsigned long long>(nSize), uCrc);
    sTable += sName + szLine;
  }
  sId = plat::Sha256Hex(sTable.data(), sTable.size());
  if (sId.size() != kInputRecordContentIdBytes) {
    sWhy = "the content's digest could not be made";
    return false;
  }
  return true;
}

// ------------------------------------------------------------------------------------------------------------
// The frame clock

uint32_t CInputRecorder::CFrameClock::GetTickMs() {
  return m_pHeld->load();
}

uint64_t CInputRecorder::CFrameClock::GetWallTime100ns() {
  return m_nStartWall100ns + uint64_t{m_pHeld->load() - m_nStartTickMs} * k100nsPerMs;
}

void CInputRecorder::CFrameClock::SleepMs(uint32_t nMs) {
  if (std::this_thread::get_id() != m_MainThread) {
    // Workers wait on the clock underneath and never move the game's time.
    m_pBase->SleepMs(nMs);
    return;
  }
  if (m_bSleepForReal)
    m_pBase->SleepMs(nMs);
  m_pHeld->fetch_add(nMs);
}

// ------------------------------------------------------------------------------------------------------------
// The recorder

CInputRecorder::~CInputRecorder() {
  if (m_eMode != EMode::Off)
    Stop();
}

void CInputRecorder::Install(uint32_t nStartTickMs, uint64_t nStartWall100ns, bool bSleepForReal) {
  m_nHeldMs.store(nStartTickMs);
  m_Clock.m_nStartTickMs = nStartTickMs;
  m_Clock.m_nStartWall100ns = nStartWall100ns;
  m_Clock.m_pBase = &plat::GetClock();
  m_Clock.m_pHeld = &m_nHeldMs;
  m_Clock.m_bSleepForReal = bSleepForReal;
  m_Clock.m_MainThread = std::this_thread::get_id();
  plat::SetClock(&m_Clock);
  CKivGuiCtrlList::SetKeyDownQuery(&RecorderKeyDown);
  m_nSteps = 0;
  m_nNextPointer = 0;
  m_nNextMessage = 0;
  m_nNextSeed = 0;
  m_nNextDialog = 0;
  m_nNextPaste = 0;
  m_nNextGuid = 0;
  m_nNextCheck = 0;
  m_HeldInput.clear();
  m_uHeldKeys = 0;
  m_HeldKeys.reset();
  m_sEndDifference.clear();
  m_sStartDifference.clear();
  m_ReplayDrift.clear();
  m_bRunEnded = false;
  m_bFeeding = false;
  m_bFeedingClose = false;
  m_bInFrame = false;
  m_bClosePosted = false;
  m_bStateLeft = false;
}

void CInputRecorder::SetContent(std::string sContentId, bool bAnyContent) {
  m_sContentId = std::move(sContentId);
  m_bAnyContent = bAnyContent;
}

bool CInputRecorder::StartRecording(const char* pszPath, std::string& sWhy) {
  if (m_eMode != EMode::Off) {
    sWhy = "the recorder is already running";
    return false;
  }
  const std::string sPath = pszPath != nullptr ? pszPath : "";
  // Not blocking, so that a FIFO cannot hold the start; only a regular file is written.
  const int fd = open(sPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  const int nOpenError = fd < 0 ? errno : 0;
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int nError = fd < 0 ? nOpenError : errno;
    const bool bThere = fd >= 0 || stat(sPath.c_str(), &st) == 0;
    if (fd >= 0)
      close(fd);
    // The system's reason: a missing or read-only folder, a read-only file system, no room.
    const std::string sShownPath = Kiv_EscapeLogText(sPath);
    sWhy = bThere && !S_ISREG(st.st_mode)
               ? "the input record " + sShownPath + " is not a regular file"
               : "cannot write the input record " + sShownPath + ": " + std::strerror(nError);
    return false;
  }
  const int nFlags = fcntl(fd, F_GETFL);
  if (ftruncate(fd, 0) != 0 || nFlags < 0 || fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK) != 0) {
    const int nError = errno;
    close(fd);
    sWhy = "cannot write the input record " + Kiv_EscapeLogText(sPath) + ": " + std::strerror(nError);
    return false;
  }
  m_nFd = fd;
  m_sPath = sPath;
  m_sFilePath = WrittenFilePath(sPath, st);
  m_sPending.clear();
  m_sWriteError.clear();
  m_uWrittenCrc = Crc32(0, nullptr, 0);
  m_Record = SInputRecord{};
  m_Record.nVersion = kInputRecordVersion;
  const uint32_t nStart = plat::GetTickMs();
  const uint64_t nWall = plat::GetWallTime100ns();
  std::string sHeader(kInputRecordMagic, sizeof(kInputRecordMagic));
  PutLe(sHeader, kInputRecordVersion, 4);
  PutLe(sHeader, nStart, 4);
  PutLe(sHeader, nWall, 8);
  sHeader += PaddedContentId(m_sContentId);
  Write(sHeader.data(), sHeader.size());
  m_eMode = EMode::Record;
  Install(nStart, nWall, true);
  HookGuids();
  s_pOpenRecord.store(this);
  plat::SetEndAtOnceHook(&AbandonOpenRecord);
  return true;
}

bool CInputRecorder::StartReplay(const char* pszPath, std::string& sWhy) {
  if (m_eMode != EMode::Off) {
    sWhy = "the recorder is already running";
    return false;
  }
  const std::string sPath = pszPath != nullptr ? pszPath : "";
  const std::string sShownPath = Kiv_EscapeLogText(sPath);
  // Only a regular file is read: a FIFO or a device in its place is refused without waiting on it.
  std::string sBytes;
  switch (plat::ReadWholeFile(sPath, kInputRecordMaxBytes, sBytes)) {
    case plat::ReadResult::Ok:
      break;
    case plat::ReadResult::Missing:
      sWhy = "cannot read the input record " + sShownPath;
      return false;
    case plat::ReadResult::TooLarge:
      sWhy = "the input record " + sShownPath + " is too large";
      return false;
    case plat::ReadResult::Error: {
      struct stat st {};
      sWhy = stat(sPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)
                 ? "the input record " + sShownPath + " is not a regular file"
                 : "the input record " + sShownPath + " cannot be read";
      return false;
    }
  }
  SInputRecord record;
  std::string sParse;
  if (!ParseInputRecord(reinterpret_cast<const uint8_t*>(sBytes.data()), sBytes.size(), record, sParse)) {
    sWhy = "the input record " + sShownPath + " is damaged: " + sParse;
    return false;
  }
  if (record.nVersion < kInputRecordCheckedVersion) {
    // Nothing says what it was made on: it may end elsewhere, and the one replaying it is told so.
    plat::TerminalPrintf(
        "vellacor: the input record %s is of version %u: it names no content and carries no checksum, so it "
        "is replayed without a check and may end elsewhere\n",
        sShownPath.c_str(), record.nVersion);
    g_Log.Printf("Replay : the input record is of version %u; it names no content and carries no checksum\n",
                 record.nVersion);
  } else if (record.sContentId != PaddedContentId(m_sContentId)) {
    // The record's identity is its own bytes: shown escaped, as is anything read from it.
    const std::string sDiffers = "the input record " + sShownPath + " was made on other content (content " +
                                 ShownText(std::string_view(record.sContentId).substr(0, kShownContentIdBytes)) +
                                 ", this content " + PaddedContentId(m_sContentId).substr(0, kShownContentIdBytes) +
                                 ")";
    if (!m_bAnyContent) {
      sWhy = sDiffers + "; --replay-any-content replays it all the same";
      return false;
    }
    plat::TerminalPrintf("vellacor: %s; replayed all the same (--replay-any-content), so it may end elsewhere\n",
                         sDiffers.c_str());
    g_Log.Printf("Replay : %s; replayed all the same (--replay-any-content)\n", sDiffers.c_str());
  }
  if (record.nVersion >= kInputRecordCheckedVersion && record.nVersion < kInputRecordEndVersion) {
    plat::TerminalPrintf(
        "vellacor: the input record %s is of version %u: it does not say where its run ended, so the "
        "replay's end goes unchecked\n",
        sShownPath.c_str(), record.nVersion);
    g_Log.Printf("Replay : the input record is of version %u; it does not say where its run ended\n", record.nVersion);
  }
  m_Record = std::move(record);
  m_sPath = sPath;
  m_sWriteError.clear();
  m_eMode = EMode::Replay;
  if (m_Record.nVersion < kInputRecordGuidVersion)
    g_Log.Printf("Replay : the input record of version %u carries no identifiers; the replay draws its own\n",
                 m_Record.nVersion);
  // A replay runs as fast as the frames come: the record says how much time each step took.
  Install(m_Record.nStartTickMs, m_Record.nStartWall100ns, false);
  HookGuids();
  // The record's input is the only input: keys and clicks given to the replay's window are not the recorded
  // player's, at any step, in any message's handling, in any record's version.
  plat::SetUserInputBlocked(true);
  return true;
}

void CInputRecorder::AbandonRecording(const char* pszWhy) {
  if (m_eMode != EMode::Record || m_nFd < 0)
    return;
  // Only the file this recorder wrote goes (where a link was given, the file it named, never the link): one put in
  // its place since is somebody else's.
  struct stat stOpen {};
  struct stat stNamed {};
  const bool bOurs = fstat(m_nFd, &stOpen) == 0 && lstat(m_sFilePath.c_str(), &stNamed) == 0 &&
                     stOpen.st_dev == stNamed.st_dev && stOpen.st_ino == stNamed.st_ino;
  close(m_nFd);
  m_nFd = -1;
  const bool bRemoved = bOurs && unlink(m_sFilePath.c_str()) == 0;
  const int nRemoveError = bOurs && !bRemoved ? errno : 0;
  std::string sLeft;
  if (bOurs) {
    const std::string sFile = m_sFilePath == m_sPath
                                  ? "its unfinished file"
                                  : "the unfinished file it was written to, " + Kiv_EscapeLogText(m_sFilePath) + ",";
    sLeft = bRemoved ? "; " + sFile + " is removed"
                     : "; " + sFile + " could not be removed (" + std::strerror(nRemoveError) + ") and is left";
    if (m_sFilePath != m_sPath)
      sLeft += "; the link " + Kiv_EscapeLogText(m_sPath) + " is left as it was given";
  }
  const std::string sWhat = "the input record " + Kiv_EscapeLogText(m_sPath) +
                            " was not written: " + Kiv_EscapeLogText(pszWhy != nullptr ? pszWhy : "") + sLeft;
  m_sWriteError = sWhat;
  plat::TerminalWrite("vellacor: " + sWhat + "\n");
  // The log's own lock may be held by the thread the end cut off: the line goes straight to its file.
  plat::WriteFatalLog(("Record : ERROR - " + sWhat + "\n").c_str());
}

bool CInputRecorder::FinishRecording() {
  if (s_pOpenRecord.load() == this) {
    plat::SetEndAtOnceHook(nullptr);
    s_pOpenRecord.store(nullptr);
  }
  if (m_eMode != EMode::Record || m_nFd < 0)
    return m_sWriteError.empty();
  WriteEnd();
  // A disk that fills may say so only once the bytes go down to it, or at the close.
  if (FlushPending() && fsync(m_nFd) != 0)
    NoteWriteFailure(std::strerror(errno));
  if (close(m_nFd) != 0 && errno != EINTR)
    NoteWriteFailure(std::strerror(errno));
  m_nFd = -1;
  m_sPending.clear();
  return m_sWriteError.empty();
}

namespace {

// The files as they are now, at most as many as a record holds.
std::vector<SInputRunFile> ReadRunFiles(const std::vector<SRunFile>& files) {
  std::vector<SInputRunFile> read;
  for (const SRunFile& file : files) {
    if (read.size() < kInputRecordMaxEndFiles)
      read.push_back(ReadRunFile(file));
  }
  return read;
}

// What differs between the record's files and the run's, by name, one entry a file.
std::vector<std::string> RunFileDifferences(const std::vector<SInputRunFile>& recorded,
                                            const std::vector<SInputRunFile>& run, bool bStart) {
  std::vector<std::string> differences;
  for (const SInputRunFile& file : recorded) {
    const SInputRunFile* pRun = nullptr;
    for (const SInputRunFile& one : run)
      if (one.sName == file.sName)
        pRun = &one;
    const std::string sDiffers = RunFileDifference(file, pRun, bStart);
    if (!sDiffers.empty())
      differences.push_back(sDiffers);
  }
  // A file of the run's that the record does not name counts as one its run did not have: a record naming other files
  // must not pass for one whose run ended alike.
  for (const SInputRunFile& one : run) {
    const bool bNamed = std::any_of(recorded.begin(), recorded.end(),
                                    [&one](const SInputRunFile& file) { return file.sName == one.sName; });
    SInputRunFile absent;
    absent.sName = one.sName;
    const std::string sDiffers = bNamed ? "" : RunFileDifference(absent, &one, bStart);
    if (!sDiffers.empty())
      differences.push_back(sDiffers);
  }
  return differences;
}

}  // namespace

void CInputRecorder::BeginRun(const std::vector<SRunFile>& files) {
  if (m_eMode == EMode::Record) {
    for (const SInputRunFile& file : ReadRunFiles(files))
      WriteRunFile(EInputRecordKind::StartFile, file);
    return;
  }
  if (m_eMode != EMode::Replay || m_Record.nVersion < kInputRecordEndVersion)
    return;
  const std::string sWhy = Joined(RunFileDifferences(m_Record.startFiles, ReadRunFiles(files), true));
  if (!sWhy.empty()) {
    m_sStartDifference = "it started from other files than its record did (" + sWhy + ")";
    g_Log.Printf("Replay : %s\n", m_sStartDifference.c_str());
  }
}

void CInputRecorder::EndRun(const std::vector<SRunFile>& files) {
  if (m_eMode == EMode::Off || m_bRunEnded)
    return;
  m_bRunEnded = true;
  const std::vector<SInputRunFile> ended = ReadRunFiles(files);
  if (m_eMode == EMode::Record) {
    for (const SInputRunFile& file : ended)
      WriteRunFile(EInputRecordKind::EndFile, file);
    FinishRecording();
    return;
  }
  const size_t nNeeded = NeededMessages();
  if (m_Record.nVersion < kInputRecordEndVersion) {
    if (m_nNextMessage < nNeeded || m_nSteps < m_Record.frameTicks.size())
      g_Log.Printf("Replay : the run ended after %u of %zu frame steps, %zu of %zu inputs fed\n", m_nSteps,
                   m_Record.frameTicks.size(), m_nNextMessage, m_Record.messages.size());
    return;
  }
  std::vector<std::string> differences;
  if (m_nSteps < m_Record.frameTicks.size() || m_nNextMessage < nNeeded)
    differences.push_back("the run closed after " + std::to_string(m_nSteps) + " of " +
                          std::to_string(m_Record.frameTicks.size()) + " frame steps, " +
                          std::to_string(m_nNextMessage) + " of " + std::to_string(m_Record.messages.size()) +
                          " inputs fed");
  else if (m_nSteps > m_Record.frameTicks.size())
    differences.push_back("the run went on " + std::to_string(m_nSteps - m_Record.frameTicks.size()) +
                          " frame steps past its record");
  const std::vector<std::string> fileDifferences = RunFileDifferences(m_Record.endFiles, ended, false);
  differences.insert(differences.end(), fileDifferences.begin(), fileDifferences.end());
  // Where it started and what the run met that its record did not hold say where it first went another way.
  if (!differences.empty()) {
    if (!m_sStartDifference.empty())
      differences.push_back(m_sStartDifference);
    differences.insert(differences.end(), m_ReplayDrift.begin(), m_ReplayDrift.end());
  }
  if (differences.empty()) {
    g_Log.Printf("Replay : the run ended where its record did (%u frame steps, %zu files alike)\n", m_nSteps,
                 m_Record.endFiles.size());
    return;
  }
  NoteEndedElsewhere(Joined(differences));
}

size_t CInputRecorder::NeededMessages() const {
  const size_t nAll = m_Record.messages.size();
  // The run ends in the handling of a recorded close, at the record's last step: its run ended there too, and what
  // its record holds after that close at the same step (a second close from the same press of the close box, a
  // pointer that moved as the window went; an earlier recorder kept the input of the first step as it came) reached
  // no game.
  if (!m_bFeedingClose || m_nNextMessage >= nAll || m_nSteps != m_Record.frameTicks.size())
    return nAll;
  for (size_t i = m_nNextMessage; i < nAll; ++i)
    if (m_Record.messages[i].nStep != m_nSteps)
      return nAll;
  g_Log.Printf("Replay : the %zu inputs its record holds after the close that ended the run are not fed\n",
               nAll - m_nNextMessage);
  return m_nNextMessage;
}

void CInputRecorder::NoteEndedElsewhere(const std::string& sWhy) {
  if (!m_sEndDifference.empty())
    return;
  m_sEndDifference = "the replay of " + Kiv_EscapeLogText(m_sPath) + " ended elsewhere than its record: " + sWhy;
  plat::TerminalPrintf("vellacor: %s\n", m_sEndDifference.c_str());
  g_Log.Printf("Replay : ERROR - %s\n", m_sEndDifference.c_str());
}

void CInputRecorder::Stop() {
  if (m_eMode == EMode::Record) {
    FinishRecording();
  } else if (m_eMode == EMode::Replay && !m_bRunEnded && m_Record.nVersion >= kInputRecordEndVersion) {
    // The game never reached its close: wherever it stopped, it is not where the record ended.
    m_bRunEnded = true;
    NoteEndedElsewhere("the run stopped after " + std::to_string(m_nSteps) + " of " +
                       std::to_string(m_Record.frameTicks.size()) + " frame steps without its close");
  }
  if (s_pGuidRecorder.load() == this) {
    plat::SetGuidHook(nullptr);
    s_pGuidRecorder.store(nullptr);
  }
  if (m_eMode != EMode::Off)
    CKivGuiCtrlList::SetKeyDownQuery(nullptr);
  if (m_eMode == EMode::Replay)
    plat::SetUserInputBlocked(false);
  if (m_eMode != EMode::Off && &plat::GetClock() == &m_Clock)
    plat::SetClock(m_Clock.m_pBase == &plat::GetSystemClock() ? nullptr : m_Clock.m_pBase);
  m_eMode = EMode::Off;
}

void CInputRecorder::WriteEnd() {
  WriteKind(EInputRecordKind::End);
  std::string s;
  PutLe(s, m_nSteps, 4);
  Write(s.data(), s.size());
  // The checksum of everything before it.
  std::string sCrc;
  PutLe(sCrc, m_uWrittenCrc, 4);
  Write(sCrc.data(), sCrc.size());
}

void CInputRecorder::WriteRunFile(EInputRecordKind eKind, const SInputRunFile& file) {
  WriteKind(eKind);
  const std::string sName = file.sName.substr(0, kInputRecordMaxEndNameBytes);
  const std::string sText = file.bKeepText ? file.sText.substr(0, kInputRecordMaxEndTextBytes) : std::string();
  std::string s;
  s.push_back(static_cast<char>(sName.size()));
  s += sName;
  s.push_back(static_cast<char>((file.bPresent ? kEndFilePresent : 0) | (file.bKeepText ? kEndFileKeepsText : 0)));
  PutLe(s, file.nSize, 8);
  s += PaddedContentId(file.sDigest);
  PutLe(s, sText.size(), 4);
  s += sText;
  Write(s.data(), s.size());
}

void CInputRecorder::Write(const void* pBytes, size_t nSize) {
  m_uWrittenCrc = Crc32(m_uWrittenCrc, pBytes, nSize);
  // After a failure the rest would only follow a gap.
  if (m_nFd < 0 || !m_sWriteError.empty())
    return;
  m_sPending.append(static_cast<const char*>(pBytes), nSize);
  if (m_sPending.size() >= kInputRecordFlushBytes)
    FlushPending();
}

bool CInputRecorder::FlushPending() {
  if (m_nFd < 0 || !m_sWriteError.empty())
    return m_sWriteError.empty();
  size_t nDone = 0;
  while (nDone < m_sPending.size()) {
    const ssize_t n = m_pfnWrite != nullptr ? m_pfnWrite(m_nFd, m_sPending.data() + nDone, m_sPending.size() - nDone)
                                            : write(m_nFd, m_sPending.data() + nDone, m_sPending.size() - nDone);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      NoteWriteFailure(n < 0 ? std::strerror(errno) : "the file takes no more bytes");
      break;
    }
    nDone += static_cast<size_t>(n);
  }
  m_sPending.clear();
  return m_sWriteError.empty();
}

void CInputRecorder::NoteWriteFailure(const std::string& sReason) {
  if (!m_sWriteError.empty())
    return;
  m_sWriteError = "the input record " + Kiv_EscapeLogText(m_sPath) + " could not be written whole: " + sReason;
  g_Log.Printf("ERROR - %s\n", m_sWriteError.c_str());
}

void CInputRecorder::WriteKind(EInputRecordKind eKind) {
  const auto u = static_cast<uint8_t>(eKind);
  Write(&u, 1);
}

bool CInputRecorder::TakeInputBeforeStep() {
  // A step run inside a message's handling takes no input: in the recording run, what came after that message was
  // handled after its handling ended, where the feed that delivered it goes on.
  if (m_eMode == EMode::Off || g_nGameWndProcDepth != 0)
    return true;
  const plat::WindowHandle hWnd = g_hWnd;
  const plat::WindowSystem* pWindows = plat::GetActiveWindowSystem();
  const bool bWindowBefore = pWindows != nullptr && hWnd != 0 && pWindows->IsWindow(hWnd);
  if (m_eMode == EMode::Replay) {
    // Whatever came between the last step and this one (and before the first).
    FeedDue();
    // Played out before a step the record does not hold (a run closed before its first step, say): the session
    // ends where the recorded one did, without another step.
    CloseIfPlayedOut(hWnd);
  } else if (!m_HeldInput.empty()) {
    // The player's input from before the first step, taken where a replay feeds it, and recorded as it is taken: once
    // one of them closed the game (one press of the close box comes as two closes, a close and the last window's
    // quit; the pointer moves on as the window goes), the rest reach no game, and no replay needs them.
    const std::vector<SInputMessage> held = std::move(m_HeldInput);
    m_HeldInput.clear();
    for (const SInputMessage& message : held) {
      if (m_bRunEnded)
        break;
      WriteMessage(message.nStep, message.nMsg, message.wParam, static_cast<uint64_t>(message.lParam));
      Deliver(message);
    }
  }
  return !bWindowBefore || pWindows->IsWindow(hWnd);
}

bool CInputRecorder::BeginFrame() {
  if (m_eMode == EMode::Off)
    return true;
  if (!TakeInputBeforeStep())
    return false;
  if (m_eMode == EMode::Replay) {
    ++m_nSteps;
    if (m_nSteps <= m_Record.frameTicks.size())
      m_nHeldMs.store(m_Record.frameTicks[m_nSteps - 1]);
    m_bInFrame = true;
    CheckState();
    return true;
  }
  m_bInFrame = true;
  ++m_nSteps;
  // The step's reading: the clock underneath, never behind what the sleeps already counted.
  const uint32_t nBase = m_Clock.m_pBase->GetTickMs();
  const uint32_t nHeld = m_nHeldMs.load();
  const uint32_t nTick = static_cast<int32_t>(nBase - nHeld) > 0 ? nBase : nHeld;
  m_nHeldMs.store(nTick);
  WriteKind(EInputRecordKind::Frame);
  std::string s;
  PutLe(s, m_nSteps, 4);
  PutLe(s, nTick, 4);
  Write(s.data(), s.size());
  CheckState();
  return true;
}

void CInputRecorder::CheckState() {
  if (m_pfnStateDigest == nullptr || m_nSteps % kInputRecordCheckSteps != 0)
    return;
  if (m_eMode == EMode::Record) {
    WriteKind(EInputRecordKind::Check);
    std::string s;
    PutLe(s, m_nSteps, 4);
    PutLe(s, m_pfnStateDigest(), 4);
    Write(s.data(), s.size());
    return;
  }
  while (m_nNextCheck < m_Record.checks.size() && m_Record.checks[m_nNextCheck].nStep < m_nSteps)
    ++m_nNextCheck;
  if (m_nNextCheck >= m_Record.checks.size() || m_Record.checks[m_nNextCheck].nStep != m_nSteps)
    return;
  const uint32_t uRecorded = m_Record.checks[m_nNextCheck++].uDigest;
  if (uRecorded == m_pfnStateDigest() || m_bStateLeft)
    return;
  // Only the first says where the run left its record; everything after follows from it.
  m_bStateLeft = true;
  const std::string sWhere =
      "the game's state first differed from its record's at frame step " + std::to_string(m_nSteps);
  g_Log.Printf("Replay : %s\n", sWhere.c_str());
  NoteDrift(sWhere);
}

void CInputRecorder::TakeFrameInput(int32_t& nMouseX, int32_t& nMouseY, int32_t& nLeftDown) {
  if (m_eMode == EMode::Replay) {
    if (m_nNextPointer < m_Record.pointers.size()) {
      const SInputPointer& pointer = m_Record.pointers[m_nNextPointer++];
      nMouseX = pointer.nMouseX;
      nMouseY = pointer.nMouseY;
      nLeftDown = (pointer.uButtons & 1) != 0 ? 1 : 0;
      m_uHeldKeys = pointer.uHeldKeys;
      if (TracksKeys())
        TrackFrameKeys(nLeftDown != 0, pointer.uHeldKeys);
    }
    return;
  }
  if (m_eMode != EMode::Record)
    return;
  uint8_t uHeld = 0;
  const plat::WindowSystem* pWindows = plat::GetActiveWindowSystem();
  for (size_t i = 0; i < std::size(kRecordedHeldKeys) && pWindows != nullptr; ++i) {
    if ((pWindows->GetAsyncKeyState(kRecordedHeldKeys[i]) & 0x8000) != 0)
      uHeld = static_cast<uint8_t>(uHeld | (1u << i));
  }
  m_uHeldKeys = uHeld;
  WriteKind(EInputRecordKind::Pointer);
  std::string s;
  PutLe(s, static_cast<uint32_t>(nMouseX), 4);
  PutLe(s, static_cast<uint32_t>(nMouseY), 4);
  s.push_back(static_cast<char>(nLeftDown != 0 ? 1 : 0));
  s.push_back(static_cast<char>(uHeld));
  Write(s.data(), s.size());
  TrackFrameKeys(nLeftDown != 0, uHeld);
}

void CInputRecorder::TrackFrameKeys(bool bLeftDown, uint8_t uHeldKeys) {
  m_HeldKeys.set(plat::VK_LBUTTON, bLeftDown);
  for (size_t i = 0; i < std::size(kRecordedHeldKeys); ++i)
    m_HeldKeys.set(static_cast<size_t>(kRecordedHeldKeys[i]), (uHeldKeys & (1u << i)) != 0);
}

bool CInputRecorder::TracksKeys() const {
  return m_eMode == EMode::Record || (m_eMode == EMode::Replay && m_Record.nVersion >= kInputRecordEndVersion);
}

void CInputRecorder::TrackKeys(uint32_t nMsg, uintptr_t wParam) {
  using namespace plat;
  const auto nKey = static_cast<size_t>(plat::GenericVirtualKey(static_cast<int>(wParam & 0xFF)));
  switch (nMsg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      m_HeldKeys.set(nKey);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      m_HeldKeys.reset(nKey);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      m_HeldKeys.set(VK_LBUTTON);
      break;
    case WM_LBUTTONUP:
      m_HeldKeys.reset(VK_LBUTTON);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      m_HeldKeys.set(VK_RBUTTON);
      break;
    case WM_RBUTTONUP:
      m_HeldKeys.reset(VK_RBUTTON);
      break;
    case WM_ACTIVATEAPP:
      // Keys let go while another window has the focus never come back as messages.
      if (wParam == 0)
        m_HeldKeys.reset();
      break;
    default:
      break;
  }
}

void CInputRecorder::EndFrame(uintptr_t hWnd) {
  m_bInFrame = false;
  // A step inside a message's handling: the feed that delivered the message goes on once its handling ends.
  if (m_eMode != EMode::Replay || g_nGameWndProcDepth != 0)
    return;
  FeedDue();
  CloseIfPlayedOut(hWnd);
}

void CInputRecorder::CloseIfPlayedOut(uintptr_t hWnd) {
  // Played out: the session ends where the recorded one did.
  if (m_bClosePosted || m_nSteps < m_Record.frameTicks.size() || m_nNextMessage < m_Record.messages.size())
    return;
  m_bClosePosted = true;
  m_bFeeding = true;
  GameWndProc(hWnd, plat::WM_CLOSE, 0, 0);
  m_bFeeding = false;
}

void CInputRecorder::FeedDue() {
  // The loop asks again after every message: one whose handling ran a frame step makes the input that followed it in
  // the same turn of the recording run's message loop due.
  while (!m_bRunEnded && m_nNextMessage < m_Record.messages.size() &&
         m_Record.messages[m_nNextMessage].nStep <= m_nSteps) {
    const SInputMessage& message = m_Record.messages[m_nNextMessage++];
    // The recorded session closed itself: the replay needs no close of its own.
    if (message.nMsg == plat::WM_CLOSE)
      m_bClosePosted = true;
    Deliver(message);
  }
}

void CInputRecorder::Deliver(const SInputMessage& message) {
  const bool bTracks = TracksKeys();
  if (bTracks)
    TrackKeys(message.nMsg, static_cast<uintptr_t>(message.wParam));
  // The record's point is in the game's coordinates already, whatever the size of this run's window.
  const int32_t nCoordsDepth = g_nGameCoordsMessageDepth;
  if (bTracks && IsPointerMessage(message.nMsg))
    g_nGameCoordsMessageDepth = g_nGameWndProcDepth + 1;
  const bool bFeeding = m_bFeeding;
  const bool bFeedingClose = m_bFeedingClose;
  m_bFeeding = true;
  m_bFeedingClose = message.nMsg == plat::WM_CLOSE;
  GameWndProc(g_hWnd, message.nMsg, static_cast<uintptr_t>(message.wParam), static_cast<intptr_t>(message.lParam));
  m_bFeeding = bFeeding;
  m_bFeedingClose = bFeedingClose;
  g_nGameCoordsMessageDepth = nCoordsDepth;
}

bool CInputRecorder::TakesStartInputAtFirstStep() const {
  return m_eMode == EMode::Record || (m_eMode == EMode::Replay && m_Record.nVersion >= kInputRecordStartInputVersion);
}

void CInputRecorder::WriteMessage(uint32_t nStep, uint32_t nMsg, uint64_t wParam, uint64_t lParam) {
  WriteKind(EInputRecordKind::Message);
  std::string s;
  PutLe(s, nStep, 4);
  PutLe(s, nMsg, 4);
  PutLe(s, wParam, 8);
  PutLe(s, lParam, 8);
  Write(s.data(), s.size());
}

bool CInputRecorder::FilterMessage(uint32_t nMsg, uintptr_t wParam, intptr_t lParam, bool bNested) {
  if (m_eMode == EMode::Off || m_bFeeding || !IsRecordedInputMessage(nMsg))
    return false;
  // Before the first step: start-up's activation comes the same way in both runs; the rest (the player's keys, clicks
  // and close, the commands they and start-up posted) is taken at the game's first idle turn, in both runs.
  const bool bBeforeFirstStep = m_nSteps == 0 && nMsg != plat::WM_ACTIVATEAPP && TakesStartInputAtFirstStep();
  // A message sent while another is handled or during a frame step follows from what is recorded; but the close the
  // player asks for comes as the system menu's command's message, and before the first step it waits behind the
  // input that came before it, as it does in a replay.
  const bool bHeldClose = bBeforeFirstStep && nMsg == plat::WM_CLOSE && m_eMode == EMode::Record;
  if ((bNested || m_bInFrame) && !bHeldClose)
    return false;
  if (m_nSteps == 0 && !bBeforeFirstStep)
    return false;
  if (m_eMode == EMode::Replay)
    return true;
  // A point as the game will take it, so that a window of another size replays it to the same place.
  intptr_t lRecorded = lParam;
  if (IsPointerMessage(nMsg) && g_pGameWnd != nullptr) {
    int32_t x = 0;
    int32_t y = 0;
    g_pGameWnd->MapMouseCoords(lParam, x, y);
    lRecorded = plat::MakeLParam(x, y);
  }
  if (bBeforeFirstStep) {
    // Recorded as it is taken, at the first idle turn.
    m_HeldInput.push_back(SInputMessage{0, nMsg, static_cast<uint64_t>(wParam), static_cast<int64_t>(lRecorded)});
    return true;
  }
  WriteMessage(m_nSteps, nMsg, static_cast<uint64_t>(wParam), static_cast<uint64_t>(lRecorded));
  TrackKeys(nMsg, wParam);
  return false;
}

uint32_t CInputRecorder::ClockSeed() {
  const uint32_t nClock = plat::GetTickMs();
  if (m_eMode == EMode::Record) {
    WriteKind(EInputRecordKind::Seed);
    std::string s;
    PutLe(s, nClock, 4);
    Write(s.data(), s.size());
  } else if (m_eMode == EMode::Replay) {
    if (m_nNextSeed < m_Record.seeds.size())
      return m_Record.seeds[m_nNextSeed++];
    g_Log.Printf("Replay : the run draws more seeds than the record holds\n");
    NoteDrift("the run drew more generator seeds than its record holds (" + std::to_string(m_Record.seeds.size()) +
              ")");
  }
  return nClock;
}

void CInputRecorder::NoteDrift(const std::string& sWhat) {
  // The first few say where the run left its record; the rest follow from them.
  if (m_ReplayDrift.size() < kMaxNamedDifferences &&
      std::find(m_ReplayDrift.begin(), m_ReplayDrift.end(), sWhat) == m_ReplayDrift.end())
    m_ReplayDrift.push_back(sWhat);
}

void CInputRecorder::HookGuids() {
  s_pGuidRecorder.store(this);
  plat::SetGuidHook(&RecorderGuid);
}

bool CInputRecorder::DrawGuid(plat::Guid& guid) {
  // Another thread's draw has no place in the order the game's own come in.
  if (std::this_thread::get_id() != m_Clock.m_MainThread || m_eMode == EMode::Off)
    return plat::DrawGuid(guid);
  if (m_eMode == EMode::Replay && m_Record.nVersion >= kInputRecordGuidVersion) {
    if (m_nNextGuid < m_Record.guids.size()) {
      guid = m_Record.guids[m_nNextGuid++];
      return !plat::IsZeroGuid(guid);
    }
    g_Log.Printf("Replay : the run draws more identifiers than the record holds\n");
    NoteDrift("the run drew more identifiers than its record holds (" + std::to_string(m_Record.guids.size()) + ")");
  }
  bool bDrawn = plat::DrawGuid(guid);
  if (m_eMode == EMode::Record) {
    // A failed draw is kept as zeros, which the reader refuses: the run it records has an empty identifier, which
    // no replay should make again.
    if (!bDrawn || plat::IsZeroGuid(guid)) {
      guid = plat::Guid();
      bDrawn = false;
      g_Log.Printf("Record : an identifier could not be drawn; this record will be refused when it is replayed\n");
    }
    WriteKind(EInputRecordKind::Guid);
    std::string sGuid;
    PutLe(sGuid, guid.nData1, 4);
    PutLe(sGuid, guid.nData2, 2);
    PutLe(sGuid, guid.nData3, 2);
    for (const uint8_t u : guid.aData4)
      sGuid.push_back(static_cast<char>(u));
    Write(sGuid.data(), sGuid.size());
  }
  return bDrawn;
}

bool CInputRecorder::IsKeyDown(int nVirtualKey) const {
  if (TracksKeys()) {
    if (nVirtualKey <= 0 || nVirtualKey >= static_cast<int>(m_HeldKeys.size()))
      return false;
    return m_HeldKeys.test(static_cast<size_t>(nVirtualKey)) ||
           m_HeldKeys.test(static_cast<size_t>(plat::GenericVirtualKey(nVirtualKey)));
  }
  const plat::WindowSystem* pWindows = plat::GetActiveWindowSystem();
  return pWindows != nullptr && pWindows->IsKeyDown(nVirtualKey);
}

bool CInputRecorder::IsKeyHeld(int nVirtualKey) const {
  if (TracksKeys())
    return IsKeyDown(nVirtualKey);
  if (m_eMode == EMode::Replay) {
    for (size_t i = 0; i < std::size(kRecordedHeldKeys); ++i) {
      if (kRecordedHeldKeys[i] == nVirtualKey)
        return (m_uHeldKeys & (1u << i)) != 0;
    }
    return false;
  }
  const plat::WindowSystem* pWindows = plat::GetActiveWindowSystem();
  return pWindows != nullptr && (pWindows->GetAsyncKeyState(nVirtualKey) & 0x8000) != 0;
}

bool Game_IsKeyHeld(int nVirtualKey) {
  return g_InputRecorder.IsKeyHeld(nVirtualKey);
}

bool CInputRecorder::ReplayDialogResult(ERecordedDialog eDialog, int32_t& nResult) {
  // Older records carry no dialog results (before version 4, no message boxes' answers): their replays show the
  // dialog as they always did.
  const uint32_t nFrom = eDialog == ERecordedDialog::MessageBox ? kInputRecordEndVersion : kInputRecordCheckedVersion;
  if (m_eMode != EMode::Replay || m_Record.nVersion < nFrom)
    return false;
  if (m_nNextDialog < m_Record.dialogs.size() &&
      m_Record.dialogs[m_nNextDialog].nDialog == static_cast<uint32_t>(eDialog)) {
    nResult = m_Record.dialogs[m_nNextDialog++].nResult;
    return true;
  }
  g_Log.Printf("Replay : dialog %u opened where the record holds no result for it; it is taken as cancelled\n",
               static_cast<unsigned>(eDialog));
  NoteDrift("dialog " + std::to_string(static_cast<unsigned>(eDialog)) + " opened at frame step " +
            std::to_string(m_nSteps) + " where the record holds no answer for it");
  nResult = 0;
  return true;
}

void CInputRecorder::RecordDialogResult(ERecordedDialog eDialog, int32_t nResult) {
  if (m_eMode != EMode::Record)
    return;
  WriteKind(EInputRecordKind::DialogResult);
  std::string s;
  PutLe(s, m_nSteps, 4);
  PutLe(s, static_cast<uint32_t>(eDialog), 4);
  PutLe(s, static_cast<uint32_t>(nResult), 4);
  Write(s.data(), s.size());
}

bool CInputRecorder::ReplayPastedText(std::string& sText) {
  if (m_eMode != EMode::Replay)
    return false;
  // The clipboard of the machine that replays is none of the record's input, whatever the record's version.
  if (m_nNextPaste < m_Record.pastes.size()) {
    sText = m_Record.pastes[m_nNextPaste++].sText;
    return true;
  }
  sText.clear();
  g_Log.Printf("Replay : a paste at frame step %u where the record holds no pasted text; nothing is pasted\n",
               m_nSteps);
  if (m_Record.nVersion >= kInputRecordStartInputVersion)
    NoteDrift("a paste at frame step " + std::to_string(m_nSteps) + " where the record holds no pasted text");
  return true;
}

void CInputRecorder::RecordPastedText(std::string_view sText) {
  if (m_eMode != EMode::Record)
    return;
  // The game takes no more than this; a longer text is cut between characters as the game's own copy is.
  sText = sText.substr(0, Kiv_Utf8CutLength(sText, kInputRecordMaxPastedBytes));
  WriteKind(EInputRecordKind::PastedText);
  std::string s;
  PutLe(s, m_nSteps, 4);
  PutLe(s, sText.size(), 4);
  s += sText;
  Write(s.data(), s.size());
}

bool CInputRecorder::MayOpenUnrecordedDialog(const char* pszName) const {
  if (m_eMode == EMode::Off)
    return true;
  g_Log.Printf("%s : the %s dialog is not opened while input is %s: a record cannot carry what is typed in it\n",
               m_eMode == EMode::Record ? "Record" : "Replay", pszName != nullptr ? pszName : "",
               m_eMode == EMode::Record ? "recorded" : "replayed");
  return false;
}
