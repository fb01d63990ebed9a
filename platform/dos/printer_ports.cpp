/*
 * Turns the user's printer list into a map from port to target, and words a warning about the
 * entries left out. Parsing and warning split the text separately but judge port names through the
 * same PortOf, so a change to which names count reaches both. The default device paths serve ports
 * absent from that map.
 */
#include "platform/dos/printer_ports.h"

#include <optional>  // for optional

#include "platform/dos/dos_host.h"
#include "platform/dos/dos_path.h"
#include "platform/host/environment.h"

namespace platform {

namespace {

// The port an entry's name stands for, or nothing: only a bare port name,
// since "C:\LPT1" or "LPT1.TXT" is not a port here.
std::optional<std::string> PortOf(const std::string& port_name) {
  if (port_name.find_first_of(":\\/.") != std::string::npos) return std::nullopt;
  auto port = dos_path::DeviceName(port_name);
  // DeviceName also knows CON and NUL, which are devices but take no printer target.
  if (!port || !(port->starts_with("LPT") || port->starts_with("COM"))) return std::nullopt;
  return port;
}

}  // namespace

PrinterPortMap ParsePrinterList(const std::string& list) {
  static constexpr std::string_view kCupsScheme = "cups:";
  PrinterPortMap ports;
  for (const auto& [port_name, value] : SettingEntries(list)) {
    const auto port = PortOf(port_name);
    if (!port) continue;
    PrinterTarget target;
    if (value.starts_with(kCupsScheme)) {
      target.kind = PrinterTarget::Kind::kCups;
      target.cups_destination = value.substr(kCupsScheme.size());
    } else {
      target.host_path = dos_host::AbsoluteHostPath(value);
    }
    // A port named twice keeps its last entry.
    ports[*port] = target;
  }
  return ports;
}

std::string PrinterListWarning(const std::string& list) {
  std::string ignored;
  std::size_t start = 0;
  // After the last entry end is list.size(), so start becomes size() + 1 and the loop stops.
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string entry = list.substr(start, end - start);
    start = end + 1;
    if (entry.empty()) continue;
    const std::size_t equals = entry.find('=');
    if (equals != std::string::npos && PortOf(entry.substr(0, equals))) continue;
    ignored += (ignored.empty() ? "\"" : ", \"") + entry + "\"";
  }
  if (ignored.empty()) return {};
  return "DORVAK_PRINTERS: ignored " + ignored +
         "; each entry is PORT=DEVICE or PORT=cups:NAME, PORT one of LPT1-LPT3, COM1-COM4, "
         "PRN and AUX.";
}

std::vector<std::string> DefaultPrinterDevicePaths(const std::string& port) {
  if (port.size() != 4) return {};
  // Ports count from 1 and host devices from 0: "LPT1" gives "0" and so /dev/usb/lp0, then
  // /dev/lp0.
  const std::string number(1, static_cast<char>(port[3] - 1));
  if (port.starts_with("LPT")) return {"/dev/usb/lp" + number, "/dev/lp" + number};
  if (port.starts_with("COM")) return {"/dev/ttyS" + number};
  return {};
}

}  // namespace platform
