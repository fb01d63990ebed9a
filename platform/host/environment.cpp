/*
 * Answers variable lookups from the real environment or a map, and cuts semicolon-separated list
 * settings into name and value pairs.
 */
#include "platform/host/environment.h"

#include <cstdlib>  // for getenv

namespace platform {

std::optional<std::string> ProcessEnvironment::Get(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  // Copied because a later change to the environment may invalidate the pointer getenv gave.
  return std::string(value);
}

std::optional<std::string> MapEnvironment::Get(const std::string& name) const {
  auto it = vars_.find(name);
  if (it == vars_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::pair<std::string, std::string>> SettingEntries(const std::string& list) {
  std::vector<std::pair<std::string, std::string>> entries;
  std::size_t start = 0;
  // With "A=1;" start reaches 4, equal to size(), so an empty last entry is read and dropped;
  // start then becomes 5 and the loop ends.
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string entry = list.substr(start, end - start);
    start = end + 1;
    const std::size_t equals = entry.find('=');
    if (equals != std::string::npos) entries.emplace_back(entry.substr(0, equals), entry.substr(equals + 1));
  }
  return entries;
}

}  // namespace platform
