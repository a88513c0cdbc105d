// Script files: the sentences typed into the bar, recorded under a name into the
// documents folder's "\Velmarin" folder and played back when the name is typed.
// A script is UTF-16LE text without a byte-order mark, every line ending in a
// bare line feed: the header "## Velmarin Batch File", then one sentence a line.
#pragma once

#include <cstddef>

namespace vm {

inline constexpr int kMaxScriptDepth = 10;
inline constexpr char kScriptHeader[] = "## Velmarin Batch File";

// The script's path (UTF-8, out holds capacity bytes): the documents folder,
// "\Velmarin\", the name without its trailing blanks, and ".scr" unless the name
// already contains ".scr". 1, or -1 when the documents folder is unknown or the
// path would not fit.
int ScriptPath(const char* name, char* out, size_t capacity);

// 1 when name is a script and, at depth 1 or more, it has been played: every
// line after the header handed to HandleUserInput at this depth, with a pause of
// 200 milliseconds after each, in which the bar carries out what the line posted. 0 when it is no script (no file, no
// header, no access) or depth is beyond kMaxScriptDepth (logged). Depth 0 only tests.
int PlayScript(const char* name, int depth);

// Appends a typed sentence to the recording: 1 written, 0 not recording, -1
// the file cannot be opened (the user is told; recording stays on).
int RecordLine(const char* text);

bool IsRecording();
// The bar's recording menu command: stops a recording, else starts one.
void ToggleRecording();
// Asks for the script's name (string 50094), with ConfirmScriptName checking
// it; a confirmed name starts the recording with the header line.
void StartRecording();
// Ends the recording, reloads the data (so the program index finds the new
// script) and tells the user (string 50095).
void StopRecording();
// 1 refuses the name (an existing script the user does not want replaced), 0
// accepts it (deleting the script the user agreed to replace).
int ConfirmScriptName(const char* name);

}  // namespace vm
