// RewriteSlot and PatchImport. Windows programs only.
#include "pe_imports.h"

#include <cstdint>
#include <cstring>

namespace pe {

// Makes the slot's word writable, writes the new address, then puts back the protection it had;
// the result of that second VirtualProtect is not checked, so true means only that the write
// happened.
bool RewriteSlot(IMAGE_THUNK_DATA* slot, const void* replacement) {
  DWORD protection;
  // The page's previous protection lands in `protection`, which is what lets the rewrite be undone
  // to exactly the old state.
  if (!VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &protection))
    return false;
  slot->u1.Function = reinterpret_cast<uintptr_t>(replacement);
  VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
  return true;
}

int PatchImport(HMODULE module, const char* library, const char* function,
                const void* replacement) {
  int rewritten = 0;
  ForEachImport(module, [&](const char* libraryName, const char* name, IMAGE_THUNK_DATA* slot) {
    if (library != nullptr && _stricmp(libraryName, library) != 0) return;
    // A slot counts only when its rewrite succeeded, so the result can be smaller than the number
    // of matching imports.
    if (std::strcmp(name, function) == 0 && RewriteSlot(slot, replacement)) ++rewritten;
  });
  return rewritten;
}

}  // namespace pe
