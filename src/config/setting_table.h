// The 24 settings of an aircraft's Kestovan.cfg, declared once: section,
// key, type, unit, default and the field of FailureState each one fills, in
// the order the module reads them. The module's configuration load walks this
// table; the host simulator's reports and kestovan-check read the same table
// and scan values with the same scanner, so that what they show is what the
// module holds. Goes into kestovan.dll, simhost.exe, kestovan-check and the
// native tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "config/failure_state.h"

namespace ksv {

enum class SettingType : uint32_t {
  Real,     // scanned as one real, held as the nearest single-precision value
  Integer,  // scanned as one decimal integer, held as its 32-bit pattern
};

// What happens to a setting once it is settled (read or defaulted).
enum class SettingSpread : uint32_t {
  None,
  EveryEngine,      // copied from engine 1's field into the other three
  EveryEngineInMs,  // multiplied by 1000 (wrapping) and stored in all four
};

struct ConfigSetting {
  const char* Section;
  const char* Key;
  SettingType Type;
  const char* Unit;          // for people
  double RealDefault;        // the default of a Real setting
  uint32_t IntegerDefault;   // the default of an Integer setting
  uint32_t FieldOffset;      // bytes into FailureState of the field it fills
  SettingSpread Spread;
  const char* FieldName;     // the field, for people ("Airframe.Gmax")
};

constexpr uint32_t ConfigSettingCount = 24;

#define KSV_REAL(section, key, unit, fallback, field) \
  ConfigSetting{section, key, SettingType::Real, unit, fallback, 0, \
                offsetof(FailureState, field), SettingSpread::None, #field}
#define KSV_INTEGER(section, key, unit, fallback, field, spread) \
  ConfigSetting{section, key, SettingType::Integer, unit, 0.0, fallback, \
                offsetof(FailureState, field), spread, #field}
#define KSV_PART_SETTINGS(section, index)                                                    \
  KSV_REAL(section, "ActivationSpeed", "host airspeed unit", 400.0,                          \
           Parts[index].ActivationSpeed),                                                    \
      KSV_INTEGER(section, "ActivationPercent", "raw host position", 25,                     \
                  Parts[index].ActivationPercent, SettingSpread::None),                      \
      KSV_REAL(section, "BreakSpeed", "host airspeed unit", 500.0, Parts[index].BreakSpeed), \
      KSV_INTEGER(section, "BreakPercent", "raw host position", 25, Parts[index].BreakPercent, \
                  SettingSpread::None),                                                      \
      KSV_INTEGER(section, "BreakPosition", "raw host position", 0,                          \
                  Parts[index].BreakPosition, SettingSpread::None)

// In the order the module reads them.
inline constexpr ConfigSetting ConfigSettings[ConfigSettingCount] = {
    KSV_REAL("Airframe", "Gmax", "g", 15.0, Airframe.Gmax),
    KSV_REAL("Airframe", "Gmin", "g", -10.0, Airframe.Gmin),
    KSV_REAL("Airframe", "Vmax", "host airspeed unit", 650.0, Airframe.Vmax),
    KSV_REAL("Engine", "CylinderHeadTemp", "degrees F", 400.0, Limits.CylinderHeadTempLimit),
    KSV_REAL("Engine", "RadiatorOutletTemp", "degrees F", 400.0, Limits.RadiatorOutletTempLimit),
    KSV_REAL("Engine", "OilTemp", "degrees F", 400.0, Limits.OilTempLimit),
    KSV_REAL("Engine", "OilPressure", "psi", 20.0, Limits.OilPressureLimit),
    KSV_INTEGER("Engine", "FaultCount", "cut-outs and restarts", 10, Engines[0].FaultCountLimit,
                SettingSpread::EveryEngine),
    KSV_INTEGER("Engine", "FaultTime", "seconds", 10, Engines[0].FaultTimeMs,
                SettingSpread::EveryEngineInMs),
    KSV_PART_SETTINGS("Flaps", 0),
    KSV_PART_SETTINGS("LandingGear", 1),
    KSV_PART_SETTINGS("Brake", 2),
};

#undef KSV_PART_SETTINGS
#undef KSV_INTEGER
#undef KSV_REAL

// The field a setting fills in `state`, as its type.
inline double* RealField(FailureState& state, const ConfigSetting& setting) {
  return reinterpret_cast<double*>(reinterpret_cast<char*>(&state) + setting.FieldOffset);
}
inline uint32_t* IntegerField(FailureState& state, const ConfigSetting& setting) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(&state) + setting.FieldOffset);
}

// Applies a settled setting's spread: engine 1's field copied to all four,
// or multiplied by 1000 in wrapping 32-bit arithmetic and stored in all four.
void SpreadSetting(FailureState& state, const ConfigSetting& setting);

}  // namespace ksv
