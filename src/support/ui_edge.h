// Platform side of the user-interface seam: the system's own message box, shown
// when no port is in place.
#pragma once

namespace vm {

// A modal box with an OK button and no owner; text and caption are UTF-8 (the
// web agent's build passes them through as single-byte text).
void SystemMessageBox(const char* text, const char* caption);

}  // namespace vm
