// The author's guide's table of the settings (docs/author-guide.md) says what
// the module's own table of settings says: every key once, with its section,
// unit and default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config/setting_table.h"

namespace {

// The cells of a Markdown table row, trimmed, without the backquotes.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(row.substr(1));
  while (std::getline(in, cell, '|')) {
    std::string text;
    for (char c : cell)
      if (c != '`') text += c;
    const size_t begin = text.find_first_not_of(' ');
    const size_t end = text.find_last_not_of(' ');
    cells.push_back(begin == std::string::npos ? "" : text.substr(begin, end - begin + 1));
  }
  return cells;
}

TEST(AuthorGuideTest, TableOfSettingsMatchesTheModulesTable) {
  std::ifstream guide(std::string(KSV_SOURCE_DIR) + "/docs/author-guide.md");
  ASSERT_TRUE(guide) << "docs/author-guide.md not found";
  std::string line;
  while (std::getline(guide, line) && line != "## The 24 settings") {
  }
  // Section/Key -> {unit, default} as the guide states them.
  std::map<std::string, std::vector<std::string>> stated;
  while (std::getline(guide, line) && (line.empty() || line[0] != '#')) {
    if (line.rfind("| `", 0) != 0) continue;
    const std::vector<std::string> cells = Cells(line);
    ASSERT_EQ(cells.size(), 4u) << line;
    std::istringstream sections(cells[0]);
    std::string section;
    while (std::getline(sections, section, ',')) {
      section = section.substr(section.find_first_not_of(' '));
      const std::string name = section + "/" + cells[1];
      EXPECT_EQ(stated.count(name), 0u) << name << " appears twice";
      stated[name] = {cells[2], cells[3]};
    }
  }
  EXPECT_EQ(stated.size(), ksv::ConfigSettingCount);
  for (const ksv::ConfigSetting& setting : ksv::ConfigSettings) {
    const std::string name = std::string(setting.Section) + "/" + setting.Key;
    const auto row = stated.find(name);
    ASSERT_NE(row, stated.end()) << name << " is missing from the guide";
    EXPECT_EQ(row->second[0], setting.Unit) << name;
    const double fallback = setting.Type == ksv::SettingType::Real
                                ? setting.RealDefault
                                : static_cast<double>(setting.IntegerDefault);
    EXPECT_EQ(std::strtod(row->second[1].c_str(), nullptr), fallback) << name;
  }
}

}  // namespace
