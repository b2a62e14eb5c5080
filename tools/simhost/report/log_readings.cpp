// RenderLogWarnings and RenderLogReadings. Part of the simulated host's
// reports (simhost.exe and the native tests).
#include "simhost/report/log_readings.h"

#include <array>

namespace simhost {
namespace {

// Only exactly 1 takes the singular, so 0 reads "0 cells".
std::string Count(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The log's column of a channel, as the map names it.
std::string ColumnOf(const Flight& flight, int channel) {
  // Takes the first map entry for the channel, in quotes, or "" when the map has none.
  for (const ColumnMapping& entry : flight.Format.Map)
    if (entry.Target == channel) return "\"" + entry.Column + "\"";
  return "";
}

// One line per channel with cells in `tallies`, or " none".
std::string TallyLines(const Flight& flight, const std::array<ChannelTally, ChannelCount>& tallies) {
  std::string out;
  for (int c = 0; c < ChannelCount; ++c) {
    const ChannelTally& tally = tallies[c];
    if (tally.Cells == 0) continue;
    out += std::string("    ") + ChannelName(static_cast<Channel>(c)) + " from " +
           ColumnOf(flight, c) + ": " + Count(tally.Cells, "cell", "cells") + ", first on line " +
           std::to_string(tally.FirstLine) + "\n";
  }
  // With channels to list, the heading ends and they follow on their own lines. Otherwise " none"
  // finishes the heading's line.
  return out.empty() ? " none\n" : "\n" + out;
}

}  // namespace

std::string RenderLogWarnings(const Flight& flight) {
  const LogReadings& readings = flight.Readings;
  // CutOffLine 0 means no line was cut off, and then nothing is warned.
  if (readings.CutOffLine == 0) return "";
  return "warning: " + flight.File + ":" + std::to_string(readings.CutOffLine) +
         ": the last line is cut off (" + std::to_string(readings.CutOffCells) + " of " +
         std::to_string(readings.HeaderCells) + " cells): skipped\n";
}

std::string RenderLogReadings(const Flight& flight) {
  // Only a log read through a column map has readings to account for.
  if (!flight.Format.Recorded()) return "";
  const LogReadings& readings = flight.Readings;
  std::string out = "recorded log: " + Count(readings.Rows, "row", "rows") +
                    " under the header on line " + std::to_string(flight.HeaderLine) +
                    ", flight time 0 at \"" + readings.FirstStamp + "\"\n";
  if (readings.SharedStamps > 0)
    out += "  rows sharing a time stamp: " + std::to_string(readings.SharedStamps) +
           ", spread evenly from their stamp towards the next (one second at most)\n";
  out += "  held (blank or not a number, the value before kept):" + TallyLines(flight, readings.Held);
  out += "  clamped (beyond the host's field, its nearest value taken):" +
         TallyLines(flight, readings.Clamped);
  // Channels whose column never held a value on any row are listed as not given to the host.
  for (int c = 0; c < ChannelCount; ++c) {
    if (readings.NoValue[c])
      out += std::string("  ") + ChannelName(static_cast<Channel>(c)) + " from " + ColumnOf(flight, c) +
             ": no value on any row, not given to the host\n";
  }
  // The cut-off line is repeated in the account after the flight, beside the warning given before
  // it.
  if (readings.CutOffLine != 0)
    out += "  line " + std::to_string(readings.CutOffLine) + " cut off and skipped\n";
  return out;
}

}  // namespace simhost
