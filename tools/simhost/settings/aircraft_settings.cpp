// ReadAircraftSettings and SettingsFromText. Part of the simulated host.
#include "aircraft_settings.h"

#include <cstring>

#include "config/value_scan.h"
#include "simhost/host/host_abi.h"

namespace simhost {
namespace {

// Passed to ComposeHostPath to form where the host looks for the file.
constexpr char ConfigBaseName[] = "Kestovan";

// The reset values of the limits, as the module's reset leaves them.
void ResetLimits(ksv::FailureState& held) {
  // Every field, integers, parts and Enabled included, becomes 0; only the Real settings' fields
  // then become -1.
  std::memset(&held, 0, sizeof held);
  for (const ksv::ConfigSetting& setting : ksv::ConfigSettings) {
    if (setting.Type == ksv::SettingType::Real) *ksv::RealField(held, setting) = -1.0;
  }
}

// One setting: the host's value text (cut to the module's buffer), scanned
// as the module scans it, or the default.
SettingInEffect Settle(const IniFile& file, const ksv::ConfigSetting& setting,
                       ksv::FailureState& held) {
  SettingInEffect effect;
  effect.Setting = &setting;
  const IniLine* entry = FindIniEntry(file, setting.Section, setting.Key);
  // A key present with an empty value is treated as absent: Line stays 0 and the default is used.
  if (entry != nullptr && !entry->Value.empty()) {
    effect.Line = entry->Number;
    // The module gets the text in a 260-byte buffer and reads it to its
    // first zero byte.
    effect.Text = entry->Value.substr(0, HostTextBytes - 1);
    // A value that is empty after the cut keeps its line number, fails to scan and so counts as
    // Unscannable.
    effect.Text = effect.Text.substr(0, effect.Text.find('\0'));
  }
  bool scanned = false;
  if (setting.Type == ksv::SettingType::Real) {
    float value = 0.0f;
    scanned = effect.Line != 0 && ksv::ScanReal(effect.Text.c_str(), &value);
    effect.Real = scanned ? static_cast<double>(value) : setting.RealDefault;
    *ksv::RealField(held, setting) = effect.Real;
  } else {
    uint32_t value = 0;
    scanned = effect.Line != 0 && ksv::ScanInteger(effect.Text.c_str(), &value);
    effect.Integer = scanned ? value : setting.IntegerDefault;
    *ksv::IntegerField(held, setting) = effect.Integer;
  }
  effect.Source = effect.Line == 0 ? SettingSource::Absent
                  : scanned        ? SettingSource::File
                                   : SettingSource::Unscannable;
  // This runs after the held field is written, so it works on the value in effect, scanned or
  // default.
  ksv::SpreadSetting(held, setting);
  return effect;
}

}  // namespace

const char* SourceName(SettingSource source) {
  switch (source) {
    case SettingSource::File: return "file";
    case SettingSource::Absent: return "absent";
    case SettingSource::Unscannable: return "unscannable";
  }
  // Reached only for a value outside the enum's three names.
  return "?";
}

AircraftSettings SettingsFromText(const std::string& configPath, const std::string& contents) {
  return SettingsFromIni(configPath, ParseIni(contents));
}

AircraftSettings SettingsFromIni(const std::string& configPath, const IniFile& file) {
  AircraftSettings settings;
  settings.ConfigPath = configPath;
  settings.Found = true;
  // Limits are reset before any setting is settled, so any field no setting writes keeps its reset
  // value.
  ResetLimits(settings.Held);
  for (const ksv::ConfigSetting& setting : ksv::ConfigSettings)
    settings.Settings.push_back(Settle(file, setting, settings.Held));
  const ksv::PartKind kinds[ksv::PartCount] = {ksv::Flaps, ksv::LandingGear, ksv::DiveBrakes};
  // The part kinds and Enabled are set after every setting, so they hold whatever the settings
  // spread. Found and Enabled are set whenever a text was given, even an empty one.
  for (uint32_t i = 0; i < ksv::PartCount; ++i) settings.Held.Parts[i].Kind = kinds[i];
  settings.Held.Enabled = 1;
  return settings;
}

AircraftSettings ReadAircraftSettings(const HostFiles& files, const std::string& folder) {
  const std::string path = ComposeHostPath(folder, ConfigBaseName);
  std::string contents;
  AircraftSettings settings;
  // An empty path, one that does not fit, is never read; the result then has Found false, no
  // settings and reset limits.
  if (!path.empty() && files.Read(path, &contents)) settings = SettingsFromText(path, contents);
  else ResetLimits(settings.Held);
  // These are set after the branch because SettingsFromText returns a fresh object that replaces
  // `settings`.
  settings.Folder = folder;
  settings.ConfigPath = path;
  return settings;
}

}  // namespace simhost
