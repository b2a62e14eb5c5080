// kestovan-check's two documents of a checked file: the text one (the
// findings, one a line in the form compilers use, then the 24 settings in
// effect as a table) and the JSON one (one object a file: file, found,
// settings with the value and the FailureState field(s) it fills, findings).
// simhost.exe replay prints the findings' lines before it flies. Part of the
// simulated host's settings layer (kestovan-check, simhost.exe and the
// native tests).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "simhost/settings/config_check.h"

namespace simhost {

// "PATH:LINE: SEVERITY[CODE]: MESSAGE" (without ":LINE" for the file as a
// whole), one a line, for every finding at least as severe as `least`.
std::string RenderFindings(const ConfigCheck& check, Severity least = Severity::Note);

// The 24 settings in effect, in table order: section, key, value (FaultTime
// with the milliseconds held), source, line and text; or a line saying the
// failure models stay off.
std::string RenderSettingsTable(const ConfigCheck& check);

// {"file", "found", "settings": [{"section", "key", "line", "text", "value",
// "source", "held": {"field", "value"}}], "findings": [{"line", "severity",
// "code", "message"}]}. A line or text the file does not have is null; an
// infinite value is the string "inf" or "-inf"; an integer is its unsigned
// 32-bit pattern.
nlohmann::ordered_json CheckJson(const ConfigCheck& check);

}  // namespace simhost
