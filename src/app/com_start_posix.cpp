// The native build has no COM; what needs it has stand-ins there.
#include "app/com_start.h"

namespace vm {

bool StartCom() { return true; }
void StopCom() {}

}  // namespace vm
