// The moving-part jam and break model for the flaps, the landing gear and the
// dive brakes. A part out beyond ActivationPercent above ActivationSpeed jams
// where it stands; out beyond BreakPercent above BreakSpeed it breaks and is
// held at BreakPosition until the next aircraft load. The model holds a part
// by sending its set-event whenever the host reports another position.
//
// The check runs for every part on every monitor notification, so it lives
// here, inline; a jam or a break, which are rare, are in moving_parts.cpp.
#pragma once

#include <cstdint>

#include "config/failure_state.h"
#include "host/host_calls.h"
#include "models/airspeed.h"

namespace ksv {

constexpr uint32_t FlapsSetEvent = 0x100A2;
constexpr uint32_t GearSetEvent = 0x100A4;
constexpr uint32_t DiveBrakeSetEvent = 0x100FA;

// The display name of a part kind ("Flaps", "Landing Gear", "Dive Brakes");
// an empty text for any other value.
const char* PartName(PartKind kind);

struct PartBinding {
  SimField<uint32_t> Position;  // where the host reports the part's raw position
  uint32_t SetEvent;            // the event that moves it
};

// The host's field and event of each part kind, from Flaps on.
constexpr PartBinding PartBindings[PartCount] = {
    {simdata::FlapsPosition, FlapsSetEvent},
    {simdata::GearPosition, GearSetEvent},
    {simdata::DiveBrakePosition, DiveBrakeSetEvent},
};
static_assert(Flaps == 1 && LandingGear == 2 && DiveBrakes == 3, "PartBindings' order");

// The host's field and event of a part kind; false for any other value.
inline bool BindPart(PartKind kind, PartBinding* binding) {
  if (kind < Flaps || kind > DiveBrakes) return false;
  *binding = PartBindings[kind - Flaps];
  return true;
}

// Whether a part rests: free, with no jam position captured, and inside both
// thresholds. Such a part can neither jam nor break and has nothing to reset,
// whatever the airspeed: the common case, settled without it.
inline bool IsResting(const PartFault& part, uint32_t position) {
  return part.Condition == Free && part.JamPosition == 0 && position <= part.BreakPercent &&
         position <= part.ActivationPercent;
}

// The check of a part of a kind in 1..3 that does not rest, at `position`:
// holds a broken part at BreakPosition; otherwise judges the airspeed, breaks
// or jams the part or frees it, and holds a jammed part where it jammed. It
// looks the kind's binding up again: handing over CheckPart's would keep the
// binding in memory on the path every resting part takes (measured: 0.3 ns a
// part).
void CheckUnrestingPart(PartFault& part, uint32_t position);

// The check of a part record at its kind's binding: the common case, a part
// that rests, settled here; any other in CheckUnrestingPart.
[[gnu::always_inline]] inline void CheckBoundPart(PartFault& part, const PartBinding& binding) {
  const uint32_t position = ReadSimData(binding.Position);
  if (__builtin_expect(IsResting(part, position), 1)) return;
  CheckUnrestingPart(part, position);
}

// One call for one part record. Does nothing while `state.Enabled` is 0,
// without a record, or for a Kind outside 1..3.
inline void CheckPart(const FailureState& state, PartFault* part) {
  if (state.Enabled == 0 || part == nullptr) return;
  PartBinding binding;
  if (BindPart(part->Kind, &binding)) CheckBoundPart(*part, binding);
}

// CheckPart for the three part records, in their order. Once a configuration
// is loaded each record holds the kind of its place (PartKinds), and its
// binding is then taken as a constant: looked up through the kind, it would
// make one more load that the position waits for (measured: 0.6 ns of a
// notification). A record that holds another kind is bound through its kind.
static_assert(PartKinds[0] == Flaps && PartKinds[1] == LandingGear &&
                  PartKinds[2] == DiveBrakes,
              "the place of a part record is its kind's place in PartBindings");

inline void CheckParts(FailureState& state) {
  for (uint32_t i = 0; i < PartCount; ++i) {
    PartFault& part = state.Parts[i];
    if (state.Enabled == 0) return;
    if (__builtin_expect(part.Kind == PartKinds[i], 1)) {
      CheckBoundPart(part, PartBindings[i]);
    } else {
      CheckPart(state, &part);
    }
  }
}

}  // namespace ksv
