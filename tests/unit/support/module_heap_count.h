// Counts the heap blocks the module's own code asks for, through the
// sanitizer allocator's hooks, which see every block of the process; the
// simulated host tells the module's code from its own and the platform's
// (simhost::ModuleCodeRunning). Used by the native tests' fixture and the
// soak.
#pragma once

#include <cstdint>

namespace fake {

// Starts counting; false when the allocator takes no hooks. Counts from 0.
bool CountModuleAllocations();

// Heap blocks the module's own code asked for since the count began or was
// last reset.
uint64_t ModuleAllocations();
void ResetModuleAllocations();

}  // namespace fake
