// FlightTime, RenderTimeline, RenderSummary and RenderMargins. Part of the simulated host's
// reports.
#include "simhost/report/text_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace simhost {

// The hour bound for both time formats.
constexpr uint32_t MsPerHour = 3600000;  // ms

// For example, 141167 ms gives "02:21.167" and 3723004 ms gives "1:02:03.004". 32 bytes hold the
// largest uint32 time.
std::string FlightTime(uint32_t ms) {
  char text[32];
  if (ms < MsPerHour)
    std::snprintf(text, sizeof text, "%02u:%02u.%03u", ms / 60000, ms / 1000 % 60, ms % 1000);
  else
    std::snprintf(text, sizeof text, "%u:%02u:%02u.%03u", ms / MsPerHour, ms / 60000 % 60,
                  ms / 1000 % 60, ms % 1000);
  return text;
}

std::string AxisTime(uint32_t ms, uint32_t endMs) {
  char text[32];
  // The form is chosen from the axis end, not from `ms`, so one axis has one form. An end of
  // exactly one hour keeps m:ss, and its last label reads "60:00".
  if (endMs <= MsPerHour)
    std::snprintf(text, sizeof text, "%u:%02u", ms / 60000, ms / 1000 % 60);
  else
    std::snprintf(text, sizeof text, "%u:%02u:%02u", ms / MsPerHour, ms / 60000 % 60,
                  ms / 1000 % 60);
  return text;
}

std::string RenderTimeline(const std::vector<TimelineEntry>& entries) {
  std::string out;
  for (const TimelineEntry& entry : entries) {
    char kind[8];
    // The kind is padded to 5 columns; the 8-byte buffer cuts a longer name at 7 characters.
    std::snprintf(kind, sizeof kind, "%-5s", KindName(entry.Kind));
    out += FlightTime(entry.StartMs) + "  " + kind + "  " + entry.Text;
    if (entry.Count > 1) {
      out += "  (" + std::to_string(entry.Count) + " times";
      if (entry.EndMs != entry.StartMs) out += ", until " + FlightTime(entry.EndMs);
      out += ")";
    }
    out += "\n";
  }
  return out;
}

std::string TallyText(const FailureTally& tally) {
  // The trace check comes first, so a tally that cannot be seen says why instead of "none".
  if (!tally.Observable) return "not seen: the module's trace is off";
  if (tally.Times == 0) return "none";
  std::string text = "first " + FlightTime(tally.FirstMs) + ", " + std::to_string(tally.Times) +
                     (tally.Times == 1 ? " time" : " times");
  // The notification count appears only when one failure spanned several notifications.
  if (tally.Notifications > tally.Times)
    text += " (on " + std::to_string(tally.Notifications) + " notifications)";
  return text;
}

std::string RenderSummary(const std::vector<FailureTally>& summary) {
  size_t width = 0;
  // Each name is padded to the longest one plus two spaces, so the tallies start in one column; an
  // empty summary gives "".
  for (const FailureTally& tally : summary) width = std::max(width, tally.Name.size());
  std::string out;
  for (const FailureTally& tally : summary)
    out += "  " + tally.Name + std::string(width - tally.Name.size() + 2, ' ') + TallyText(tally) +
           "\n";
  return out;
}

std::string ShortNumber(double value) {
  char text[32];
  // Six significant digits: 520.0081 gives "520.008", and large values switch to exponent form.
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

std::string ShortUnit(const std::string& unit) {
  if (unit == "degrees F") return "F";
  if (unit == "g") return "g";
  return "";
}

std::string MarginText(const LimitMargin& margin) {
  const double by = margin.Margin();
  // Only an exact 0 is "at the limit". Otherwise the sign is told by the words, since both numbers
  // are printed as magnitudes. The percent is left out when MarginPercent is NaN, that is, for a
  // limit of 0.
  if (by == 0.0) return "at the limit";
  std::string text = ShortNumber(std::fabs(by)) + (by > 0 ? " to spare" : " beyond");
  const double percent = margin.MarginPercent();
  if (!std::isnan(percent)) {
    char share[32];
    std::snprintf(share, sizeof share, " (%.1f%%)", std::fabs(percent));
    text += share;
  }
  return text;
}

std::vector<std::string> MarginNotes(const MarginTracker& margins, uint32_t engineCount) {
  std::vector<std::string> notes;
  if (!margins.ModelsOn()) return {"none: no Kestovan.cfg, the failure models are off"};
  // Suspended notifications are not judged, so they are taken off the total.
  std::string judged = "judged on " +
                       std::to_string(margins.Notifications() - margins.SuspendedNotifications()) +
                       " notifications";
  if (margins.SuspendedNotifications() > 0)
    judged += "; not on " + std::to_string(margins.SuspendedNotifications()) +
              " while the host's suspend flag was set";
  notes.push_back(judged);
  if (margins.IgnoredLoadFactors() > 0)
    notes.push_back(std::to_string(margins.IgnoredLoadFactors()) +
                    " load factor readings above 50 g left out, as the module ignores them");
  if (margins.MonitoredEngines() == 0)
    notes.push_back("no engine monitored: the host reports " + std::to_string(engineCount) +
                    " engines, the module watches 1 to 4");
  notes.push_back("time beyond a limit: each notification beyond it counts until the next");
  return notes;
}

std::string NotJudgedText(const LimitMargin& margin) {
  return "never judged: only while " + margin.JudgedWhile;
}

std::string RenderMargins(const MarginTracker& margins, uint32_t engineCount) {
  std::vector<std::vector<std::string>> rows;
  // The header appears only when the models are on; otherwise there are no margins and only the
  // single note is printed.
  if (margins.ModelsOn()) rows.push_back({"limit", "peak", "at", "margin", "time beyond"});
  for (const LimitMargin& margin : margins.Margins()) {
    std::string limit = margin.Name() + " " + ShortNumber(margin.Limit);
    const std::string unit = ShortUnit(margin.Unit);
    if (!unit.empty()) limit += " " + unit;
    if (!margin.HasPeak) {
      rows.push_back({limit, NotJudgedText(margin)});
      continue;
    }
    // The time beyond shows "none" rather than a duration when no notification went beyond.
    rows.push_back({limit, ShortNumber(margin.Peak), FlightTime(margin.PeakMs), MarginText(margin),
                    margin.Beyond == 0 ? "none" : FlightTime(margin.BeyondMs)});
  }
  std::vector<size_t> widths(5, 0);
  for (const auto& row : rows)
    for (size_t i = 0; i + 1 < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  std::string out;
  for (const auto& row : rows) {
    std::string line = " ";
    for (size_t i = 0; i < row.size(); ++i) {
      line += " " + row[i];
      // One space more than the width difference, after the leading space of the next cell, leaves
      // two spaces between columns.
      if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 1, ' ');
    }
    out += line + "\n";
  }
  for (const std::string& note : MarginNotes(margins, engineCount)) out += "  " + note + "\n";
  return out;
}

}  // namespace simhost
