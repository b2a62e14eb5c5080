// RunSession and the phase printer. Part of simhost.exe's program layer
// (Windows only).
#include "simhost/program/session_command.h"

#include <cstdio>

#include "simhost/host/module_call.h"
#include "simhost/host/simulated_host.h"
#include "simhost/program/exit_status.h"
#include "simhost/program/module_session.h"
#include "simhost/program/replay_command.h"

namespace simhost {
namespace {

// Prints, under the heading of each phase, the records the host made since the previous heading.
// printed_ counts the records already written, so each record is printed once and in order.
class PhasePrinter {
 public:
  explicit PhasePrinter(const SimulatedHost& host) : host_(host) {}
  // Flushing first puts every record made before this phase under the previous heading rather than
  // under this one.
  void Phase(const std::string& title) {
    Flush();
    std::printf("== %s\n", title.c_str());
  }
  void Flush() {
    const auto& records = host_.Records();
    for (; printed_ < records.size(); ++printed_)
      std::fputs(RenderRecord(records[printed_]).c_str(), stdout);
    std::fflush(stdout);
  }

 private:
  // Only a reference is kept, so the host must outlive the printer.
  const SimulatedHost& host_;
  size_t printed_ = 0;
};

}  // namespace

int RunSession(const SessionOptions& options) {
  if (!options.Aircraft.empty() && !IsFolder(options.Aircraft)) {
    std::fprintf(stderr, "simhost: no such aircraft folder: %s\n", options.Aircraft.c_str());
    return ExitBadInput;
  }
  SimulatedHost host;
  host.Behaviour.ReducedX87 = options.ReducedX87;
  if (options.StrictSse) host.Behaviour.ModuleMxcsr = MxcsrStrict;
  if (options.DebugGiven) host.Behaviour.DebugSetting = options.Debug;
  PhasePrinter out(host);
  ModuleSession session(host);

  out.Phase("attach: LoadLibrary " + options.Dll);
  uint32_t error = 0;
  if (!session.Load(options.Dll, &error)) {
    out.Flush();
    std::printf("== LoadLibrary refused the library (error %u)\n", error);
    return ExitRefused;
  }
  out.Flush();
  std::printf("== LoadLibrary kept the library\n");
  std::string problem;
  if (!session.Bind(&problem)) {
    std::fprintf(stderr, "simhost: %s\n", problem.c_str());
    return ExitBroken;
  }
  // Attach gets the exports only after Bind succeeded; a failed Bind returns before the host ever
  // sees them.
  host.Attach(session.Exports());

  out.Phase("ModuleInit");
  host.StartModule();

  // These readings are in place before the aircraft load and the notifications. 624 raw is 1.0 g
  // at 624 per g, and 210 × 128 = 26880 is the raw airspeed.
  host.Set(data::HostEngineCount, static_cast<uint16_t>(options.Engines));
  host.Set(data::GLoadRaw, int16_t{624});             // 1.0 g
  host.Set(data::AirspeedRaw, uint32_t{210 * 128});   // cruising
  if (!options.Aircraft.empty()) {
    host.SetAircraftFolder(options.Aircraft);
    out.Phase("LoadAircraft " + options.Aircraft);
    const int32_t result = host.LoadAircraft(options.Aircraft.c_str());
    out.Flush();
    std::printf("== LoadAircraft returned %d\n", result);
  }

  // Engine n's block starts at EngineVariableBase + n × EngineVariableStride; every variable in
  // every block gets the same EngineValue.
  for (uint32_t n = 0; n < hostid::EngineCount; ++n) {
    const uint32_t block = hostid::EngineVariableBase + hostid::EngineVariableStride * n;
    for (uint32_t offset = 0; offset < hostid::EngineVariablesPerBlock; ++offset)
      host.SetVariable(block + offset, options.EngineValue);
  }
  // Two monitor notifications with notification 12 between them, the tick count rising by 55 after
  // each.
  const uint32_t codes[] = {MonitorEventCode, 12, MonitorEventCode};
  for (uint32_t code : codes) {
    out.Phase("notification " + std::to_string(code));
    host.Notify(code);
    host.Tick += 55;
  }
  // The monitor notification is sent once with the suspend flag set, and the flag is cleared again
  // before shutdown.
  host.Set(data::SuspendFlag, uint16_t{1});
  out.Phase("notification 147 while suspended");
  host.Notify(MonitorEventCode);
  host.Set(data::SuspendFlag, uint16_t{0});

  out.Phase("ModuleDeinit");
  host.StopModule();
  // Flushing before Unload prints the records of ModuleDeinit before the "done" line.
  out.Flush();
  session.Unload();
  std::printf("== done\n");
  return 0;
}

}  // namespace simhost
