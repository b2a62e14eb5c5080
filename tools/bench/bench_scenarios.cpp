// Scenarios, the benchmark aircraft's configuration, OpenModule and
// PrepareScenario. notify_bench.exe only.
#include "bench_scenarios.h"

#include <cstdio>
#include <string>

namespace bench {
namespace {

// The host's engine variables are in degrees Rankine: a scenario's 300 F is handed to the module
// as 759.7, and floor_module.dll subtracts the same 459.7 to get 300 back.
constexpr double ToRankine = 459.7;  // degrees R = degrees F + 459.7

// The benchmark aircraft's configuration: the usual limits, written in every
// shape the value scanner reads (long digit runs, exponents, signs, trailing
// words, a subnormal), so that an aircraft load scans hard texts too.
const Setting AircraftSettings[] = {
    {"Airframe", "Gmax",
     "15.000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "000000000000000000000000000000000000000000000000000000000000000000000001"},
    {"Airframe", "Gmin", "-1.0e1"},
    {"Airframe", "Vmax", "6.5E+2 knots"},
    {"Engine", "CylinderHeadTemp", "400"},
    {"Engine", "RadiatorOutletTemp", "  4000e-1"},
    {"Engine", "OilTemp", "0.000000000000000000000000000000000000000000000000004e53"},
    {"Engine", "OilPressure", "1.4e-45"},
    {"Engine", "FaultCount", "+10"},
    {"Engine", "FaultTime", "1"},
    {"Flaps", "ActivationSpeed", "399.99999999999999999999999999999999999"},
    {"Flaps", "ActivationPercent", "25"},
    {"Flaps", "BreakSpeed", "5e2"},
    {"Flaps", "BreakPercent", "25"},
    {"Flaps", "BreakPosition", "0"},
    {"LandingGear", "ActivationSpeed", "400.0"},
    {"LandingGear", "ActivationPercent", "25"},
    {"LandingGear", "BreakSpeed", "500"},
    {"LandingGear", "BreakPercent", "25"},
    {"LandingGear", "BreakPosition", "0"},
    {"Brake", "ActivationSpeed", ".4e3"},
    {"Brake", "ActivationPercent", "25"},
    {"Brake", "BreakSpeed", "500."},
    {"Brake", "BreakPercent", "25"},
    {"Brake", "BreakPosition", "0"},
};

// A library beside this program.
std::string BesideProgram(const char* name) {
  char path[MAX_PATH];
  // With a null module GetModuleFileNameA gives this program's own path, and the count of
  // characters it returns bounds the string built next.
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  const std::string program(path, length);
  // For bench\notify_bench.exe and floor_module.dll this gives bench\floor_module.dll; with no
  // separator find_last_of gives npos, npos + 1 wraps to 0, and the bare name is returned.
  return program.substr(0, program.find_last_of("\\/") + 1) + name;
}

}  // namespace

// Raw values are stored as the host keeps them, with 624 as 1 g and x 128 for airspeed: 20 * 624
// crosses Gmax 15, 700 crosses Vmax 650, 500 F crosses the 400 F temperatures, and parts at 9000
// pass activation speed 400 at 450, and break speed 500 too at 550.
const Scenario Scenarios[ScenarioCount] = {
    {"suspended", 1, 1, MonitorCode, 624, 300 * 128, 300.0, 0, true},
    {"another notification code", 1, 0, OtherCode, 624, 300 * 128, 300.0, 0, true},
    {"monitor, 1 engine, all clear", 1, 0, MonitorCode, 624, 300 * 128, 300.0, 0, true},
    {"monitor, 4 engines, all clear", 4, 0, MonitorCode, 624, 300 * 128, 300.0, 0, true},
    {"monitor, airframe overstressed", 1, 0, MonitorCode, 20 * 624, 300 * 128, 300.0, 0, false},
    {"monitor, overspeed", 1, 0, MonitorCode, 624, 700 * 128, 300.0, 0, false},
    {"monitor, 4 engines overheating", 4, 0, MonitorCode, 624, 300 * 128, 500.0, 0, false},
    {"monitor, parts out above jam speed", 1, 0, MonitorCode, 624, 450 * 128, 300.0, 9000, false},
    {"monitor, parts out above break speed", 1, 0, MonitorCode, 624, 550 * 128, 300.0, 9000,
     false},
};

bool OpenModule(const char* name, const char* debugSetting, LoadedModule& module) {
  // The host is filled before LoadModule, which writes the addresses of this host's tables into
  // the module's import table.
  InitHost(module.Host, "C:\\Aircraft\\Bench");
  module.Host.DebugSetting = debugSetting;
  module.Host.Settings = AircraftSettings;
  module.Host.SettingCount = sizeof AircraftSettings / sizeof AircraftSettings[0];
  const char* problem = nullptr;
  // The temporary path string lives until the end of this full expression, so its c_str stays
  // valid throughout LoadModule.
  if (!LoadModule(BesideProgram(name).c_str(), module, &problem)) {
    std::fprintf(stderr, "notify_bench: %s: %s\n", name, problem);
    return false;
  }
  return true;
}

int32_t PrepareScenario(LoadedModule& module, const Scenario& scenario) {
  HostInstance& host = module.Host;
  // Suspension is lifted for the load and restored from the scenario only afterwards, so the
  // aircraft is always loaded outside of it.
  SetField(host, SuspendOffset, uint16_t{0});
  // The module writes 1 here on a failure; resetting it keeps one scenario's failure out of the
  // next.
  SetField(host, AirframeFailedOffset, uint16_t{0});
  SetField(host, LoadFactorOffset, scenario.LoadFactorRaw);
  SetField(host, AirspeedOffset, scenario.AirspeedRaw);
  for (uint32_t offset : {FlapsOffset, GearOffset, DiveBrakeOffset})
    SetField(host, offset, scenario.PartPosition);
  host.EngineVariableValue = scenario.EngineFahrenheit + ToRankine;
  const int32_t result = LoadAircraft(module, scenario.Engines);
  SetField(host, SuspendOffset, scenario.Suspended);
  // Cleared after the load, so the counts hold only the calls that the scenario's notifications
  // make.
  host.Counts = CallCounts{};
  return result;
}

}  // namespace bench
