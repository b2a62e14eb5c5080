// CallStdcall. Part of the simulated host (simhost.exe and the native tests).
#include "module_call.h"

namespace simhost {

// Kept out of line so that no caller's values live in registers across the
// call: the routine may use every register the i386 convention lets it.
__attribute__((noinline)) StdcallResult CallStdcall(const void* routine,
                                                    const uint32_t* arguments, uint32_t count) {
  uint32_t value;
  int32_t drift;
  uint32_t argumentsLeft = count;
  const uint32_t* argumentWords = arguments;
  // esi keeps the caller's stack pointer and edi the one expected after the
  // call (both preserved by every i386 convention); only registers are used
  // while the stack pointer moves, never a stack-relative operand.
  __asm__ __volatile__(
      "movl %%esp, %%esi\n\t"
      "leal (,%%ecx,4), %%edi\n\t"
      "negl %%edi\n\t"
      "addl %%esp, %%edi\n\t"
      "andl $-16, %%edi\n\t"          // the first argument 16-byte aligned
      "leal (%%edi,%%ecx,4), %%edi\n\t"
      "movl %%edi, %%esp\n\t"
      "1:\n\t"
      "testl %%ecx, %%ecx\n\t"
      "jz 2f\n\t"
      "pushl -4(%%edx,%%ecx,4)\n\t"
      "decl %%ecx\n\t"
      "jmp 1b\n\t"
      "2:\n\t"
      "call *%%eax\n\t"
      "movl %%esp, %%ecx\n\t"
      "subl %%edi, %%ecx\n\t"
      "movl %%esi, %%esp\n\t"
      : "=a"(value), "=c"(drift), "+d"(argumentWords)
      : "a"(routine), "c"(argumentsLeft)
      : "esi", "edi", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6",
        "xmm7");
  return StdcallResult{value, drift};
}

}  // namespace simhost
