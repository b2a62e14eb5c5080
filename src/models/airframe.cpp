// The airframe monitor's reports. Goes into kestovan.dll and the native
// tests.
#include "models/airframe.h"

#include "diag/log.h"
#include "host/host_calls.h"

namespace ksv {
namespace {

// Shared by the Gmax, Gmin and Vmax reports; the pilot sees the message before the failure flag is
// stored.
void FailAirframe(const char* pilotMessage) {
  HostShowMessage(pilotMessage);
  WriteSimData(simdata::AirframeFailed, uint16_t{1});
}

}  // namespace

// Only a trace with no failure, so CheckAirframe goes on to the airspeed check after it.
void ReportImplausibleLoadFactor(double g) {
  LogMessage("KSV005W GCUR(%f) OUT_OF_RANGE, IGNORING\n", g);
}

void ReportGmaxExceeded(double gmax, double g) {
  LogMessage("KSV006I GMAX(%f) EXCEEDED, GCUR(%f)\n", gmax, g);
  FailAirframe("Maximum Gs exceeded");
}

void ReportGminExceeded(double gmin, double g) {
  LogMessage("KSV007I GMIN(%f) EXCEEDED, GCUR(%f)\n", gmin, g);
  FailAirframe("Minimum Gs exceeded");
}

void ReportVmaxExceeded(double vmax, double speed) {
  LogMessage("KSV008I VMAX(%f) EXCEEDED, VCUR(%f)\n", vmax, speed);
  FailAirframe("Maximum speed exceeded");
}

}  // namespace ksv
