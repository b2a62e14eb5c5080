// The grammar of the value scanner (value_scan.h) in small steps: blanks,
// digits, the sign and where an unsigned real ends. The scanner reads its
// numbers with them, and kestovan-check says with them where a scanned
// number ends, so that the two can never disagree. Goes into kestovan.dll,
// simhost.exe, kestovan-check and the native tests.
#pragma once

namespace ksv {
namespace value_grammar {

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline const char* SkipDigits(const char* p) {
  while (IsDigit(*p)) ++p;
  return p;
}

// Reads the sign after the leading white space; returns the first character
// after it.
inline const char* SkipBlankAndSign(const char* text, bool* negative) {
  const char* p = text;
  while (IsBlank(*p)) ++p;
  *negative = (*p == '-');
  if (*p == '+' || *p == '-') ++p;
  return p;
}

// Where the unsigned real that starts at `p` ends; `p` itself when no digit
// stands where the number should be.
inline const char* EndOfReal(const char* p) {
  const char* end = SkipDigits(p);
  bool sawDigit = end != p;
  if (*end == '.') {
    const char* fractionEnd = SkipDigits(end + 1);
    sawDigit = sawDigit || fractionEnd != end + 1;
    end = fractionEnd;
  }
  if (!sawDigit) return p;
  if (*end == 'e' || *end == 'E') {
    const char* exponent = end + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    if (IsDigit(*exponent)) end = SkipDigits(exponent);
  }
  return end;
}

}  // namespace value_grammar
}  // namespace ksv
