// The program is resident all day: it gives its working set back to the system
// after each load of its data and whenever the bar is put away.
#pragma once

namespace vm {

// Trims the process's working set (nothing in the native build).
void TrimWorkingSet();

}  // namespace vm
