// PlanPanels and MarkColour. Part of the simulated host's reports
// (simhost.exe and the native tests).
#include "simhost/report/flight_panels.h"

#include <algorithm>

#include "simhost/report/text_report.h"

namespace simhost {
namespace {

const char* const TemperatureColours[series::TemperatureKinds] = {"#c0392b", "#2471a3",
                                                                   "#b7950b"};
const char* const TemperatureNames[series::TemperatureKinds] = {"cylinder head",
                                                                "radiator outlet", "oil"};
const char* const TemperatureShortNames[series::TemperatureKinds] = {"head", "radiator", "oil"};
const char* const ValueColour = "#1a5276";
const char* const CutColour = "#e67e22";
const char* const SeizedColour = "#6e2c00";
const char* const JamColour = "#8e44ad";
const char* const BrokenColour = "#4a235a";
// Indexed by part number, in the same order as PartNames.
const char* const PartColours[ksv::PartCount] = {"#8e44ad", "#138d75", "#a04000"};
// Indexed by `breaking` in AirframePanel: 0 for the jam speed, 1 for the break speed.
const char* const PartLimitDashes[2] = {"2 2", "7 3"};  // jam speed, break speed

// The spells of the timeline's failure `name`, each ending at its last
// notification, or at `endMs` when `lasting` (a break or a seizure holds
// until the next aircraft load).
void AddSpans(PanelPlan& panel, const Timeline& events, const std::string& name,
              bool lasting, uint32_t endMs, const char* label, const char* colour) {
  // Spans match by the failure's exact name. A lasting span runs to `endMs` instead of its last
  // notification.
  for (const FailureSpan& span : events.Spans())
    if (span.Name == name)
      panel.Spans.push_back({span.FromMs, lasting ? endMs : span.ToMs, label, colour});
}

// `speed` picks the panel: false gives the load-factor panel, true the airspeed panel. The limit
// lines appear only when a settings file was found.
PanelPlan AirframePanel(const FlightReport& report, bool speed) {
  const ksv::AirframeLimits& limits = report.Settings.Held.Airframe;
  PanelPlan panel;
  panel.FromZero = true;
  const bool configured = report.Settings.Found;
  if (!speed) {
    panel.Id = "load";
    panel.Title = "load factor (g)";
    panel.Series.push_back({series::LoadFactor, "load factor", ValueColour});
    if (configured)
      panel.Limits = {{limits.Gmax, "Gmax " + ShortNumber(limits.Gmax), LimitColour},
                      {limits.Gmin, "Gmin " + ShortNumber(limits.Gmin), LimitColour}};
    if (!report.FlightFileRead.Has(LoadFactor))
      panel.Note = "no g column in the flight: the host reports 1 g";
    return panel;
  }
  panel.Id = "airspeed";
  panel.Title = "airspeed";
  panel.Series.push_back({series::Airspeed, "airspeed", ValueColour});
  if (configured) {
    panel.Limits = {{limits.Vmax, "Vmax " + ShortNumber(limits.Vmax), LimitColour}};
    // Each part can add a jam and a break speed-limit series. Each is added only if its recorded
    // channel has a range (some value was recorded), and its label shows the lowest value
    // recorded.
    for (uint32_t i = 0; i < ksv::PartCount; ++i) {
      for (int breaking = 0; breaking < 2; ++breaking) {
        const size_t channel = series::PartSpeedLimit(i, breaking != 0);
        double low = 0, high = 0;
        if (!report.Recording.Series().Range(channel, &low, &high)) continue;
        panel.LimitSeries.push_back(
            {channel,
             std::string(PartNames[i]) + (breaking ? " break " : " jam ") + ShortNumber(low),
             PartColours[i], PartLimitDashes[breaking]});
      }
    }
  }
  if (!report.FlightFileRead.Has(Speed))
    panel.Note = "no speed column in the flight: the host reports 0";
  return panel;
}

// `n` counts engines from 0; ids and titles count from 1 ("engine1", "engine 1").
PanelPlan EnginePanel(const FlightReport& report, uint32_t n) {
  const std::string engine = "engine " + std::to_string(n + 1);
  PanelPlan panel;
  panel.Id = "engine" + std::to_string(n + 1);
  panel.Title = engine + " (F)";
  const ksv::EngineLimits& limits = report.Settings.Held.Limits;
  const double values[series::TemperatureKinds] = {
      limits.CylinderHeadTempLimit, limits.RadiatorOutletTempLimit, limits.OilTempLimit};
  for (size_t kind = 0; kind < series::TemperatureKinds; ++kind) {
    panel.Series.push_back({series::EngineTemperature(n, static_cast<series::Temperature>(kind)),
                            TemperatureNames[kind], TemperatureColours[kind]});
    if (report.Settings.Found)
      panel.Limits.push_back({values[kind],
                              std::string(TemperatureShortNames[kind]) + " " +
                                  ShortNumber(values[kind]),
                              TemperatureColours[kind]});
  }
  // The seizure first: its label wins over that of the cut that starts with it.
  AddSpans(panel, report.Events, engine + " seizure", true, report.Recording.EndMs(), "seized",
           SeizedColour);
  // Cuts number their engines from 1, hence n + 1.
  for (const CutSpan& cut : report.Events.Cuts())
    if (cut.Engine == n + 1) panel.Spans.push_back({cut.FromMs, cut.ToMs, "cut", CutColour});
  // This relies on each engine's column following engine 1's in the Channel enum: Cht1 + n is
  // engine n+1's cylinder-head column.
  const auto has = [&](Channel first) { return report.FlightFileRead.Has(static_cast<Channel>(first + n)); };
  // The note appears only when the flight has none of the three temperature columns for this
  // engine.
  if (!has(Cht1) && !has(Rad1) && !has(Oil1))
    panel.Note = "no temperature columns for " + engine + " in the flight: the host reports 0";
  return panel;
}

// The jam and break lines sit at the part's activation and break percentages. Their labels give
// the speed above which each applies.
PanelPlan PartLane(const FlightReport& report, uint32_t i) {
  const ksv::PartFault& part = report.Settings.Held.Parts[i];
  PanelPlan panel;
  panel.Id = "part" + std::to_string(i + 1);
  panel.Title = std::string(PartNames[i]) + " (raw position)";
  panel.Lane = true;
  panel.FromZero = true;
  panel.Series.push_back({series::PartPosition(i), "position", ValueColour});
  if (report.Settings.Found)
    panel.Limits = {{static_cast<double>(part.ActivationPercent),
                     "jam >" + std::to_string(part.ActivationPercent) + " (above " +
                         ShortNumber(part.ActivationSpeed) + ")",
                     JamColour},
                    {static_cast<double>(part.BreakPercent),
                     "break >" + std::to_string(part.BreakPercent) + " (above " +
                         ShortNumber(part.BreakSpeed) + ")",
                     BrokenColour}};
  const std::string name = PartNames[i];
  // A jam is not lasting, so it ends at its last notification, and the 0 given as endMs goes
  // unused.
  AddSpans(panel, report.Events, name + " jam", false, 0, "jammed", JamColour);
  AddSpans(panel, report.Events, name + " break", true, report.Recording.EndMs(), "broken",
           BrokenColour);
  // The order must follow the part numbering used by PartNames and PartColours.
  const Channel channels[ksv::PartCount] = {FlapsChannel, GearChannel, BrakesChannel};
  if (!report.FlightFileRead.Has(channels[i]))
    panel.Note = std::string("no ") + ChannelName(channels[i]) +
                 " column in the flight: it moves only when the module moves it";
  return panel;
}

}  // namespace

// The panel order is fixed: load factor, airspeed, one panel per engine, then one lane per part.
// An engine count outside 1..MaxEngines gives no engine panels.
std::vector<PanelPlan> PlanPanels(const FlightReport& report) {
  std::vector<PanelPlan> panels = {AirframePanel(report, false), AirframePanel(report, true)};
  const uint32_t engines = report.Engines >= 1 && report.Engines <= ksv::MaxEngines
                               ? report.Engines
                               : 0;
  for (uint32_t n = 0; n < engines; ++n) panels.push_back(EnginePanel(report, n));
  for (uint32_t i = 0; i < ksv::PartCount; ++i) panels.push_back(PartLane(report, i));
  return panels;
}

// With FromZero, zero starts as both ends (any = true, least = most = 0), so the range always
// takes it in. For example, FromZero with values 0.5..3.2 and limit lines at 3.8 and -1.5: the
// span is -1.5..3.8, room is 5.3 × 0.08 = 0.424, and the range is -1.924..4.224. Without FromZero,
// values 100..200 give 92..208.
void PanelRange(const PanelPlan& panel, const SeriesBuckets& buckets, double* low, double* high) {
  bool any = panel.FromZero;
  double least = 0, most = 0;
  const auto take = [&](double a, double b) {
    least = any ? std::min(least, a) : a;
    most = any ? std::max(most, b) : b;
    any = true;
  };
  for (const std::vector<PanelSeries>* list : {&panel.Series, &panel.LimitSeries}) {
    for (const PanelSeries& s : *list) {
      double a = 0, b = 0;
      if (buckets.Range(s.Channel, &a, &b)) take(a, b);
    }
  }
  for (const PanelLimit& limit : panel.Limits) take(limit.Value, limit.Value);
  // An empty or flat span is widened to one unit: every value 5 gives 5..6, then 4.92..6.08 once
  // room is added.
  if (!(most > least)) most = least + 1;
  const double room = (most - least) * 0.08;
  *low = panel.FromZero && least >= 0 ? least : least - room;
  *high = most + room;
}

// The first match wins, so a label with "engine" takes the engine colour even if it also says
// "jammed" or "broken".
const char* MarkColour(const std::string& label) {
  if (label.find("engine") != std::string::npos) return "#ca6f1e";
  if (label.find("jammed") != std::string::npos || label.find("broken") != std::string::npos)
    return "#7d3c98";
  return "#c0392b";
}

}  // namespace simhost
