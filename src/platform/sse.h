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

class MxcsrHold {
 public:
  MxcsrHold() {
    __asm__ __volatile__("stmxcsr %0" : "=m"(saved_) : : "memory");
    __asm__ __volatile__("ldmxcsr %0" : : "m"(MxcsrDefaultWord) : "memory");
  }
  ~MxcsrHold() { __asm__ __volatile__("ldmxcsr %0" : : "m"(saved_) : "memory"); }

  MxcsrHold(const MxcsrHold&) = delete;
  MxcsrHold& operator=(const MxcsrHold&) = delete;

 private:
  static constexpr uint32_t MxcsrDefaultWord = MxcsrDefault;
  uint32_t saved_;  // the host's MXCSR, flags included
};

}  // namespace ksv
