// What the replay says about a recorder's log beside the timeline: the
// warning for a last line cut off, before the flight, and after it the
// account of the rows as written (rows sharing a time stamp, cells held or
// clamped per channel with the first line of each, channels that never had
// a value). Part of the simulated host's reports (simhost.exe and the
// native tests).
#pragma once

#include <string>

#include "simhost/replay/flight.h"

namespace simhost {

// "warning: FILE:LINE: ..." lines for what was skipped; "" when nothing was.
std::string RenderLogWarnings(const Flight& flight);

// The account of a log read through a column map; "" for a flight file in
// the replay's own columns, which has nothing of the kind.
std::string RenderLogReadings(const Flight& flight);

}  // namespace simhost
