// Exit statuses of simhost.exe. Part of simhost.exe's program layer.
#pragma once

namespace simhost {

constexpr int ExitBadInput = 2;  // a bad command line, aircraft folder or flight file
constexpr int ExitRefused = 3;   // the platform refused the library (its version gate)
constexpr int ExitBroken = 4;    // the library lacks an export or import simhost needs

}  // namespace simhost
