// PartName and the check of a part that does not rest. Goes into
// kestovan.dll and the native tests.
#include "models/moving_parts.h"

#include "diag/log.h"
#include "host/host_calls.h"

namespace ksv {

const char* PartName(PartKind kind) {
  switch (kind) {
    case Flaps: return "Flaps";
    case LandingGear: return "Landing Gear";
    case DiveBrakes: return "Dive Brakes";
  }
  return "";
}

namespace {

// A part out beyond BreakPercent above BreakSpeed: traces the break and marks
// the part Broken; it is driven to BreakPosition from the next check on.
void BreakPart(PartFault& part, double speed, uint32_t position) {
  LogMessage(
      "KSV013I VCUR(%f) PART(%s) BREAKSPEED(%f) EXCEEDED, PART IS BROKEN, POS(%X), "
      "THIS(%X)\n",
      speed, PartName(part.Kind), part.BreakSpeed, part.BreakPosition, position);
  part.Condition = Broken;
}

// A part out beyond ActivationPercent above ActivationSpeed: marks it Jammed
// where it first stood, tells the pilot and traces the jam.
void JamPart(PartFault& part, double speed, uint32_t position) {
  part.Condition = Jammed;
  if (part.JamPosition == 0) part.JamPosition = position;
  HostShowMessage("The [part] is jammed");
  LogMessage(
      "KSV014I VCUR(%f) PART(%s) ACTIVSPEED(%f) EXCEEDED, PART IS STUCK, POS(%X), "
      "THIS(%X)\n",
      speed, PartName(part.Kind), part.ActivationSpeed, part.JamPosition, position);
}

}  // namespace

void CheckUnrestingPart(PartFault& part, uint32_t position) {
  PartBinding binding;
  if (!BindPart(part.Kind, &binding)) return;
  if (part.Condition == Broken) {
    if (position != part.BreakPosition) HostSendEvent(binding.SetEvent, part.BreakPosition);
    return;
  }

  const double speed = ReadAirspeed();
  if (speed > part.BreakSpeed && position > part.BreakPercent) {
    BreakPart(part, speed, position);
    return;
  }
  if (speed > part.ActivationSpeed && position > part.ActivationPercent) {
    JamPart(part, speed, position);
  } else if (speed < part.ActivationSpeed) {
    part.Condition = Free;
    part.JamPosition = 0;
  }

  if (part.Condition == Jammed && position != part.JamPosition)
    HostSendEvent(binding.SetEvent, part.JamPosition);
}

}  // namespace ksv
