// Printing with the real program through a printer port that is a CUPS
// destination of a private cupsd.
#include <gtest/gtest.h>

#include <map>      // for map
#include <memory>   // for unique_ptr
#include <string>   // for string
#include <utility>  // for move

#include "tests/e2e/file_menu_print.h"
#include "tests/support/private_cupsd.h"
#include "tests/support/pty_terminal.h"

namespace {

using testing_support::PrivateCupsd;
using testing_support::PtyTerminal;

using testing_support::ReadFile;

// The stream without its second line, which carries the clock.
std::string WithoutClockLine(std::string stream) {
  // The first CRLF ends line one, so start is where line two begins, and the erased count takes in
  // that line's own CRLF. With "a\r\nbb\r\nc", start is 3, the next CRLF is at 5 and 4 characters
  // go, leaving "a\r\nc". The stream must hold at least two CRLFs.
  const auto start = stream.find("\r\n") + 2;
  stream.erase(start, stream.find("\r\n", start) + 2 - start);
  return stream;
}

class CupsPrintTest : public testing_support::FileMenuPrintTest {
 protected:
  void SetUp() override {
    // A skip or a failed assertion here keeps the test body from running, so the tests can use
    // cupsd_ without a null check.
    if (const auto why = PrivateCupsd::Unavailable()) GTEST_SKIP() << *why;
    cupsd_ = std::make_unique<PrivateCupsd>();
    ASSERT_TRUE(cupsd_->started()) << cupsd_->Log();
    ASSERT_TRUE(cupsd_->AddQueue("Office")) << cupsd_->Log();
  }

  // DVPRPORT=LPT1 as the installer's launcher sets it, LPT1 on the queue.
  std::unique_ptr<PtyTerminal> Start(std::map<std::string, std::string> environment = {}) {
    // emplace leaves a key that is already there, so a value passed in by a test wins over these
    // defaults.
    environment.emplace("DVPRPORT", "LPT1");
    environment.emplace("DORVAK_PRINTERS", "LPT1=cups:Office");
    environment.emplace("CUPS_SERVER", cupsd_->server());
    return FileMenuPrintTest::Start(std::move(environment));
  }

  static void ExpectDialogue(PtyTerminal& terminal) {
    EXPECT_TRUE(terminal.WaitForRow(18, "The printer does not respond.")) << terminal.ScreenText();
    EXPECT_TRUE(terminal.WaitForRow(22, "Select one :")) << terminal.ScreenText();
  }

  // The report of the queue's only job, and the closing line about it.
  void ExpectOneJobSaidOnScreen(PtyTerminal& terminal, std::string& printed) {
    // The ASSERT macros return from a void function only, hence the out parameter. A failure
    // leaves this helper but not the calling test, and printed then stays as it was.
    const auto jobs = cupsd_->Jobs("Office");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "C:\\WORK\\TEST2.DAT");
    terminal.Pump(std::chrono::milliseconds(50));
    const std::string said =
        "The report went to CUPS destination Office, job " + std::to_string(jobs[0].id) + ".";
    EXPECT_NE(terminal.ScreenText().find(said), std::string::npos) << terminal.ScreenText();
    const auto bytes = cupsd_->Printed("Office", jobs[0].id);
    ASSERT_TRUE(bytes) << cupsd_->Log();
    printed = *bytes;
  }

  std::unique_ptr<PrivateCupsd> cupsd_;
};

TEST_F(CupsPrintTest, TheQueueGetsTheBytesAFileGets) {
  {
    // The inner scope destroys this terminal before the second run starts.
    auto to_file = Start({{"DVPRPORT", "OUT.PS"}});
    ChoosePrint(*to_file);
    ASSERT_EQ(to_file->WaitForExit(), 0);
  }
  auto terminal = Start();
  ChoosePrint(*terminal);
  ASSERT_EQ(terminal->WaitForExit(), 0);
  std::string printed;
  ExpectOneJobSaidOnScreen(*terminal, printed);
  const std::string file = ReadFile(work_ / "OUT.PS");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(WithoutClockLine(printed), WithoutClockLine(file));
}

TEST_F(CupsPrintTest, AStoppedQueueGivesTheDialogueAndRetryPrintsOnceItIsEnabled) {
  // A disabled queue can still accept jobs and hold them, so the test must also check that none
  // was left waiting.
  ASSERT_TRUE(cupsd_->Run({"cupsdisable", "Office"}));
  auto terminal = Start();
  ChoosePrint(*terminal);
  ExpectDialogue(*terminal);
  terminal->Send("r");  // still stopped: asked again, the dialogue stays
  terminal->Pump(std::chrono::milliseconds(300));
  EXPECT_FALSE(terminal->WaitForExit(std::chrono::milliseconds(200)).has_value());
  // With no job from the two refused attempts, the single job found at the end must come from the
  // retry after cupsenable.
  EXPECT_TRUE(cupsd_->Jobs("Office").empty());
  ASSERT_TRUE(cupsd_->Run({"cupsenable", "Office"}));
  terminal->Send("R");
  ASSERT_EQ(terminal->WaitForExit(), 0) << terminal->ScreenText();
  std::string printed;
  ExpectOneJobSaidOnScreen(*terminal, printed);
  // Searching back from position 0 can match only at the very start. Together with the ending
  // below, this shows that the report arrived whole.
  EXPECT_EQ(printed.rfind("%!PS-Adobe-1.0\r\n", 0), 0u);
  EXPECT_TRUE(printed.ends_with("\r\nshowpage\r\n"));
}

TEST_F(CupsPrintTest, QuitInTheDialogueLeavesNoJob) {
  const std::string nowhere = (home_.path() / "no-cupsd.sock").string();
  struct Case {
    const char* what;
    bool stop_queue;
    std::string server;
  };
  // An empty server keeps the fixture's own cupsd. The queue stays stopped in the second case,
  // which doesn't reach it because CUPS_SERVER points elsewhere.
  for (const Case& c : {Case{"a stopped queue", true, ""}, Case{"no server", false, nowhere}}) {
    SCOPED_TRACE(c.what);
    if (c.stop_queue) {
      ASSERT_TRUE(cupsd_->Run({"cupsdisable", "Office"}));
    }
    std::map<std::string, std::string> environment;
    if (!c.server.empty()) environment["CUPS_SERVER"] = c.server;
    auto terminal = Start(environment);
    ChoosePrint(*terminal);
    ExpectDialogue(*terminal);
    terminal->Send("Q");
    EXPECT_EQ(terminal->WaitForExit(), 0);
    terminal->Pump(std::chrono::milliseconds(50));
    EXPECT_EQ(terminal->ScreenText().find("The report went to"), std::string::npos);
    // This asks the fixture's cupsd in both cases, whichever server the program was given.
    EXPECT_TRUE(cupsd_->Jobs("Office").empty());
  }
}

}  // namespace
