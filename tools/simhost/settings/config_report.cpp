// RenderFindings, RenderSettingsTable and CheckJson. Part of the simulated
// host's settings layer.
#include "config_report.h"

#include <cmath>
#include <cstdio>

#include "simhost/settings/setting_text.h"

namespace simhost {
namespace {

// Column widths of the settings table.
constexpr int SectionWidth = 12;
constexpr int KeyWidth = 19;
constexpr int ValueWidth = 24;
constexpr int SourceWidth = 12;
constexpr int LineWidth = 5;

// This relies on Severity's order, Error, Warning, Note, so a larger rank is less severe. With
// least = Warning, errors and warnings are kept and notes are dropped.
int Rank(Severity severity) { return static_cast<int>(severity); }  // Error 0 .. Note 2

bool IsFaultTime(const ksv::ConfigSetting& setting) {
  // FaultTime is the setting spread to every engine in milliseconds, which is why the table
  // appends the held millisecond figure for it.
  return setting.Spread == ksv::SettingSpread::EveryEngineInMs;
}

std::string Row(const std::string& section, const std::string& key, const std::string& value,
                const std::string& source, const std::string& line, const std::string& text) {
  // snprintf pads each column to its width, but a longer value pushes the later columns right, and
  // a row over 511 characters is cut. Trailing spaces are then trimmed, so a short last column
  // leaves none.
  char row[512];
  std::snprintf(row, sizeof row, "  %-*s %-*s %-*s %-*s %*s  %s", SectionWidth, section.c_str(),
                KeyWidth, key.c_str(), ValueWidth, value.c_str(), SourceWidth, source.c_str(),
                LineWidth, line.c_str(), text.c_str());
  std::string text_row = row;
  while (!text_row.empty() && text_row.back() == ' ') text_row.pop_back();
  return text_row + "\n";
}

// A line number, or null for none.
nlohmann::ordered_json LineJson(int line) {
  // A line of 0, meaning none, is written as JSON null.
  return line != 0 ? nlohmann::ordered_json(line) : nlohmann::ordered_json();
}

// The value the module holds in the field a setting fills (after any spread).
nlohmann::ordered_json HeldJson(const ConfigCheck& check, const ksv::ConfigSetting& setting) {
  // The field is read from a copy of the held state. An infinite real is written as RealText's
  // text because JSON has no number for infinity.
  ksv::FailureState held = check.Settings.Held;
  nlohmann::ordered_json value;
  if (setting.Type == ksv::SettingType::Real) {
    const double real = *ksv::RealField(held, setting);
    value = std::isinf(real) ? nlohmann::ordered_json(RealText(real))
                             : nlohmann::ordered_json(real);
  } else {
    value = *ksv::IntegerField(held, setting);
  }
  return {{"field", HeldFieldName(setting)}, {"value", value}};
}

nlohmann::ordered_json SettingJson(const ConfigCheck& check, const SettingInEffect& effect) {
  const ksv::ConfigSetting& setting = *effect.Setting;
  nlohmann::ordered_json value;
  // Infinity gets the same string treatment as in HeldJson.
  if (setting.Type == ksv::SettingType::Integer) value = effect.Integer;
  else if (std::isinf(effect.Real)) value = RealText(effect.Real);
  else value = effect.Real;
  const bool hasLine = effect.Line != 0;
  return {{"section", setting.Section},
          {"key", setting.Key},
          {"line", LineJson(effect.Line)},
          {"text", hasLine ? nlohmann::ordered_json(effect.Text) : nlohmann::ordered_json()},
          {"value", value},
          {"source", SourceName(effect.Source)},
          {"held", HeldJson(check, setting)}};
}

}  // namespace

std::string RenderFindings(const ConfigCheck& check, Severity least) {
  std::string text;
  for (const Finding& finding : check.Findings) {
    const FindingKind& kind = KindOf(finding.Code);
    if (Rank(kind.Level) > Rank(least)) continue;
    text += check.Path;
    if (finding.Line != 0) text += ":" + std::to_string(finding.Line);
    text += std::string(": ") + SeverityName(kind.Level) + "[" + kind.Name + "]: " +
            finding.Message + "\n";
  }
  return text;
}

std::string RenderSettingsTable(const ConfigCheck& check) {
  if (!check.Settings.Found)
    return check.Path + ": no settings in effect: the failure models stay off for this aircraft\n";
  std::string table = check.Path + ": the settings the module will hold\n";
  table += Row("section", "key", "value", "source", "line", "text");
  for (const SettingInEffect& effect : check.Settings.Settings) {
    std::string value = HeldText(effect);
    if (IsFaultTime(*effect.Setting))
      value += " s (" + std::to_string(effect.Integer * 1000u) + " ms)";
    const bool hasLine = effect.Line != 0;
    table += Row(effect.Setting->Section, effect.Setting->Key, value, SourceName(effect.Source),
                 hasLine ? std::to_string(effect.Line) : "-", hasLine ? effect.Text : "-");
  }
  return table;
}

nlohmann::ordered_json CheckJson(const ConfigCheck& check) {
  nlohmann::ordered_json settings = nlohmann::ordered_json::array();
  // When no file was found, the settings array stays empty while the findings are still written.
  if (check.Settings.Found)
    for (const SettingInEffect& effect : check.Settings.Settings)
      settings.push_back(SettingJson(check, effect));
  nlohmann::ordered_json findings = nlohmann::ordered_json::array();
  for (const Finding& finding : check.Findings) {
    const FindingKind& kind = KindOf(finding.Code);
    findings.push_back(
        {{"line", LineJson(finding.Line)},
         {"severity", SeverityName(kind.Level)},
         {"code", kind.Name},
         {"message", finding.Message}});
  }
  return {{"file", check.Path},
          {"found", check.Settings.Found},
          {"settings", settings},
          {"findings", findings}};
}

}  // namespace simhost
