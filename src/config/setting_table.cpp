// SpreadSetting. Goes into kestovan.dll, simhost.exe, kestovan-check and the
// native tests.
#include "config/setting_table.h"

namespace ksv {

void SpreadSetting(FailureState& state, const ConfigSetting& setting) {
  const uint32_t first = *IntegerField(state, setting);
  const uint32_t offset = setting.FieldOffset - offsetof(FailureState, Engines[0]);
  switch (setting.Spread) {
    case SettingSpread::None:
      return;
    case SettingSpread::EveryEngine:
      for (EngineFault& engine : state.Engines)
        *reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(&engine) + offset) = first;
      return;
    case SettingSpread::EveryEngineInMs:
      for (EngineFault& engine : state.Engines)
        *reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(&engine) + offset) = first * 1000u;
      return;
  }
}

}  // namespace ksv
