// The host simulator's layers keep their order: a file of one layer includes
// nothing of a layer above it, and the simulated host includes nothing of the
// module, whose boundary it checks independently.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string SimulatorDir = std::string(KSV_SOURCE_DIR) + "/tools/simhost/";

// The project headers a file includes ("simhost/replay/flight.h",
// "config/setting_table.h"); system headers left out.
std::vector<std::string> ProjectIncludes(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> includes;
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("#include \"", 0) != 0) continue;
    includes.push_back(line.substr(10, line.find('"', 10) - 10));
  }
  return includes;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 2 && (name.substr(name.size() - 2) == ".h" ||
                              name.substr(name.size() - 4) == ".cpp"))
        files.push_back(name);
    }
    closedir(dir);
  }
  return files;
}

// The layer an include names: its simulator folder, "module" for the
// module's own headers, or "" for a file of the same folder.
std::string LayerOf(const std::string& include) {
  if (include.rfind("simhost/", 0) == 0) return include.substr(8, include.find('/', 8) - 8);
  if (include.find('/') != std::string::npos) return "module";
  return "";
}

TEST(LayersTest, NoLayerUsesOneAboveIt) {
  const std::map<std::string, std::set<std::string>> allowed = {
      {"host", {}},
      {"settings", {"host", "module"}},
      {"replay", {"host"}},
      {"report", {"host", "settings", "replay", "module"}},
      {"program", {"host", "settings", "replay", "report", "module"}},
  };
  size_t filesRead = 0;
  for (const auto& [layer, uses] : allowed) {
    for (const std::string& file : FilesIn(SimulatorDir + layer)) {
      ++filesRead;
      for (const std::string& include : ProjectIncludes(SimulatorDir + layer + "/" + file)) {
        const std::string used = LayerOf(include);
        if (used.empty() || used == layer) continue;
        EXPECT_TRUE(uses.count(used)) << layer << "/" << file << " includes " << include;
      }
    }
  }
  EXPECT_GE(filesRead, 30u) << "the simulator's sources were not found under " << SimulatorDir;
}

}  // namespace
