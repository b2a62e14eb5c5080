// ModuleTest: the fixture of the native tests. Gives the module's statics and
// the fake platform their load-time values and attaches a fresh simulated
// host to the module's exports before each case; after each case checks
// what must hold after any host call: no heap block left behind, no heap
// allocation by the module's own code (the host's and the platform's are
// told apart by simhost::HostSideScope), and no broken boundary rule (the x87
// control word, MXCSR and the stack pointer given back as found).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/failure_state.h"
#include "fake_platform.h"
#include "simhost/host/simulated_host.h"

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // ModuleInit through the Linkage, as the host calls it.
  void StartModule();
  // An aircraft whose folder holds a Kestovan.cfg with `contents`, loaded
  // through the LoadAircraft slot. Returns the slot's result.
  int32_t LoadAircraftWithConfig(const std::string& folder, const std::string& contents);
  // An aircraft whose folder holds no Kestovan.cfg.
  int32_t LoadAircraftWithoutConfig(const std::string& folder);

  // The module's trace texts, and the calls to one host routine as text.
  std::vector<std::string> Traces() const;
  std::vector<std::string> CallsTo(simhost::HostRoutine routine) const;

  ksv::FailureState& State();
  simhost::SimulatedHost& host() { return *host_; }
  // The module's two exported records, as the host finds them.
  static simhost::ModuleExports Exports();

 private:
  std::unique_ptr<simhost::SimulatedHost> host_;
};
