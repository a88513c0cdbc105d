// COM on the user-interface thread: the shell-link object (shortcuts), the shell's
// dialogs and the mail client's automation need it. Started once by the start-up
// and ended by the shut-down.
#pragma once

namespace vm {

// Starts COM for the thread unless it was started before; false when it failed.
bool StartCom();
// Ends what StartCom started.
void StopCom();

}  // namespace vm
