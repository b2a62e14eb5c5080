// GeneratedRealText: texts of the value scanner's real grammar in random
// shapes (blank lead, sign, long or zero-padded digit runs, fractions,
// exponents from tiny to huge, trailing words), for sweeps that compare the
// scanner with strtof, which rounds correctly. None of them has a hexadecimal
// or word form, where the two deliberately part. For the native unit tests and
// the reference texts of the end-to-end rounding check.
#pragma once

#include <random>
#include <string>

namespace realtext {

inline std::string GeneratedRealText(std::mt19937& random) {
  auto below = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };
  auto digits = [&](std::string& text, unsigned count) {
    for (unsigned i = 0; i < count; ++i) text += static_cast<char>('0' + below(10));
  };
  std::string text(below(3), " \t\n"[below(3)]);
  if (below(3) != 0) text += "-+"[below(2)];
  text.append(below(3) == 0 ? below(50) : 0, '0');
  digits(text, below(25));
  if (below(2) != 0) {
    text += '.';
    text.append(below(3) == 0 ? below(60) : 0, '0');
    digits(text, below(25));
  }
  if (below(2) != 0) {
    text += "eE"[below(2)];
    if (below(3) != 0) text += "-+"[below(2)];
    if (below(4) != 0) text += std::to_string(below(3) == 0 ? below(400) : below(60));
  }
  if (below(3) == 0) text += " knots";
  return text;
}

}  // namespace realtext
