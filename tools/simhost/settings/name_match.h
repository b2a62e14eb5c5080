// The names of the module's table of settings as kestovan-check looks them
// up: its sections and each section's keys in table order, a setting by
// name, and the nearest known name to a mistyped one. Names match ignoring
// ASCII letter case, as the host's INI reader matches them. Part of the
// simulated host's settings layer.
#pragma once

#include <string>
#include <vector>

#include "config/setting_table.h"

namespace simhost {

// Airframe, Engine, Flaps, LandingGear, Brake.
const std::vector<std::string>& SectionNames();

// The keys of `section` in table order; empty for an unknown section.
std::vector<std::string> KeysOf(const std::string& section);

// The setting `key` of `section`; null when the table has none.
const ksv::ConfigSetting* FindSetting(const std::string& section, const std::string& key);

// Single-character insertions, deletions and substitutions from `a` to `b`,
// ignoring letter case.
size_t EditDistance(const std::string& a, const std::string& b);

// The candidate `name` is most likely a mistyping of: within a third of the
// candidate's length in edits (at least one edit, at most three), or one of
// the two the start of the other, at least four characters long. "" when
// none is that close.
std::string NearestName(const std::string& name, const std::vector<std::string>& candidates);

// "Gmax, Gmin, Vmax".
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace simhost
