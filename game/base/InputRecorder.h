// The input recorder: every input the game window takes between frame steps, with the frame and the clock reading
// it came at, written to a file (--record=FILE) and fed back on a clock that moves only as the record says
// (--replay=FILE), so a player's session runs again to the same end.
#pragma once

#include <atomic>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "platform/os/Clock.h"
#include "platform/os/SystemInfo.h"

// The file: "VLIR", a version (u32), the start-up clock reading (u32) and wall time (u64, 100 ns units since
// 1601), from version 2 the identity of the content it was made on (kInputRecordContentIdBytes of text), then
// records of a kind byte and its fields, all little-endian. A frame record (its step number, counted from 1, and
// the clock reading) opens every frame step, a pointer record follows where the step read the pointer; a message
// carries the number of steps begun before it came; seeds are the clock-derived generator seeds in the order they
// were drawn; a dialog result is what a modal dialog returned (version 2); an identifier is one the run drew from
// the system's random source, in the order drawn (version 3; all zeros for a draw that failed, which the reader
// refuses); an end file is one of the files the run left behind as it closed (its name, size and digest, and the
// text of a settings file; version 4), a start file one as the run found it (the same fields); the end record (the
// number of steps) closes the file, and from version 2 a CRC-32 of every byte before it follows. From version 4 a
// pointer message holds its point in the game's own coordinates, not the window's, and the keys the game asks about are
// held as the recorded key messages say. From version 5 the player's input that came before the first frame step is
// recorded at step 0 as it is taken at the game's first idle turn in both runs, before any step (nothing after the
// close that ended the run), a check (the step and a digest of the game's state) follows the frame record of every
// kInputRecordCheckSteps-th step, and a pasted text (the step, a length and the bytes) is what the game took from the
// clipboard (a record of an earlier build of this version holds none).
inline constexpr char kInputRecordMagic[4] = {'V', 'L', 'I', 'R'};
inline constexpr uint32_t kInputRecordVersion = 5;
// Records without a checksum, a content identity or dialog results; still read.
inline constexpr uint32_t kInputRecordFirstVersion = 1;
// From this version on a record carries its checksum, the content's identity and the dialogs' results.
inline constexpr uint32_t kInputRecordCheckedVersion = 2;
// From this version on a record carries the identifiers the run drew; an older one's replay draws its own.
inline constexpr uint32_t kInputRecordGuidVersion = 3;
// From this version on a record is independent of the window's size, carries the message boxes' answers and says
// where its run ended, which a replay checks.
inline constexpr uint32_t kInputRecordEndVersion = 4;
// From this version on a record holds the input that came before the first frame step, and its checks of the game's
// state.
inline constexpr uint32_t kInputRecordStartInputVersion = 5;
// A record checks the game's state at every step whose number is a multiple of this.
inline constexpr uint32_t kInputRecordCheckSteps = 25;
// An end file's name and a settings file's text kept in a record are at most this long; a record holds at most
// kInputRecordMaxEndFiles of them.
inline constexpr size_t kInputRecordMaxEndNameBytes = 255;
inline constexpr size_t kInputRecordMaxEndTextBytes = size_t{64} << 10;
inline constexpr size_t kInputRecordMaxEndFiles = 8;
// A pasted text kept in a record is at most this long: all the game takes from the clipboard.
inline constexpr size_t kInputRecordMaxPastedBytes = 255;
// The exit status of a replay that ended elsewhere than its record did.
inline constexpr int kReplayEndedElsewhereExitCode = 3;
inline constexpr size_t kInputRecordContentIdBytes = 64;
// A record file larger than this is refused unread.
inline constexpr size_t kInputRecordMaxBytes = size_t{256} << 20;
// A recording keeps this many bytes at most before it writes them out, so a disk that fills is found in the run.
inline constexpr size_t kInputRecordFlushBytes = size_t{64} << 10;

// How a record's bytes reach its file, as write(2) does it (the bytes taken, or -1 with errno set).
using InputRecordWriter = ssize_t (*)(int nFd, const void* pBytes, size_t nSize);

enum class EInputRecordKind : uint8_t {
  Frame = 1,
  Message = 2,
  Seed = 3,
  End = 4,
  Pointer = 5,
  DialogResult = 6,
  Guid = 7,
  EndFile = 8,
  StartFile = 9,
  Check = 10,
  PastedText = 11
};

// The modal dialogs whose result a record carries.
enum class ERecordedDialog : uint32_t { GotoLevel = 1, MessageBox = 2 };

// The keys whose held state the game reads directly, recorded as one bit each per frame.
inline constexpr int kRecordedHeldKeys[] = {0x20 /* space */, 0x10 /* shift */, 0x11 /* control */};

