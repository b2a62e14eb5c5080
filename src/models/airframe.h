// The airframe limit monitor: on every monitor notification, the load factor
// against Gmax and Gmin and the airspeed against Vmax. It keeps no state: a
// violation is reported again on every notification while it lasts.
//
// The checks run on every monitor notification, so they live here, inline;
// the reports, which are rare, are in airframe.cpp.
#pragma once

#include "config/failure_state.h"
#include "host/host_calls.h"
#include "models/airspeed.h"

namespace ksv {

constexpr double LoadFactorScale = 0.0016025641025641025;  // g per raw unit (1/624)
constexpr double PlausibleLoadFactor = 50.0;  // g; above it the reading is taken as faulty

// The reports: trace line, then (but for the implausible reading) pilot
// message and a store of 1 into SimData AirframeFailed.
[[gnu::cold]] void ReportImplausibleLoadFactor(double g);
[[gnu::cold]] void ReportGmaxExceeded(double gmax, double g);
[[gnu::cold]] void ReportGminExceeded(double gmin, double g);
[[gnu::cold]] void ReportVmaxExceeded(double vmax, double speed);

// Reports at most one violation, the load factor first. Does nothing while
// `state.Enabled` is 0 or without `limits`.
inline void CheckAirframe(const FailureState& state, const AirframeLimits* limits) {
  if (state.Enabled == 0 || limits == nullptr) return;

  const double g = ReadSimData(simdata::GLoadRaw) * LoadFactorScale;
  if (g > PlausibleLoadFactor) {
    ReportImplausibleLoadFactor(g);
  } else if (g > 0.0 && g > limits->Gmax) {
    ReportGmaxExceeded(limits->Gmax, g);
    return;
  } else if (g < 0.0 && g < limits->Gmin) {
    ReportGminExceeded(limits->Gmin, g);
    return;
  }

  const double speed = ReadAirspeed();
  if (speed > limits->Vmax) ReportVmaxExceeded(limits->Vmax, speed);
}

}  // namespace ksv
