// ModuleSession: the real kestovan.dll in simhost.exe's own process. Loads it
// with LoadLibrary (its version gate runs then), finds ImportTable and
// Linkage, captures its debugger output with a vectored exception handler,
// and replaces its import of GetTickCount with the simulated host's clock.
// Part of simhost.exe's program layer (Windows only).
#pragma once

#include <cstdint>
#include <string>

#include "simhost/host/simulated_host.h"

namespace simhost {

class ModuleSession {
 public:
  // Starts capturing debugger output into `host`; loads nothing yet.
  explicit ModuleSession(SimulatedHost& host);
  ~ModuleSession();  // unloads the library, stops capturing
  ModuleSession(const ModuleSession&) = delete;
  ModuleSession& operator=(const ModuleSession&) = delete;

  // LoadLibrary: false when the platform refused it (last error in `error`).
  bool Load(const std::string& dllPath, uint32_t* error);
  // Finds the two exported records and the GetTickCount import; false with a
  // reason when something is missing.
  bool Bind(std::string* problem);
  void Unload();

  // The two exported records, once bound.
  const ModuleExports& Exports() const { return exports_; }

 private:
  SimulatedHost& host_;
  void* module_ = nullptr;  // HMODULE
  ModuleExports exports_{nullptr, nullptr};
  void* handler_ = nullptr;  // the vectored exception handler
};

}  // namespace simhost
