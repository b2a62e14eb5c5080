// simhost.exe without a command: one short session with the real
// kestovan.dll (attach, start-up, one aircraft load, a few notifications,
// shutdown), printing phase by phase everything the module did. Part of
// simhost.exe's program layer (Windows only).
#pragma once

#include <string>

namespace simhost {

struct SessionOptions {
  std::string Dll;
  std::string Aircraft;     // empty: no aircraft load
  std::string Debug;        // the host setting Debug, when given
  bool DebugGiven = false;
  unsigned Engines = 1;
  bool ReducedX87 = false;
  bool StrictSse = false;   // MXCSR unmasked, FTZ and DAZ in every call into the module
  double EngineValue = 0.0; // every engine variable, in host units, before the notifications
};

int RunSession(const SessionOptions& options);

}  // namespace simhost
