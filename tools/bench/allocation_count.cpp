// RunAllocationCount. notify_bench.exe only.
#include "allocation_count.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench_host.h"
#include "bench_scenarios.h"
#include "import_watch.h"
#include "pe_imports.h"

namespace bench {
namespace {

// Exit status 2 for a library that could not be run, beside ExitAllocated (1) and 0 for no
// allocation.
constexpr int ExitBroken = 2;
// 1000 ms / 18 is about 55.6 ms, rounded up to 56.
constexpr uint32_t TickPerNotification = 56;  // ms, 18 notifications a second

// Swallows the module's trace lines (the debugger channel arrives as this
// exception first) and counts them.
uint64_t g_traceLines = 0;
// OutputDebugString raises this code. Resuming execution lets the module go on as if no debugger
// were attached. Any other exception passes on to the next handler.
LONG CALLBACK CountTraceLine(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode != DBG_PRINTEXCEPTION_C)
    return EXCEPTION_CONTINUE_SEARCH;
  ++g_traceLines;
  return EXCEPTION_CONTINUE_EXECUTION;
}

// Allocations during `step`, added to `total`.
template <typename Step>
unsigned long long Counted(uint64_t& total, Step step) {
  // A before-and-after difference: a count of 10 before and 13 after returns 3 and adds 3 to
  // `total`.
  const uint64_t before = AllocationCount();
  step();
  const uint64_t allocations = AllocationCount() - before;
  total += allocations;
  return static_cast<unsigned long long>(allocations);
}

}  // namespace

int RunAllocationCount(const char* name, int notifications) {
  LoadedModule module;
  if (!OpenModule(name, nullptr, module)) return ExitBroken;
  std::string watched;
  if (!WatchAllocations(module.Library, &watched)) {
    std::fprintf(stderr, "notify_bench: could not rewrite the imports of %s\n", name);
    return ExitBroken;
  }
  // The module's GetTickCount now reads VirtualTick, so its clock moves only as the loop below
  // moves it.
  pe::PatchImport(module.Library, nullptr, "GetTickCount",
                  reinterpret_cast<const void*>(&VirtualTickCount));
  // The first argument 1 puts this handler at the front of the chain, ahead of any other vectored
  // handler.
  void* traceCounter = AddVectoredExceptionHandler(1, CountTraceLine);
  std::printf("%s: watching its imports of %s\n", name,
              watched.empty() ? "no allocation routine" : watched.c_str());

  uint64_t total = 0;
  std::printf("start-up: %llu allocations\n", Counted(total, [&] { StartModule(module); }));
  for (const Scenario& scenario : Scenarios) {
    const unsigned long long load = Counted(total, [&] { PrepareScenario(module, scenario); });
    // Each scenario prints only its own trace lines, not the running total.
    const uint64_t tracesBefore = g_traceLines;
    const unsigned long long notified = Counted(total, [&] {
      for (int i = 0; i < notifications; ++i) {
        // The clock moves before each call: 1000 notifications advance it by 56000 ms.
        VirtualTick += TickPerNotification;
        // This is the handler the module registered through AddHandler, called directly with the
        // scenario's code.
        module.Host.Handler(scenario.Code, 0);
      }
    });
    std::printf("%s: aircraft load %llu allocations, %d notifications %llu allocations "
                "(%llu pilot messages, %llu events, %llu trace lines)\n",
                scenario.Name, load, notifications, notified,
                static_cast<unsigned long long>(module.Host.Counts.Messages),
                static_cast<unsigned long long>(module.Host.Counts.Events),
                static_cast<unsigned long long>(g_traceLines - tracesBefore));
  }
  std::printf("shutdown: %llu allocations\n", Counted(total, [&] { StopModule(module); }));
  // Removed before returning, so later debug output is no longer swallowed.
  RemoveVectoredExceptionHandler(traceCounter);
  // The status depends on the sum over every phase, start-up and shutdown included.
  if (total == 0) {
    std::printf("no allocations\n");
    return 0;
  }
  std::printf("%llu allocations\n", static_cast<unsigned long long>(total));
  return ExitAllocated;
}

}  // namespace bench
