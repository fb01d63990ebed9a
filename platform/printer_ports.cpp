/*
 * Maps DOS printer port names to where their output goes: a CUPS destination or a host path from a
 * setting list, or the usual Linux device files by port number.
 */
#include "platform/printer_ports.h"

#include "platform/dos_host.h"
#include "platform/dos_path.h"
#include "platform/environment.h"

namespace platform {

PrinterPortMap ParsePrinterList(const std::string& list) {
  static constexpr std::string_view kCupsScheme = "cups:";
  PrinterPortMap ports;
  for (const auto& [port_name, value] : SettingEntries(list)) {
    // Only a bare port name: "C:\LPT1" or "LPT1.TXT" is not a port here.
    if (port_name.find_first_of(":\\/.") != std::string::npos) continue;
    const auto port = dos_path::DeviceName(port_name);
    if (!port || !(port->starts_with("LPT") || port->starts_with("COM"))) continue;
    PrinterTarget target;
    if (value.starts_with(kCupsScheme)) {
      target.kind = PrinterTarget::Kind::kCups;
      target.cups_destination = value.substr(kCupsScheme.size());
    } else {
      target.host_path = dos_host::AbsoluteHostPath(value);
    }
    // A later entry for the same port replaces the earlier one.
    ports[*port] = target;
  }
  return ports;
}

std::vector<std::string> DefaultPrinterDevicePaths(const std::string& port) {
  if (port.size() != 4) return {};
  // Ports count from 1 and device files from 0: LPT1 gives /dev/usb/lp0 and /dev/lp0, COM2 gives
  // /dev/ttyS1.
  const std::string number(1, static_cast<char>(port[3] - 1));
  if (port.starts_with("LPT")) return {"/dev/usb/lp" + number, "/dev/lp" + number};
  if (port.starts_with("COM")) return {"/dev/ttyS" + number};
  return {};
}

}  // namespace platform
