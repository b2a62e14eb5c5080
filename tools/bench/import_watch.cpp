// PatchImport, WatchAllocations and the allocation counters.
// notify_bench.exe only.
#include "import_watch.h"

#include <cstddef>
#include <cstring>

namespace bench {
namespace {

uint64_t g_allocations = 0;

// Calls `visit(name, slot)` for every import by name of `module`; the slot is
// where the loader wrote the routine's address.
template <typename Visit>
void ForEachImport(HMODULE module, Visit visit) {
  auto* base = reinterpret_cast<uint8_t*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0) return;
  for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       library->Name != 0; ++library) {
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
        base + (library->OriginalFirstThunk ? library->OriginalFirstThunk : library->FirstThunk));
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      visit(reinterpret_cast<const char*>(byName->Name), slots);
    }
  }
}

bool Rewrite(IMAGE_THUNK_DATA* slot, const void* replacement) {
  DWORD protection;
  if (!VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &protection))
    return false;
  slot->u1.Function = reinterpret_cast<uintptr_t>(replacement);
  VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
  return true;
}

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

int PatchImport(HMODULE module, const char* function, const void* replacement) {
  int rewritten = 0;
  ForEachImport(module, [&](const char* name, IMAGE_THUNK_DATA* slot) {
    if (std::strcmp(name, function) == 0 && Rewrite(slot, replacement)) ++rewritten;
  });
  return rewritten;
}

bool WatchAllocations(HMODULE module, std::string* watched) {
  bool rewritten = true;
  ForEachImport(module, [&](const char* name, IMAGE_THUNK_DATA* slot) {
    for (const Watch& watch : Watches) {
      if (std::strcmp(name, watch.Function) != 0) continue;
      const uintptr_t real = slot->u1.Function;
      std::memcpy(watch.RealSlot, &real, sizeof real);
      rewritten = Rewrite(slot, watch.Counter) && rewritten;
      if (!watched->empty()) *watched += ", ";
      *watched += name;
    }
  });
  return rewritten;
}

uint64_t AllocationCount() { return g_allocations; }

}  // namespace bench
