// What stands behind the printer and serial ports. DORVAK_PRINTERS names
// ports explicitly, in the form of DORVAK_DRIVES:
//   "LPT1=cups:Office_Laser;LPT2=/dev/usb/lp1;COM1=/dev/ttyUSB0"
// "cups:NAME" is a CUPS destination, "cups:" alone the CUPS default one,
// anything else a host device path (empty: nothing attached). PRN is LPT1
// and AUX is COM1 here too. A port the list does not name keeps its usual
// device; LPT1 without a local printer device goes to the CUPS default
// destination where CUPS has one.
#pragma once

#include <map>     // for map
#include <string>  // for string
#include <vector>  // for vector

namespace platform {

struct PrinterTarget {
  enum class Kind { kHostDevice, kCups };
  Kind kind = Kind::kHostDevice;
  std::string host_path;         // kHostDevice
  std::string cups_destination;  // kCups; empty is the default destination
  friend bool operator==(const PrinterTarget&, const PrinterTarget&) = default;
};

// Port ("LPT1".."LPT3", "COM1".."COM4") -> target; entries that name no such
// port, or have no "=", are ignored.
using PrinterPortMap = std::map<std::string, PrinterTarget>;
PrinterPortMap ParsePrinterList(const std::string& list);
// What to tell the user about a list that is not all understood: one line
// naming each entry that is ignored, or empty when every entry is used.
std::string PrinterListWarning(const std::string& list);

// The host devices tried, in order, for a port the list does not name.
std::vector<std::string> DefaultPrinterDevicePaths(const std::string& port);

}  // namespace platform
