// The three settings the installer asks for, held for the whole run.
#pragma once

#include <string>  // for string

namespace dorvak {

inline constexpr char kNoDrive = ' ';

struct InstallerState {
  char SourceDrive = kNoDrive;       // 'A'..'Z' once chosen
  char DestinationDrive = kNoDrive;  // 'A'..'Z', never the same as SourceDrive
  std::string PrinterPort;           // "LPT1".."LPT3", "COM1".."COM4"
};

}  // namespace dorvak