struct SInputPointer {
  int32_t nMouseX = 0;
  int32_t nMouseY = 0;
  uint8_t uButtons = 0;   // bit 0: the left button is down
  uint8_t uHeldKeys = 0;  // bit n: kRecordedHeldKeys[n] is held
};

struct SInputMessage {
  uint32_t nStep = 0;  // the steps begun when it arrived: fed after that many frame steps
  uint32_t nMsg = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
};

// The game's state at the start of a frame step, as a digest (version 5 on).
struct SInputCheck {
  uint32_t nStep = 0;
  uint32_t uDigest = 0;
};

struct SInputDialogResult {
  uint32_t nStep = 0;
  uint32_t nDialog = 0;
  int32_t nResult = 0;
};

// What the game took from the clipboard for a paste (version 5 on).
struct SInputPastedText {
  uint32_t nStep = 0;
  std::string sText;
};

// A file as the run found it or left it behind: whether it was there, its size and SHA-256 (hex), and for a text file
// the recorder keeps whole (the settings) its text, so a replay can name the values that differ.
struct SInputRunFile {
  std::string sName;
  bool bPresent = false;
  uint64_t nSize = 0;
  std::string sDigest;
  bool bKeepText = false;
  std::string sText;
};

// A file the game reads and writes, for the start and end checks: where it is, and whether its text is kept whole.
struct SRunFile {
  std::string sPath;
  bool bKeepText = false;
};

struct SInputRecord {
  uint32_t nVersion = 0;
  // The content's identity (version 2 on; empty in older records).
  std::string sContentId;
  uint32_t nStartTickMs = 0;
  uint64_t nStartWall100ns = 0;
  std::vector<uint32_t> frameTicks;  // per frame step, in order
  std::vector<SInputPointer> pointers;
  std::vector<SInputMessage> messages;
  std::vector<uint32_t> seeds;
  std::vector<SInputDialogResult> dialogs;
  std::vector<SInputPastedText> pastes;  // version 5 on
  std::vector<plat::Guid> guids;
  std::vector<SInputRunFile> startFiles;  // version 4 on
  std::vector<SInputRunFile> endFiles;
  std::vector<SInputCheck> checks;  // version 5 on
  uint32_t nSteps = 0;
};

// Whether the recorder takes the message: the player's mouse and keys, commands, activation and closing. Their
// parameters are plain values, so a record can hand nothing else to the window.
bool IsRecordedInputMessage(uint32_t nMsg);

// Reads a whole record; false with sWhy set for anything malformed (bad magic or version, a cut record, an unknown
// kind, a message the recorder never writes, frames out of order, a check outside its step, an identifier of all
// zeros, no end record, bytes after it, a checksum that does not match, from version 4 no end files).
bool ParseInputRecord(const uint8_t* pBytes, size_t nSize, SInputRecord& out, std::string& sWhy);

// The identity of the content in the folder: a SHA-256 (hex) over the name, size and CRC-32 of every file the game
// may read from it (IsContentFileName, and the loose-content folder's files by their paths), in name order; a file
// that is not there adds nothing. False with sWhy set when one cannot be read.
bool ComputeContentIdentity(const std::string& sFolder, std::string& sId, std::string& sWhy);

class CInputRecorder {
public:
  CInputRecorder() = default;
  ~CInputRecorder();
  CInputRecorder(const CInputRecorder&) = delete;
  CInputRecorder& operator=(const CInputRecorder&) = delete;

  // The identity of the content the game runs on (ComputeContentIdentity): written into a record, and checked
  // against a replayed one's. With bAnyContent a replay on other content runs all the same, and says so on stderr.
  void SetContent(std::string sContentId, bool bAnyContent);

