// The engine overheat model: one engine at a time, on every monitor
// notification. A hot engine overheats; while it stays hot it is cut and
// restarted every FaultTimeMs, and once its toggles since the aircraft load
// exceed FaultCountLimit it seizes and stays cut until the next load.
//
// Hot means at least one reading strictly above its limit; cool means every
// reading strictly below its limit. A reading equal to its limit is neither,
// and a reading that is not a number fails both comparisons, so it never makes
// an engine hot and never holds back the return to Normal.
//
// The check of an engine runs for every engine on every monitor notification,
// so it lives here, inline, down to the test whether the engine is hot; the
// course of an overheat, which is rare, is in engine_overheat.cpp.
#pragma once

#include <cstdint>

#include "config/failure_state.h"
#include "models/engine_instruments.h"

namespace ksv {

inline bool IsHot(const EngineReadings& r, const EngineLimits& limits) {
  return r.CylinderHead > limits.CylinderHeadTempLimit ||
         r.RadiatorOutlet > limits.RadiatorOutletTempLimit || r.Oil > limits.OilTempLimit;
}

// A normal engine that just became hot: traces, tells the pilot, and starts
// the overheat's clock.
[[gnu::cold]] void StartOverheat(uint32_t n, EngineFault& engine);

// One pass for engine n (1..4) that is not Normal: holds a seized engine cut;
// reads an overheated engine's temperatures, toggles it when its period ran
// out, holds it cut or running, and returns it to normal once it is cool.
[[gnu::cold]] void CheckAbnormalEngine(const EngineLimits& limits, uint32_t n,
                                      EngineFault& engine);

// One pass for a normal engine n (1..4): reads its temperatures through the
// host's ReadVariable routine `read` and starts an overheat if it is hot; for
// an engine that is not normal, CheckAbnormalEngine.
[[gnu::always_inline]] inline void CheckEngineWith(VariableRoutine read,
                                                   const EngineLimits& limits, uint32_t n,
                                                   EngineFault& engine) {
  if (engine.Condition != Normal) {
    CheckAbnormalEngine(limits, n, engine);
    return;
  }
  if (IsHot(ReadEngineTemperatures(read, n), limits)) StartOverheat(n, engine);
}

// One pass for engine `n` (1..4) and its record `engine`. Does nothing while
// `state.Enabled` is 0, without a record or for another n.
inline void CheckEngine(const FailureState& state, uint32_t n, EngineFault* engine) {
  if (state.Enabled == 0 || engine == nullptr || !IsEngineNumber(n)) return;
  CheckEngineWith(HostVariableReader(), state.Limits, n, *engine);
}

// One pass for every engine of the aircraft, from engine EngineCount down to
// engine 1, each as CheckEngine; none for a count outside 1..4.
//
// Written out engine by engine, with the host's ReadVariable looked up once
// for all of them: every address is then a constant and the routine is the
// one value kept across the host's calls, where a loop kept four and looked
// the routine up again after each engine (measured: 2.0 ns of a four-engine
// notification, 0.8 ns of a one-engine one). One look serves all four: the
// host fills its routine tables before it starts the module, and nothing the
// module calls in between changes them.
static_assert(MaxEngines == 4, "CheckEngines writes out engines 4 to 1");

inline void CheckEngines(FailureState& state) {
  if (state.Enabled == 0) return;
  const VariableRoutine read = HostVariableReader();
  switch (state.EngineCount) {
    case 4:
      CheckEngineWith(read, state.Limits, 4, state.Engines[3]);
      [[fallthrough]];
    case 3:
      CheckEngineWith(read, state.Limits, 3, state.Engines[2]);
      [[fallthrough]];
    case 2:
      CheckEngineWith(read, state.Limits, 2, state.Engines[1]);
      [[fallthrough]];
    case 1:
      CheckEngineWith(read, state.Limits, 1, state.Engines[0]);
      break;
    default:
      break;
  }
}

}  // namespace ksv
