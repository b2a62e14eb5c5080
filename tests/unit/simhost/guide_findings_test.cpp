// The author's guide's table of kestovan-check's findings
// (docs/author-guide.md) says what the checker says: every code once, with
// its severity, and no code the checker lacks.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "simhost/settings/config_check.h"

namespace {

TEST(AuthorGuideTest, TableOfFindingsMatchesTheChecker) {
  std::ifstream guide(std::string(KSV_SOURCE_DIR) + "/docs/author-guide.md");
  ASSERT_TRUE(guide) << "docs/author-guide.md not found";
  std::string line;
  while (std::getline(guide, line) && line != "### Findings") {
  }
  // Code -> severity as the guide states them: rows "| `code` | severity | ... |".
  std::map<std::string, std::string> stated;
  while (std::getline(guide, line) && (line.empty() || line[0] != '#')) {
    if (line.rfind("| `", 0) != 0) continue;
    const size_t codeEnd = line.find('`', 3);
    const size_t severityStart = line.find("| ", codeEnd) + 2;
    const std::string code = line.substr(3, codeEnd - 3);
    EXPECT_EQ(stated.count(code), 0u) << code << " appears twice";
    stated[code] = line.substr(severityStart, line.find(' ', severityStart) - severityStart);
  }
  EXPECT_EQ(stated.size(), simhost::FindingKinds().size());
  for (const simhost::FindingKind& kind : simhost::FindingKinds()) {
    const auto row = stated.find(kind.Name);
    ASSERT_NE(row, stated.end()) << kind.Name << " is missing from the guide";
    EXPECT_EQ(row->second, simhost::SeverityName(kind.Level)) << kind.Name;
  }
}

}  // namespace
