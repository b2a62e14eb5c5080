// How kestovan-check and its documents write a setting's values: a real as
// the shortest text that reads back as exactly the value the module holds
// (650.0999755859375 for the single-precision 650.1), always with a decimal
// point; an infinity as inf or -inf; an integer as its unsigned 32-bit
// pattern. Part of the simulated host's settings layer (kestovan-check,
// simhost.exe and the native tests).
#pragma once

#include <cstdint>
#include <string>

#include "config/setting_table.h"
#include "simhost/settings/aircraft_settings.h"

namespace simhost {

// `text` in double quotes, as messages quote what the author wrote; a
// control character other than the tab as \xNN (a bare carriage return
// shows as \x0D), so that no message breaks its line.
std::string Quoted(const std::string& text);

// "15.0", "650.0999755859375", "1e+30", "inf", "-inf".
std::string RealText(double value);

// A setting's default as the template and the messages write it.
std::string DefaultText(const ksv::ConfigSetting& setting);

// The value held for a setting, in the setting's own unit (FaultTime in
// seconds, before the module multiplies it).
std::string HeldText(const SettingInEffect& effect);

// The field(s) of FailureState a setting fills, for people:
// "Airframe.Gmax", "Engines[0..3].FaultTimeMs" for a setting spread to every
// engine.
std::string HeldFieldName(const ksv::ConfigSetting& setting);

// A time in milliseconds for people: "704 ms", "8 s", "2 h 46 min 40 s",
// "49 d 17 h 2 min 42.296 s".
std::string IntervalText(uint32_t milliseconds);

}  // namespace simhost
