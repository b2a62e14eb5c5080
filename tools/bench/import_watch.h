// Rewriting a loaded module's imports: notify_bench.exe points a module's
// import of GetTickCount at its virtual clock, and its imports of every heap
// allocation routine of the C runtime and the kernel at counters that then
// call the real routine. Only the module's own calls are counted, not those
// the system libraries make on their own. notify_bench.exe only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace bench {

// Points every import of `function` (from any library) in `module` at
// `replacement`. Returns how many import slots were rewritten.
int PatchImport(HMODULE module, const char* function, const void* replacement);

// Rewrites `module`'s imports of the allocation routines that it has; their
// names go to `watched`, comma-separated. Returns false when an import could
// not be rewritten.
bool WatchAllocations(HMODULE module, std::string* watched);

// Calls of a watched allocation routine since the process started.
uint64_t AllocationCount();

}  // namespace bench
