// The checks of the values of a Kestovan.cfg: how each value text scans
// (text that ends the number early, wrapping, single precision) and which
// values, held exactly as written, are unlikely to be meant (a FaultTime in
// milliseconds, a Gmin without its sign, a raw position written as a
// percentage). Used by config_check.cpp. Part of the simulated host's
// settings layer.
#pragma once

#include <vector>

#include "simhost/settings/aircraft_settings.h"
#include "simhost/settings/config_check.h"

namespace simhost {

// Appends the findings on the values of `settings` (a file that was found).
void AddValueFindings(const AircraftSettings& settings, std::vector<Finding>& findings);

}  // namespace simhost
