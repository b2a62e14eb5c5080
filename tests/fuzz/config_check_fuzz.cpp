// Fuzz target: kestovan-check's checking on arbitrary bytes as a Kestovan.cfg.
// It must not crash, its exit status must be 0, 1 or 2, its reports must
// render, and what it says the module will hold must be what the module's
// own configuration load holds, in every field of the 24 settings, after the
// same bytes were loaded through the simulated host.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/setting_table.h"
#include "fake_platform.h"
#include "shell/module.h"
#include "simhost/host/simulated_host.h"
#include "simhost/settings/config_check.h"
#include "simhost/settings/config_report.h"

namespace {

constexpr char Folder[] = "C:\\Aircraft\\Fuzz";
constexpr char Path[] = "C:\\Aircraft\\Fuzz\\Kestovan.cfg";

// The module's failure state after loading `contents` as the aircraft's file.
void LoadThroughTheModule(const std::string& contents) {
  fake::ResetPlatform();
  ksv::ResetModuleStatics();
  simhost::SimulatedHost host;
  host.Files.InMemory.emplace();
  (*host.Files.InMemory)[Path] = contents;
  host.Attach({ImportTable, &Linkage});
  host.Behaviour.DebugSetting = "0";  // the trace is not what is compared
  host.StartModule();
  host.SetAircraftFolder(Folder);
  if (host.LoadAircraft("fuzz.air") != 1) std::abort();
  host.StopModule();
  for (size_t i = 0; i < ksv::ImportEntryCount; ++i) ImportTable[i].Table = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string contents(reinterpret_cast<const char*>(data), size);
  const simhost::ConfigCheck check = simhost::CheckConfigText(Path, contents);
  for (bool strict : {false, true}) {
    const int status = simhost::CheckExitStatus({check}, strict);
    if (status < 0 || status > 2) std::abort();
  }
  if (simhost::RenderFindings(check).find('\0') != std::string::npos &&
      contents.find('\0') == std::string::npos)
    std::abort();  // a zero byte the file did not hold
  simhost::RenderSettingsTable(check);
  // As kestovan-check writes it: bytes that are not UTF-8 replaced, never thrown.
  simhost::CheckJson(check).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (!check.Settings.Found) std::abort();  // a file's text is always found

  LoadThroughTheModule(contents);
  const ksv::FailureState& held = check.Settings.Held;
  const ksv::FailureState& module = ksv::ModuleFailureState;
  for (const ksv::ConfigSetting& setting : ksv::ConfigSettings) {
    const size_t bytes = setting.Type == ksv::SettingType::Real ? sizeof(double) : sizeof(uint32_t);
    if (std::memcmp(reinterpret_cast<const char*>(&held) + setting.FieldOffset,
                    reinterpret_cast<const char*>(&module) + setting.FieldOffset, bytes) != 0)
      std::abort();
  }
  for (uint32_t n = 0; n < ksv::MaxEngines; ++n) {
    if (held.Engines[n].FaultCountLimit != module.Engines[n].FaultCountLimit ||
        held.Engines[n].FaultTimeMs != module.Engines[n].FaultTimeMs)
      std::abort();
  }
  if (held.Enabled != module.Enabled) std::abort();
  return 0;
}
