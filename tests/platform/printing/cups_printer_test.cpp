// Printer ports on CUPS destinations, against a private cupsd.
#include <gtest/gtest.h>

#include <signal.h>    // for sigaction, raise

#include <cstring>     // for strsignal
#include <filesystem>  // for exists
#include <string>      // for string
#include <thread>      // for thread, sleep_for

#include "platform/dos/dos_files.h"
#include "platform/host/environment.h"
#include "tests/support/child_run.h"
#include "tests/support/private_cupsd.h"
#include "tests/support/test_pc.h"

namespace platform {
namespace {

using testing_support::PrivateCupsd;

class CupsPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto why = PrivateCupsd::Unavailable()) GTEST_SKIP() << *why;
    cupsd_ = std::make_unique<PrivateCupsd>();
    ASSERT_TRUE(cupsd_->started()) << cupsd_->Log();
    ASSERT_TRUE(cupsd_->AddQueue("Office")) << cupsd_->Log();
    ASSERT_TRUE(cupsd_->AddQueue("Other")) << cupsd_->Log();
  }

  // The file system as the program builds it from its environment.
  DosFileSystem Files(const std::string& printers, const std::string& server = "") {
    MapEnvironment environment;
    environment.Set("HOME", home_.path().string());
    if (!printers.empty()) environment.Set("DORVAK_PRINTERS", printers);
    environment.Set("CUPS_SERVER", server.empty() ? cupsd_->server() : server);
    return DosFileSystem::FromHost(environment, home_.path().string());
  }

  static constexpr std::string_view kReport = "%!PS-Adobe-1.0\r\n(a\\(b) show\r\nshowpage\r\n";

  // Writes the report line by line as the print job does.
  static void WriteReport(DosFile& port) {
    EXPECT_EQ(port.WriteLine("%!PS-Adobe-1.0"), DosError::kNone);
    EXPECT_EQ(port.WriteLine("(a\\(b) show"), DosError::kNone);
    EXPECT_EQ(port.WriteLine("showpage"), DosError::kNone);
  }

  testing_support::TempFolder home_;
  std::unique_ptr<PrivateCupsd> cupsd_;
};

TEST_F(CupsPrinterTest, AReportIsOneJobWithItsBytesUnchanged) {
  DosFileSystem files = Files("LPT1=cups:Office");
  auto port = files.Create("LPT1");
  ASSERT_TRUE(port);
  port->SetJobTitle("C:\\WORK\\TEST2.DAT");
  WriteReport(*port);
  EXPECT_TRUE(cupsd_->Jobs("Office").empty()) << "nothing is queued before the close";
  ASSERT_EQ(port->Close(), DosError::kNone);

  const auto jobs = cupsd_->Jobs("Office");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].title, "C:\\WORK\\TEST2.DAT");
  EXPECT_EQ(jobs[0].format, "application/postscript");
  EXPECT_EQ(port->Whereabouts(), "CUPS destination Office, job " + std::to_string(jobs[0].id));
  EXPECT_EQ(cupsd_->Printed("Office", jobs[0].id), std::string(kReport)) << cupsd_->Log();
}

TEST_F(CupsPrinterTest, TheDefaultDestinationIsTheServersDefault) {
  ASSERT_TRUE(cupsd_->Run({"lpadmin", "-d", "Other"}));
  // "cups:" alone; and LPT1 (here as PRN) left to the default rule when no
  // local printer device is attached.
  std::vector<std::string> lists = {"LPT1=cups:"};
  if (!std::filesystem::exists("/dev/usb/lp0") && !std::filesystem::exists("/dev/lp0"))
    lists.push_back("");
  for (const std::string& list : lists) {
    SCOPED_TRACE("DORVAK_PRINTERS=" + list);
    DosFileSystem files = Files(list);
    auto port = files.Create("PRN");
    ASSERT_TRUE(port);
    WriteReport(*port);
    ASSERT_EQ(port->Close(), DosError::kNone);
    EXPECT_TRUE(port->Whereabouts().starts_with("CUPS destination Other, job "))
        << port->Whereabouts();
  }
  EXPECT_EQ(cupsd_->Jobs("Other").size(), lists.size());
  EXPECT_TRUE(cupsd_->Jobs("Office").empty());
}

