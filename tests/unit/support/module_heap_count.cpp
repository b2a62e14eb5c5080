// The count of the module's heap allocations.
#include "module_heap_count.h"

#include <cstddef>

#include "simhost/host/simulated_host.h"

// The sanitizer runtime's allocator hooks (its own header does not come with
// every compiler's copy of the runtime).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, size_t), void (*freeHook)(const volatile void*));

namespace fake {
namespace {

uint64_t g_moduleAllocations = 0;

void CountAllocation(const volatile void*, size_t) {
  if (simhost::ModuleCodeRunning()) ++g_moduleAllocations;
}
void IgnoreRelease(const volatile void*) {}

}  // namespace

bool CountModuleAllocations() {
  static const bool hooked =
      __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreRelease) != 0;
  g_moduleAllocations = 0;
  return hooked;
}

uint64_t ModuleAllocations() { return g_moduleAllocations; }
void ResetModuleAllocations() { g_moduleAllocations = 0; }

}  // namespace fake
