// Small text helpers shared by every layer of the simulated host: one idea
// of a blank, one trim and one comparison of names. Part of the simulated
// host (simhost.exe, kestovan-check and the native tests).
#pragma once

#include <string>

namespace simhost {

// Space, tab, carriage return, line feed, vertical tab, form feed.
bool IsBlank(char c);

// The text without blanks at either end.
std::string Trim(const std::string& text);

// ASCII-only, locale-free comparison ignoring letter case.
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

}  // namespace simhost
