// real_text_reference: writes texts of the value scanner's real grammar, each
// with the single-precision value that glibc's strtof, which rounds
// correctly, gives it; scan_check.exe compares the win32 build's scanner with
// them under Wine. Native build only.
//
// One line per text: 1 and the value's bits in hexadecimal when the text
// holds a number, 0 and - when it does not, then the text itself with tab,
// newline and backslash written as \t, \n and \\. The texts:
//  - generated texts of every shape the grammar takes (real_text_generator.h);
//  - for random single-precision neighbours, the exact decimal midpoint
//    between them (a tie, which goes to the even one) and the numbers just
//    above and below it, written with 130 significant digits: the hardest
//    roundings there are, decided past the scanner's 120th digit.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "real_text_generator.h"

namespace {

constexpr int GeneratedTexts = 100000;
constexpr int Midpoints = 10000;  // three texts each
constexpr int MidpointDigits = 130;  // significant digits, more than any midpoint has

void Write(const std::string& text) {
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if (end != text.c_str())
    std::printf("1 %08x ", static_cast<unsigned>(bits));
  else
    std::printf("0 - ");
  for (char c : text) {
    if (c == '\t') std::fputs("\\t", stdout);
    else if (c == '\n') std::fputs("\\n", stdout);
    else if (c == '\\') std::fputs("\\\\", stdout);
    else std::putchar(c);
  }
  std::putchar('\n');
}

// The same number one unit lower in its last written digit: "1.50e-3" gives
// "1.49e-3". The mantissa must not be all zeros.
std::string OneDigitLower(std::string text) {
  size_t at = text.find('e');
  while (at-- > 0) {
    if (text[at] == '.') continue;
    if (text[at] != '0') {
      --text[at];
      break;
    }
    text[at] = '9';
  }
  return text;
}

// Halfway between the positive float `low` and its successor, exactly
// (a double holds it), written with MidpointDigits significant digits.
std::string MidpointText(float low) {
  const double high = std::isinf(std::nextafter(low, INFINITY))
                          ? std::ldexp(1.0, 128)  // the edge of the range
                          : static_cast<double>(std::nextafter(low, INFINITY));
  char text[MidpointDigits + 16];
  std::snprintf(text, sizeof text, "%.*e", MidpointDigits - 1, (low + high) / 2);
  return text;
}

}  // namespace

int main() {
  std::mt19937 random(20250107u);
  for (int i = 0; i < GeneratedTexts; ++i) Write(realtext::GeneratedRealText(random));

  for (int i = 0; i < Midpoints; ++i) {
    uint32_t bits = random() & 0x7FFFFFFFu;
    if ((bits >> 23) == 0xFF) bits &= 0x7F7FFFFFu;  // a finite number
    float low;
    std::memcpy(&low, &bits, sizeof low);
    const std::string tie = MidpointText(low);
    const std::string sign = (random() & 1) != 0 ? "-" : "";
    const size_t exponentAt = tie.find('e');
    Write(sign + tie);
    Write(sign + tie.substr(0, exponentAt) + "1" + tie.substr(exponentAt));
    Write(sign + OneDigitLower(tie));
  }
  return 0;
}
