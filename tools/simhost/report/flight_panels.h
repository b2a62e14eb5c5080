// The panels of a flight's pictures, planned once for the SVG and the page:
// which panels there are (load factor, airspeed, one per monitored engine,
// one lane per part), the series each draws, its limits, the stretches it
// shades (engine cut and seized, part jammed and broken, suspended) and its
// colours. Part of the simulated host's reports (simhost.exe and the native
// tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "simhost/report/flight_recording.h"

namespace simhost {

struct PanelSeries {
  size_t Channel;      // in FlightRecording::Series()
  std::string Label;   // "cylinder head", "airspeed", "Flaps jam speed"
  std::string Colour;  // CSS colour
  std::string Dashes = "";  // dash pattern in px ("2 2"); empty: solid
};

struct PanelLimit {
  double Value;
  std::string Label;   // "Gmax 9", "head 460", "jam beyond 4000"
  std::string Colour;
};

struct PanelSpan {
  uint32_t FromMs;
  uint32_t ToMs;
  std::string Label;   // "cut", "seized", "jammed", "broken"
  std::string Colour;
};

struct PanelPlan {
  std::string Id;      // "load", "airspeed", "engine1".."engine4", "part1".."part3"
  std::string Title;   // "load factor (g)", "engine 1 (F)", "Flaps"
  bool Lane = false;   // a part lane (drawn lower)
  bool FromZero = false;  // the value axis always shows 0
  std::vector<PanelSeries> Series;       // solid lines
  std::vector<PanelSeries> LimitSeries;  // limits drawn only where they were judged
  std::vector<PanelLimit> Limits;        // dashed lines across the panel
  std::vector<PanelSpan> Spans;          // shaded stretches
  std::string Note;    // a word on what the panel lacks; empty for most
};

// Every panel of the flight in order: load factor, airspeed, each monitored
// engine, each part.
std::vector<PanelPlan> PlanPanels(const FlightReport& report);

// The value range a panel shows: every series and limit, 0 when the panel
// asks for it, and a little room above and below.
void PanelRange(const PanelPlan& panel, const SeriesBuckets& buckets, double* low, double* high);

// The colour of a failure marker by its label ("overspeed", "engine 1
// seized", "Flaps jammed").
const char* MarkColour(const std::string& label);

constexpr const char* SuspendedColour = "#7f8c8d";
constexpr const char* LimitColour = "#c0392b";

}  // namespace simhost
