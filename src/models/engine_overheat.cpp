// The course of an overheat: StartOverheat and CheckAbnormalEngine. Goes into
// kestovan.dll and the native tests.
#include "models/engine_overheat.h"

#include "diag/log.h"
#include "host/host_calls.h"
#include "models/engine_instruments.h"
#include "platform/platform.h"

namespace ksv {
namespace {

// Written as the negation of >=, so a NaN reading, which fails every comparison, still leaves the
// engine cool.
bool IsCool(const EngineReadings& r, const EngineLimits& limits) {
  return !(r.CylinderHead >= limits.CylinderHeadTempLimit ||
           r.RadiatorOutlet >= limits.RadiatorOutletTempLimit ||
           r.Oil >= limits.OilTempLimit);
}

// Cuts or restarts the overheated engine. Returns true when the toggle seized
// it.
bool Toggle(uint32_t n, EngineFault& engine, uint32_t now) {
  // The period restarts at each toggle, so the next one comes FaultTimeMs after this one, not
  // after the overheat began.
  engine.ConditionSince = now;
  engine.ShutDown = engine.ShutDown == 0 ? 1 : 0;
  LogMessage("KSV009I ENGINE(%d) TICKLIMIT(%d) EXPIRED, SHUTDOWN= %s\n",
             static_cast<int>(n), static_cast<int>(engine.FaultTimeMs),
             engine.ShutDown == 1 ? "TRUE" : "FALSE");
  // Example, from a counter of 0 with FaultCountLimit 2: toggles one and two return false; the
  // third makes it 3 and seizes the engine.
  engine.FaultCounter += 1;
  if (engine.FaultCounter <= engine.FaultCountLimit) return false;
  LogMessage("KSV010I ENGINE(%d) FAULTCOUNTLIMIT(%d) EXCEEDED, ENGINE IS BROKEN\n",
             static_cast<int>(n), static_cast<int>(engine.FaultCountLimit));
  HostShowMessage("Your engine has seized");
  engine.Condition = Seized;
  return true;
}

}  // namespace

void StartOverheat(uint32_t n, EngineFault& engine) {
  LogMessage("KSV012I ENGINE(%d) IS IN OVER_HEAT\n", static_cast<int>(n));
  HostShowMessage("Your engine is overheating");
  engine.Condition = OverHeat;
  engine.ConditionSince = platform::TickCount();
}

void CheckAbnormalEngine(const EngineLimits& limits, uint32_t n, EngineFault& engine) {
  if (engine.Condition == Seized) {
    SetEngineRun(n, 0);
    return;
  }

  const EngineReadings readings = ReadEngineTemperatures(n);
  if (engine.Condition != OverHeat) {  // none of the three: judged as Normal
    if (IsHot(readings, limits)) StartOverheat(n, engine);
    return;
  }

  const uint32_t now = platform::TickCount();
  // The unsigned subtraction keeps the elapsed time right across a wrap of the tick count; Toggle
  // runs only once the period has run out.
  if (now - engine.ConditionSince > engine.FaultTimeMs && Toggle(n, engine, now)) return;

  if (engine.ShutDown == 1) {
    SetEngineRun(n, 0);
    return;
  }
  // Sent on every such pass, so an engine toggled back from a cut starts running again here.
  SetEngineRun(n, 1);
  if (IsCool(readings, limits)) {
    LogMessage("KSV011I RESETTING ENGINE(%d) STATE TO NORMAL\n", static_cast<int>(n));
    engine.Condition = Normal;
  }
}

}  // namespace ksv
