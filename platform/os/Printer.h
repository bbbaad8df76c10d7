// Printing to the desktop's default printer. The desktop offers no printing service to the game here: every
// call answers false for "not available" and prints nothing.
#pragma once

namespace plat {

// A print job on the default printer: its device while one is open.
struct PrintJob {
  void* pDevice = nullptr;
};

// Opens the default printer for a document of one or more pages; false when no printer is available.
bool OpenDefaultPrinter(PrintJob* pJob);
// One page with the text drawn with word breaks from (nLeft, nTop) to the page's edges, in a document named
// pszDocName; false when the job has no printer.
bool PrintTextPage(PrintJob* pJob, const char* pszDocName, const char* pszText, int nLeft, int nTop);
// Releases the printer; nothing for a job without one.
void ClosePrinter(PrintJob* pJob);

}  // namespace plat
