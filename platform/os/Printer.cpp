// Printing: not available on this desktop.
#include "platform/os/Printer.h"

namespace plat {

bool OpenDefaultPrinter(PrintJob* pJob) {
  if (pJob != nullptr)
    pJob->pDevice = nullptr;
  return false;
}

bool PrintTextPage(PrintJob* pJob, const char* /*pszDocName*/, const char* /*pszText*/, int /*nLeft*/, int /*nTop*/) {
  return pJob != nullptr && pJob->pDevice != nullptr;
}

void ClosePrinter(PrintJob* pJob) {
  if (pJob != nullptr)
    pJob->pDevice = nullptr;
}

}  // namespace plat
