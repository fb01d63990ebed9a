// Folders whose names DOS cannot spell, and names with control bytes: the
// real program started in them reaches its data files under every name,
// from the title screen and from the command line, and nothing of a name
// reaches the terminal or standard error as a raw control byte.
#include <gtest/gtest.h>

#include <chrono>      // for seconds
#include <filesystem>  // for path, copy_file
#include <fstream>     // for ifstream
#include <ostream>     // for ostream
#include <sstream>     // for ostringstream
#include <string>      // for string
#include <vector>      // for vector

#include "tests/support/program_run.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/test_pc.h"

namespace {

namespace fs = std::filesystem;
namespace keys = testing_support::keys;
using testing_support::ProgramResult;
using testing_support::PtyTerminal;

constexpr std::string_view kClearField = "\x19";  // CTRL-Y
// The folder name of the control-byte case: a window title, a bell and a
// printer switch, should any of them reach the terminal.
constexpr std::string_view kControlName = "t\x1b]2;pwned\x07\x1b[5i";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Folder {
  const char* label;
  std::string name;
  bool utf8 = true;  // LANG=C.UTF-8, else LANG=C
  std::string shown = name;  // the name in the lines printed after the program
};

void PrintTo(const Folder& folder, std::ostream* out) { *out << folder.label; }

// No byte of the folder's control sequences, nor any other control byte but
// those the program's own output uses around text.
void ExpectNoRawControls(std::string_view bytes, std::string_view where) {
  EXPECT_EQ(bytes.find("\x1b]"), std::string_view::npos) << where;
  EXPECT_EQ(bytes.find('\a'), std::string_view::npos) << where;
  EXPECT_EQ(bytes.find("\x1b[5i"), std::string_view::npos) << where;
  EXPECT_EQ(bytes.find("pwned\x07"), std::string_view::npos) << where;
}

class HostileFolder : public testing::TestWithParam<Folder> {
 protected:
  HostileFolder() : folder_(home_.path() / GetParam().name) {
    fs::create_directories(folder_);
    fs::copy_file(fs::path(DORVAK_SOURCE_DIR) / "dist" / "TEST1.DAT", folder_ / "TEST1.DAT");
  }
  std::string Lang() const { return GetParam().utf8 ? "C.UTF-8" : "C"; }
  ProgramResult Run(std::vector<std::string> args) const {
    args.insert(args.begin(), DV927_PATH);
    return testing_support::RunProgram(
        {args, folder_,
         {{"HOME", home_.path().string()}, {"LANG", Lang()}, {"DVPRPORT", "BATCH.PS"}}});
  }

