// notify_bench.exe: what kestovan.dll's notification handler costs against
// floor_module.dll, the least any module with its failure models can do on
// the same host interface; and, with --count-allocations, a check that a
// module allocates nothing on start-up, an aircraft load, a notification or
// shutdown.
//
//   notify_bench.exe [--processes N] [--runs N] [--batch N]
//   notify_bench.exe --count-allocations [--dll NAME]
//
// The host (bench_host.h) gives each module routines that do next to
// nothing, so that what is timed is the module. The scenarios are in
// bench_scenarios.h, the timing in timing.h, the counting in
// allocation_count.h.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "allocation_count.h"
#include "timing.h"

namespace {

constexpr int ExitUsage = 2;
constexpr int AllocationCountNotifications = 2000;  // per scenario

int Usage() {
  std::fprintf(stderr,
               "usage: notify_bench.exe [--processes N] [--runs N] [--batch N]\n"
               "       notify_bench.exe --count-allocations [--dll NAME]\n");
  return ExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  int processes = 5;
  int runs = 41;
  int batch = 100000;
  bool countAllocations = false;
  bool timingProcess = false;  // one of RunTiming's processes
  const char* dll = "kestovan.dll";
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--count-allocations") {
      countAllocations = true;
    } else if (option == "--timing-process") {
      timingProcess = true;
    } else if (option == "--processes" && hasValue) {
      processes = std::max(1, std::atoi(argv[++i]));
    } else if (option == "--runs" && hasValue) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (option == "--batch" && hasValue) {
      batch = std::max(1, std::atoi(argv[++i]));
    } else if (option == "--dll" && hasValue) {
      dll = argv[++i];
    } else {
      return Usage();
    }
  }
  if (countAllocations) return bench::RunAllocationCount(dll, AllocationCountNotifications);
  if (timingProcess) return bench::RunTimingProcess(runs, batch);
  return bench::RunTiming(processes, runs, batch);
}
