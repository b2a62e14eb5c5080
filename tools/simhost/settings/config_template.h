// The Kestovan.cfg that `kestovan-check --template` prints: every one of the
// 24 settings at its default, each with what it limits, its unit and its
// type, and how values are read (ActivationPercent and BreakPercent are raw
// positions). The starting point for a new aircraft; read back, it gives
// every default and no error or warning. Part of the simulated host's
// settings layer (kestovan-check and the native tests).
#pragma once

#include <string>

namespace simhost {

std::string ConfigTemplate();

}  // namespace simhost
