#include "platform/dos/printer_ports.h"

#include <gtest/gtest.h>

#include <string>  // for string

#include "platform/dos/dos_files.h"
#include "platform/host/environment.h"
#include "tests/support/test_pc.h"

namespace platform {
namespace {

PrinterTarget Cups(const std::string& destination) {
  return {PrinterTarget::Kind::kCups, "", destination};
}
PrinterTarget Device(const std::string& path) { return {PrinterTarget::Kind::kHostDevice, path, ""}; }

TEST(PrinterPortsTest, ReadsTheListInTheFormOfTheDriveList) {
  struct Case {
    const char* list;
    PrinterPortMap ports;
  };
  const Case cases[] = {
      {"LPT1=cups:Office_Laser;LPT2=/dev/usb/lp1;COM1=/dev/ttyUSB0",
       {{"LPT1", Cups("Office_Laser")}, {"LPT2", Device("/dev/usb/lp1")},
        {"COM1", Device("/dev/ttyUSB0")}}},
      // PRN is LPT1 and AUX is COM1; "cups:" alone is the default
      // destination; an empty value is a port with nothing attached.
      {"prn=cups:;aux=/dev/ttyACM0;lpt3=", {{"LPT1", Cups("")}, {"COM1", Device("/dev/ttyACM0")},
                                           {"LPT3", Device("")}}},
      // The later entry wins.
      {"LPT1=/dev/lp0;LPT1=cups:Q", {{"LPT1", Cups("Q")}}},
      // Not ports, not entries: ignored.
      {"CON=/dev/tty;NUL=/x;LPT4=/x;C:\\LPT1=/x;LPT1.TXT=/x;LPT2;;=/x", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(ParsePrinterList(c.list), c.ports);
  }
}

// The entries the list ignores are named, so a typo does not send a report
// somewhere else unseen.
TEST(PrinterPortsTest, AListNotAllUnderstoodIsNamedInOneLine) {
  EXPECT_EQ(PrinterListWarning("LPT1=cups:Q;;prn=/dev/lp0;COM2="), "");
  EXPECT_EQ(PrinterListWarning(""), "");
  EXPECT_EQ(PrinterListWarning("LPT1:cups:Office;LPT2=/dev/lp1;LPT9=/x"),
            "DORVAK_PRINTERS: ignored \"LPT1:cups:Office\", \"LPT9=/x\"; each entry is "
            "PORT=DEVICE or PORT=cups:NAME, PORT one of LPT1-LPT3, COM1-COM4, PRN and AUX.");
}

TEST(PrinterPortsTest, APortNamedInTheListWritesWhereItSays) {
  testing_support::TempFolder temp;
  const std::string printer = temp.Write("printer", "").string();
  MapEnvironment environment;
  environment.Set("HOME", temp.path().string());
  environment.Set("DORVAK_PRINTERS", "LPT2=" + printer + ";COM3=");
  DosFileSystem files = DosFileSystem::FromHost(environment, temp.path().string());

  auto port = files.Create("LPT2");
  ASSERT_TRUE(port);
  EXPECT_EQ(port->WriteLine("%!PS-Adobe-1.0"), DosError::kNone);
  EXPECT_EQ(port->Close(), DosError::kNone);
  EXPECT_EQ(temp.Read("printer"), "%!PS-Adobe-1.0\r\n");
  EXPECT_EQ(port->Whereabouts(), printer);

  // Nothing attached: the printer does not respond.
  auto nothing = files.Create("COM3");
  ASSERT_TRUE(nothing);
  EXPECT_EQ(nothing->WriteLine("x"), DosError::kDeviceWriteFault);
}

}  // namespace
}  // namespace platform
