// FlightRecording: what the reports keep of a replayed flight while it runs,
// fed with what the host gave the module at each monitor notification: the
// margins to every limit (MarginTracker), the values the pictures draw in
// bounded time buckets (SeriesBuckets), and the suspended stretches. Nothing
// grows with the flight's length but the suspended stretches. Also
// FlightReport, everything the page, the picture and the JSON are drawn
// from. Part of the simulated host's reports (simhost.exe and the native
// tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "simhost/replay/flight.h"
#include "simhost/replay/replay.h"
#include "simhost/replay/timeline.h"
#include "simhost/report/margins.h"
#include "simhost/report/series_buckets.h"
#include "simhost/settings/aircraft_settings.h"

namespace simhost {

// The recorded channels, in the module's units (g, host airspeed unit,
// degrees F, raw positions).
namespace series {
constexpr size_t LoadFactor = 0;
constexpr size_t Airspeed = 1;
enum Temperature : size_t { CylinderHead, RadiatorOutlet, Oil, TemperatureKinds };
// Engine `engine` (0..3), one of its three temperatures.
constexpr size_t EngineTemperature(uint32_t engine, Temperature kind) {
  return 2 + TemperatureKinds * engine + kind;
}
// A part, 0..2 (flaps, landing gear, dive brakes): its raw position.
constexpr size_t PartPosition(uint32_t part) { return 14 + part; }
// A part, 0..2: its ActivationSpeed (or BreakSpeed) while the module judges it,
// that is while the part is out beyond the limit's threshold; no value
// elsewhere.
constexpr size_t PartSpeedLimit(uint32_t part, bool breaking) {
  return 17 + 2 * part + (breaking ? 1 : 0);
}
constexpr size_t Count = 23;
}  // namespace series

struct TimeSpan {
  uint32_t FromMs;
  uint32_t ToMs;
};

class FlightRecording {
 public:
  // Keeps at most `maxBuckets` buckets: two points per bucket and channel.
  FlightRecording(const AircraftSettings& settings, uint32_t engineCount,
                  size_t maxBuckets = DefaultBuckets);

  // One monitor notification (ReplayPass::Sample).
  void AddSample(uint32_t flightMs, const HostSample& sample);
  void Finish(uint32_t endMs);

  const MarginTracker& Margins() const { return margins_; }
  const SeriesBuckets& Series() const { return series_; }
  const std::vector<TimeSpan>& SuspendedSpans() const { return suspended_; }
  uint32_t EndMs() const { return endMs_; }

  static constexpr size_t DefaultBuckets = 2000;

 private:
  MarginTracker margins_;
  SeriesBuckets series_;
  ksv::FailureState held_;
  std::vector<TimeSpan> suspended_;
  bool suspendedAtLast_ = false;
  uint32_t endMs_ = 0;
};

// What a report is drawn from, once the flight has flown.
struct FlightReport {
  std::string FlightFile;  // as given
  std::string Aircraft;    // the aircraft folder as given
  uint32_t Engines = 1;    // the engine count the host reported
  double RateHz = 18.0;
  const Flight& FlightFileRead;  // for the channels it has
  const AircraftSettings& Settings;
  const Timeline& Events;
  const FlightRecording& Recording;

  std::string Title() const { return FlightFile + " with " + Aircraft; }
};

}  // namespace simhost
