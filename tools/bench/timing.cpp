// RunTiming and RunTimingProcess. notify_bench.exe only.
//
// Within a process the two modules take turns at each scenario, each batch
// timed with QueryPerformanceCounter, and the least time of all rounds
// counts: anything else the machine does can only add to a batch's time.
#include "timing.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench_host.h"
#include "bench_scenarios.h"

namespace bench {
namespace {

constexpr int ExitBroken = 2;
const char* const ModuleNames[2] = {"kestovan.dll", "floor_module.dll"};

// ns per notification over one batch. Aligned to a cache line, so that the
// timed loop's placement does not change from one build to the next.
[[gnu::noinline, gnu::aligned(64)]] double TimeBatch(LoadedModule& module, uint32_t code,
                                                    int batch) {
  Serve(&module.Host);
  const NotificationHandler handler = module.Host.Handler;
  LARGE_INTEGER frequency, start, stop;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  for (int i = 0; i < batch; ++i) handler(code, 0);
  QueryPerformanceCounter(&stop);
  return 1e9 * static_cast<double>(stop.QuadPart - start.QuadPart) /
         static_cast<double>(frequency.QuadPart) / batch;
}

bool SameCalls(const CallCounts& a, const CallCounts& b) {
  return a.Preludes == b.Preludes && a.VariableReads == b.VariableReads &&
         a.Messages == b.Messages && a.Events == b.Events;
}

// One scenario's result in one process.
struct Timing {
  double Least[2];      // ns per notification, per module
  CallCounts Calls[2];  // the host calls of one batch
  bool Clear[2];        // no pilot message, event or failed airframe in any batch
};

// One scenario's result over all processes.
struct Summary {
  double Least[2];        // ns per notification, per module
  unsigned Preludes;      // per notification
  unsigned VariableReads; // per notification
};

// Runs this program with `arguments`; its standard output goes to `output`.
// False when it could not be started or did not exit with 0.
bool RunProcess(const std::string& arguments, std::string* output) {
  char program[MAX_PATH];
  GetModuleFileNameA(nullptr, program, sizeof program);
  std::string commandLine = "\"" + std::string(program) + "\" " + arguments;

  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE readEnd, writeEnd;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return false;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &process);
  CloseHandle(writeEnd);
  if (started) {
    char chunk[4096];
    DWORD got;
    while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0)
      output->append(chunk, got);
  }
  CloseHandle(readEnd);
  if (!started) return false;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status == 0;
}

}  // namespace

int RunTimingProcess(int runs, int batch) {
  LoadedModule modules[2];
  for (int m = 0; m < 2; ++m) {
    if (!OpenModule(ModuleNames[m], "0", modules[m])) return ExitBroken;  // the trace off
    StartModule(modules[m]);
  }

  Timing timings[ClearScenarioCount];
  for (Timing& timing : timings) timing = {{1e300, 1e300}, {}, {true, true}};
  for (int run = 0; run < runs; ++run) {
    for (size_t s = 0; s < ClearScenarioCount; ++s) {
      for (int turn = 0; turn < 2; ++turn) {
        const int m = (run + turn) % 2;  // the modules take turns at going first
        Timing& timing = timings[s];
        if (PrepareScenario(modules[m], Scenarios[s]) != 1) timing.Clear[m] = false;
        const double ns = TimeBatch(modules[m], Scenarios[s].Code, batch);
        const CallCounts& calls = modules[m].Host.Counts;
        timing.Least[m] = std::min(timing.Least[m], ns);
        timing.Calls[m] = calls;
        timing.Clear[m] = timing.Clear[m] && calls.Messages == 0 && calls.Events == 0 &&
                          GetField<uint16_t>(modules[m].Host, AirframeFailedOffset) == 0;
      }
    }
  }
  for (LoadedModule& module : modules) StopModule(module);

  for (size_t s = 0; s < ClearScenarioCount; ++s) {
    const Timing& t = timings[s];
    const bool comparable = SameCalls(t.Calls[0], t.Calls[1]) && t.Clear[0] && t.Clear[1];
    std::printf("%u %.4f %.4f %llu %llu %d\n", static_cast<unsigned>(s), t.Least[0], t.Least[1],
                static_cast<unsigned long long>(t.Calls[0].Preludes / batch),
                static_cast<unsigned long long>(t.Calls[0].VariableReads / batch),
                comparable ? 1 : 0);
  }
  return 0;
}

int RunTiming(int processes, int runs, int batch) {
  Summary summaries[ClearScenarioCount];
  for (Summary& summary : summaries) summary = {{1e300, 1e300}, 0, 0};
  const std::string arguments =
      "--timing-process --runs " + std::to_string(runs) + " --batch " + std::to_string(batch);
  for (int p = 0; p < processes; ++p) {
    std::string output;
    if (!RunProcess(arguments, &output)) {
      std::fprintf(stderr, "notify_bench: a timing process failed\n");
      return ExitBroken;
    }
    const char* line = output.c_str();
    for (size_t s = 0; s < ClearScenarioCount; ++s) {
      unsigned index, preludes, reads;
      int comparable, consumed = 0;
      double least[2];
      if (std::sscanf(line, "%u %lf %lf %u %u %d%n", &index, &least[0], &least[1], &preludes,
                      &reads, &comparable, &consumed) != 6 ||
          index != s) {
        std::fprintf(stderr, "notify_bench: a timing process printed no result\n");
        return ExitBroken;
      }
      if (!comparable) {
        std::fprintf(stderr,
                     "notify_bench: in \"%s\" the modules did not make the same host calls, or "
                     "a limit was crossed: the times cannot be compared\n",
                     Scenarios[s].Name);
        return ExitBroken;
      }
      for (int m = 0; m < 2; ++m) summaries[s].Least[m] = std::min(summaries[s].Least[m], least[m]);
      summaries[s].Preludes = preludes;
      summaries[s].VariableReads = reads;
      line += consumed;
    }
  }

  std::printf("notification cost, ns per notification: least of %d processes x %d runs of %d "
              "notifications\n",
              processes, runs, batch);
  std::printf("%-32s %14s %18s %7s  %s\n", "scenario", ModuleNames[0], ModuleNames[1], "ratio",
              "host calls per notification");
  bool withinGoal = true;
  for (size_t s = 0; s < ClearScenarioCount; ++s) {
    const Summary& summary = summaries[s];
    const double ratio = summary.Least[0] / summary.Least[1];
    withinGoal = withinGoal && ratio <= NoMoreThanFloor;
    std::printf("%-32s %14.2f %18.2f %7.3f  %u prelude, %u variable reads\n", Scenarios[s].Name,
                summary.Least[0], summary.Least[1], ratio, summary.Preludes,
                summary.VariableReads);
  }
  std::printf("every scenario within %.0f%% of the floor: %s\n", (NoMoreThanFloor - 1) * 100,
              withinGoal ? "yes" : "no");
  return 0;
}

}  // namespace bench
