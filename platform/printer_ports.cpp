#include "platform/printer_ports.h"

#include <filesystem>  // for absolute

#include "platform/dos_path.h"

namespace platform {

PrinterPortMap ParsePrinterList(const std::string& list) {
  static constexpr std::string_view kCupsScheme = "cups:";
  PrinterPortMap ports;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string entry = list.substr(start, end - start);
    start = end + 1;
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    const std::string port_name = entry.substr(0, equals);
    // Only a bare port name: "C:\LPT1" or "LPT1.TXT" is not a port here.
    if (port_name.find_first_of(":\\/.") != std::string::npos) continue;
    const auto port = dos_path::DeviceName(port_name);
    if (!port || !(port->starts_with("LPT") || port->starts_with("COM"))) continue;
    const std::string value = entry.substr(equals + 1);
    PrinterTarget target;
    if (value.starts_with(kCupsScheme)) {
      target.kind = PrinterTarget::Kind::kCups;
      target.cups_destination = value.substr(kCupsScheme.size());
    } else {
      target.host_path = value;
      std::error_code error;
      if (!value.empty()) {
        const auto absolute = std::filesystem::absolute(value, error);
        if (!error) target.host_path = absolute.string();
      }
    }
    ports[*port] = target;
  }
  return ports;
}

std::vector<std::string> DefaultPrinterDevicePaths(const std::string& port) {
  if (port.size() != 4) return {};
  const std::string number(1, static_cast<char>(port[3] - 1));
  if (port.starts_with("LPT")) return {"/dev/usb/lp" + number, "/dev/lp" + number};
  if (port.starts_with("COM")) return {"/dev/ttyS" + number};
  return {};
}

}  // namespace platform
