// ComposeHostPath and HostFiles. Part of the simulated host.
#include "host_files.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "host_abi.h"

namespace simhost {
namespace {

// Both separators count, because host paths use backslashes and native paths may use slashes.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A host path as this system's file functions take it.
std::string SystemPath(std::string path) {
  // On Windows the path is left as it is; elsewhere every backslash becomes a slash.
  if (std::filesystem::path::preferred_separator == '/')
    std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

std::string ComposeHostPath(const std::string& folder, const std::string& name) {
  std::string path = folder;
  // An empty folder gets no backslash: folder "" and name "Kestovan" give "Kestovan.cfg", while
  // "A" gives "A\Kestovan.cfg".
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += name + ConfigExtension;
  // The + 1 is the terminator: a 259-character path fits the 260-byte buffer, a 260-character one
  // gives an empty string.
  return path.size() + 1 > HostTextBytes ? std::string() : path;
}

bool HostFiles::Read(const std::string& path, std::string* contents) const {
  if (InMemory) {
    // The lookup is an exact string match, so "A\x.cfg" and "A/x.cfg" are two different files.
    auto found = InMemory->find(path);
    if (found == InMemory->end()) return false;
    // A null `contents` only asks whether the file is there, which is how Exists works.
    if (contents) *contents = found->second;
    return true;
  }
  std::ifstream file(SystemPath(path), std::ios::binary);
  if (!file) return false;
  if (contents) {
    std::ostringstream text;
    text << file.rdbuf();
    *contents = text.str();
  }
  return true;
}

std::optional<std::vector<std::string>> HostFiles::FilesIn(const std::string& folder) const {
  std::vector<std::string> names;
  if (InMemory) {
    std::string prefix = folder;
    // The trailing separator keeps folder "A" from matching a file such as "AB\x.cfg".
    if (!prefix.empty() && !IsSeparator(prefix.back())) prefix += '\\';
    bool isFolder = false;
    for (const auto& [path, contents] : *InMemory) {
      // A path equal to the prefix is skipped: it names the folder itself, not a file in it.
      if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
      isFolder = true;
      const std::string rest = path.substr(prefix.size());
      // A path with a further separator lies in a subfolder: it still makes `folder` a folder but
      // is not listed.
      if (std::find_if(rest.begin(), rest.end(), IsSeparator) == rest.end()) names.push_back(rest);
    }
    if (!isFolder) return std::nullopt;
  } else {
    std::error_code error;
    std::filesystem::directory_iterator entries(SystemPath(folder), error);
    if (error) return std::nullopt;
    for (const auto& entry : entries) {
      // With an error code, an entry whose type cannot be read is skipped instead of throwing.
      if (!entry.is_regular_file(error)) continue;
      try {
        names.push_back(entry.path().filename().string());
      } catch (const std::exception&) {
        // A name this system cannot give in its narrow code page: no one can
        // have meant it for Kestovan.cfg.
      }
    }
  }
  // Sorting gives both sources the same order, since directory_iterator promises none.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace simhost
