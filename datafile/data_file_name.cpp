/*
 * Builds an upper-case path from a typed name and tells whether a name's last part is a DOS
 * device. The length is cut again after each step that can add characters.
 */
#include "datafile/data_file_name.h"

#include <array>  // for array

#include "model/graph_input.h"
#include "platform/characters/upper_case.h"

namespace dorvak {
namespace {

constexpr std::size_t kNameLength = 60;
constexpr std::size_t kDeviceCompareLength = 40;

constexpr std::array<std::string_view, 11> kReservedDeviceNames = {
    "AUX", "COM1", "COM2", "COM3", "COM4", "CON", "LPT1", "LPT2", "LPT3", "NUL", "PRN"};

}  // namespace

std::string NormaliseFileName(std::string_view typed, std::string_view current_directory) {
  std::string name;
  for (char c : typed)
    if (c != ' ') name.push_back(UpperCase(c));
  name = CutTo(std::move(name), kNameLength);

  // A blank name becomes ".DAT" here, so front() below has a character to look at. "graph" becomes
  // "GRAPH.DAT" and "graph." ends the same.
  if (name.find('.') == std::string::npos) {
    name += ".DAT";
  } else if (name.back() == '.') {
    name += "DAT";
  }
  name = CutTo(std::move(name), kNameLength);
  // A leading backslash or a drive colon already says where the file is, so the current directory
  // is left out.
  if (name.front() == '\\' || name.find(':') != std::string::npos) return name;

  std::string directory(current_directory);
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  return CutTo(directory + name, kNameLength);
}

bool IsReservedDeviceName(std::string_view name) {
  name = name.substr(0, kDeviceCompareLength);
  if (const std::size_t slash = name.rfind('\\'); slash != std::string_view::npos)
    name = name.substr(slash + 1);
  // Cutting at the first point makes "C:\CON.A.B" compare as "CON".
  if (const std::size_t point = name.find('.'); point != std::string_view::npos)
    name = name.substr(0, point);
  const std::string base = UpperCase(std::string(name));
  for (std::string_view device : kReservedDeviceNames)
    if (base == device) return true;
  return false;
}

}  // namespace dorvak
