#include "platform/dos/dos_path.h"

#include <algorithm>    // for find, replace, min
#include <array>        // for array
#include <string_view>  // for string_view
#include <vector>       // for vector

#include "platform/dos/dos_host.h"
#include "platform/dos/host_names.h"

namespace platform::dos_path {
namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (DosCapital(a[i]) != DosCapital(b[i])) return false;
  return true;
}

// Wildcards and control characters never name a file on DOS; the host would
// take them, so they are refused here.
bool IsValidComponent(std::string_view component) {
  for (const char c : component) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || c == '*' || c == '?' || c == '<' || c == '>' || c == '|' || c == '"')
      return false;
  }
  return true;
}

std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : path) {
    if (c == '\\' || c == '/') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The name of an entry of the folder: the exact name when it exists, else
// the first (in byte order, so the choice does not depend on the order of
// the folder) that differs only in letter case.
// DOS names are code page 437, host names the locale's: an entry matches
// when its name in code page 437 does.
// found tells what the match is (its presence and mode), so that it need not
// be looked at again.
std::optional<std::string> MatchEntry(const std::string& folder, const std::string& name,
                                      FolderListings* listings, dos_host::HostEntry& found) {
  using dos_host::Presence;
  found = dos_host::Inspect(Join(folder, name));
  if (found.presence != Presence::kMissing) return name;
  const std::string host_name = Cp437ToHostName(name);
  found = dos_host::Inspect(Join(folder, host_name));
  if (found.presence != Presence::kMissing) return host_name;
  FolderListings once;
  std::optional<std::string> best = (listings ? *listings : once).MatchIgnoringCase(folder, name);
  if (best) found = dos_host::Inspect(Join(folder, *best));
  return best;
}

}  // namespace

IoResult<std::string> ResolveHostPath(const Location& location, std::string_view dos_name,
                                      dos_host::HostEntry* entry) {
  dos_host::HostEntry unused;
  dos_host::HostEntry& last_entry = entry ? *entry : unused;
  last_entry = {};
  std::string_view rest = dos_name;
  char drive = location.current_drive;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char letter = DosCapital(rest[0]);
    if (letter < 'A' || letter > 'Z') return DosError::kPathNotFound;
    drive = letter;
    rest.remove_prefix(2);
  }
  if (rest.find(':') != std::string_view::npos) return DosError::kPathNotFound;

  const auto mapped = location.drives.find(drive);
  if (mapped == location.drives.end() || mapped->second.empty()) return DosError::kDriveNotReady;
  const std::string& root = mapped->second;

  std::vector<std::string> tokens;
  const bool from_root = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  if (!from_root && drive == location.current_drive)
    for (auto& part : SplitComponents(location.current_directory))
      if (!part.empty() && part != ".") tokens.push_back(std::move(part));
  const std::size_t first_own = tokens.size();
  for (auto& part : SplitComponents(rest))
    if (!part.empty() && part != ".") tokens.push_back(std::move(part));

  const auto drive_ready = [&root] {
    return dos_host::Inspect(root).presence == dos_host::Presence::kFolder;
  };
  // A drive that is not there says so before a name it cannot hold.
  for (std::size_t i = first_own; i < tokens.size(); ++i)
    if (tokens[i] != ".." && !IsValidComponent(tokens[i]))
      return drive_ready() ? DosError::kPathNotFound : DosError::kDriveNotReady;

  // Every component is tried as spelled before anything else, so where the
  // path as spelled exists it is the answer, found with one look instead of
  // one a component. ".." is left to the walk, which keeps it on the drive.
  if (std::find(tokens.begin(), tokens.end(), "..") == tokens.end()) {
    std::string spelled = root;
    for (const auto& token : tokens) spelled = Join(spelled, token);
    last_entry = dos_host::Inspect(spelled);
    if (last_entry.presence != dos_host::Presence::kMissing) return spelled;
  }

  if (!drive_ready()) return DosError::kDriveNotReady;
  // Folders walked so far below the root, as the host names them.
  std::vector<std::string> walked;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    if (token == "..") {
      if (walked.empty()) return DosError::kPathNotFound;
      walked.pop_back();
      continue;
    }
    std::string folder = root;
    for (const auto& name : walked) folder = Join(folder, name);
    const bool last = i + 1 == tokens.size();
    dos_host::HostEntry found;
    auto match = MatchEntry(folder, token, location.listings, found);
    if (last) last_entry = found;
    if (!match) {
      if (!last) return DosError::kPathNotFound;
      match = Cp437ToHostName(token);
    } else if (!last && found.presence != dos_host::Presence::kFolder) {
      return DosError::kPathNotFound;
    }
    walked.push_back(std::move(*match));
  }
  std::string host = root;
  for (const auto& name : walked) host = Join(host, name);
  return host;
}

std::optional<std::string> DeviceName(std::string_view dos_name) {
  static constexpr std::array<std::string_view, 11> kReservedNames = {
      "AUX", "COM1", "COM2", "COM3", "COM4", "CON", "LPT1", "LPT2", "LPT3", "NUL", "PRN"};
  std::string_view base = dos_name;
  const auto separator = base.find_last_of("\\/");
  if (separator != std::string_view::npos)
    base.remove_prefix(separator + 1);
  else if (base.size() >= 2 && base[1] == ':')
    base.remove_prefix(2);
  base = base.substr(0, base.find('.'));
  for (const auto reserved : kReservedNames) {
    if (!EqualIgnoringCase(base, reserved)) continue;
    if (reserved == "PRN") return "LPT1";
    if (reserved == "AUX") return "COM1";
    return std::string(reserved);
  }
  return std::nullopt;
}

}  // namespace platform::dos_path
