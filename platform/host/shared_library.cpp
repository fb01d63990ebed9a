#include "platform/host/shared_library.h"

#include <dlfcn.h>  // for dlopen, dlsym, dlclose, dlerror

namespace platform {

void SharedLibrary::Close::operator()(void* handle) const { dlclose(handle); }

SharedLibrary::SharedLibrary(std::initializer_list<const char*> sonames) {
  for (const char* soname : sonames) {
    // Never unloaded: libraries such as libcups keep thread-local state and
    // exit handlers that must outlive any handle.
    handle_.reset(dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    if (handle_) {
      error_.clear();
      return;
    }
    if (error_.empty()) {
      const char* why = dlerror();
      error_ = why ? why : std::string(soname) + ": cannot be loaded";
    }
  }
}

void* SharedLibrary::Address(const char* name) {
  if (!handle_) return nullptr;
  dlerror();
  void* address = dlsym(handle_.get(), name);
  if (!address) error_ = std::string("symbol ") + name + " is missing";
  return address;
}

}  // namespace platform
