// LoadAircraftConfig and its two readers. Goes into kestovan.dll and the
// native tests.
#include "config/aircraft_config.h"

#include "config/setting_table.h"
#include "config/value_scan.h"
#include "diag/log.h"
#include "host/host_calls.h"
#include "platform/platform.h"

namespace ksv {
namespace {

constexpr char ConfigBaseName[] = "Kestovan";

// Fetches a setting's text into `value` (260 bytes, zero-filled first).
// Returns 0 with last error 2 when the host has no such setting.
int32_t FetchSetting(const char* section, const char* key, char* value,
                     const char* path) {
  for (uint32_t i = 0; i < TextBufferBytes; ++i) value[i] = '\0';
  if (HostReadFileSetting(section, key, value, TextBufferBytes, path) == 0) {
    platform::SetLastError(platform::ErrorFileNotFound);
    return 0;
  }
  value[TextBufferBytes - 1] = '\0';  // whatever the host wrote, it ends here
  return 1;
}

// Reads every setting in table order; one that is missing or does not scan
// takes its default in the same field.
void ReadSettings(FailureState& state) {
  const char* path = state.ConfigPath;
  for (const ConfigSetting& setting : ConfigSettings) {
    if (setting.Type == SettingType::Real) {
      double* field = RealField(state, setting);
      if (!ReadConfigReal(setting.Section, setting.Key, field, path)) *field = setting.RealDefault;
    } else {
      uint32_t* field = IntegerField(state, setting);
      if (!ReadConfigInt(setting.Section, setting.Key, field, path))
        *field = setting.IntegerDefault;
    }
    SpreadSetting(state, setting);
  }
}

// The steps both readers share: the argument guard, the value's starting
// -1, the fetch and the trace of the text found. Returns 0 with the last
// error set when there is nothing to scan.
template <typename Field>
int32_t FetchAndTrace(SettingType type, const char* section, const char* key, Field* out,
                      const char* path, char* value) {
  if (section == nullptr || key == nullptr || out == nullptr) {
    platform::SetLastError(platform::ErrorInvalidParameter);
    return 0;
  }
  *out = static_cast<Field>(-1);
  if (!FetchSetting(section, key, value, path)) return 0;
  if (type == SettingType::Real) {
    LogMessage("KSV015I CONFIG(%s) SECTION(%s) KEY(%s) DATA(%s)\n", path ? path : "", section,
               key, value);
  } else {
    LogMessage("KSV016I CONFIG(%s) SECTION(%s) KEY(%s) DATA(%s)\n", path ? path : "", section,
               key, value);
  }
  return 1;
}

}  // namespace

int32_t ReadConfigReal(const char* section, const char* key, double* out,
                       const char* path) {
  char value[TextBufferBytes];
  if (!FetchAndTrace(SettingType::Real, section, key, out, path, value)) return 0;
  float scanned = 0.0f;
  if (!ScanReal(value, &scanned)) {
    platform::SetLastError(platform::ErrorInvalidParameter);
    return 0;
  }
  *out = static_cast<double>(scanned);
  return 1;
}

int32_t ReadConfigInt(const char* section, const char* key, uint32_t* out,
                      const char* path) {
  char value[TextBufferBytes];
  if (!FetchAndTrace(SettingType::Integer, section, key, out, path, value)) return 0;
  if (!ScanInteger(value, out)) {
    platform::SetLastError(platform::ErrorInvalidParameter);
    return 0;
  }
  return 1;
}

void LoadAircraftConfig(FailureState& state) {
  ResetFailureState(state);

  // Without an aircraft record there is no folder to look in: the models stay
  // off, as for a folder without a file.
  const char* folder = HostAircraftFolder();
  bool found = false;
  if (folder != nullptr) {
    HostComposePath(state.ConfigPath, folder, ConfigBaseName);
    state.ConfigPath[TextBufferBytes - 1] = '\0';
    found = HostProbeFile(state.ConfigPath) != -1;
  }
  if (!found) {
    LogMessage("KSV003W KESTOVAN IS DISABLED, NO CONFIG(%s)\n", folder ? folder : "");
    return;
  }

  ReadSettings(state);
  for (uint32_t i = 0; i < PartCount; ++i) state.Parts[i].Kind = PartKinds[i];
  state.Enabled = 1;
  LogMessage("KSV004I KESTOVAN ENABLED, CONFIG(%s)\n", state.ConfigPath);
}

}  // namespace ksv
