// A shared library loaded when it is first needed rather than at start-up,
// so that a run that never prints or draws vectors does not pay for the
// libraries those pull in.
#pragma once

#include <initializer_list>  // for initializer_list
#include <memory>            // for unique_ptr
#include <string>            // for string

namespace platform {

class SharedLibrary {
 public:
  // The first of the sonames that loads. On failure the handle is empty and
  // error() gives the loader's reason for the first name.
  explicit SharedLibrary(std::initializer_list<const char*> sonames);

  bool loaded() const { return handle_ != nullptr; }
  const std::string& error() const { return error_; }

  // The address of a symbol, or null when it is missing (then error() says
  // which).
  void* Address(const char* name);

  // Sets `function` to the symbol of that name; false when it is missing.
  template <typename Function>
  bool Bind(Function*& function, const char* name) {
    function = reinterpret_cast<Function*>(Address(name));
    return function != nullptr;
  }

 private:
  struct Close {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, Close> handle_;
  std::string error_;
};

}  // namespace platform
