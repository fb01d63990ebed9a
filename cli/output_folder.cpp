/*
 * Turns the path of an output file into nothing or one refusal line, from a single status lookup
 * on the parent folder; the file itself is not looked at.
 */
#include "cli/output_folder.h"

#include <filesystem>    // for path, status, exists, is_directory
#include <system_error>  // for error_code

namespace dorvak::cli {
namespace {

// A folder name as the shell takes it back.
std::string ForShell(const std::string& name) {
  if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                             "._-/+,=") == std::string::npos)
    return name;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so each one closes the text, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (const char ch : name) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

}  // namespace

std::optional<std::string> OutputFolderFault(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare name such as report.ps has no parent part and goes into the current folder.
  if (folder.empty()) return std::nullopt;
  std::error_code error;
  const auto status = std::filesystem::status(folder, error);
  if (std::filesystem::is_directory(status)) return std::nullopt;
  const std::string name = folder.string();
  if (std::filesystem::exists(status))
    return "dv927: " + path + ": " + name + " is not a folder; give a path in a folder";
  return "dv927: " + path + ": the folder " + name + " does not exist; make it (mkdir -p " +
         ForShell(name) + ") or give a path in a folder that exists";
}

}  // namespace dorvak::cli
