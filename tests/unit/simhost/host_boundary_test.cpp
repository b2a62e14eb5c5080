// The host boundary checked from the host's side, independently of the
// module's headers: every routine in the simulated host's tables pops exactly
// its own arguments, the call helper tells a routine that does not, and the
// host reports such a module instead of carrying on with a shifted stack.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "simhost/host/module_call.h"
#include "simhost/host/simulated_host.h"

namespace {

using simhost::StdcallResult;

// Built with the host's own calling convention, so the routine pops its own two argument words on
// return and CallStdcall should see no drift.
int32_t SIMHOST_STDCALL PopsItsTwoArguments(uint32_t a, uint32_t b) {
  return static_cast<int32_t>(a - b);
}
// Declared cdecl, so the caller is meant to pop the arguments; called through CallStdcall, its two
// 4-byte words stay on the stack, which shows as a drift of -8.
int32_t __attribute__((cdecl)) LeavesItsTwoArguments(uint32_t a, uint32_t b) {
  return static_cast<int32_t>(a - b);
}
// A no-op shaped like a notification handler, passed only so that AddHandler and RemoveHandler
// receive a real routine address.
void SIMHOST_STDCALL Handler(uint32_t, uint32_t) {}
// A cdecl routine to put in the LoadAircraft slot, so that the host sees the stack pointer come
// back 4 bytes off after the routine's one argument.
int32_t __attribute__((cdecl)) CdeclLoadAircraft(const char*) { return 1; }

TEST(CallStdcallTest, MeasuresWhatTheRoutineDidToTheStackPointer) {
  const uint32_t args[] = {10, 3};
  // Both routines get the same two words, so only their stack cleanup differs; 10 - 3 = 7 holds
  // only if 10 arrives as the first parameter.
  const StdcallResult popped = simhost::CallStdcall(
      reinterpret_cast<const void*>(&PopsItsTwoArguments), args, 2);
  EXPECT_EQ(popped.Value, 7u) << "the first argument is on top";
  EXPECT_EQ(popped.StackDrift, 0);
  const StdcallResult left = simhost::CallStdcall(
      reinterpret_cast<const void*>(&LeavesItsTwoArguments), args, 2);
  EXPECT_EQ(left.Value, 7u);
  EXPECT_EQ(left.StackDrift, -8) << "a cdecl routine leaves its two words on the stack";
}

// One row per host routine: the table and the byte offset of its slot, and the argument words to
// pass it.
struct RoutineCall {
  const char* Name;
  uint32_t Table;
  uint32_t Slot;
  std::vector<uint32_t> Args;
};

TEST(HostRoutinesTest, EachPopsExactlyItsArguments) {
  simhost::SimulatedHost host;
  // Gives the host in-memory files, so the file routines below run without touching the disk.
  host.Files.InMemory.emplace();
  char buffer[simhost::HostTextBytes] = {};
  uint8_t record[simhost::variable::Bytes] = {0x9F, 0x01};  // variable 0x19F
  uint32_t outA = 0, outB = 0, linkage[8] = {};
  const auto word = [](const void* p) { return simhost::Word(p); };
  const std::vector<RoutineCall> calls = {
      {"RegisterLinkage", simhost::table::SystemServices, simhost::slot::RegisterLinkage,
       {word(linkage), word(&outA)}},
      {"StartupQuery", simhost::table::SystemServices, simhost::slot::StartupQuery,
       {word(&outA), word(&outB)}},
      {"ReadHostSetting", simhost::table::SystemServices, simhost::slot::ReadHostSetting,
       {word("Kestovan"), word("Debug"), word(buffer), 260}},
      {"ReadFileSetting", simhost::table::SystemServices, simhost::slot::ReadFileSetting,
       {word("Airframe"), word("Gmax"), word(buffer), 260, word("C:\\A\\Kestovan.cfg"), 36}},
      {"ProbeFile", simhost::table::SystemServices, simhost::slot::ProbeFile,
       {word("C:\\A\\Kestovan.cfg"), 36}},
      {"ComposePath", simhost::table::SystemServices, simhost::slot::ComposePath,
       {word(buffer), 0, word("C:\\A"), word("Kestovan")}},
      {"AddHandler", simhost::table::NotificationServices, simhost::slot::AddHandler,
       {20, word(reinterpret_cast<const void*>(&Handler))}},
      {"RemoveHandler", simhost::table::NotificationServices, simhost::slot::RemoveHandler,
       {20, word(reinterpret_cast<const void*>(&Handler))}},
      {"LoadAircraft", simhost::table::AircraftServices, simhost::slot::LoadAircraft,
       {word("A.air")}},
      {"RunPrelude", simhost::table::PreludeServices, simhost::slot::RunPrelude, {}},
      {"InitVariable", simhost::table::VariableServices, simhost::slot::InitVariable,
       {word(record)}},
      {"ReadVariable", simhost::table::VariableServices, simhost::slot::ReadVariable,
       {word(record)}},
      {"SendEvent", simhost::table::VariableServices, simhost::slot::SendEvent, {0x1017F, 0}},
      {"ShowMessage", simhost::table::MessageServices, simhost::slot::ShowMessage,
       {word("Maximum Gs exceeded"), 5, 90, 0}},
  };
  // Each routine is fetched from its table and called raw. It must return with no stack drift and
  // log exactly one record that names it and counts the arguments passed.
  for (const RoutineCall& call : calls) {
    uint32_t routine;
    // Slot is added to a byte pointer, so it is a byte offset. The entry is read as a 32-bit word
    // and then turned into a routine address.
    std::memcpy(&routine, static_cast<const uint8_t*>(host.Table(call.Table)) + call.Slot,
                sizeof routine);
    ASSERT_NE(routine, 0u) << call.Name;
    // Cleared before each call, so the single expected record belongs to this routine alone.
    host.ClearRecords();
    const StdcallResult result =
        simhost::CallStdcall(reinterpret_cast<const void*>(static_cast<uintptr_t>(routine)),
                             call.Args.data(), static_cast<uint32_t>(call.Args.size()));
    EXPECT_EQ(result.StackDrift, 0) << call.Name;
    ASSERT_EQ(host.Records().size(), 1u) << call.Name;
    EXPECT_STREQ(simhost::RoutineName(host.Records()[0].Routine), call.Name);
    EXPECT_EQ(host.Records()[0].ArgCount, call.Args.size()) << call.Name;
  }
}

TEST(HostRoutinesTest, AModuleRoutineOfAnotherConventionIsReportedNotFollowed) {
  simhost::SimulatedHost host;
  // The cast puts a cdecl routine into a slot typed for another convention. The host still calls
  // it and hands back its 1, and it logs the drift as a WARNING record.
  host.SetLoadAircraftSlot(
      reinterpret_cast<simhost::LoadAircraftRoutine>(&CdeclLoadAircraft));
  EXPECT_EQ(host.LoadAircraft("A.air"), 1);
  ASSERT_EQ(host.Records().size(), 1u);
  EXPECT_EQ(simhost::RecordText(host.Records()[0]),
            "WARNING stack pointer came back -4 bytes off after the LoadAircraft slot's "
            "routine");
}

}  // namespace
