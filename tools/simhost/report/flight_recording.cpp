// FlightRecording. Part of the simulated host's reports (simhost.exe and the
// native tests).
#include "simhost/report/flight_recording.h"

#include <cmath>

#include "simhost/report/module_readings.h"

namespace simhost {

// Builds the tracker with the same settings and engine count, and buckets for all series::Count
// channels. held_ keeps a copy of the settings' held failure state, so AddSample can judge each
// part's position against its thresholds.
FlightRecording::FlightRecording(const AircraftSettings& settings, uint32_t engineCount,
                                 size_t maxBuckets)
    : margins_(settings, engineCount),
      series_(series::Count, maxBuckets),
      held_(settings.Held) {}

void FlightRecording::AddSample(uint32_t flightMs, const HostSample& sample) {
  margins_.AddSample(flightMs, sample);
  if (sample.Suspended && !suspendedAtLast_) suspended_.push_back({flightMs, flightMs});
  if (suspendedAtLast_) suspended_.back().ToMs = flightMs;
  suspendedAtLast_ = sample.Suspended;

  double values[series::Count];
  values[series::LoadFactor] = ModuleLoadFactor(sample.GLoadRaw);
  const double speed = ModuleAirspeed(sample.AirspeedRaw);
  values[series::Airspeed] = speed;
  for (uint32_t n = 0; n < ksv::MaxEngines; ++n) {
    const EngineSample& engine = sample.Engines[n];
    values[series::EngineTemperature(n, series::CylinderHead)] =
        ModuleTemperature(engine.CylinderHead);
    values[series::EngineTemperature(n, series::RadiatorOutlet)] =
        ModuleTemperature(engine.RadiatorOutlet);
    values[series::EngineTemperature(n, series::Oil)] = ModuleTemperature(engine.Oil);
  }
  const uint32_t positions[ksv::PartCount] = {sample.Flaps, sample.Gear, sample.Brakes};
  // Part speed limits are recorded only while the held failures are enabled and the host is not
  // suspended.
  const bool judged = held_.Enabled != 0 && !sample.Suspended;
  for (uint32_t i = 0; i < ksv::PartCount; ++i) {
    const ksv::PartFault& part = held_.Parts[i];
    values[series::PartPosition(i)] = positions[i];
    // Outside the judged stretch the channel gets NaN, which DrawSeries turns into a gap. For
    // example, flaps at a position above ActivationPercent record ActivationSpeed; at or below it
    // they record NaN.
    values[series::PartSpeedLimit(i, false)] =
        judged && positions[i] > part.ActivationPercent ? part.ActivationSpeed : std::nan("");
    values[series::PartSpeedLimit(i, true)] =
        judged && positions[i] > part.BreakPercent ? part.BreakSpeed : std::nan("");
  }
  series_.Add(flightMs, values);
}

// Closes a stretch still open at the end at endMs, so a flight that ends suspended still has a
// finite stretch.
void FlightRecording::Finish(uint32_t endMs) {
  margins_.Finish(endMs);
  if (suspendedAtLast_) suspended_.back().ToMs = endMs;
  suspendedAtLast_ = false;
  endMs_ = endMs;
}

}  // namespace simhost
