// Quoted, RealText, DefaultText, HeldText, HeldFieldName and IntervalText.
// Part of the simulated host's settings layer.
#include "setting_text.h"

#include <charconv>
#include <cmath>

namespace simhost {

// Bytes from 0x20 upwards pass unchanged, including DEL and non-ASCII bytes. Each other byte
// except the tab becomes two uppercase hex digits taken from its high and low nibbles.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 || c == '\t') {
      quoted += c;
    } else {
      const char* digits = "0123456789ABCDEF";
      quoted += std::string("\\x") + digits[byte >> 4] + digits[byte & 15];
    }
  }
  return quoted + "\"";
}

// to_chars with no format gives the shortest text that reads back as the same double. ".0" is
// added only when there is no '.', 'e' or 'n' (nan), so 15 gives "15.0" and 1e30 gives "1e+30".
std::string RealText(double value) {
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char text[64];
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
  std::string shortest(text, end.ptr);
  if (shortest.find_first_of(".en") == std::string::npos) shortest += ".0";
  return shortest;
}

std::string DefaultText(const ksv::ConfigSetting& setting) {
  return setting.Type == ksv::SettingType::Real ? RealText(setting.RealDefault)
                                                : std::to_string(setting.IntegerDefault);
}

std::string HeldText(const SettingInEffect& effect) {
  return effect.Setting->Type == ksv::SettingType::Real ? RealText(effect.Real)
                                                        : std::to_string(effect.Integer);
}

// sizeof minus one drops the terminating null, so exactly the 10 characters of "Engines[0]" are
// replaced. This is done only for settings spread to engines.
std::string HeldFieldName(const ksv::ConfigSetting& setting) {
  std::string name = setting.FieldName;
  constexpr char FirstEngine[] = "Engines[0]";
  if (setting.Spread != ksv::SettingSpread::None && name.rfind(FirstEngine, 0) == 0)
    name.replace(0, sizeof FirstEngine - 1, "Engines[0..3]");
  return name;
}

// Leading zero units are skipped, but once one unit is written, later zeros stay. For 10000000 ms:
// 10000 s gives parts {0, 2, 46} and then "2 h 46 min 40 s".
std::string IntervalText(uint32_t milliseconds) {
  if (milliseconds < 1000) return std::to_string(milliseconds) + " ms";
  const uint32_t seconds = milliseconds / 1000;
  const uint32_t parts[] = {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60};
  const char* units[] = {" d ", " h ", " min "};
  std::string text;
  for (int i = 0; i < 3; ++i)
    if (parts[i] != 0 || !text.empty()) text += std::to_string(parts[i]) + units[i];
  text += std::to_string(seconds % 60);
  if (const uint32_t rest = milliseconds % 1000; rest != 0) {
    // Adding 1000 pads the fraction to three digits, and trailing zeros are then cut: a rest of 50
    // gives "1050", then "050", then ".05".
    const std::string fraction = std::to_string(1000 + rest).substr(1);
    text += "." + fraction.substr(0, fraction.find_last_not_of('0') + 1);
  }
  return text + " s";
}

}  // namespace simhost
