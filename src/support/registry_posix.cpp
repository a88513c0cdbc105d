// The native build has no registry of its own: its registry is an in-memory one
// that starts empty and that tests fill.
#include "support/registry_memory.h"

namespace vm {

RegistryEdge& RegistryEdge::Default() {
  static MemoryRegistry registry;
  return registry;
}

}  // namespace vm
