// ModuleTest.
#include "module_fixture.h"

#include "module_heap_count.h"
#include "shell/module.h"

// The module's ImportTable and Linkage, in the form SimulatedHost::Attach takes them.
simhost::ModuleExports ModuleTest::Exports() { return {ImportTable, &Linkage}; }

void ModuleTest::SetUp() {
  // The count restarts from 0 on each call, so TearDown sees only the allocations of this case.
  ASSERT_TRUE(fake::CountModuleAllocations())
      << "the allocator takes no hooks: heap use cannot be counted";
  fake::ResetPlatform();
  ksv::ResetModuleStatics();
  host_ = std::make_unique<simhost::SimulatedHost>();
  // LoadAircraftWithConfig and LoadAircraftWithoutConfig dereference this store, so it must exist
  // before either of them runs.
  host_->Files.InMemory.emplace();
  host_->Attach(Exports());
}

void ModuleTest::TearDown() {
  EXPECT_TRUE(fake::Platform().LiveBlocks.empty()) << "a heap block was left behind";
  EXPECT_EQ(fake::ModuleAllocations(), 0u) << "the module's own code allocated from the heap";
  for (const simhost::HostRecord& record : host_->Records())
    EXPECT_NE(record.Kind, simhost::RecordKind::Warning) << simhost::RecordText(record);
  // Clears every import entry before the host goes, so the next case's Attach starts from the same
  // empty entries as at load.
  for (size_t i = 0; i < ksv::ImportEntryCount; ++i) ImportTable[i].Table = nullptr;
  host_.reset();
}

void ModuleTest::StartModule() { host_->StartModule(); }

int32_t ModuleTest::LoadAircraftWithConfig(const std::string& folder,
                                           const std::string& contents) {
  (*host_->Files.InMemory)[folder + "\\Kestovan.cfg"] = contents;
  host_->SetAircraftFolder(folder);
  return host_->LoadAircraft(folder.c_str());
}

int32_t ModuleTest::LoadAircraftWithoutConfig(const std::string& folder) {
  // Removes any config that an earlier call of the same case wrote for this folder.
  host_->Files.InMemory->erase(folder + "\\Kestovan.cfg");
  host_->SetAircraftFolder(folder);
  return host_->LoadAircraft(folder.c_str());
}

std::vector<std::string> ModuleTest::Traces() const {
  std::vector<std::string> traces;
  for (const simhost::HostRecord& record : host_->Records())
    if (record.Kind == simhost::RecordKind::Trace) traces.push_back(record.Text);
  return traces;
}

std::vector<std::string> ModuleTest::CallsTo(simhost::HostRoutine routine) const {
  std::vector<std::string> calls;
  for (const simhost::HostRecord& record : host_->Records())
    if (record.Kind == simhost::RecordKind::Call && record.Routine == routine)
      calls.push_back(simhost::RecordText(record));
  return calls;
}

// The module's static failure state, which ResetModuleStatics returned to its load-time values in
// SetUp.
ksv::FailureState& ModuleTest::State() { return ksv::ModuleFailureState; }
