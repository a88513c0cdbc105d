// A console program for the shell executor's tests under Wine: its image says
// Subsystem 3 (a console program), and when started it appends the command line
// it was given, as one UTF-8 line, to the file named by VM_PROBE_LOG, and ends.
#include <windows.h>

#include "note_command_line.h"

int wmain() { return NoteCommandLine(L"VM_PROBE_LOG", "console "); }
