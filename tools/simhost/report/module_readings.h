// What the module makes of the host's raw values: the load factor, the
// airspeed and an engine temperature, converted with the module's own
// factors and rules, so that the reports judge exactly the numbers the
// module judges. Part of the simulated host's reports (simhost.exe and the
// native tests).
#pragma once

#include <cstdint>

namespace simhost {

constexpr double ModuleLoadFactorScale = 0.0016025641025641025;  // g per raw unit (1/624)
constexpr double ModuleAirspeedScale = 0.0078125;  // airspeed unit per raw unit (1/128)
constexpr double ModuleRankineOffset = 459.7;      // degrees F = degrees R - 459.7
constexpr double ModulePlausibleLoadFactor = 50.0;  // g; the module ignores a reading above it

inline double ModuleLoadFactor(int16_t raw) { return raw * ModuleLoadFactorScale; }
inline double ModuleAirspeed(uint32_t raw) { return raw * ModuleAirspeedScale; }
// A positive host value is degrees Rankine; the module passes any other
// value (zero, negative, not a number) through unchanged.
inline double ModuleTemperature(double hostValue) {
  return hostValue > 0.0 ? hostValue - ModuleRankineOffset : hostValue;
}

}  // namespace simhost
