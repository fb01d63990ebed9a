// The whole print path, from the data file on disk to the report on the
// printer: whatever the file holds, a report that goes out is whole, its
// strings are closed, it holds no control byte but the line ends, and no
// number on it is an infinity or a NaN.

#include <cctype>      // for isalpha, tolower
#include <cstddef>     // for size_t
#include <cstdint>     // for uint8_t
#include <filesystem>  // for exists, remove
#include <string>      // for string

#include "report/print_command.h"
#include "tests/fuzz/fuzz_pc.h"

namespace {

// CR LF line ends only, and no other byte below 32, nor 127.
void CheckBytes(const std::string& report) {
  for (std::size_t i = 0; i < report.size(); ++i) {
    const auto byte = static_cast<unsigned char>(report[i]);
    if (byte == '\r') {
      FUZZ_CHECK(i + 1 < report.size() && report[i + 1] == '\n');
      ++i;
      continue;
    }
    FUZZ_CHECK(byte >= 32 && byte != 127);
  }
}

bool IsWordAt(const std::string& code, std::size_t at, std::string_view word) {
  if (at + word.size() > code.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(code[at + i])) != word[i]) return false;
  const auto letter = [&](std::size_t i) { return std::isalpha(static_cast<unsigned char>(code[i])); };
  return (at == 0 || !letter(at - 1)) && (at + word.size() == code.size() || !letter(at + word.size()));
}

// Strings close on their line; outside them no "inf" or "nan" stands as a
// word, which is how a non-finite number would be written.
void CheckCode(const std::string& report) {
  int depth = 0;
  std::string code;  // everything outside strings
  for (std::size_t i = 0; i < report.size(); ++i) {
    const char ch = report[i];
    if (depth > 0) {
      FUZZ_CHECK(ch != '\r' && ch != '\n');
      if (ch == '\\') {
        ++i;
      } else if (ch == '(') {
        ++depth;
      } else if (ch == ')') {
        --depth;
      }
      continue;
    }
    if (ch == '(') {
      depth = 1;
      code += ' ';
      continue;
    }
    FUZZ_CHECK(ch != ')');
    code += ch;
  }
  FUZZ_CHECK(depth == 0);
  for (std::size_t at = 0; at < code.size(); ++at)
    FUZZ_CHECK(!IsWordAt(code, at, "inf") && !IsWordAt(code, at, "nan"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::FuzzPc fuzz;
  fuzz.NextInput();
  fuzz.test().environment().Set("DVPRPORT", "OUT.PS");
  const std::filesystem::path report_path = fuzz.test().work() / "OUT.PS";
  std::filesystem::remove(report_path);
  fuzz.test().drive_c().Write("WORK/CASE.DAT", fuzz::Bytes(data, size));

  const platform::ProgramEnd end = dorvak::PrintCommand(fuzz.pc(), "C:\\WORK\\CASE.DAT");
  if (!std::filesystem::exists(report_path)) return 0;
  // A report goes out only on a normal end, which says where it went.
  FUZZ_CHECK(end.exit_code == 0 && !end.runtime_error);
  FUZZ_CHECK(!end.closing_lines.empty() &&
             end.closing_lines[0].starts_with("The report went to "));
  const std::string report = fuzz.test().drive_c().Read("WORK/OUT.PS");
  FUZZ_CHECK(report.starts_with("%!PS-Adobe-1.0\r\n"));
  FUZZ_CHECK(report.ends_with("\r\nshowpage\r\n"));
  CheckBytes(report);
  CheckCode(report);
  return 0;
}
