// KSV_PRINTF_FORMAT: the attribute that has the compiler check a printf-style
// format against its arguments. The module's trace follows the GNU printf
// conventions (mingw's ANSI stdio in the DLL, glibc in the native tests),
// which GCC calls gnu_printf and clang, which knows no other, printf.
#pragma once

#if defined(__clang__)
#define KSV_PRINTF_FORMAT(formatIndex, firstArgument) \
  __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define KSV_PRINTF_FORMAT(formatIndex, firstArgument) \
  __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#endif
