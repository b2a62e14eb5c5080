// Counting a loaded module's allocations: its imports of every heap
// allocation routine of the C runtime and the kernel are pointed at counters
// that then call the real routine (pe_imports.h). Only the module's own calls
// are counted, not those the system libraries make on their own.
// notify_bench.exe only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace bench {

// Rewrites `module`'s imports of the allocation routines that it has; their
// names go to `watched`, comma-separated. Returns false when an import could
// not be rewritten.
bool WatchAllocations(HMODULE module, std::string* watched);

// Calls of a watched allocation routine since the process started.
uint64_t AllocationCount();

}  // namespace bench
