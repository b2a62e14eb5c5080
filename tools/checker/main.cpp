// kestovan-check: says exactly what kestovan.dll will hold after loading an
// aircraft's Kestovan.cfg, and every likely mistake in it. Each PATH is an
// aircraft folder (the file found as the host finds it) or a configuration
// file. It prints the findings, one a line in the form compilers use, then
// the 24 settings in effect; --json writes one JSON object a file instead;
// --template prints a complete Kestovan.cfg at every default. The checking
// itself is the simulated host's (simhost/settings/config_check.h).
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "simhost/settings/config_check.h"
#include "simhost/settings/config_report.h"
#include "simhost/settings/config_template.h"

namespace {

constexpr int ExitUnreadable = 2;   // a bad command line, or a path that cannot be read
constexpr size_t HelpWidth = 79;    // characters a line of --help takes at most
constexpr size_t CodeIndent = 6;    // where a code's meaning continues

// `text` broken at spaces into lines of at most HelpWidth characters, the
// first starting with `first`, the rest indented by CodeIndent.
std::string Wrapped(const std::string& first, const std::string& text) {
  std::string out = first, line = first;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (line.size() + 1 + word.size() > HelpWidth && line.size() > CodeIndent) {
      out += "\n" + std::string(CodeIndent, ' ');
      line = std::string(CodeIndent, ' ');
    } else if (line.size() > first.size() || !first.empty()) {
      out += " ";
      line += " ";
    }
    out += word;
    line += word;
    start = end + 1;
  }
  return out + "\n";
}

std::string Footer() {
  std::string text =
      "\nEach finding is one line, PATH:LINE: SEVERITY[CODE]: MESSAGE (no LINE for the file\n"
      "or folder as a whole). error: the module will not use what is written; warning:\n"
      "it will, most likely not as meant; note: worth knowing. The codes:\n";
  for (const simhost::FindingKind& kind : simhost::FindingKinds())
    text += Wrapped(std::string("  ") + kind.Name + " (" + simhost::SeverityName(kind.Level) + "):",
                    kind.Meaning);
  text +=
      "\nExit status: 0 without errors (warnings allowed), 1 with an error (or, with\n"
      "--strict, a warning), 2 when a PATH cannot be read at all.\n"
      "--json writes one object a line: {\"file\", \"found\", \"settings\": [{\"section\",\n"
      "\"key\", \"line\", \"text\", \"value\", \"source\", \"held\": {\"field\", \"value\"}}],\n"
      "\"findings\": [{\"line\", \"severity\", \"code\", \"message\"}]} (see the README).\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "kestovan-check: says exactly what kestovan.dll will hold from an aircraft's "
      "Kestovan.cfg, and every likely mistake in it"};
  app.allow_windows_style_options(false);  // a path such as /tmp/A is a path, not an option
  std::vector<std::string> paths;
  bool json = false, strict = false, printTemplate = false;
  app.add_option("PATH", paths,
                 "an aircraft folder (its Kestovan.cfg is found as the host finds it) or a "
                 "configuration file");
  app.add_flag("--json", json, "write one JSON object a file instead of the text");
  app.add_flag("--strict", strict, "exit with status 1 on a warning too");
  app.add_flag("--template", printTemplate,
               "print a complete, commented Kestovan.cfg with every setting at its default");
  app.footer(Footer());
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? 0 : ExitUnreadable;
  }
  if (printTemplate) {
    std::fputs(simhost::ConfigTemplate().c_str(), stdout);
    return 0;
  }
  if (paths.empty()) {
    std::fputs("kestovan-check: no PATH given (try --help)\n", stderr);
    return ExitUnreadable;
  }

  const simhost::HostFiles files;  // the real file system
  std::vector<simhost::ConfigCheck> checks;
  for (const std::string& path : paths) {
    checks.push_back(simhost::CheckConfigPath(files, path));
    const simhost::ConfigCheck& check = checks.back();
    if (!check.Readable) {
      std::fflush(stdout);
      std::fprintf(stderr, "kestovan-check: cannot read %s: neither a folder nor a readable file\n",
                   path.c_str());
      std::fflush(stderr);
    } else if (json) {
      const std::string line = simhost::CheckJson(check).dump(
          -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
      std::printf("%s\n", line.c_str());
    } else {
      if (checks.size() > 1) std::fputs("\n", stdout);
      std::fputs((simhost::RenderFindings(check) + simhost::RenderSettingsTable(check)).c_str(),
                 stdout);
    }
  }
  std::fflush(stdout);
  return simhost::CheckExitStatus(checks, strict);
}
