// An input record of any bytes: it is read whole or refused with a reason, and what it reads holds only what
// a recorder writes (recorded input messages, frame steps in order, a step count matching its end, dialog results
// and a content identity only in a checked record, identifiers only from the version that has them and none of all
// zeros, checks of the game's state only from the version that has them, in step order, and the files its run left
// in every record of the version that keeps them).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/base/InputRecorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  SInputRecord record;
  std::string sWhy;
  if (!ParseInputRecord(pData, nSize, record, sWhy)) {
    if (sWhy.empty())
      std::abort();
    return 0;
  }
  if (record.nSteps != record.frameTicks.size() || record.pointers.size() > record.frameTicks.size())
    std::abort();
  for (const SInputMessage& message : record.messages) {
    if (!IsRecordedInputMessage(message.nMsg) || message.nStep > record.nSteps)
      std::abort();
  }
  // Only a checked record carries a content identity and dialog results, and only a newer one identifiers.
  if (record.nVersion < kInputRecordCheckedVersion && (!record.sContentId.empty() || !record.dialogs.empty()))
    std::abort();
  if (record.nVersion >= kInputRecordCheckedVersion && record.sContentId.size() != kInputRecordContentIdBytes)
    std::abort();
  if (record.nVersion < kInputRecordGuidVersion && !record.guids.empty())
    std::abort();
  for (const SInputDialogResult& dialog : record.dialogs) {
    if (dialog.nStep > record.nSteps)
      std::abort();
  }
  // Checks of the game's state: only from the version that has them, each of a step the record holds, in order.
  if (record.nVersion < kInputRecordStartInputVersion && !record.checks.empty())
    std::abort();
  for (size_t i = 0; i < record.checks.size(); ++i) {
    if (record.checks[i].nStep == 0 || record.checks[i].nStep > record.nSteps ||
        (i > 0 && record.checks[i - 1].nStep >= record.checks[i].nStep))
      std::abort();
  }
  // No identifier read is all zeros: that is a draw that failed, never one to hand the game.
  for (const plat::Guid& guid : record.guids) {
    if (plat::IsZeroGuid(guid))
      std::abort();
  }
  // Where the run ended: in every record of the version that says it, so that a replay always has its end to check.
  if (record.nVersion >= kInputRecordEndVersion && record.endFiles.empty())
    std::abort();
  // Where the run started and ended: only from the version that says it, within the limits, a text only where one
  // is kept.
  for (const std::vector<SInputRunFile>* pFiles : {&record.startFiles, &record.endFiles}) {
    if ((record.nVersion < kInputRecordEndVersion && !pFiles->empty()) || pFiles->size() > kInputRecordMaxEndFiles)
      std::abort();
    for (const SInputRunFile& file : *pFiles) {
      if (file.sName.empty() || file.sName.size() > kInputRecordMaxEndNameBytes ||
          file.sDigest.size() != kInputRecordContentIdBytes || file.sText.size() > kInputRecordMaxEndTextBytes ||
          (!file.bKeepText && !file.sText.empty()))
        std::abort();
    }
  }
  return 0;
}
