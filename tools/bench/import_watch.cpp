// WatchAllocations and the allocation counters.
// notify_bench.exe only.
#include "import_watch.h"

#include <cstddef>
#include <cstring>

#include "pe_imports.h"

namespace bench {
namespace {

// One total for every watched routine; nothing resets it, so a span is measured as the difference
// between two readings of AllocationCount.
uint64_t g_allocations = 0;

// One counter per routine: each calls the real routine found in the slot it
// replaced.
using MallocRoutine = void*(__cdecl*)(size_t);
using CallocRoutine = void*(__cdecl*)(size_t, size_t);
using ReallocRoutine = void*(__cdecl*)(void*, size_t);
using StrdupRoutine = char*(__cdecl*)(const char*);
using AlignedMallocRoutine = void*(__cdecl*)(size_t, size_t);
using HeapAllocRoutine = LPVOID(WINAPI*)(HANDLE, DWORD, SIZE_T);
using HeapReAllocRoutine = LPVOID(WINAPI*)(HANDLE, DWORD, LPVOID, SIZE_T);
using LocalAllocRoutine = HLOCAL(WINAPI*)(UINT, SIZE_T);
using GlobalAllocRoutine = HGLOBAL(WINAPI*)(UINT, SIZE_T);
using VirtualAllocRoutine = LPVOID(WINAPI*)(LPVOID, SIZE_T, DWORD, DWORD);

// Each holds the address its import slot had before WatchAllocations pointed it at the counter;
// watching a second module that imports the same routine overwrites it with that module's address.
MallocRoutine g_malloc;
CallocRoutine g_calloc;
ReallocRoutine g_realloc;
StrdupRoutine g_strdup;
AlignedMallocRoutine g_alignedMalloc;
HeapAllocRoutine g_heapAlloc;
HeapReAllocRoutine g_heapReAlloc;
LocalAllocRoutine g_localAlloc;
GlobalAllocRoutine g_globalAlloc;
VirtualAllocRoutine g_virtualAlloc;

// Every counter adds one per call whatever the size or outcome, then forwards its arguments
// unchanged: a failed malloc, a shrinking realloc or a calloc of many elements each count as one.
void* __cdecl CountedMalloc(size_t size) {
  ++g_allocations;
  return g_malloc(size);
}
void* __cdecl CountedCalloc(size_t count, size_t size) {
  ++g_allocations;
  return g_calloc(count, size);
}
void* __cdecl CountedRealloc(void* block, size_t size) {
  ++g_allocations;
  return g_realloc(block, size);
}
char* __cdecl CountedStrdup(const char* text) {
  ++g_allocations;
  return g_strdup(text);
}
void* __cdecl CountedAlignedMalloc(size_t size, size_t alignment) {
  ++g_allocations;
  return g_alignedMalloc(size, alignment);
}
LPVOID WINAPI CountedHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
  ++g_allocations;
  return g_heapAlloc(heap, flags, size);
}
LPVOID WINAPI CountedHeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T size) {
  ++g_allocations;
  return g_heapReAlloc(heap, flags, block, size);
}
HLOCAL WINAPI CountedLocalAlloc(UINT flags, SIZE_T size) {
  ++g_allocations;
  return g_localAlloc(flags, size);
}
HGLOBAL WINAPI CountedGlobalAlloc(UINT flags, SIZE_T size) {
  ++g_allocations;
  return g_globalAlloc(flags, size);
}
LPVOID WINAPI CountedVirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protection) {
  ++g_allocations;
  return g_virtualAlloc(address, size, type, protection);
}

// Counter is the address written into the import slot; RealSlot points at the global of matching
// type, filled by memcpy since the pointer types differ.
struct Watch {
  const char* Function;
  const void* Counter;
  void* RealSlot;  // where the real routine's address goes
};

const Watch Watches[] = {
    {"malloc", reinterpret_cast<const void*>(&CountedMalloc), &g_malloc},
    {"calloc", reinterpret_cast<const void*>(&CountedCalloc), &g_calloc},
    {"realloc", reinterpret_cast<const void*>(&CountedRealloc), &g_realloc},
    {"_strdup", reinterpret_cast<const void*>(&CountedStrdup), &g_strdup},
    {"_aligned_malloc", reinterpret_cast<const void*>(&CountedAlignedMalloc), &g_alignedMalloc},
    {"HeapAlloc", reinterpret_cast<const void*>(&CountedHeapAlloc), &g_heapAlloc},
    {"HeapReAlloc", reinterpret_cast<const void*>(&CountedHeapReAlloc), &g_heapReAlloc},
    {"LocalAlloc", reinterpret_cast<const void*>(&CountedLocalAlloc), &g_localAlloc},
    {"GlobalAlloc", reinterpret_cast<const void*>(&CountedGlobalAlloc), &g_globalAlloc},
    {"VirtualAlloc", reinterpret_cast<const void*>(&CountedVirtualAlloc), &g_virtualAlloc},
};

}  // namespace

bool WatchAllocations(HMODULE module, std::string* watched) {
  bool rewritten = true;
  // The importing library's name is ignored: an import matches on its routine name alone, from
  // whichever library it comes.
  pe::ForEachImport(module, [&](const char*, const char* name, IMAGE_THUNK_DATA* slot) {
    for (const Watch& watch : Watches) {
      if (std::strcmp(name, watch.Function) != 0) continue;
      // Read before the rewrite, so the counter forwards to the routine that was there.
      const uintptr_t real = slot->u1.Function;
      std::memcpy(watch.RealSlot, &real, sizeof real);
      // RewriteSlot comes before && so it is still tried after an earlier failure; one failure
      // anywhere makes the whole result false.
      rewritten = pe::RewriteSlot(slot, watch.Counter) && rewritten;
      // Gives, say, "malloc, HeapAlloc"; a string that is not empty on entry gets a separator
      // before the first name.
      if (!watched->empty()) *watched += ", ";
      *watched += name;
    }
  });
  // Also true when the module imports none of these routines.
  return rewritten;
}

uint64_t AllocationCount() { return g_allocations; }

}  // namespace bench
