// The profile file: energy, town progress, every user's store state, the analytics reply, the payment
// install record, the daily-spin record and the payment ledger, each kept in a plain area and stored scrambled
// in its block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/core/KivObject.h"

inline constexpr size_t kBedHeaderSize = 252;
// Version 104 keeps a CRC-32 of each plain area in the header; 105 adds the payment ledger's block at the end.
// 102, 103 and 104 files still load. Each version has one length (its blocks end the file), which a file must have.
inline constexpr int32_t kBedVersion = 105;
// Every version this program has written, and so the only ones it reads: any other header version is damage
// (a flipped bit, a foreign file) and the file is moved aside, never read without its checksums.
inline constexpr int32_t kBedReadableVersions[] = {102, 103, 104, 105};
// The areas' CRC-32 values in the header, one 32-bit word per area in file order.
inline constexpr size_t kBedChecksumOffset = 8;
inline constexpr size_t kBedReservedSize = 2048;
inline constexpr size_t kBedFileSize = 368892;
inline constexpr int32_t kBedLoadErrorCommand = 43329;

// The areas in file order.
enum EBedArea : int32_t {
  kBedAreaEnergy = 0,
  kBedAreaTown,
  kBedAreaUser,
  kBedAreaAnalytics,
  kBedAreaPayment,
  kBedAreaDailySpin,
  kBedAreaPaymentLedger,
  kBedAreaCount
};

// An area's size, its block's size (2 x area + 256) and the block's offset in the file.
size_t GetBedAreaSize(EBedArea eArea);
size_t GetBedBlockSize(EBedArea eArea);
size_t GetBedBlockOffset(EBedArea eArea);
// The CRC-32 that the header keeps for an area's plain bytes.
uint32_t GetBedAreaChecksum(const uint8_t* pArea, size_t nSize);

class CBedMgr : public CKivObject {
public:
  ~CBedMgr() override;

  // Clears the path and the flags, fills the blocks with filler, zeroes the areas and forms the path.
  void Reset();
  // Reads the file into the areas; they change only when the whole file was good. A user area whose own bytes do
  // not tell the players' blocks apart (read against the users already loaded) makes the file bad; one that only
  // holds players the settings do not list, or lacks some they list, does not when its checksum holds. A file that is
  // there but cannot be read sets m_bUnreadable instead of missing; under a data folder the start could not make,
  // whatever the read met sets m_bNoDataFolder with it.
  bool Load();
  // Moves the file aside to its ".bad" name, never over an existing file.
  bool RenameBadFile();
  // Re-encodes every dirty area and writes the file when one changed; posts the load error once a screen
  // that can show it is up. After a failed write the owners stay dirty and the write is tried again at
  // most once a second; the player is told once (on such a screen) until a write succeeds again. Answers whether
  // the file is now current.
  bool SaveIfDirty();
  // Writes the whole file; false when it could not be written (the old file is then untouched).
  bool WriteFile();
  // SaveIfDirty's first half: every dirty owner writes its record and its area is encoded into the file
  // image; abEncoded says which. The owners stay dirty. False when an area could not be encoded.
  bool EncodeDirtyAreas(bool (&abEncoded)[kBedAreaCount]);

  // The start-up's profile step: temporaries of writes that were cut off are swept away; load; a bad file is
  // moved aside and its message set pending; the analytics reply and the install record are read; without a
  // good file every owner is marked dirty and a fresh file written. A file that cannot be read is left as it
  // is: its message is set pending and nothing is written over it during this run.
  bool LoadAtStartUp();
  // Each owner's start-up read from its area, or its dirty mark when no profile was loaded.
  void LoadEnergyOwner();
  void LoadTownOwner();
  void LoadUserOwner();
  void LoadDailySpinOwner();

  const uint8_t* GetArea(EBedArea eArea) const;
  // The error number the load error message shows: 1 damaged, 2 newer, 3 unreadable and left alone, 4 no data
  // folder (the start could not make it).
  int32_t GetLoadErrorNumber() const;
  const char* GetPath() const { return m_szPath; }
  // The file as it would be written now.
  const std::vector<uint8_t>& GetImage() const { return m_Image; }

  bool m_bLoaded = false;
  bool m_bMissing = false;
  bool m_bError1 = false;
  bool m_bError2 = false;
  bool m_bMessagePending = false;
  // The file is there but cannot be read (permission, not a regular file): never written over.
  bool m_bUnreadable = false;
  // The data folder could not be made, so no profile is there to read, whether the read found the file missing or
  // met an error (m_bUnreadable is set with it: nothing is written in this run).
  bool m_bNoDataFolder = false;

private:
  // Lets the owner write its record into its area; false when it refused.
  bool SaveOwner(EBedArea eArea);
  bool EncodeArea(EBedArea eArea);
  bool IsOwnerDirty(EBedArea eArea) const;
  void SetOwnerDirty(EBedArea eArea, bool bDirty);
  void SetAllOwnersDirty();
  void PostLoadErrorWhenShown();
  void PostWriteErrorWhenShown();
  // Writes the area's checksum into the header of the file image.
  void StampChecksum(EBedArea eArea);
  // Writes the blocks of players the settings do not list for which the user area has no slot left to a file of
  // their own beside the profile ("<app>_<seconds>.kept", a user area of just those entries), before the profile is
  // written without them; false when that file could not be written (the area is then not written either).
  bool KeepUnplacedUserBlocks();

  char m_szPath[600] = {};
  std::vector<uint8_t> m_Areas[kBedAreaCount];
  // Header, reserved bytes and the blocks, laid out as the file holds them.
  std::vector<uint8_t> m_Image;
  int32_t m_nLoadedVersion = 0;
  bool m_bWriteFailed = false;
  bool m_bWriteFailurePending = false;  // the player is still to be told that the file could not be written
  bool m_bKeptCopyFailed = false;       // this write's unplaced players' blocks could not be kept beside the file
  uint32_t m_nWriteFailedMs = 0;
};

extern CBedMgr g_BedMgr;

// The profile's load error as a message dialog (command 43329), with the text of the error that happened.
void ShowBedLoadError();
