// The host's file services as the simulated host provides them: where it
// looks for an aircraft's configuration (ComposePath), whether a file is
// there (ProbeFile) and its contents (read by ReadFileSetting), and what else
// a folder holds. Files come from the real file system, or, for the native
// tests, from memory. The host's paths separate folders with backslashes; on
// a system whose separator is the slash, the real file system is asked with
// slashes, so that the native build finds the same files. Part of the
// simulated host (simhost.exe, kestovan-check and the native tests).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace simhost {

constexpr char ConfigExtension[] = ".cfg";  // added to the base name a module asks for

// The path the host composes for `name` in `folder`: the folder, a backslash
// unless it already ends in one, the name and ".cfg". Empty when the path
// and its terminator do not fit the host's 260-byte buffers.
std::string ComposeHostPath(const std::string& folder, const std::string& name);

struct HostFiles {
  // Files by path; when unset, the real file system.
  std::optional<std::map<std::string, std::string>> InMemory;

  // The whole file at `path`; false when there is none or it cannot be read.
  bool Read(const std::string& path, std::string* contents) const;
  bool Exists(const std::string& path) const { return Read(path, nullptr); }

  // The names of the files directly in `folder` (no subfolders), sorted;
  // nullopt when `folder` is not a folder. In memory, a folder is any path
  // that some file's path continues with a separator.
  std::optional<std::vector<std::string>> FilesIn(const std::string& folder) const;
};

}  // namespace simhost
