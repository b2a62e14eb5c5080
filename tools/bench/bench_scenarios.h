// The scenarios that notify_bench.exe puts a module through, the benchmark
// aircraft's configuration, and opening a module and setting the host up for
// a scenario. notify_bench.exe only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bench_host.h"

namespace bench {

constexpr uint32_t OtherCode = 12;  // any notification but the monitor's

struct Scenario {
  const char* Name;
  uint16_t Engines;
  uint16_t Suspended;       // SimData suspend flag
  uint32_t Code;            // the notification code
  int16_t LoadFactorRaw;    // load factor x 624
  uint32_t AirspeedRaw;     // airspeed x 128
  double EngineFahrenheit;  // every engine temperature
  uint32_t PartPosition;    // flaps, gear and dive brakes, raw
  bool Clear;               // no limit crossed: timed against the floor
};

// The four clear scenarios first, then one per limit crossed.
constexpr size_t ScenarioCount = 9;
constexpr size_t ClearScenarioCount = 4;
extern const Scenario Scenarios[ScenarioCount];

// Loads the library `name` from beside this program into `module`, with a
// host whose Debug setting is `debugSetting` (null: none) and whose aircraft
// has the benchmark's configuration. False, with a message, when it fails.
bool OpenModule(const char* name, const char* debugSetting, LoadedModule& module);

// Sets the host's SimData and engine variables for `scenario`, loads the
// aircraft afresh (outside of any suspension) and clears the call counts.
// Returns what the aircraft load returned.
int32_t PrepareScenario(LoadedModule& module, const Scenario& scenario);

}  // namespace bench