  // Start before the game starts; each installs the frame clock over the clock in place, and a replay blocks the user's
  // input to the window system until Stop (plat::SetUserInputBlocked). False with sWhy set
  // (the path is no regular file, the file cannot be made, or the record is unreadable, malformed or made on
  // other content); nothing is installed then.
  bool StartRecording(const char* pszPath, std::string& sWhy);
  bool StartReplay(const char* pszPath, std::string& sWhy);
  // Writes the end record, puts the record's bytes on the disk and closes the file; true when the record was
  // written whole. Called at the game's term, while its log is open; later inputs are not recorded. A failure is
  // logged once, when it is first met (here or in the run), and kept (GetWriteError).
  bool FinishRecording();
  // The run's start, before the game reads its files: a recording keeps them as they are; a replay of a record that
  // holds them notes what differs, which is told if the run then ends elsewhere. Files go by name.
  void BeginRun(const std::vector<SRunFile>& files);
  // The run's end, at the game's term once its files are written and while its log is open: a recording keeps the
  // files as they are (their sizes and digests) and is finished (FinishRecording); a replay of a record that holds
  // them compares, and says on stderr and in the log where it ended elsewhere (EndedElsewhere). Files go by name.
  void EndRun(const std::vector<SRunFile>& files);
  // The process ends at once while a record is made (the X connection lost: see plat::RunEndAtOnceHook), so the record
  // cannot be finished: the file written is removed, where it is still the one this recorder made, so that nothing
  // looks like a record, and stderr and the log say that the record was not written, why, and what is left where (a
  // link given as the record's path stays, naming nothing).
  void AbandonRecording(const char* pszWhy);
  // Finishes a recording not finished yet; puts the previous clock back. A replay whose run did not reach EndRun,
  // or that left part of its record unplayed, ended elsewhere.
  void Stop();
  // Why the last replay ended elsewhere than its record ("" when it ended where the record did, or its record
  // cannot tell); kept after Stop until the recorder starts again.
  const std::string& GetEndDifference() const { return m_sEndDifference; }
  bool EndedElsewhere() const { return !m_sEndDifference.empty(); }
  // Why the last recording could not be written whole, naming its file ("" when it was); kept after Stop until
  // the recorder starts again.
  const std::string& GetWriteError() const { return m_sWriteError; }
  // What a recording's bytes are written with (null: write(2)); tests put one that fails part way in its place.
  void SetWriter(InputRecordWriter pfnWrite) { m_pfnWrite = pfnWrite; }

  bool IsRecording() const { return m_eMode == EMode::Record; }
  bool IsReplaying() const { return m_eMode == EMode::Replay; }

  // The frame step's hooks: at its start (the input due before it, then the clock reading for the step), after it
  // read the pointer (recorded, or replaced by the record's), and at its end (a replay's messages due). Input is taken
  // only at a step that does not run inside a message's handling: what came after that message in the recording run
  // was handled after it. BeginFrame answers false when the step does not run: the input taken before it closed the
  // window (or a replay played out closed it).
  bool BeginFrame();
  // The input due before the next step, taken also while the window is inactive and no step runs (a close that came
  // while the game started must not wait for the window to be activated); false when it closed the window.
  bool TakeInputBeforeStep();
  void TakeFrameInput(int32_t& nMouseX, int32_t& nMouseY, int32_t& nLeftDown);
  // hWnd is the window a replay posts its close to once the record is played out.
  void EndFrame(uintptr_t hWnd);
  // Called for every message the game window takes (bNested: inside another message's handling): true when it
  // must be dropped (a live input during a replay, or the player's input before the first frame step, which both
  // runs take at the game's first idle turn).
  bool FilterMessage(uint32_t nMsg, uintptr_t wParam, intptr_t lParam, bool bNested);
  // A generator seed from the clock: recorded, or the record's next one.
  uint32_t ClockSeed();
  // An identifier for plat::CreateGuid while the recorder runs: drawn and recorded, or the record's next one. Those
  // drawn on other threads than the game's are drawn and not recorded. False when none could be drawn.
  bool DrawGuid(plat::Guid& guid);
  // Whether the key is held as the game's frame logic reads it: the window system's answer, or the record's.
  bool IsKeyHeld(int nVirtualKey) const;
  // Whether the key (or mouse button) is down as the game's input handling asks it: the window system's answer, or
  // while a record of version 4 on is made or replayed, as the key and button messages of the record (and the
  // pointer of each frame step) say, the same in both runs.
  bool IsKeyDown(int nVirtualKey) const;

  // A modal dialog's result. A replay of a record that carries dialog results answers in the dialog's place (true,
  // nResult set: the dialog is not shown); otherwise false, the dialog runs and its result is given to
  // RecordDialogResult, which a recording keeps.
  bool ReplayDialogResult(ERecordedDialog eDialog, int32_t& nResult);
  void RecordDialogResult(ERecordedDialog eDialog, int32_t nResult);
  // The clipboard's text for a paste. A replay answers the record's next pasted text (true: the clipboard is not read;
  // where the record holds none, as in those made before pastes were kept, the paste is of nothing); otherwise false,
  // the clipboard is read, and what the game took of it is given to RecordPastedText, which a recording keeps.
  bool ReplayPastedText(std::string& sText);
  void RecordPastedText(std::string_view sText);
  // Whether a modal dialog whose result no record carries may open: not while recording or replaying (its input
  // would be missing from the record), with a log line naming it.
  bool MayOpenUnrecordedDialog(const char* pszName) const;

  // What a replay fed so far, for tests.
  size_t GetFedMessages() const { return m_nNextMessage; }
  // The digest of the game's state a record checks (null: none); the game sets it.
  void SetStateDigest(uint32_t (*pfnDigest)()) { m_pfnStateDigest = pfnDigest; }

private:
  enum class EMode { Off, Record, Replay };

