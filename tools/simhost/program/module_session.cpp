// ModuleSession. Part of simhost.exe's program layer (Windows only).
#include "simhost/program/module_session.h"

#include <windows.h>

#include "pe_imports.h"

namespace simhost {
namespace {

// Wine and Windows deliver OutputDebugStringA as this exception first; a
// vectored handler sees it before anything else and swallows it.
LONG CALLBACK CaptureDebugOutput(EXCEPTION_POINTERS* info) {
  // The code and the parameter count are checked before ExceptionInformation[1], the text pointer,
  // is read. Any other exception goes on to the next handler.
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (record->ExceptionCode != DBG_PRINTEXCEPTION_C || record->NumberParameters < 2)
    return EXCEPTION_CONTINUE_SEARCH;
  const char* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
  // With no current host the text is dropped, but the exception is still swallowed.
  if (SimulatedHost* host = CurrentHost(); host != nullptr && text != nullptr)
    host->RecordTrace(text);
  // Resuming execution lets OutputDebugStringA return to the module as usual.
  return EXCEPTION_CONTINUE_EXECUTION;
}

// This routine is written into the module's import of GetTickCount in Bind. It gives the host's
// virtual Tick, or 0 when no host exists.
DWORD WINAPI VirtualTickCount() {
  SimulatedHost* host = CurrentHost();
  return host ? host->Tick : 0;
}

}  // namespace

ModuleSession::ModuleSession(SimulatedHost& host) : host_(host) {
  // A first argument of 1 puts this handler at the front of the vectored handler list.
  handler_ = AddVectoredExceptionHandler(1, CaptureDebugOutput);
}

ModuleSession::~ModuleSession() {
  Unload();
  if (handler_) RemoveVectoredExceptionHandler(handler_);
}

bool ModuleSession::Load(const std::string& dllPath, uint32_t* error) {
  HMODULE module = nullptr;
  // The load runs inside CallModule, so the DLL's attach code runs as module code, under the same
  // checks as any other call into it.
  host_.CallModule([&] { module = LoadLibraryA(dllPath.c_str()); });
  if (module == nullptr) {
    *error = GetLastError();
    return false;
  }
  module_ = module;
  return true;
}

bool ModuleSession::Bind(std::string* problem) {
  HMODULE module = static_cast<HMODULE>(module_);
  exports_.ImportTable = reinterpret_cast<void*>(GetProcAddress(module, "ImportTable"));
  exports_.Linkage = reinterpret_cast<void*>(GetProcAddress(module, "Linkage"));
  if (exports_.ImportTable == nullptr || exports_.Linkage == nullptr) {
    *problem = "the library exports no ImportTable or no Linkage";
    return false;
  }
  // A result of 0 is taken to mean no GetTickCount entry was patched.
  if (pe::PatchImport(module, "kernel32.dll", "GetTickCount",
                      reinterpret_cast<const void*>(&VirtualTickCount)) == 0) {
    *problem = "the library does not import GetTickCount from kernel32.dll";
    return false;
  }
  return true;
}

void ModuleSession::Unload() {
  // Unload does nothing when no library is loaded, so an explicit Unload followed by the
  // destructor is harmless.
  if (module_ == nullptr) return;
  FreeLibrary(static_cast<HMODULE>(module_));
  module_ = nullptr;
  // The exports are cleared because they pointed into the image that was just freed.
  exports_ = ModuleExports{nullptr, nullptr};
}

}  // namespace simhost
