// The timing of kestovan.dll's notification handler against
// floor_module.dll's, both loaded into one process with a host each, over the
// clear scenarios. notify_bench.exe only.
#pragma once

namespace bench {

constexpr double NoMoreThanFloor = 1.05;  // the goal: within 5% of the floor

// Runs `processes` fresh processes of this program, each timing `runs` rounds
// of `batch` notifications per scenario and module, and prints per scenario
// the least ns per notification of each module over all of them, the ratio,
// and the host calls per notification. The processes are separate because a
// process keeps the machine's placement of its code and data for its life,
// and a small handler's time depends on it by a few cycles. Returns 0, or 2
// when a process failed or the two modules did not make the same host calls
// in a scenario (the times would not be comparable).
int RunTiming(int processes, int runs, int batch);

// The work of one such process: prints one line per clear scenario (index,
// least ns of each module, prelude calls and variable reads per
// notification, and 1 when both modules made the same host calls and crossed
// no limit). Returns 0, or 2 when a module would not load.
int RunTimingProcess(int runs, int batch);

}  // namespace bench
