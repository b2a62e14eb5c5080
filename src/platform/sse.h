// MxcsrHold: holds the SSE unit at its default state for one scope and gives
// the host back its MXCSR exactly, exception flags included.
//
// The module computes in SSE2. A host may have unmasked SSE exceptions, or
// set flush-to-zero or denormals-are-zero: then a comparison with a reading
// that is not a number would trap in the host's process, and results would
// change. Inexact and invalid results also leave their flags in MXCSR, where
// the host never put them. Every stretch of the module's real arithmetic
// therefore runs inside one of these. Both builds target i386, so the same
// instructions serve kestovan.dll and the native tests.
#pragma once

#include <cstdint>

namespace ksv {

constexpr uint32_t MxcsrDefault = 0x1F80;  // every exception masked, round to nearest, no FTZ/DAZ

// The path runs many times a second: on entry MXCSR is loaded only when the
// host's control bits differ from the default (the host's flags may stay, the
// module only adds to them); on exit the host's word is loaded back
// unconditionally, since reading the flags first would wait for every
// operation in flight.
class MxcsrHold {
 public:
  MxcsrHold() {
    __asm__ __volatile__("stmxcsr %0" : "=m"(saved_) : : "memory");
    if ((saved_ & ~MxcsrFlags) != MxcsrDefault) Load(MxcsrDefault);
  }
  ~MxcsrHold() { Load(saved_); }

  MxcsrHold(const MxcsrHold&) = delete;
  MxcsrHold& operator=(const MxcsrHold&) = delete;

 private:
  static constexpr uint32_t MxcsrFlags = 0x003F;  // the six sticky exception flags

  static void Load(uint32_t word) { __asm__ __volatile__("ldmxcsr %0" : : "m"(word) : "memory"); }

  uint32_t saved_;  // the host's MXCSR, flags included
};

}  // namespace ksv
