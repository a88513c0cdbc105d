// A window program for the shell executor's tests under Wine: linked as one
// (Subsystem 2), it shows no window; when started it appends the command line it
// was given, as one UTF-8 line, to the file named by VM_PROBE_LOG, and ends.
#include <windows.h>

#include "note_command_line.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return NoteCommandLine(L"VM_PROBE_LOG", "window "); }
