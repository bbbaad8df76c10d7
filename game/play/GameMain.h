// The program's main path: the check screen when an archive is named, else the game on its content folder.
#pragma once

// Answers the process exit code: 0 after a normal close, 1 when the start failed (stderr says why), 2 for a
// switch it does not know (usage on stderr).
int Vellacor_Main(int argc, char** argv);

// Writes the input recorder's line about the start-up options it kept closed, once the game's log is open: they are
// asked for before it opens. Nothing when they were not asked for while input is recorded or replayed.
void Vellacor_LogStartupOptionsKeptClosed();
