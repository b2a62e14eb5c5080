// ScanReal and ScanInteger. Goes into kestovan.dll, simhost.exe,
// kestovan-check and the native tests.
//
// A real is converted by the C runtime's strtof, which rounds correctly, from
// a text of the scanner's own making: the significant digits of what the
// grammar accepted and a decimal exponent, "6501e-1" for "650.1". That text
// has no decimal point, so the runtime's locale has no say in it, and it fits
// a small buffer whatever the length of the original:
//  - Digits beyond the first 120 significant ones are dropped, and a single
//    1 stands for them when any was not 0. Every point where single-precision
//    rounding changes its result (a midpoint between two neighbours, or the
//    edge of the range) is a decimal of at most 113 significant digits, so
//    the shortened number lies on the same side of each such point as the
//    original and rounds the same way.
//  - A number of 10^39 or more is beyond single precision and one below
//    10^-46 is under half the least subnormal; the exponent is held within
//    those bounds, which leaves every result as it is (infinity, zero).
#include "config/value_scan.h"

#include <cerrno>
#include <cstdlib>

#include "config/value_grammar.h"
#include "platform/x87.h"

namespace ksv {
namespace {

constexpr int SignificantDigitsKept = 120;  // more than the 113 any rounding depends on
constexpr long long LargestOrder = 40;      // 10^39 and above: infinite in single precision
constexpr long long SmallestOrder = -46;    // below 10^-47: zero in single precision
constexpr long long ExponentCap = 100000;   // a written exponent saturates here
// Kept digits, the 1 for the dropped ones, "e-", at most three exponent
// digits (the exponent lies within SmallestOrder - 121 and LargestOrder),
// and the terminator.
constexpr int ConversionTextBytes = SignificantDigitsKept + 1 + 2 + 3 + 1;

using namespace value_grammar;

// The significant digits of a real, as the conversion text receives them.
struct Significand {
  char Digits[SignificantDigitsKept + 1];  // room for the 1 of the dropped ones
  int Kept = 0;                 // digits in Digits
  bool DroppedNonzero = false;  // a digit beyond the kept ones was not 0
  long long Order = 0;          // the number is 0.Digits x 10^Order

  void Add(char digit) {
    if (Kept < SignificantDigitsKept)
      Digits[Kept++] = digit;
    else if (digit != '0')
      DroppedNonzero = true;
  }
};

// The written exponent that starts at `p` (after the 'e'), saturated at
// ExponentCap either way.
long long ReadExponent(const char* p, const char* end) {
  const bool negative = (*p == '-');
  if (*p == '+' || *p == '-') ++p;
  long long exponent = 0;
  for (; p < end && exponent < ExponentCap; ++p) exponent = exponent * 10 + (*p - '0');
  return negative ? -exponent : exponent;
}

// Writes the unsigned real in [begin, end), as EndOfReal accepted it, into
// `text` as significant digits and a decimal exponent, or as "0".
void WriteConversionText(const char* begin, const char* end, char (&text)[ConversionTextBytes]) {
  Significand s;
  const char* p = begin;
  for (; p < end && IsDigit(*p); ++p) {
    if (s.Kept == 0 && *p == '0') continue;  // a leading zero
    s.Add(*p);
    ++s.Order;
  }
  if (p < end && *p == '.') {
    for (++p; p < end && IsDigit(*p); ++p) {
      if (s.Kept == 0 && *p == '0') {
        --s.Order;  // a zero between the point and the first significant digit
        continue;
      }
      s.Add(*p);
    }
  }
  if (s.Kept == 0) {
    text[0] = '0';
    text[1] = '\0';
    return;
  }
  if (p < end) s.Order += ReadExponent(p + 1, end);  // *p is the 'e'
  if (s.Order > LargestOrder) s.Order = LargestOrder;
  if (s.Order < SmallestOrder) s.Order = SmallestOrder;
  if (s.DroppedNonzero) s.Digits[s.Kept++] = '1';

  int at = 0;
  for (; at < s.Kept; ++at) text[at] = s.Digits[at];
  text[at++] = 'e';
  long long exponent = s.Order - s.Kept;
  if (exponent < 0) {
    text[at++] = '-';
    exponent = -exponent;
  }
  char reversed[4];
  int length = 0;
  do {
    reversed[length++] = static_cast<char>('0' + exponent % 10);
    exponent /= 10;
  } while (exponent != 0);
  while (length > 0) text[at++] = reversed[--length];
  text[at] = '\0';
}

}  // namespace

int32_t ScanReal(const char* text, float* out) {
  bool negative = false;
  const char* begin = SkipBlankAndSign(text, &negative);
  const char* end = EndOfReal(begin);
  if (end == begin) return 0;

  char conversionText[ConversionTextBytes];
  WriteConversionText(begin, end, conversionText);
  float magnitude;
  {
    X87PrecisionHold fullPrecision;  // the runtime's conversion works in the x87
    const int hostErrno = errno;     // strtof reports a range error there; it is the host's
    magnitude = std::strtof(conversionText, nullptr);
    errno = hostErrno;
  }
  *out = negative ? -magnitude : magnitude;
  return 1;
}

int32_t ScanInteger(const char* text, uint32_t* out) {
  bool negative = false;
  const char* p = SkipBlankAndSign(text, &negative);
  if (!IsDigit(*p)) return 0;
  uint32_t value = 0;
  for (; IsDigit(*p); ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
  *out = negative ? 0u - value : value;
  return 1;
}

}  // namespace ksv
