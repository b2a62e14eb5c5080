// CallStdcall: calls a routine across the host boundary the way a host on
// 32-bit x86 does, and measures what the routine did to the stack pointer.
// A stdcall routine pops exactly its arguments, so the stack pointer comes
// back where it stood before they were pushed; a routine built for another
// convention leaves it off by the arguments' bytes, which the compiler of
// the calling side would otherwise paper over. Part of the simulated host
// (simhost.exe and the native tests).
#pragma once

#include <cstdint>

namespace simhost {

constexpr uint32_t MaxCallArguments = 8;

struct StdcallResult {
  uint32_t Value;      // what the routine returned in EAX
  int32_t StackDrift;  // bytes the stack pointer came back off; 0 for stdcall
};

// Pushes `count` 32-bit `arguments` (the first one last, so that it is on
// top), calls `routine` on a 16-byte aligned stack and restores the stack
// pointer afterwards whatever the routine did with it.
StdcallResult CallStdcall(const void* routine, const uint32_t* arguments, uint32_t count);

// A pointer as the 32-bit word the host passes.
template <typename T>
uint32_t Word(T* pointer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace simhost

namespace simhost {

// The x87 control word as it stands, and setting it: the host's side of the
// floating-point state a module must give back.
inline uint16_t X87ControlWordNow() {
  uint16_t word;
  __asm__ __volatile__("fnstcw %0" : "=m"(word));
  return word;
}

inline void SetX87ControlWordTo(uint16_t word) { __asm__ __volatile__("fldcw %0" : : "m"(word)); }

// The SSE control and status register, flags included.
inline uint32_t MxcsrNow() {
  uint32_t word;
  __asm__ __volatile__("stmxcsr %0" : "=m"(word) : : "memory");
  return word;
}

inline void SetMxcsrTo(uint32_t word) {
  __asm__ __volatile__("ldmxcsr %0" : : "m"(word) : "memory");
}

// Every SSE exception unmasked (none of bits 7-12 set), flush-to-zero and
// denormals-are-zero on, round to nearest: the strictest state a host can
// leave, in which a module's comparison with a NaN traps.
constexpr uint32_t MxcsrStrict = 0x8040;

}  // namespace simhost
