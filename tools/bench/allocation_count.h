// The allocation check of notify_bench.exe: a module's own calls of the heap
// allocation routines, counted through its imports (import_watch.h), over
// start-up, an aircraft load and many notifications of every scenario, and
// shutdown. notify_bench.exe only.
#pragma once

namespace bench {

constexpr int ExitAllocated = 1;  // the module allocated

// Loads the library `name` from beside this program with the trace on (the
// host has no Debug setting) and its GetTickCount on a virtual clock that
// moves on 56 ms with each notification, counts its allocations phase by
// phase with `notifications` notifications per scenario, and prints them
// with the pilot messages, events and trace lines of each scenario. Returns
// 0 when nothing was allocated, 1 when anything was, 2 when the library
// would not load or its imports could not be rewritten.
int RunAllocationCount(const char* name, int notifications);

}  // namespace bench
