// The program's log as a handler that ends the process at once can reach it: one line, written and on the disk
// before the process goes, from whatever thread met the end.
#pragma once

namespace plat {

// Writes one whole line (its end included) to the program's log without taking its lock or its stream; true when
// the line was written. It must be safe in a signal handler or in Xlib's handler of a lost connection.
using FatalLogSink = bool (*)(const char* pszLine);

// The program sets its log's sink once it has one; null: the line goes to stderr only.
void SetFatalLogSink(FatalLogSink pfnSink);
// Gives the line to the sink; false without one or when it could not write it. The caller writes stderr itself.
bool WriteFatalLog(const char* pszLine);

}  // namespace plat
