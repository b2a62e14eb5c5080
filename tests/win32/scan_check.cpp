// scan_check.exe: the value scanner as kestovan.dll has it (the same source,
// flags and C runtime), against the reference texts and values that
// real_text_reference writes from glibc's correctly rounded strtof. Reads the
// reference lines from standard input, scans every text (every other one with
// the x87 at 24-bit precision, as a host may leave it) and prints how many
// agreed and the first that did not. Exit status 0 when every text agreed
// and there was at least one, 1 otherwise. Runs under Wine in the end-to-end
// tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/value_scan.h"
#include "platform/x87.h"

namespace {

constexpr float UntouchedReal = 12345.5f;     // what a failed scan must leave
constexpr uint16_t X87PrecisionBits = 0x0300;  // 00 selects 24-bit precision
constexpr int MismatchesShown = 10;

std::string Unescaped(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0' && *p != '\n'; ++p) {
    if (*p == '\\' && p[1] != '\0') {
      ++p;
      out += *p == 't' ? '\t' : *p == 'n' ? '\n' : *p;
    } else {
      out += *p;
    }
  }
  return out;
}

uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Whether the scanner gives what the reference says; with `reducedX87` the
// scan runs with the x87 at 24-bit precision, which must come back unchanged.
bool Agrees(const std::string& text, bool converts, uint32_t expectedBits, bool reducedX87) {
  const uint16_t hostWord = ksv::X87ControlWord();
  const uint16_t callWord =
      reducedX87 ? static_cast<uint16_t>(hostWord & ~X87PrecisionBits) : hostWord;
  ksv::SetX87ControlWord(callWord);
  float scanned = UntouchedReal;
  const int32_t result = ksv::ScanReal(text.c_str(), &scanned);
  const uint16_t wordAfter = ksv::X87ControlWord();
  ksv::SetX87ControlWord(hostWord);
  return wordAfter == callWord && result == (converts ? 1 : 0) &&
         Bits(scanned) == (converts ? expectedBits : Bits(UntouchedReal));
}

}  // namespace

int main() {
  static char line[1 << 16];
  long texts = 0, disagreements = 0;
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    int converts = 0, consumed = 0;
    char bitsText[16];
    // The text starts one space after the bits and may itself start with one.
    if (std::sscanf(line, "%d %15s%n", &converts, bitsText, &consumed) != 2 ||
        line[consumed] != ' ') {
      std::fprintf(stderr, "scan_check: unreadable line %ld\n", texts + 1);
      return 1;
    }
    const uint32_t expected = converts ? std::strtoul(bitsText, nullptr, 16) : 0;
    const std::string text = Unescaped(line + consumed + 1);
    if (!Agrees(text, converts != 0, expected, texts % 2 != 0)) {
      if (++disagreements <= MismatchesShown)
        std::printf("differs: \"%s\" (want %s %s)\n", text.c_str(), converts ? "value" : "no value",
                    bitsText);
    }
    ++texts;
  }
  std::printf("%ld texts, %ld scanned differently from glibc's strtof\n", texts, disagreements);
  return texts > 0 && disagreements == 0 ? 0 : 1;
}