  testing_support::TempFolder home_;
  fs::path folder_;
};

TEST_P(HostileFolder, TheTitleScreenOpensEditsSavesAndPrints) {
  PtyTerminal terminal(
      {.argv = {DV927_PATH},
       .working_directory = folder_,
       .environment = {{"HOME", home_.path().string()}, {"DVPRPORT", "REPORT.PS"}}},
      testing_support::PtySetup{.utf8 = GetParam().utf8, .shell_text = ""});
  ASSERT_TRUE(terminal.WaitForText("Name of data file")) << terminal.ScreenText();
  terminal.Send("test1\r");
  // The start folder is the root of a drive of its own.
  ASSERT_TRUE(terminal.WaitForText("Select one :")) << terminal.ScreenText();
  EXPECT_NE(terminal.ScreenText().find("D:\\TEST1.DAT"), std::string::npos)
      << terminal.ScreenText();
  terminal.Send("e");
  ASSERT_TRUE(terminal.WaitForText("Graph labelling input")) << terminal.ScreenText();
  terminal.Send(std::string(kClearField) + "Edited title" + std::string(keys::kEscape));
  ASSERT_TRUE(terminal.WaitForText("Select one :")) << terminal.ScreenText();
  terminal.Send("P");
  EXPECT_EQ(terminal.WaitForExit(std::chrono::seconds(20)), 0) << terminal.ScreenText();

  EXPECT_NE(ReadFile(folder_ / "TEST1.DAT").find("\r\nEdited title\r\n"), std::string::npos);
  const std::string report = ReadFile(folder_ / "REPORT.PS");
  EXPECT_TRUE(report.starts_with("%!PS-Adobe-1.0\r\n")) << report.substr(0, 40);
  EXPECT_NE(report.find("(Edited title)"), std::string::npos);
  const std::string went =
      "The report went to " + home_.path().string() + "/" + GetParam().shown + "/REPORT.PS.";
  EXPECT_NE(terminal.Output().find(went), std::string::npos) << went;
  ExpectNoRawControls(terminal.Output(), "terminal");
}

TEST_P(HostileFolder, TheCommandLinePrintsAndEstimates) {
  const ProgramResult print = Run({"--print", "test1"});
  EXPECT_EQ(print.exit_code, 0) << print.err;
  EXPECT_TRUE(ReadFile(folder_ / "BATCH.PS").starts_with("%!PS-Adobe-1.0\r\n"));
  const ProgramResult to_file = Run({"--print", "TEST1.DAT", "--output", "OUT.PS"});
  EXPECT_EQ(to_file.exit_code, 0) << to_file.err;
  EXPECT_TRUE(ReadFile(folder_ / "OUT.PS").starts_with("%!PS-Adobe-1.0\r\n"));
  const ProgramResult estimates = Run({"--estimates", "test1"});
  EXPECT_EQ(estimates.exit_code, 0) << estimates.err;
  EXPECT_NE(estimates.out.find("Data file  D:\\TEST1.DAT\n"), std::string::npos) << estimates.out;
  for (const char ch : print.err + estimates.out + estimates.err) {
    const auto byte = static_cast<unsigned char>(ch);
    EXPECT_TRUE(ch == '\n' || (byte >= 0x20 && byte != 0x7f)) << "raw byte " << int{byte};
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, HostileFolder,
    testing::Values(Folder{"Cyrillic", "\xd0\x94\xd0\xbe\xd0\xba\xd1\x83\xd0\xbc\xd0\xb5\xd0\xbd"
                                       "\xd1\x82\xd1\x8b"},
                    Folder{"Cjk", "\xe6\x96\x87\xe6\x9b\xb8"},
                    Folder{"Greek", "\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1"},
                    Folder{"InvalidUtf8", "bad\xff\xfe"},
                    Folder{"Backslash", "back\\slash"},
                    Folder{"ControlBytes", std::string(kControlName), true,
                           "t^[]2;pwned^G^[[5i"},
                    Folder{"CafeUnderLangC", "caf\xc3\xa9", false, "caf\xc3\xa9"}),
    [](const testing::TestParamInfo<Folder>& param_info) {
      return std::string(param_info.param.label);
    });

// A data file whose titles hold ESC, BEL and CSI: the text tables of one file
// and of a total show them, never send them.
TEST(HostileTitle, TextTablesShowItsControlBytes) {
  testing_support::TempFolder home;
  home.Write("T.DAT",
             "DORVAK92.7\r\nA\x1b]2;pwned\x07B\r\nSub\x1b[5i\r\nUnits\x1b[2J\r\n1\r\n0.8\r\n0\r\n"
             "12\r\n250\r\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--estimates", "T"},
        std::vector<std::string>{"--aggregate", "T", "--title", "Total\x1b[5i"}}) {
    std::vector<std::string> argv = {DV927_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProgramResult run =
        testing_support::RunProgram({argv, home.path(), {{"HOME", home.path().string()}}});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    for (const char ch : run.out) {
      const auto byte = static_cast<unsigned char>(ch);
      EXPECT_TRUE(ch == '\n' || (byte >= 0x20 && byte != 0x7f && !(byte >= 0x80 && byte <= 0x9f)))
          << args[0] << ": raw byte " << static_cast<int>(byte) << " in: " << run.out;
    }
    EXPECT_NE(run.out.find("^["), std::string::npos) << run.out;
  }
}

// A file argument with ESC, BEL and CSI: the error names it with its control
// bytes shown, and standard error holds no raw control byte but the line end.
TEST(HostileArgument, ErrorsShowItsControlBytes) {
  testing_support::TempFolder home;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--print", "x\x1b]2;pwned\x07\x1b[5i.DAT"},
        std::vector<std::string>{"--estimates", "\x1b[2Jx.DAT", "--format", "\x9b" "5i\x1b"},
        std::vector<std::string>{"--graph", "g.png", "\x1b[2Jx.DAT"},
        std::vector<std::string>{"--aggregate", "A\x1b]2;pwned\x07.DAT"},
        std::vector<std::string>{"--bogus\x1b[5i\x07"}}) {
    std::vector<std::string> argv = {DV927_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProgramResult run =
        testing_support::RunProgram({argv, home.path(),
                                     {{"HOME", home.path().string()}, {"DVPRPORT", "OUT.PS"}}});
    EXPECT_NE(run.exit_code, 0);
    EXPECT_FALSE(run.err.empty());
    for (const char ch : run.err) {
      const auto byte = static_cast<unsigned char>(ch);
      EXPECT_TRUE(ch == '\n' || (byte >= 0x20 && byte != 0x7f && !(byte >= 0x80 && byte <= 0x9f)))
          << "raw byte " << static_cast<int>(byte) << " in: " << run.err;
    }
    EXPECT_NE(run.err.find("^["), std::string::npos) << run.err;
  }
}

}  // namespace
