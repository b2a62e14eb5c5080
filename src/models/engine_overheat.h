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

// One pass for engine `n` (1..4) and its record `engine`. Does nothing while
// `state.Enabled` is 0, without a record or for another n.
inline void CheckEngine(const FailureState& state, uint32_t n, EngineFault* engine) {
  if (state.Enabled == 0 || engine == nullptr || !IsEngineNumber(n)) return;
  if (engine->Condition != Normal) {
    CheckAbnormalEngine(state.Limits, n, *engine);
    return;
  }
  if (IsHot(ReadEngineTemperatures(n), state.Limits)) StartOverheat(n, *engine);
}

}  // namespace ksv
