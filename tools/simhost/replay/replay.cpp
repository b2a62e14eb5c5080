// RunReplay and the host's side of a recorded flight. Part of the simulated
// host (simhost.exe and the native tests).
#include "simhost/replay/replay.h"

#include <cmath>

namespace simhost {
namespace {

// Codes the host sends between two monitor notifications; their meaning is
// the host's, and the module only runs its prelude for them.
constexpr uint32_t OtherNotificationCodes[] = {12, 35, 148};
// OtherNotificationCount is 3, and RunReplay picks a code by n % 3: notification 0 is followed by
// code 12, notification 1 by 35, notification 2 by 148, and notification 3 by 12 again.
constexpr size_t OtherNotificationCount = sizeof OtherNotificationCodes / sizeof(uint32_t);

constexpr double RestingLoadFactor = 1.0;       // g, when the flight has no g column
using namespace hostid;

// Engine n's variables, in host units, for the channels the flight has.
void ApplyEngine(SimulatedHost& host, const FlightCursor& flight, uint32_t n) {
  // Engine blocks lie one after another. Engine n's variables start (n - 1) strides past
  // EngineVariableBase, and the offsets below pick a variable inside that block.
  const uint32_t block = EngineVariableBase + EngineVariableStride * (n - 1);
  // Relies on each channel kind listing engines 1 to 4 one after another in Channel. For engine 3,
  // channel(Cht1) is Cht1 + 2.
  const auto channel = [n](Channel first) { return static_cast<Channel>(first + n - 1); };
  // A channel the flight lacks is not written, so that variable keeps whatever the host already
  // holds.
  if (flight.Has(channel(Cht1)))
    host.SetVariable(block, RankineFromFahrenheit(flight.Value(channel(Cht1))));
  if (flight.Has(channel(Oil1)))
    host.SetVariable(block + OilTempOffset, RankineFromFahrenheit(flight.Value(channel(Oil1))));
  if (flight.Has(channel(Rad1)))
    host.SetVariable(block + RadiatorOutletOffset,
                     RankineFromFahrenheit(flight.Value(channel(Rad1))));
  if (flight.Has(channel(OilP1)))
    host.SetVariable(block + OilPressureOffset, HostOilPressureFromPsi(flight.Value(channel(OilP1))));
}

// Writes one part position when the file moved it since the last write.
void ApplyPosition(SimulatedHost& host, DataField<uint32_t> field, bool present, uint32_t now,
                   bool known, uint32_t before) {
  // A position the file lacks is never written. On the first call (known false) every present
  // position is written. After that, a position is written only when the file's value changed. If
  // the file gives flaps 0 twice and the module moved them to 5 in between, the second call leaves
  // the 5 in place.
  if (present && (!known || now != before)) host.Set(field, now);
}

}  // namespace

HostSample ReadHostSample(const SimulatedHost& host) {
  HostSample sample;
  sample.GLoadRaw = host.Get(data::GLoadRaw);
  sample.AirspeedRaw = host.Get(data::AirspeedRaw);
  sample.Suspended = host.Get(data::SuspendFlag) != 0;
  for (uint32_t n = 1; n <= EngineCount; ++n) {
    const uint32_t block = EngineVariableBase + EngineVariableStride * (n - 1);
    EngineSample& engine = sample.Engines[n - 1];
    engine.CylinderHead = host.Variable(block);
    engine.Oil = host.Variable(block + OilTempOffset);
    engine.RadiatorOutlet = host.Variable(block + RadiatorOutletOffset);
    engine.OilPressure = host.Variable(block + OilPressureOffset);
  }
  sample.Flaps = host.Get(data::FlapsPosition);
  sample.Gear = host.Get(data::GearPosition);
  sample.Brakes = host.Get(data::DiveBrakePosition);
  return sample;
}

uint32_t NotificationMs(uint64_t n, double rateHz) {
  // Each time is computed from n rather than by adding steps, so rounding errors do not build up.
  // At 18 Hz, n = 1 gives 55.56, which rounds to 56 ms, and n = 2 gives 111.1, which rounds to 111
  // ms.
  return static_cast<uint32_t>(RoundHalfAway(static_cast<double>(n) * 1000.0 / rateHz));
}

FilePositions ApplyFlightValues(SimulatedHost& host, FlightCursor& flight, uint32_t flightMs,
                                const FilePositions& previous) {
  flight.MoveTo(flightMs / 1000.0);
  const double g = flight.Has(LoadFactor) ? flight.Value(LoadFactor) : RestingLoadFactor;
  host.Set(data::GLoadRaw, GLoadRawFromG(g));
  const double speed = flight.Has(Speed) ? flight.Value(Speed) : 0.0;
  host.Set(data::AirspeedRaw, AirspeedRawFromSpeed(speed));
  // All four engine blocks are written on every call, whatever options.Engines says.
  for (uint32_t n = 1; n <= 4; ++n) ApplyEngine(host, flight, n);
  const bool suspended = flight.Has(SuspendChannel) && flight.Value(SuspendChannel) != 0;
  host.Set(data::SuspendFlag, static_cast<uint16_t>(suspended ? 1 : 0));

  // Known is set so that the next call compares against these values. An absent channel stores 0
  // here, but ApplyPosition never writes it to the host.
  FilePositions now;
  now.Known = true;
  now.Flaps = RawPosition(flight.Has(FlapsChannel) ? flight.Value(FlapsChannel) : 0);
  now.Gear = RawPosition(flight.Has(GearChannel) ? flight.Value(GearChannel) : 0);
  now.Brakes = RawPosition(flight.Has(BrakesChannel) ? flight.Value(BrakesChannel) : 0);
  ApplyPosition(host, data::FlapsPosition, flight.Has(FlapsChannel), now.Flaps, previous.Known,
                previous.Flaps);
  ApplyPosition(host, data::GearPosition, flight.Has(GearChannel), now.Gear, previous.Known,
                previous.Gear);
  ApplyPosition(host, data::DiveBrakePosition, flight.Has(BrakesChannel), now.Brakes,
                previous.Known, previous.Brakes);
  return now;
}

ReplayStats RunReplay(SimulatedHost& host, const ModuleExports& module, const Flight& flight,
                      const ReplayOptions& options, const PassSink& sink) {
  ReplayStats stats;
  const auto setClock = [&](uint32_t flightMs) {
    host.Tick = options.StartTick + flightMs;  // wraps at 2^32 like the system's count
  };
  // The pass's records go to the sink first and are cleared afterwards, so each pass starts with
  // an empty log.
  const auto endPass = [&](uint32_t flightMs, const HostSample* sample) {
    if (sink) sink(ReplayPass{flightMs, host.Records(), sample});
    host.ClearRecords();
  };

  FlightCursor cursor(flight);
  host.Attach(module);
  setClock(0);
  // The flight's time-0 values are in place before StartModule, so start-up already sees them. A
  // default FilePositions has Known false, so every present position is written.
  FilePositions positions = ApplyFlightValues(host, cursor, 0, FilePositions{});
  host.StartModule();
  endPass(0, nullptr);

  // The aircraft-load pass also runs at flight time 0, after the start-up pass has been handed
  // over.
  host.Set(data::HostEngineCount, options.Engines);
  host.SetAircraftFolder(options.Aircraft);
  host.LoadAircraft(options.Aircraft.c_str());
  endPass(0, nullptr);

  const uint32_t endMs = static_cast<uint32_t>(std::llround(flight.Duration() * 1000.0));
  // Notifications at exactly endMs are still sent. With endMs 100 at 18 Hz, n = 0 gives 0 and n =
  // 1 gives 56, while n = 2 gives 111 and stops the loop, so two notifications are sent.
  for (uint64_t n = 0;; ++n) {
    const uint32_t flightMs = NotificationMs(n, options.RateHz);
    if (flightMs > endMs) break;
    setClock(flightMs);
    positions = ApplyFlightValues(host, cursor, flightMs, positions);
    // The sample is read before Notify, so it holds the inputs the module was given, not what the
    // module changed.
    const HostSample sample = ReadHostSample(host);
    host.Notify(MonitorEventCode);
    host.Notify(OtherNotificationCodes[n % OtherNotificationCount]);
    stats.MonitorNotifications += 1;
    stats.OtherNotifications += 1;
    endPass(flightMs, &sample);
  }

  // Shutdown happens at the flight's end time, which can be later than the last notification.
  setClock(endMs);
  host.StopModule();
  endPass(endMs, nullptr);
  stats.FlightMs = endMs;
  if (!cursor.Problem().Message.empty()) stats.FlightProblem = cursor.Problem().Text();
  return stats;
}

}  // namespace simhost
