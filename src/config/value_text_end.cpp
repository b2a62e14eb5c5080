// RealTextEnd and IntegerTextEnd: where the number the scanner reads ends.
// kestovan-check needs them, the module does not, so they stay out of
// kestovan.dll: they go into simhost.exe, kestovan-check and the native
// tests.
#include "config/value_grammar.h"
#include "config/value_scan.h"

namespace ksv {

using namespace value_grammar;

const char* RealTextEnd(const char* text) {
  bool negative = false;
  const char* begin = SkipBlankAndSign(text, &negative);
  const char* end = EndOfReal(begin);
  return end == begin ? text : end;
}

const char* IntegerTextEnd(const char* text) {
  bool negative = false;
  const char* begin = SkipBlankAndSign(text, &negative);
  const char* end = SkipDigits(begin);
  return end == begin ? text : end;
}

}  // namespace ksv
