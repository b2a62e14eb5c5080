// ComposeHostPath and HostFiles. Part of the simulated host.
#include "host_files.h"

#include <fstream>
#include <sstream>

#include "host_abi.h"

namespace simhost {

std::string ComposeHostPath(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += name + ConfigExtension;
  return path.size() + 1 > HostTextBytes ? std::string() : path;
}

bool HostFiles::Read(const std::string& path, std::string* contents) const {
  if (InMemory) {
    auto found = InMemory->find(path);
    if (found == InMemory->end()) return false;
    if (contents) *contents = found->second;
    return true;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  if (contents) {
    std::ostringstream text;
    text << file.rdbuf();
    *contents = text.str();
  }
  return true;
}

}  // namespace simhost
