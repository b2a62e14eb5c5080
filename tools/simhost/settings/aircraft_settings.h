// What the module will hold after an aircraft load: the aircraft's
// Kestovan.cfg found as the host finds it (the composed path, the host's
// file lookup), each of the 24 settings read with the host's INI reader and
// scanned with the module's own scanner, every missing or unscannable one
// replaced by its default, and the whole filled into a FailureState the way
// the module fills its own. The replay's reports draw these limits and
// kestovan-check explains them. Part of the simulated host (simhost.exe,
// kestovan-check and the native tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/failure_state.h"
#include "config/setting_table.h"
#include "simhost/host/host_files.h"
#include "simhost/host/ini_file.h"

namespace simhost {

enum class SettingSource {
  File,         // the file's text scanned
  Absent,       // the host has no value for the key: the default
  Unscannable,  // the text does not start with a number: the default
};

const char* SourceName(SettingSource source);  // "file", "absent", "unscannable"

struct SettingInEffect {
  const ksv::ConfigSetting* Setting = nullptr;
  int Line = 0;          // the file's line the host reads it from; 0 when absent
  std::string Text;      // the value text the module is given ("" when absent)
  SettingSource Source = SettingSource::Absent;
  double Real = 0.0;     // a Real setting: the value held (scanned or default)
  uint32_t Integer = 0;  // an Integer setting: the value held, before any spread
};

struct AircraftSettings {
  std::string Folder;
  std::string ConfigPath;  // where the host looks; empty when the path does not fit
  bool Found = false;      // the file is there: the failure models are on
  std::vector<SettingInEffect> Settings;  // all 24 in table order, when found
  ksv::FailureState Held{};  // limits as the module holds them (all -1 without a file)
};

// The settings of the aircraft in `folder`, as the module will hold them.
AircraftSettings ReadAircraftSettings(const HostFiles& files, const std::string& folder);

// The same from a configuration text, for a file already read.
AircraftSettings SettingsFromText(const std::string& configPath, const std::string& contents);

// The same from a file the host's INI reader has already split into lines.
AircraftSettings SettingsFromIni(const std::string& configPath, const IniFile& file);

}  // namespace simhost
