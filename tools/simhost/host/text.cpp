// IsBlank, Trim and EqualsIgnoringCase. Part of the simulated host.
#include "text.h"

namespace simhost {
namespace {

// Only the bytes a to z are shifted, by the fixed ASCII distance between lower and upper case, and
// every other byte comes back unchanged, so no locale is involved.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Trim(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  // An empty or all-blank text leaves begin equal to end, so the result is empty: " \t " gives "".
  return text.substr(begin, end - begin);
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  // Texts of different lengths never match, so the loop can index both strings with the same i.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

}  // namespace simhost
