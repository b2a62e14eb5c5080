// FlightTime, RenderTimeline and RenderSummary. Part of the simulated host's
// reports.
#include "simhost/report/text_report.h"

#include <algorithm>
#include <cstdio>

namespace simhost {

std::string FlightTime(uint32_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u.%03u", ms / 60000, ms / 1000 % 60, ms % 1000);
  return text;
}

std::string RenderTimeline(const std::vector<TimelineEntry>& entries) {
  std::string out;
  for (const TimelineEntry& entry : entries) {
    char kind[8];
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

std::string RenderSummary(const std::vector<FailureTally>& summary) {
  size_t width = 0;
  for (const FailureTally& tally : summary) width = std::max(width, tally.Name.size());
  std::string out;
  for (const FailureTally& tally : summary) {
    out += "  " + tally.Name + std::string(width - tally.Name.size() + 2, ' ');
    if (!tally.Observable) {
      out += "not seen: the module's trace is off\n";
      continue;
    }
    if (tally.Times == 0) {
      out += "none\n";
      continue;
    }
    out += "first " + FlightTime(tally.FirstMs) + ", " + std::to_string(tally.Times) +
           (tally.Times == 1 ? " time" : " times");
    if (tally.Notifications > tally.Times)
      out += " (on " + std::to_string(tally.Notifications) + " notifications)";
    out += "\n";
  }
  return out;
}

}  // namespace simhost
