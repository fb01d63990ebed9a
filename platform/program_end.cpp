/*
 * Builds the error line from the code's number and its DOS text.
 */
#include "platform/program_end.h"

namespace platform {

std::string RuntimeErrorLine(int dos_error) {
  return "Runtime error " + std::to_string(dos_error) + ": " +
         DosErrorText(static_cast<DosError>(dos_error));
}

}  // namespace platform