  // The clock the game reads while the recorder runs: it holds one reading per frame step and moves on only as
  // the main thread sleeps, so every reading of a step is the same in the recorded run and the replayed one. The
  // wall time moves with it from the start's.
  class CFrameClock final : public plat::Clock {
  public:
    uint32_t GetTickMs() override;
    uint64_t GetWallTime100ns() override;
    void SleepMs(uint32_t nMs) override;

    plat::Clock* m_pBase = nullptr;
    std::atomic_uint32_t* m_pHeld = nullptr;
    uint32_t m_nStartTickMs = 0;
    uint64_t m_nStartWall100ns = 0;
    bool m_bSleepForReal = true;
    std::thread::id m_MainThread;
  };

  void Install(uint32_t nStartTickMs, uint64_t nStartWall100ns, bool bSleepForReal);
  // Hands a recorded or held message to the game window as a replay does.
  void Deliver(const SInputMessage& message);
  // Whether the run takes the player's input from before the first frame step at that step (a recording, and a
  // replay of a record that holds it).
  bool TakesStartInputAtFirstStep() const;
  // The check of the step just begun: recorded, or compared with the record's.
  void CheckState();
  void WriteMessage(uint32_t nStep, uint32_t nMsg, uint64_t wParam, uint64_t lParam);
  // Makes plat::CreateGuid ask this recorder until Stop.
  void HookGuids();
  void FeedDue();
  // A replay whose record is played out closes the window, once.
  void CloseIfPlayedOut(uintptr_t hWnd);
  void Write(const void* pBytes, size_t nSize);
  void WriteKind(EInputRecordKind eKind);
  void WriteEnd();
  void WriteRunFile(EInputRecordKind eKind, const SInputRunFile& file);
  // Follows the held keys and buttons from a recorded or fed message, and from a frame step's pointer.
  void TrackKeys(uint32_t nMsg, uintptr_t wParam);
  void TrackFrameKeys(bool bLeftDown, uint8_t uHeldKeys);
  // Keeps what a replay met that its record did not hold, for the end check.
  void NoteDrift(const std::string& sWhat);
  // Whether the run's held keys follow the record (version 4 on) rather than the window system.
  bool TracksKeys() const;
  // How many of the record's messages its replay must have fed by the run's end.
  size_t NeededMessages() const;
  // Says once that the replay ended elsewhere (stderr and log), and keeps why.
  void NoteEndedElsewhere(const std::string& sWhy);
  // Writes out the bytes kept; false (the failure noted) when the file does not take them all.
  bool FlushPending();
  void NoteWriteFailure(const std::string& sReason);

  EMode m_eMode = EMode::Off;
  int m_nFd = -1;  // the record being written; -1 once finished
  std::string m_sPath;
  // Where a recording's bytes go: the path given, or the file a link there named when it was opened.
  std::string m_sFilePath;
  std::string m_sPending;  // bytes not written out yet
  std::string m_sWriteError;
  InputRecordWriter m_pfnWrite = nullptr;
  uint32_t m_uWrittenCrc = 0;  // CRC-32 of everything written so far
  std::string m_sContentId;
  bool m_bAnyContent = false;
  SInputRecord m_Record;
  uint32_t m_nSteps = 0;  // frame steps begun
  size_t m_nNextPointer = 0;
  size_t m_nNextMessage = 0;
  size_t m_nNextSeed = 0;
  size_t m_nNextDialog = 0;
  size_t m_nNextPaste = 0;
  size_t m_nNextGuid = 0;
  size_t m_nNextCheck = 0;
  std::vector<SInputMessage> m_HeldInput;  // a recording's input from before the first frame step
  uint32_t (*m_pfnStateDigest)() = nullptr;
  uint8_t m_uHeldKeys = 0;      // a replay's held keys of the step
  std::bitset<256> m_HeldKeys;  // the keys and buttons held, as the record's messages say (version 4 on)
  std::string m_sEndDifference;
  std::string m_sStartDifference;          // how the files a replay started from differ from its record's
  std::vector<std::string> m_ReplayDrift;  // what a replay met that its record did not hold (more seeds, a dialog)
  bool m_bRunEnded = false;
  bool m_bFeeding = false;
  bool m_bFeedingClose = false;  // a recorded close is being fed
  bool m_bInFrame = false;
  bool m_bClosePosted = false;
  bool m_bStateLeft = false;  // a replay's state differed from a check of its record
  std::atomic_uint32_t m_nHeldMs{0};
  CFrameClock m_Clock;
};

extern CInputRecorder g_InputRecorder;

// The held state of a key as the game's logic reads it (recorded and replayed with the input).
bool Game_IsKeyHeld(int nVirtualKey);
