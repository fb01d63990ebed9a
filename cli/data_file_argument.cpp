#include "cli/data_file_argument.h"

#include <algorithm>   // for replace
#include <filesystem>  // for path
#include <optional>    // for optional
#include <system_error>  // for error_code

#include "datafile/data_file_name.h"
#include "platform/dos/host_names.h"

namespace dorvak::cli {
namespace {

namespace fs = std::filesystem;

bool HasDriveLetter(std::string_view name) { return name.size() >= 2 && name[1] == ':'; }

// A bare name the shell completed: it exists in the working folder exactly
// as typed, with its case and blanks, which the DOS rules would lose.
bool NamesHostEntry(std::string_view argument, const std::string& working_directory) {
  if (argument.find_first_of("\\:") != std::string_view::npos) return false;
  // A name the DOS rules keep as it is names the same file either way, and
  // a list of many such names costs no look-up each.
  if (argument.find('.') != std::string_view::npos &&
      argument.find_first_of(" abcdefghijklmnopqrstuvwxyz") == std::string_view::npos)
    return false;
  std::error_code error;
  return fs::exists(fs::path(working_directory) / fs::path(argument), error);
}

bool IsHostPath(std::string_view argument, const std::string& working_directory) {
  if (argument.starts_with('/')) return true;
  if (argument.find('/') != std::string_view::npos) return !HasDriveLetter(argument);
  return NamesHostEntry(argument, working_directory);
}

// The absolute path, with its "." components and doubled "/" dropped. A
// ".." is dropped with the folder before it only where that names the same
// file, since a symbolic link before it decides where it leads.
std::string AbsoluteHostPath(std::string_view argument, const std::string& working_directory) {
  const fs::path given(argument);
  const fs::path absolute = given.is_absolute() ? given : fs::path(working_directory) / given;
  fs::path path;
  bool climbs = false;
  for (const auto& part : absolute) {
    if (part == "." || part.empty()) continue;
    climbs = climbs || part == "..";
    path /= part;
  }
  if (climbs) {
    std::error_code error;
    const fs::path normal = path.lexically_normal();
    if (fs::equivalent(normal, path, error)) return normal.string();
  }
  return path.string();
}

// The path's components below folder, or nothing when it lies outside.
std::optional<fs::path> Below(const fs::path& path, const std::string& folder) {
  const fs::path relative = path.lexically_relative(fs::path(folder).lexically_normal());
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  return relative == "." ? fs::path() : relative;
}

std::string DosNameOfHostPath(const platform::DosFileSystem& files, std::string_view argument,
                              const std::string& working_directory) {
  const fs::path absolute = (fs::path(working_directory) / fs::path(argument)).lexically_normal();
  std::optional<std::string> best;
  for (const auto& [letter, folder] : files.Drives()) {
    if (folder.empty()) continue;
    const auto below = Below(absolute, folder);
    if (!below) continue;
    std::string name = std::string(1, letter) + ":";
    for (const auto& part : *below) name += "\\" + platform::HostNameToCp437(part.string());
    if (below->empty()) name += "\\";
    if (!best || name.size() < best->size() ||
        (name.size() == best->size() && letter == files.CurrentDrive()))
      best = std::move(name);
  }
  // Every absolute path lies below some drive unless Z: was unmapped.
  return best ? *best : "Z:" + std::string(argument);
}

// The title screen's rules.
std::string DosNameOfDosArgument(const platform::DosFileSystem& files, std::string_view argument) {
  std::string name = NormaliseFileName(argument, files.CurrentDirectory());
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

}  // namespace

DataFile DataFileOf(const platform::DosFileSystem& files, std::string_view argument,
                    const std::string& working_directory) {
  if (!IsHostPath(argument, working_directory))
    return {DosNameOfDosArgument(files, argument), std::nullopt};
  return {DosNameOfHostPath(files, argument, working_directory),
          AbsoluteHostPath(argument, working_directory)};
}

std::string DataFileDosName(const platform::DosFileSystem& files, std::string_view argument,
                            const std::string& working_directory) {
  if (IsHostPath(argument, working_directory))
    return DosNameOfHostPath(files, argument, working_directory);
  return DosNameOfDosArgument(files, argument);
}

}  // namespace dorvak::cli
