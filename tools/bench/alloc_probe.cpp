// alloc_probe.dll: a module that allocates where kestovan.dll must not, so
// that the allocation test shows its counting sees what it looks for. At
// every aircraft load and on every notification it takes and returns one
// block through malloc, one through the C++ allocator (which goes to malloc)
// and one through HeapAlloc. The end-to-end tests only; never shipped.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "host/host_interface.h"

namespace {

using namespace ksv;

LoadAircraftRoutine HostLoad = nullptr;

// Hands a block's address to the outside world, so that the compiler cannot
// drop an allocation that nothing seems to use.
template <typename T>
T* Escape(T* block) {
  __asm__ __volatile__("" : : "g"(block) : "memory");
  return block;
}

void AllocateThreeWays() {
  std::free(Escape(std::malloc(16)));
  delete Escape(new int(1));
  HeapFree(GetProcessHeap(), 0, Escape(HeapAlloc(GetProcessHeap(), 0, 16)));
}

void* Table(ImportEntry entry);

template <typename Routine>
Routine RoutineAt(ImportEntry entry, uint32_t slotOffset) {
  Routine routine;
  std::memcpy(&routine, static_cast<char*>(Table(entry)) + slotOffset, sizeof routine);
  return routine;
}

int32_t KSV_STDCALL ProbeLoadAircraft(const char* path) {
  AllocateThreeWays();
  return HostLoad(path);
}

void KSV_STDCALL ProbeNotification(uint32_t, uint32_t) { AllocateThreeWays(); }

void KSV_STDCALL ProbeInit() {
  RoutineAt<HandlerRegistrationRoutine>(NotificationServicesEntry, slot::AddHandler)(
      NotificationGroup, ProbeNotification);
  char* slotAddress = static_cast<char*>(Table(AircraftServicesEntry)) + slot::LoadAircraft;
  std::memcpy(&HostLoad, slotAddress, sizeof HostLoad);
  const LoadAircraftRoutine hook = ProbeLoadAircraft;
  std::memcpy(slotAddress, &hook, sizeof hook);
}

void KSV_STDCALL ProbeDeinit() {
  RoutineAt<HandlerRegistrationRoutine>(NotificationServicesEntry, slot::RemoveHandler)(
      NotificationGroup, ProbeNotification);
  std::memcpy(static_cast<char*>(Table(AircraftServicesEntry)) + slot::LoadAircraft, &HostLoad,
              sizeof HostLoad);
}

}  // namespace

extern "C" {

ImportTableEntry ImportTable[ImportTableLength] = {
    {SystemServicesId, nullptr},       {SimDataId, nullptr},
    {NotificationServicesId, nullptr}, {AircraftServicesId, nullptr},
    {PreludeServicesId, nullptr},      {VariableServicesId, nullptr},
    {MessageServicesId, nullptr},      {0, nullptr},
};

ModuleLinkage Linkage = {KestovanModuleId, ProbeInit, ProbeDeinit, {0, 0, 0, 0, 0}};

}  // extern "C"

namespace {

void* Table(ImportEntry entry) { return ImportTable[entry].Table; }

}  // namespace
