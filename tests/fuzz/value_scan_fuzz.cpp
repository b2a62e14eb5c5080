// Fuzz target: the module's value scanner against an independent oracle of
// its grammar. The oracle finds the accepted prefix with a regular
// expression instead of the scanner's hand-written steps, converts reals with
// the C library's correctly rounded strtof and integers by wrapping
// accumulation, and the two must agree bit for bit, on whether anything was
// converted at all too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "config/value_scan.h"

namespace {

// The blanks the scanner skips, then an optional sign, then the number.
const std::regex RealPrefix(R"(^[ \t\n\v\f\r]*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
const std::regex IntegerPrefix(R"(^[ \t\n\v\f\r]*([+-]?)([0-9]+))");

void CheckReal(const std::string& text) {
  float scanned = 1234.5f;
  const int32_t converted = ksv::ScanReal(text.c_str(), &scanned);
  std::smatch match;
  const bool expected = std::regex_search(text, match, RealPrefix);
  if (converted != (expected ? 1 : 0)) std::abort();
  if (!expected) {
    if (scanned != 1234.5f) std::abort();  // untouched
    return;
  }
  const std::string prefix = match.str(0);
  const float oracle = std::strtof(prefix.c_str(), nullptr);
  if (std::memcmp(&oracle, &scanned, sizeof oracle) != 0) std::abort();
}

void CheckInteger(const std::string& text) {
  uint32_t scanned = 0xC0FFEEu;
  const int32_t converted = ksv::ScanInteger(text.c_str(), &scanned);
  std::smatch match;
  const bool expected = std::regex_search(text, match, IntegerPrefix);
  if (converted != (expected ? 1 : 0)) std::abort();
  if (!expected) {
    if (scanned != 0xC0FFEEu) std::abort();
    return;
  }
  uint32_t value = 0;
  for (char digit : match.str(2)) value = value * 10u + static_cast<uint32_t>(digit - '0');
  if (match.str(1) == "-") value = 0u - value;
  if (scanned != value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The module scans a zero-terminated text: what comes after a zero byte is
  // never seen.
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  CheckReal(text);
  CheckInteger(text);
  return 0;
}
