// MarginTracker: how close a replayed flight came to every limit the module
// used, fed notification by notification with what the host gave the module
// (HostSample). Part of the simulated host's reports (simhost.exe and the
// native tests).
//
// The limits are judged as the module judges them, with the module's own
// conversions (module_readings.h), so that a margin of 0 means a reading
// exactly at the limit, which the module does not count as exceeded:
//  - nothing is judged without a Kestovan.cfg (the models are off), nor on a
//    notification with the host's suspend flag set;
//  - Gmax only while the load factor is above 0, Gmin only while it is below
//    0; a load factor above 50 g is a reading the module ignores: it is left
//    out of the Gmax peak and counted apart;
//  - Vmax on every notification judged (also one on which the module stopped
//    at a load-factor failure before it looked at the speed: the speed was
//    reached all the same);
//  - each engine's three temperature limits for engines 1 to the engine
//    count, when the count is 1 to 4 (the engines the module monitors);
//  - a part's ActivationSpeed only while its reported position is above
//    ActivationPercent, its BreakSpeed only while above BreakPercent.
// A limit is exceeded only strictly beyond it (above; below for Gmin). The
// time beyond a limit counts each notification beyond it until the next
// notification (the last one until the end of the flight).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simhost/replay/replay.h"
#include "simhost/settings/aircraft_settings.h"

namespace simhost {

// The part names as the module's trace and the timeline name them, in the
// order of FailureState's parts.
extern const char* const PartNames[ksv::PartCount];  // "Flaps", "Landing Gear", "Dive Brakes"

struct LimitMargin {
  std::string Subject;    // "airframe", "engine 2", "Flaps", "Landing Gear", "Dive Brakes"
  std::string Section;    // the setting's section and key in Kestovan.cfg
  std::string Key;
  std::string Unit;       // the setting's unit ("g", "host airspeed unit", "degrees F")
  double Limit = 0.0;     // as the module holds it
  bool Lower = false;     // exceeded below the limit (Gmin); every other one above it
  std::string JudgedWhile;  // when the module looks at it; empty: on every notification
  uint32_t Judged = 0;    // notifications on which it was judged
  bool HasPeak = false;   // a reading that is a number was judged
  double Peak = 0.0;      // the judged reading nearest to, or furthest beyond, the limit
  uint32_t PeakMs = 0;    // flight time of the first notification with that reading
  uint32_t Beyond = 0;    // notifications beyond the limit
  uint32_t BeyondMs = 0;  // time beyond the limit, ms

  // "engine 2 CylinderHeadTemp", "airframe Gmax".
  std::string Name() const { return Subject + " " + Key; }
  // Positive: the peak stayed inside the limit by this much; 0: it reached
  // the limit exactly; negative: it went beyond by this much.
  double Margin() const { return Lower ? Peak - Limit : Limit - Peak; }
  // The margin in percent of the limit's magnitude; NaN for a limit of 0.
  double MarginPercent() const;
};

class MarginTracker {
 public:
  // `engineCount` is the aircraft's engine count as the host reports it.
  MarginTracker(const AircraftSettings& settings, uint32_t engineCount);

  // One monitor notification: its flight time and what the host gave the
  // module, before the module ran.
  void AddSample(uint32_t flightMs, const HostSample& sample);
  // The end of the flight: closes the time beyond of a limit exceeded at
  // the last notification.
  void Finish(uint32_t endMs);

  bool ModelsOn() const { return modelsOn_; }
  // Every limit judged on this aircraft in a fixed order (airframe, each
  // monitored engine, each part), whether it was reached or not; empty when
  // the models are off.
  const std::vector<LimitMargin>& Margins() const { return margins_; }
  uint32_t Notifications() const { return notifications_; }
  uint32_t SuspendedNotifications() const { return suspended_; }
  uint32_t IgnoredLoadFactors() const { return ignoredLoadFactors_; }  // readings above 50 g
  uint32_t MonitoredEngines() const { return monitoredEngines_; }

 private:
  enum class Reading { PositiveG, NegativeG, Airspeed, CylinderHead, RadiatorOutlet, Oil,
                       PartActivation, PartBreak };
  struct Watch {
    Reading What;
    uint32_t Index;              // engine 0..3 or part 0..2
    uint32_t Threshold;          // a part's raw position threshold
    bool BeyondAtLast = false;   // beyond the limit at the last notification
  };

  void Add(const Watch& watch, LimitMargin margin);
  // The reading a watch judges at this notification; false when it does not
  // judge at all.
  bool ReadingOf(const Watch& watch, const HostSample& sample, double* value) const;
  void CloseTimeBeyond(uint32_t nowMs);

  bool modelsOn_ = false;
  uint32_t monitoredEngines_ = 0;
  std::vector<LimitMargin> margins_;
  std::vector<Watch> watches_;  // one per margin, same order
  uint32_t lastMs_ = 0;
  uint32_t notifications_ = 0;
  uint32_t suspended_ = 0;
  uint32_t ignoredLoadFactors_ = 0;
};

}  // namespace simhost
