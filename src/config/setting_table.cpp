// SpreadSetting. Goes into kestovan.dll, simhost.exe, kestovan-check and the
// native tests.
#include "config/setting_table.h"

namespace ksv {

void SpreadSetting(FailureState& state, const ConfigSetting& setting) {
  if (setting.Spread == SettingSpread::None) return;
  // Only engine 1's integer fields spread: read as what they are.
  const uint32_t first = *IntegerField(state, setting);
  const uint32_t value = setting.Spread == SettingSpread::EveryEngineInMs ? first * 1000u : first;
  const uint32_t offset = setting.FieldOffset - offsetof(FailureState, Engines[0]);
  for (EngineFault& engine : state.Engines)
    *reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(&engine) + offset) = value;
}

}  // namespace ksv
