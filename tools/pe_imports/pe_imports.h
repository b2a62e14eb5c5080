// A loaded module's import slots, read and rewritten: simhost.exe points a
// module's import of GetTickCount at its virtual clock, and notify_bench.exe
// does the same and points the allocation routines at its counters. Windows
// programs only.
#pragma once

#include <windows.h>

namespace pe {

// Calls `visit(library, function, slot)` for every import by name of
// `module`: the library as the module names it, the routine's name, and the
// slot where the loader wrote the routine's address.
template <typename Visit>
void ForEachImport(HMODULE module, Visit visit) {
  auto* base = reinterpret_cast<BYTE*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0) return;
  for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       library->Name != 0; ++library) {
    const char* libraryName = reinterpret_cast<const char*>(base + library->Name);
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
        base + (library->OriginalFirstThunk ? library->OriginalFirstThunk : library->FirstThunk));
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      visit(libraryName, reinterpret_cast<const char*>(byName->Name), slots);
    }
  }
}

// Points one import slot at `replacement`. False when its page could not be
// made writable.
bool RewriteSlot(IMAGE_THUNK_DATA* slot, const void* replacement);

// Points every import of `function` in `module` at `replacement`: those from
// `library` (any case), or from any library when `library` is null. Returns
// how many slots were rewritten.
int PatchImport(HMODULE module, const char* library, const char* function,
                const void* replacement);

}  // namespace pe
