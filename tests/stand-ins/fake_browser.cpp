// A browser stand-in for the tests under Wine: registered as the handler of web
// addresses in the test's registry, it appends the command line it was started
// with, as one UTF-8 line, to the file named by VM_FAKE_BROWSER_LOG, and ends.
#include <windows.h>

#include "note_command_line.h"

int wmain() { return NoteCommandLine(L"VM_FAKE_BROWSER_LOG", ""); }
