// A data file's name as the program uses it: typed, normalised, and never a
// DOS device.
#pragma once

#include <string>       // for string
#include <string_view>  // for string_view

namespace dorvak {

// Upper case, no blanks, ".DAT" added, current directory in front; at most
// 60 characters.
std::string NormaliseFileName(std::string_view typed, std::string_view current_directory);
// AUX, CON, LPT1 ... as the last part of a name, whatever its extension.
bool IsReservedDeviceName(std::string_view name);

}  // namespace dorvak
