// Platform side of the user-interface seam: the system's own message box and file
// dialogs, shown when no port is in place.
#pragma once

#include <string>

namespace vm {

// A modal box with an OK button and no owner; text and caption are UTF-8 (the
// web agent's build passes them through as single-byte text).
void SystemMessageBox(const char* text, const char* caption);

// The system's open-file dialog and folder browser, without an owner; see
// UiPort::ChooseFile and UiPort::ChooseFolder. False when cancelled (the native
// build and the web agent have none: always cancelled).
bool SystemChooseFile(const char* title, const char* startFolder, const char* filter, std::string& path);
bool SystemChooseFolder(const char* title, std::string& path);

}  // namespace vm
