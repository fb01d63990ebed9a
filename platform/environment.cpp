/*
 * Looks a variable up in the process's own environment or in an in-memory map, keeping an unset
 * name (nullopt) distinct from one set to empty text.
 */
#include "platform/environment.h"

#include <cstdlib>  // for getenv

namespace platform {

std::optional<std::string> ProcessEnvironment::Get(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> MapEnvironment::Get(const std::string& name) const {
  auto it = vars_.find(name);
  if (it == vars_.end()) return std::nullopt;
  return it->second;
}

}  // namespace platform
