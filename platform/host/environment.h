// The process environment, as the program reads it.
#pragma once

#include <map>       // for map
#include <optional>  // for optional
#include <string>    // for string
#include <utility>   // for pair
#include <vector>    // for vector

namespace platform {

class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> Get(const std::string& name) const = 0;
};

// The real environment of the process.
class ProcessEnvironment : public Environment {
 public:
  std::optional<std::string> Get(const std::string& name) const override;
};

// A fixed set of variables, for tests.
class MapEnvironment : public Environment {
 public:
  std::optional<std::string> Get(const std::string& name) const override;
  void Set(const std::string& name, const std::string& value) { vars_[name] = value; }
  void Unset(const std::string& name) { vars_.erase(name); }

 private:
  std::map<std::string, std::string> vars_;
};

// The entries of a list setting such as DORVAK_DRIVES ("A=/media/floppy;
// D=/srv/dist"): each entry's name and value, split at its first "=";
// entries without one are left out.
std::vector<std::pair<std::string, std::string>> SettingEntries(const std::string& list);

}  // namespace platform
