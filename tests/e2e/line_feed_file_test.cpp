// A data file whose lines end in LF alone, as a script, a Linux editor or a
// git checkout writes it, in the real program: the title screen opens it,
// the editor shows its titles and numbers and saves it with CR LF, the
// print command prints it, and every batch form reads it as its CR LF twin.
#include <gtest/gtest.h>

#include <chrono>      // for seconds
#include <filesystem>  // for path, exists
#include <fstream>     // for ifstream
#include <nlohmann/json.hpp>
#include <sstream>  // for ostringstream
#include <string>   // for string
#include <vector>   // for vector

#include "tests/support/pty_terminal.h"
#include "tests/support/sample_home.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::ProgramResult;
using testing_support::PtyTerminal;
namespace keys = testing_support::keys;

const std::vector<std::string> kLines = {"DORVAK92.7", "Linux title", "Written by a script",
                                         "Barrels",    "2",           "0.8",
                                         "0",          "12",          "250",
                                         "0.5",        "1",           "5",
                                         "50"};

std::string Joined(const std::string& end) {
  std::string text;
  for (const auto& line : kLines) text += line + end;
  return text;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// ~/WORK holds LF.DAT and its twin TWIN.DAT with CR LF line ends.
class LineFeedFile : public testing::Test, protected testing_support::SampleHome {
 protected:
  LineFeedFile() {
    home_.Write("WORK/LF.DAT", Joined("\n"));
    home_.Write("WORK/TWIN.DAT", Joined("\r\n"));
  }

  PtyTerminal::Options Options() const {
    PtyTerminal::Options options;
    options.argv = {DV927_PATH};
    options.working_directory = work_;
    options.environment = {{"HOME", home_.path().string()}, {"DVPRPORT", "OUT.PS"}};
    return options;
  }

  // The title screen given "LF": the file menu, as for any data file.
  static void OpenAtTheTitleScreen(PtyTerminal& terminal) {
    ASSERT_TRUE(terminal.WaitForText("Name of data file")) << terminal.ScreenText();
    terminal.Send("lf\r");
    ASSERT_TRUE(terminal.WaitForText("Select one :")) << terminal.ScreenText();
    EXPECT_EQ(terminal.ScreenText().find("not a valid DORVAK data file"), std::string::npos);
  }
};

TEST_F(LineFeedFile, TheEditorShowsItAndSavesItWithCrLf) {
  PtyTerminal terminal(Options());
  OpenAtTheTitleScreen(terminal);
  terminal.Send("e");
  ASSERT_TRUE(terminal.WaitForText("Graph labelling input")) << terminal.ScreenText();
  const std::string titles = terminal.ScreenText();
  for (const char* title : {"Linux title", "Written by a script", "Barrels"})
    EXPECT_NE(titles.find(title), std::string::npos) << titles;
  terminal.Send(keys::kPageDown);
  ASSERT_TRUE(terminal.WaitForText("250")) << terminal.ScreenText();
  const std::string numbers = terminal.ScreenText();
  EXPECT_EQ(numbers.find("Illegal"), std::string::npos) << numbers;
  for (const char* value : {"0.8", "12", "0.5", "50"})
    EXPECT_NE(numbers.find(value), std::string::npos) << numbers;
  terminal.Send(keys::kEscape);
  ASSERT_TRUE(terminal.WaitForText("Select one :")) << terminal.ScreenText();
  terminal.Send("x");
  const auto exit_code = terminal.WaitForExit(std::chrono::seconds(20));
  ASSERT_TRUE(exit_code) << terminal.ScreenText();
  EXPECT_EQ(*exit_code, 0);
  EXPECT_EQ(ReadFile(work_ / "LF.DAT"), Joined("\r\n"));
}

TEST_F(LineFeedFile, ThePrintCommandPrintsItAsTheCommandLineDoes) {
  PtyTerminal terminal(Options());
  OpenAtTheTitleScreen(terminal);
  terminal.Send("p");
  const auto exit_code = terminal.WaitForExit(std::chrono::seconds(20));
  ASSERT_TRUE(exit_code) << terminal.ScreenText();
  EXPECT_EQ(*exit_code, 0) << terminal.ScreenText();
  const std::string printed = ReadFile(work_ / "OUT.PS");
  ASSERT_FALSE(printed.empty());

  const ProgramResult batch = RunDv927({"--print", "LF", "--output", "-"});
  ASSERT_EQ(batch.exit_code, 0) << batch.err;
  // The same report but for the headline, which holds the clock.
  const auto without_headline = [](std::string report) {
    const auto start = report.find("\r\n") + 2;
    return report.erase(start, report.find("\r\n", start) + 2 - start);
  };
  EXPECT_EQ(without_headline(printed), without_headline(batch.out));
  EXPECT_NE(printed.find("(Linux title)"), std::string::npos);
}

TEST_F(LineFeedFile, EveryBatchFormReadsItAsItsTwin) {
  const auto estimates = [&](const char* name) {
    const ProgramResult run = RunDv927({"--estimates", name, "--format", "json", "--points"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    json object = json::parse(run.out);
    object.erase("file");
    object.erase("host_path");
    return object;
  };
  EXPECT_EQ(estimates("LF"), estimates("TWIN"));
  EXPECT_EQ(estimates("LF")["curves"].size(), 2u);

  const std::vector<std::vector<std::string>> forms = {
      {"--print", "LF", "--output", "lf.ps"},
      {"--graph", "lf.png", "LF"},
      {"--aggregate", "LF", "TWIN"},
  };
  for (const auto& form : forms) {
    const ProgramResult run = RunDv927(form);
    EXPECT_EQ(run.exit_code, 0) << form.front() << ": " << run.err;
  }
}

}  // namespace
