// The module's face towards the host and the platform loader: the two
// exported records, the process-attach entry, start-up and shutdown, the
// aircraft-load hook and the notification handler that runs the failure
// models in their fixed order.
#pragma once

#include <cstdint>
#include <type_traits>

#include "config/failure_state.h"
#include "host/host_interface.h"

// The two exported records: ImportTable (ordinal 1) and Linkage (ordinal 2).
extern "C" ksv::ImportTableEntry ImportTable[ksv::ImportTableLength];
extern "C" ksv::ModuleLinkage Linkage;

namespace ksv {

constexpr uint32_t ProcessDetach = 0;
constexpr uint32_t ProcessAttach = 1;

// The one failure state record, all zero until the first configuration load.
extern FailureState ModuleFailureState;

// The host's own aircraft-load routine as found at ModuleInit; null before.
extern LoadAircraftRoutine SavedLoadAircraft;

// Whether ModuleInit has run. A shutdown without a start-up has no routine of
// the host's to give back: writing the empty saved one would take the host's
// own routine from its slot.
extern bool ModuleStarted;

// The platform loader's entry: on attach runs the host version gate (0 makes
// the platform refuse the library) and switches off thread notifications.
int32_t ModuleEntry(void* module, uint32_t reason, void* reserved);

void KSV_STDCALL ModuleInit();
void KSV_STDCALL ModuleDeinit();
int32_t KSV_STDCALL AircraftLoadHook(const char* path);
void KSV_STDCALL NotificationHandler(uint32_t code, uint32_t value);

// The host calls these four through pointers: should KSV_STDCALL ever say
// anything but stdcall, the build stops here, not the host's stack.
static_assert(std::is_same_v<decltype(&ModuleInit), void(__attribute__((stdcall))*)()>,
              "ModuleInit is stdcall");
static_assert(std::is_same_v<decltype(&ModuleDeinit), void(__attribute__((stdcall))*)()>,
              "ModuleDeinit is stdcall");
static_assert(std::is_same_v<decltype(&AircraftLoadHook),
                             int32_t(__attribute__((stdcall))*)(const char*)>,
              "AircraftLoadHook is stdcall");
static_assert(std::is_same_v<decltype(&NotificationHandler),
                             void(__attribute__((stdcall))*)(uint32_t, uint32_t)>,
              "NotificationHandler is stdcall");

// Gives every static of the module its value at library load: the failure
// state, the trace switch, the saved routine, the start-up mark, the out-slots
// and the engine variable records. For the native tests, which load the
// module's sources once and run many cases in one process.
void ResetModuleStatics();

}  // namespace ksv
