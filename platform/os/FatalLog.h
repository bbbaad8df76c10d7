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

// What the program still does when a handler ends the process at once (Xlib's handler of a lost connection), after the
// handler's own line: a file it was writing that can no longer be finished is told of, and not left looking whole.
// pszWhy says what ended the run. It runs on the thread that met the end, never in a signal handler.
using EndAtOnceHook = void (*)(const char* pszWhy);
// The program sets its hook while it writes such a file (null: none).
void SetEndAtOnceHook(EndAtOnceHook pfnHook);
// Runs the hook, if one is set, once: a second call does nothing.
void RunEndAtOnceHook(const char* pszWhy);

}  // namespace plat
