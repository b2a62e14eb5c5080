// ConfigTemplate. Part of the simulated host's settings layer.
#include "config_template.h"

#include <cstring>

#include "config/setting_table.h"
#include "simhost/settings/setting_text.h"

namespace simhost {
namespace {

// The template opens with these comment lines. The sections and keys that follow come from
// ConfigSettings.
constexpr char Preamble[] =
    "; Kestovan.cfg: the failure limits of one aircraft. kestovan.dll looks for\n"
    "; this file in the aircraft's folder at every aircraft load and reads it\n"
    "; once; an edit takes effect at the next load. An aircraft folder without\n"
    "; it flies with every failure model off.\n"
    ";\n"
    "; Every setting below stands at its default. Change those this aircraft\n"
    "; needs; a setting that is missing, or whose value does not read as a\n"
    "; number, takes the default given in its comment.\n"
    ";\n"
    "; How values are read:\n"
    ";  - A real is decimal digits with an optional full stop, fraction and\n"
    ";    exponent (9.0, -4.5, 5e2), held in single precision (650.1 is held as\n"
    ";    650.0999755859375). A whole number is decimal digits only: 12.5 reads\n"
    ";    as 12. Either may start with a sign.\n"
    ";  - Reading stops at the first character that cannot belong to the\n"
    ";    number: 7,5 reads as 7 and \"520 knots\" as 520. A value that does not\n"
    ";    start with a number (letters, quotes, a lone sign) takes the default.\n"
    ";  - Section and key names ignore letter case. Lines that start with ';'\n"
    ";    are comments; keep comments on lines of their own.\n"
    ";\n"
    "; Speeds are in the host's airspeed unit, temperatures in degrees\n"
    "; Fahrenheit, oil pressure in psi, FaultTime in seconds.\n"
    ";\n"
    "; ActivationPercent and BreakPercent are NOT percentages. Each is a raw part\n"
    "; position in the host's own units, compared unscaled with the position the\n"
    "; host reports (the further out, the larger). 25 means raw position 25, not\n"
    "; a quarter of the travel. BreakPosition is a raw position in the same units.\n"
    ";\n"
    "; Check this file with: kestovan-check AIRCRAFT-FOLDER\n";

// Intro goes under the section's header, and Parts replaces the %s in the key meanings. Airframe
// has neither.
struct SectionText {
  const char* Section;
  const char* Intro;  // comment lines under the header, each ending in \n
  const char* Parts;  // the part the section configures, in the key comments
};

constexpr SectionText SectionTexts[] = {
    {"Airframe", "", ""},
    {"Engine", "; The engine overheats above any of its three temperature limits.\n", ""},
    {"Flaps",
     "; Out beyond ActivationPercent above ActivationSpeed: the flaps jam where\n"
     "; they stand. Out beyond BreakPercent above BreakSpeed: they break and are\n"
     "; held at BreakPosition until the next aircraft load.\n",
     "the flaps"},
    {"LandingGear", "; As for the flaps, for the landing gear.\n", "the landing gear"},
    {"Brake", "; As for the flaps, for the dive brakes.\n", "the dive brakes"},
};

struct KeyText {
  const char* Key;
  const char* Meaning;  // "%s" stands for the section's part
};

// Each meaning is a sentence without its final full stop, which KeyComment adds. A meaning that
// runs to a second line carries its own "; " so that line stays a comment.
constexpr KeyText KeyTexts[] = {
    {"Gmax", "Highest load factor the airframe takes"},
    {"Gmin", "Lowest (most negative) load factor the airframe takes"},
    {"Vmax", "Highest airspeed the airframe takes"},
    {"CylinderHeadTemp", "Cylinder head temperature limit"},
    {"RadiatorOutletTemp", "Radiator outlet temperature limit"},
    {"OilTemp", "Oil temperature limit"},
    {"OilPressure", "Oil pressure limit; read and traced, no failure uses it"},
    {"FaultCount",
     "Cut-outs and restarts an overheating engine survives; one more and it\n"
     "; seizes until the next aircraft load"},
    {"FaultTime",
     "Time between cut-out and restart while the engine stays hot (seconds,\n"
     "; not milliseconds)"},
    {"ActivationSpeed", "Jam speed of %s"},
    {"ActivationPercent", "Jam threshold of %s, a raw host position (not a percentage)"},
    {"BreakSpeed", "Break speed of %s"},
    {"BreakPercent", "Break threshold of %s, a raw host position (not a percentage)"},
    {"BreakPosition", "Where broken %s are held, a raw host position"},
};

const SectionText& TextOfSection(const char* section) {
  for (const SectionText& text : SectionTexts)
    if (std::strcmp(text.Section, section) == 0) return text;
  // A section missing from SectionTexts falls back to the first entry, giving no intro and an
  // empty part.
  return SectionTexts[0];
}

// "; Jam speed of the flaps.\n; Unit: host airspeed unit. Real, default 400.0.\n"
std::string KeyComment(const ksv::ConfigSetting& setting) {
  std::string meaning;
  // A key with no KeyText keeps an empty meaning. Only the first %s is replaced.
  for (const KeyText& text : KeyTexts)
    if (std::strcmp(text.Key, setting.Key) == 0) meaning = text.Meaning;
  if (const size_t part = meaning.find("%s"); part != std::string::npos)
    meaning.replace(part, 2, TextOfSection(setting.Section).Parts);
  const char* type = setting.Type == ksv::SettingType::Real ? "Real" : "Whole number";
  return "; " + meaning + ".\n; Unit: " + setting.Unit + ". " + type + ", default " +
         DefaultText(setting) + ".\n";
}

}  // namespace

std::string ConfigTemplate() {
  std::string text = Preamble;
  const char* section = "";
  // A header is written whenever a setting's section differs from the previous one. Starting from
  // "" makes the first setting open one. ConfigSettings must keep each section's settings
  // together, or its header would be written again. Each setting then gets its comment and a "Key
  // = default" line.
  for (const ksv::ConfigSetting& setting : ksv::ConfigSettings) {
    if (std::strcmp(setting.Section, section) != 0) {
      section = setting.Section;
      text += std::string("\n[") + section + "]\n" + TextOfSection(section).Intro;
    }
    text += KeyComment(setting) + setting.Key + " = " + DefaultText(setting) + "\n";
  }
  return text;
}

}  // namespace simhost
