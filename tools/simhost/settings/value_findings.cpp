// AddValueFindings. Part of the simulated host's settings layer.
#include "value_findings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "config/value_grammar.h"
#include "config/value_scan.h"
#include "simhost/host/text.h"
#include "simhost/settings/setting_text.h"

namespace simhost {
namespace {

constexpr char LargestUint32[] = "4294967295";  // 2^32 - 1, as decimal digits

using ksv::value_grammar::IsDigit;  // the scanner's idea of a digit

bool Is(const ksv::ConfigSetting& setting, const char* key) {
  return std::strcmp(setting.Key, key) == 0;
}

// A value text as the scanner sees it: the number it reads and the rest.
struct ScannedText {
  std::string Number;  // sign and digits as written, no leading blanks
  std::string Rest;    // what the scan ignores
  bool Negative = false;
  std::string Digits;  // the number's digits before any full stop or exponent
};

// The end of the scan comes from the same scanner the module reads with, chosen by the setting's
// type. Number is trimmed, but Rest is kept untrimmed so that CheckRest can see a blank that
// follows the number.
ScannedText Split(const SettingInEffect& effect) {
  const char* text = effect.Text.c_str();
  const char* end = effect.Setting->Type == ksv::SettingType::Real ? ksv::RealTextEnd(text)
                                                                   : ksv::IntegerTextEnd(text);
  ScannedText scanned;
  scanned.Number = Trim(std::string(text, end));
  scanned.Rest = std::string(end);
  scanned.Negative = !scanned.Number.empty() && scanned.Number[0] == '-';
  // Leading signs are skipped, and then digits are collected up to the first non-digit. With no
  // sign or digit at all, this gives npos and Digits stays empty.
  size_t digit = scanned.Number.find_first_not_of("+-");
  while (digit < scanned.Number.size() && IsDigit(scanned.Number[digit]))
    scanned.Digits += scanned.Number[digit++];
  return scanned;
}

// This echoes the key and the raw text as the author wrote them, e.g. "Gmax = 9,5".
std::string Written(const SettingInEffect& effect) {
  return std::string(effect.Setting->Key) + " = " + effect.Text;
}

// What the number reads as, in the author's terms: an integer written
// negative is shown negative (its 32-bit pattern is said separately).
std::string ReadAs(const SettingInEffect& effect, const ScannedText& scanned) {
  if (effect.Setting->Type == ksv::SettingType::Real) return RealText(effect.Real);
  // A negative integer is shown through int32_t, so "-1" reads as -1 even though the held pattern
  // is 4294967295.
  if (scanned.Negative) return std::to_string(static_cast<int32_t>(effect.Integer));
  return std::to_string(effect.Integer);
}

// "the flaps jam", "the landing gear jams": the part of the setting's
// section doing `verb` (a verb of one syllable, in the plural form).
std::string PartDoes(const ksv::ConfigSetting& setting, const std::string& verb) {
  // Any section other than Flaps or LandingGear is worded as the dive brakes.
  if (std::strcmp(setting.Section, "Flaps") == 0) return "the flaps " + verb;
  if (std::strcmp(setting.Section, "LandingGear") == 0) return "the landing gear " + verb + "s";
  return "the dive brakes " + verb;
}

// --- How the text scans --------------------------------------------------------------

std::string UnscannableHint(const SettingInEffect& effect) {
  // The first matching hint wins, and the checks run in order: quotes, comment signs, a leading
  // fraction on an integer, and then any digit that is not at the start.
  const std::string& text = effect.Text;
  if (text.empty()) return "";
  if (text[0] == '"' || text[0] == '\'') return "; quotes are not removed";
  if (text[0] == ';' || text[0] == '#') return "; a comment must stand on a line of its own";
  const size_t afterSign = text.find_first_not_of("+-");
  // When '.' is the last character, text[afterSign + 1] is std::string's terminating null, which
  // is valid to read.
  if (effect.Setting->Type == ksv::SettingType::Integer && afterSign != std::string::npos &&
      text[afterSign] == '.' && IsDigit(text[afterSign + 1]))
    return "; it takes a whole number, digits first";
  if (text.find_first_of("0123456789") != std::string::npos)
    return "; the number must come first (a unit, if any, after it)";
  return "";
}

// Text after the number: a comma or a fraction the scan stops at, other text
// that cuts the number, or words it ignores.
void CheckRest(const SettingInEffect& effect, const ScannedText& scanned,
               std::vector<Finding>& findings) {
  const std::string& rest = scanned.Rest;
  if (rest.empty()) return;
  const bool integer = effect.Setting->Type == ksv::SettingType::Integer;
  // next is '\0' when Rest is a single character, so every test below that needs a following digit
  // fails.
  const char next = rest.size() > 1 ? rest[1] : '\0';
  const std::string readAs = Written(effect) + " is read as " + ReadAs(effect, scanned);
  auto add = [&](FindingCode code, const std::string& why) {
    findings.push_back({effect.Line, code, readAs + ": " + why});
  };
  // For a real written "9,5", the scan stops at the comma with Number "9". The fraction "5" is
  // gathered, and the message suggests "9.5".
  if (rest[0] == ',' && IsDigit(next)) {
    std::string fraction;
    for (size_t i = 1; i < rest.size() && IsDigit(rest[i]); ++i) fraction += rest[i];
    add(FindingCode::CommaDecimal,
        integer ? "a comma ends the number (write digits only)"
                : "a comma ends the number (write " + scanned.Number + "." + fraction + ")");
  } else if (integer && rest[0] == '.' && IsDigit(next)) {
    add(FindingCode::FractionIgnored, std::string(effect.Setting->Key) + " takes a whole number");
  } else if (integer && (rest[0] == 'e' || rest[0] == 'E') &&
             (IsDigit(next) ||
              ((next == '+' || next == '-') && rest.size() > 2 && IsDigit(rest[2])))) {
    add(FindingCode::NumberCut, "a whole number takes no exponent");
  } else if ((rest[0] == 'x' || rest[0] == 'X') && scanned.Digits.find_first_not_of('0') ==
                                                       std::string::npos &&
             std::isxdigit(static_cast<unsigned char>(next))) {
    add(FindingCode::NumberCut, "hexadecimal is not read");
  } else if (rest[0] == '.' || (rest[0] == ',' && next == '.')) {
    add(FindingCode::NumberCut, "the number ends before " + Quoted(rest));
  } else if (const std::string after = Trim(rest);
             IsBlank(rest[0]) && !after.empty() && (IsDigit(after[0]) || after[0] == '.')) {
    add(FindingCode::NumberCut, "the number ends at the space");
  } else {
    findings.push_back({effect.Line, FindingCode::TrailingText,
                        readAs + "; the text after the number (" + Quoted(Trim(rest)) +
                            ") is ignored"});
  }
}

// Leading zeros are dropped, and empty or all-zero digits never wrap. At ten digits, string order
// equals numeric order, so "4294967296" > "4294967295" wraps.
bool WrapsIn32Bits(const std::string& digits) {
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return false;
  const std::string significant = digits.substr(first);
  const size_t width = sizeof LargestUint32 - 1;
  return significant.size() > width || (significant.size() == width && significant > LargestUint32);
}

// A real's single-precision fate: infinity, zero, or a changed value.
void CheckPrecision(const SettingInEffect& effect, const ScannedText& scanned,
                    std::vector<Finding>& findings) {
  // The order matters: infinity first, then zero, then rounding, so each real gets at most one of
  // these findings.
  const double held = effect.Real;
  if (std::isinf(held)) {
    findings.push_back({effect.Line, FindingCode::RealOverflow,
                        Written(effect) + " is beyond single precision: the module holds " +
                            RealText(held)});
    return;
  }
  const std::string mantissa = scanned.Number.substr(0, scanned.Number.find_first_of("eE"));
  // Zero counts as underflow only when the mantissa has a nonzero digit, so "1e-50" is flagged
  // while "0.0e5" is not.
  if (held == 0.0) {
    if (mantissa.find_first_of("123456789") != std::string::npos)
      findings.push_back({effect.Line, FindingCode::RealUnderflow,
                          Written(effect) + " is below single precision: the module holds 0.0"});
    return;
  }
  // from_chars rejects a leading '+', so it is removed. The double parsed from the text is
  // compared with the single-precision value held, so "650.1" is flagged because the module holds
  // 650.0999755859375.
  const std::string number = scanned.Number[0] == '+' ? scanned.Number.substr(1) : scanned.Number;
  double meant = 0.0;
  const std::from_chars_result result =
      std::from_chars(number.data(), number.data() + number.size(), meant);
  if (result.ec == std::errc() && meant != held) {
    findings.push_back({effect.Line, FindingCode::RealRounded,
                        Written(effect) + " is held in single precision as " + RealText(held)});
  }
}

void CheckScan(const SettingInEffect& effect, const ScannedText& scanned,
               std::vector<Finding>& findings) {
  // Scan findings come before meaning findings for the same line. For integers, wrapping is judged
  // on the digits as written, not on the held value.
  CheckRest(effect, scanned, findings);
  if (effect.Setting->Type == ksv::SettingType::Real) {
    CheckPrecision(effect, scanned, findings);
  } else if (WrapsIn32Bits(scanned.Digits)) {
    findings.push_back({effect.Line, FindingCode::IntegerWraps,
                        Written(effect) + " does not fit in 32 bits: it wraps and the module "
                                          "holds " + std::to_string(effect.Integer)});
  }
}

// --- What the value means --------------------------------------------------------------

void CheckFaultTime(const SettingInEffect& effect, const ScannedText& scanned,
                    std::vector<Finding>& findings) {
  const uint32_t seconds = effect.Integer;
  // The product wraps modulo 2^32. A written -1 gives 4294967295 s, which is held as 4294966296 ms
  // and shown as "49 d 17 h 2 min 46.296 s".
  const uint32_t held = seconds * 1000u;  // as the module spreads it
  const std::string interval = IntervalText(held);
  // A sign with value zero ("-0") is not treated as negative. Negative is tested first because a
  // negative value would also pass the wrap test.
  if (scanned.Negative && seconds != 0) {
    findings.push_back({effect.Line, FindingCode::FaultTimeNegative,
                        Written(effect) + " is negative: the module holds " +
                            std::to_string(held) + " ms, so a hot engine is cut or restarted "
                                                   "every " + interval});
  } else if (seconds > LargestUnwrappedFaultTime) {
    findings.push_back({effect.Line, FindingCode::FaultTimeWraps,
                        Written(effect) + " s is " + std::to_string(uint64_t{seconds} * 1000) +
                            " ms, beyond 32 bits: the module holds " + std::to_string(held) +
                            " ms, so a hot engine is cut or restarted every " + interval});
  } else if (seconds == 0) {
    findings.push_back({effect.Line, FindingCode::FaultTimeZero,
                        Written(effect) + ": a hot engine is cut or restarted on every "
                                          "notification"});
  } else if (seconds >= MillisecondLikeFaultTime) {
    findings.push_back({effect.Line, FindingCode::FaultTimeMilliseconds,
                        Written(effect) + " is in seconds: a hot engine is cut or restarted "
                                          "every " + interval + " (for " +
                            std::to_string(seconds) + " ms write " + std::to_string(
                                (seconds + 500) / 1000) + ")"});
  }
}

void CheckPosition(const SettingInEffect& effect, const ScannedText& scanned,
                   std::vector<Finding>& findings) {
  const ksv::ConfigSetting& setting = *effect.Setting;
  // Every integer key except BreakPosition is treated as a threshold here.
  const bool threshold = !Is(setting, "BreakPosition");
  // "-0" holds 0 and is not flagged.
  if (scanned.Negative && effect.Integer != 0) {
    const std::string what =
        !threshold                         ? "once broken, " + PartDoes(setting, "stay") + " there"
        : Is(setting, "ActivationPercent") ? PartDoes(setting, "jam") + " at no position"
                                           : PartDoes(setting, "break") + " at no position";
    findings.push_back({effect.Line, FindingCode::NegativePosition,
                        Written(effect) + " is held as the unsigned raw position " +
                            std::to_string(effect.Integer) + ": " + what});
  } else if (threshold && effect.Integer >= 1 && effect.Integer <= LargestPercentLikePosition &&
             effect.Integer != setting.IntegerDefault) {
    findings.push_back(
        {effect.Line, FindingCode::PercentLike,
         Written(effect) + " looks like a percentage, but it is a raw position: " +
             PartDoes(setting, Is(setting, "ActivationPercent") ? "jam" : "break") +
             " once out beyond raw position " + std::to_string(effect.Integer) +
             ", next to fully in"});
  }
}

void CheckMeaning(const SettingInEffect& effect, const ScannedText& scanned,
                  std::vector<Finding>& findings) {
  const ksv::ConfigSetting& setting = *effect.Setting;
  // The held value is written in the author's terms, so a positive Gmin is echoed back with a
  // minus sign in front as a suggestion.
  const std::string held = ReadAs(effect, scanned);
  // The first matching branch wins, so each setting gets at most one finding here. Comparisons use
  // the single-precision value widened to double.
  if (Is(setting, "Gmax") && effect.Real <= HighestDoubtfulGmax) {
    findings.push_back({effect.Line, FindingCode::GmaxLow,
                        Written(effect) + " is at or below " + RealText(HighestDoubtfulGmax) +
                            " g: the airframe fails in ordinary flight"});
  } else if (Is(setting, "Gmin") && effect.Real >= LowestDoubtfulGmin) {
    findings.push_back({effect.Line, FindingCode::GminHigh,
                        Written(effect) + " is at or above " + RealText(LowestDoubtfulGmin) +
                            " g: any negative load factor fails the airframe" +
                            (effect.Real > 0 ? " (did you mean -" + held + "?)" : "")});
  } else if ((Is(setting, "Vmax") || Is(setting, "ActivationSpeed") ||
              Is(setting, "BreakSpeed")) &&
             effect.Real <= HighestDoubtfulSpeed) {
    const std::string what = Is(setting, "Vmax") ? "the airframe fails"
                             : Is(setting, "ActivationSpeed")
                                 ? PartDoes(setting, "jam") + " once out"
                                 : PartDoes(setting, "break") + " once out";
    findings.push_back({effect.Line, FindingCode::SpeedLimitLow,
                        Written(effect) + " is at or below " + RealText(HighestDoubtfulSpeed) +
                            ": " + what + " as soon as the aircraft moves"});
  } else if (Is(setting, "FaultTime")) {
    CheckFaultTime(effect, scanned, findings);
  } else if (Is(setting, "FaultCount") && scanned.Negative && effect.Integer != 0) {
    findings.push_back({effect.Line, FindingCode::FaultCountNegative,
                        Written(effect) + " is held as " + std::to_string(effect.Integer) +
                            ": an overheating engine never seizes"});
  } else if (setting.Type == ksv::SettingType::Integer &&
             std::strcmp(setting.Section, "Engine") != 0) {
    CheckPosition(effect, scanned, findings);
  }
}

// Held values are compared, so any text that scans to the default counts, e.g. a real written with
// extra trailing zeros.
bool IsDefault(const SettingInEffect& effect) {
  const ksv::ConfigSetting& setting = *effect.Setting;
  return setting.Type == ksv::SettingType::Real ? effect.Real == setting.RealDefault
                                                : effect.Integer == setting.IntegerDefault;
}

void CheckDefault(const SettingInEffect& effect, std::vector<Finding>& findings) {
  if (!IsDefault(effect)) return;
  const ksv::ConfigSetting& setting = *effect.Setting;
  // Unlike CheckPosition, only the two Percent keys get the raw-position reminder here.
  const bool threshold = Is(setting, "ActivationPercent") || Is(setting, "BreakPercent");
  findings.push_back({effect.Line, FindingCode::DefaultValue,
                      Written(effect) + " repeats the default " + DefaultText(setting) +
                          (threshold ? " (raw position " + DefaultText(setting) +
                                           ", not a percentage)"
                                     : "")});
}

// --- Pairs of settings -----------------------------------------------------------------

const SettingInEffect* Find(const AircraftSettings& settings, const char* section,
                            const char* key) {
  for (const SettingInEffect& effect : settings.Settings)
    if (std::strcmp(effect.Setting->Section, section) == 0 && Is(*effect.Setting, key))
      return &effect;
  return nullptr;
}

// Both settings must be present, and at least one must come from the file, so that a pair of
// defaults alone is never reported. An infinite ActivationSpeed never jams, so it is skipped.
// Equal speeds are flagged, e.g. BreakSpeed 180 with ActivationSpeed 200, or both at 200.
void CheckBreakBeforeJam(const AircraftSettings& settings, std::vector<Finding>& findings) {
  for (const char* section : {"Flaps", "LandingGear", "Brake"}) {
    const SettingInEffect* jam = Find(settings, section, "ActivationSpeed");
    const SettingInEffect* brk = Find(settings, section, "BreakSpeed");
    if (jam == nullptr || brk == nullptr) continue;
    if (jam->Source != SettingSource::File && brk->Source != SettingSource::File) continue;
    if (std::isinf(jam->Real) || brk->Real > jam->Real) continue;
    // The finding is placed on BreakSpeed's line when the file sets it, and otherwise on
    // ActivationSpeed's line.
    const SettingInEffect& at = brk->Source == SettingSource::File ? *brk : *jam;
    findings.push_back({at.Line, FindingCode::BreakBeforeJam,
                        "[" + std::string(section) + "] BreakSpeed " + RealText(brk->Real) +
                            " is at or below ActivationSpeed " + RealText(jam->Real) + ": " +
                            PartDoes(*at.Setting, "break") + " without first jamming"});
  }
}

}  // namespace

void AddValueFindings(const AircraftSettings& settings, std::vector<Finding>& findings) {
  for (const SettingInEffect& effect : settings.Settings) {
    // An unscannable value gets its own finding and is then skipped by the next test. Only values
    // read from the file get the scan, meaning and default checks.
    if (effect.Source == SettingSource::Unscannable) {
      findings.push_back({effect.Line, FindingCode::UnscannableValue,
                          Written(effect) + " does not start with a number: the module uses "
                                            "the default " + DefaultText(*effect.Setting) +
                              UnscannableHint(effect)});
    }
    if (effect.Source != SettingSource::File) continue;
    const ScannedText scanned = Split(effect);
    CheckScan(effect, scanned, findings);
    CheckMeaning(effect, scanned, findings);
    CheckDefault(effect, findings);
  }
  // The cross-setting check runs after the per-value loop, so its findings follow all the per-line
  // ones.
  CheckBreakBeforeJam(settings, findings);
}

}  // namespace simhost