TEST_F(CupsPrinterTest, AQueueThatTakesNoJobsIsAPrinterThatDoesNotRespondUntilItDoes) {
  struct Case {
    const char* stop;
    const char* restart;
  };
  for (const Case c : {Case{"cupsdisable", "cupsenable"}, Case{"cupsreject", "cupsaccept"}}) {
    SCOPED_TRACE(c.stop);
    ASSERT_TRUE(cupsd_->Run({c.stop, "Office"}));
    DosFileSystem files = Files("LPT2=cups:Office");
    auto port = files.Create("LPT2");
    ASSERT_TRUE(port);
    EXPECT_EQ(port->WriteLine("%!PS-Adobe-1.0"), DosError::kDeviceWriteFault);
    EXPECT_EQ(port->WriteLine("%!PS-Adobe-1.0"), DosError::kDeviceWriteFault);
    ASSERT_TRUE(cupsd_->Run({c.restart, "Office"}));
    // The same port asks the server again.
    WriteReport(*port);
    ASSERT_EQ(port->Close(), DosError::kNone);
  }
  const auto jobs = cupsd_->Jobs("Office");
  ASSERT_EQ(jobs.size(), 2u);
  for (const auto& job : jobs) EXPECT_EQ(cupsd_->Printed("Office", job.id), std::string(kReport));
}

TEST_F(CupsPrinterTest, AnUnknownDestinationOrNoServerIsAPrinterThatDoesNotRespond) {
  const std::string nowhere = (home_.path() / "no-cupsd.sock").string();
  struct Case {
    const char* printers;
    std::string server;
  };
  for (const Case& c : {Case{"LPT1=cups:Missing", ""}, Case{"LPT1=cups:Office", nowhere}}) {
    SCOPED_TRACE(c.printers + (" at " + c.server));
    DosFileSystem files = Files(c.printers, c.server);
    auto port = files.Create("LPT1");
    ASSERT_TRUE(port);
    EXPECT_EQ(port->WriteLine("%!PS-Adobe-1.0"), DosError::kDeviceWriteFault);
    EXPECT_EQ(port->Close(), DosError::kNone);  // nothing was written
  }
  EXPECT_TRUE(cupsd_->Jobs("Office").empty());
}

TEST_F(CupsPrinterTest, AReportLeftUnfinishedQueuesNothing) {
  {
    DosFileSystem files = Files("LPT1=cups:Office");
    auto port = files.Create("LPT1");
    ASSERT_TRUE(port);
    EXPECT_EQ(port->WriteLine("%!PS-Adobe-1.0"), DosError::kNone);
  }  // dropped without a close, as on the way out of an error
  EXPECT_TRUE(cupsd_->Jobs("Office").empty());
}

TEST_F(CupsPrinterTest, AServerLostAfterTheFirstLineIsTheDeviceWriteFault) {
  DosFileSystem files = Files("LPT1=cups:Office");
  auto port = files.Create("LPT1");
  ASSERT_TRUE(port);
  WriteReport(*port);
  cupsd_->Stop();
  EXPECT_EQ(port->Close(), DosError::kDeviceWriteFault);
}

// The server dies while the report streams to it: the write fails on a
// broken connection, which must be the device write fault and not SIGPIPE,
// whose default ends the program. The report is large, so that the server
// is killed with most of it still to come.
TEST_F(CupsPrinterTest, AServerThatDiesMidJobIsTheDeviceWriteFault) {
  const std::string line = "%" + std::string(78, 'x');
  constexpr int kLines = 400000;  // about 32 MB
  std::thread crash([this] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (cupsd_->SpooledBytes() < 256 * 1024 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    cupsd_->Crash();
  });
  const int result = testing_support::RunInChild([&] {
    DosFileSystem files = Files("LPT1=cups:Office");
    auto port = files.Create("LPT1");
    if (!port || port->WriteLine(line) != DosError::kNone) return 10;
    // SIGPIPE ends the program, as the terminal session has it. libcups 2.4
    // sets SIGPIPE to ignored for the whole process when it starts (which
    // the first line did); not every libcups does, so the handler goes in
    // after that, and the test sees what the printer does by itself.
    struct sigaction ends = {};
    ends.sa_handler = [](int signal_number) {
      ::signal(signal_number, SIG_DFL);
      ::raise(signal_number);
    };
    ::sigaction(SIGPIPE, &ends, nullptr);
    for (int i = 1; i < kLines; ++i)
      if (port->WriteLine(line) != DosError::kNone) return 11;
    return port->Close() == DosError::kDeviceWriteFault ? 0 : 12;
  });
  crash.join();
  EXPECT_EQ(result, 0) << (result < 0 ? strsignal(-result) : "");
}

}  // namespace
}  // namespace platform
