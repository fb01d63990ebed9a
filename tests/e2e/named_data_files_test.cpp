// How the batch forms take the data files they are given: host paths
// opened by their own bytes, whatever those are; one file named twice
// through a link is named twice; a --files-from list that holds no names
// (a line no file name can be, a folder) is refused at once, in one line.
#include <gtest/gtest.h>

#include <filesystem>  // for path, create_symlink, create_hard_link
#include <nlohmann/json.hpp>
#include <string>  // for string
#include <vector>  // for vector

#include "tests/support/program_run.h"
#include "tests/support/sample_home.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::Lines;
using testing_support::ProgramResult;

// The rows of a CSV text, its quoted fields read back as RFC 4180 has them.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (quoted && ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
      rows.back().back() += '"';
      ++i;
    } else if (ch == '"') {
      quoted = !quoted;
    } else if (!quoted && ch == ',') {
      rows.back().emplace_back();
    } else if (!quoted && ch == '\n') {
      rows.emplace_back(1);
    } else {
      rows.back().back() += ch;
    }
  }
  if (rows.back() == std::vector<std::string>(1)) rows.pop_back();
  return rows;
}

class NamedDataFiles : public testing::Test, protected testing_support::SampleHome {};

// Names a shell user can have: a line end, a CR, an ESC, a backslash, bytes
// that are not UTF-8, a comma and a quote. A DOS name cannot hold them, so
// the DOS name shows what it can and the host path opens the file.
TEST_F(NamedDataFiles, AHostPathIsOpenedByItsOwnBytesAndQuotedInCsvAndJson) {
  const struct {
    const char* what;
    std::string name;
    std::string in_json;  // the host path's name as json gives it back
  } cases[] = {
      {"a comma, a quote, a backslash", "q,u\"o\\te.DAT", "q,u\"o\\te.DAT"},
      {"a line feed", "n\nl.DAT", "n\nl.DAT"},
      {"a carriage return", "c\rr.DAT", "c\rr.DAT"},
      {"an ESC sequence", "e\x1b[31m.DAT", "e\x1b[31m.DAT"},
      // A stray lead byte, an overlong "/", a surrogate: one U+FFFD a byte.
      {"bytes that are not UTF-8", "\xff-\xc3.\xc0\xaf\xed\xa0\x80.DAT",
       "\xef\xbf\xbd-\xef\xbf\xbd." + std::string(5, '#') + ".DAT"},
      {"UTF-8", "m\xc3\xb6we.DAT", "m\xc3\xb6we.DAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::copy_file(work_ / "TEST2.DAT", work_ / c.name);
    const std::string host_path = (work_ / c.name).string();
    std::string in_json = c.in_json;
    for (std::size_t at; (at = in_json.find('#')) != std::string::npos;)
      in_json.replace(at, 1, "\xef\xbf\xbd");

    const ProgramResult csv = RunDv927({"--estimates", "./" + c.name, "--format", "csv"});
    ASSERT_EQ(csv.exit_code, 0) << csv.err;
    const auto rows = CsvRows(csv.out);
    ASSERT_EQ(rows.size(), 3u) << csv.out;  // the header and two curves
    for (std::size_t r = 1; r < rows.size(); ++r) {
      ASSERT_EQ(rows[r].size(), rows[0].size()) << csv.out;
      EXPECT_EQ(rows[r][1], host_path);
      EXPECT_EQ(rows[r][2], std::to_string(r));
    }

    const ProgramResult one = RunDv927({"--estimates", "./" + c.name, "--format", "json"});
    ASSERT_EQ(one.exit_code, 0) << one.err;
    const json parsed = json::parse(one.out);  // throws on bytes that are not UTF-8
    EXPECT_EQ(parsed["host_path"], (work_ / in_json).string());

    // The same file through the other forms.
    const ProgramResult report = RunDv927({"--print", "./" + c.name, "--output", "-"});
    EXPECT_EQ(report.exit_code, 0) << report.err;
    EXPECT_EQ(report.out.rfind("%!PS-Adobe-1.0\r\n", 0), 0u);
    EXPECT_EQ(RunDv927({"--graph", "g.svg", "./" + c.name}).exit_code, 0);
    EXPECT_EQ(RunDv927({"--aggregate", "TEST1", "./" + c.name, "--xlabel=x"}).exit_code, 0);
    fs::remove(work_ / c.name);
  }

  // A file larger than the reader takes whole is read again by the same
  // bytes, as far as its lines are used.
  const std::string big = "big\x1b.DAT";
  home_.Write("WORK/" + big, home_.Read("WORK/TEST2.DAT") + std::string(2 << 20, 'z'));
  const ProgramResult large = RunDv927({"--estimates", "./" + big, "--format", "csv"});
  EXPECT_EQ(large.exit_code, 0) << large.err;
  EXPECT_EQ(Lines(large.out).size(), 3u) << large.out;
}

// ".." after a symbolic link leads where the link's target has it, as the
// shell and every Linux program open the path.
TEST_F(NamedDataFiles, DotDotAfterALinkLeadsWhereTheHostHasIt) {
  fs::create_directories(work_ / "sub/deeper");
  fs::copy_file(work_ / "TEST2.DAT", work_ / "sub/ONLY.DAT");
  fs::create_symlink(work_ / "sub/deeper", work_ / "lnk");
  const ProgramResult run = RunDv927({"--estimates", "lnk/../ONLY.DAT", "--format", "json"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(json::parse(run.out)["host_path"], (work_ / "lnk/../ONLY.DAT").string());
  // Where the folders are plain, the path is shown without its "..".
  const ProgramResult plain = RunDv927({"--estimates", "./sub/../TEST2.DAT", "--format", "json"});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_EQ(json::parse(plain.out)["host_path"], (work_ / "TEST2.DAT").string());
}

TEST_F(NamedDataFiles, OneFileThroughALinkIsNamedTwice) {
  fs::create_symlink("TEST1.DAT", work_ / "LA.DAT");
  fs::create_hard_link(work_ / "TEST2.DAT", work_ / "HB.DAT");
  fs::copy_file(work_ / "TEST2.DAT", work_ / "COPY.DAT");
  const struct {
    std::vector<std::string> names;
    std::string said;  // empty: the total is made
  } cases[] = {
      {{"TEST1", "LA.DAT"},
       "dv927: C:\\WORK\\LA.DAT: the file is named twice (first as C:\\WORK\\TEST1.DAT); each "
       "adds to the total once"},
      {{"HB.DAT", "TEST1", "TEST2"},
       "dv927: C:\\WORK\\TEST2.DAT: the file is named twice (first as C:\\WORK\\HB.DAT); each "
       "adds to the total once"},
      {{"TEST2", "../WORK/TEST2.DAT"},
       "dv927: C:\\WORK\\TEST2.DAT: the file is named twice; each adds to the total once"},
      {{"TEST2", "COPY.DAT"}, ""},  // two files of the same bytes are two files
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--aggregate", "--xlabel=x"};
    args.insert(args.end(), c.names.begin(), c.names.end());
    const ProgramResult run = RunDv927(args);
    SCOPED_TRACE(c.names.back());
    EXPECT_EQ(run.exit_code, c.said.empty() ? 0 : 2) << run.err;
    EXPECT_EQ(run.err, c.said.empty() ? "" : c.said + "\n");
    EXPECT_EQ(run.out.empty(), !c.said.empty());
  }
  // The same from a list.
  home_.Write("WORK/list", "TEST1\n--play 0.5\nLA.DAT\n");
  const ProgramResult listed = RunDv927({"--aggregate", "--xlabel=x", "--files-from", "list"});
  EXPECT_EQ(listed.exit_code, 2);
  EXPECT_NE(listed.err.find("LA.DAT: the file is named twice"), std::string::npos) << listed.err;
}

// A host path is at most 4,095 bytes: a longer line is refused where it
// stands, with its number, and the names before it are done.
TEST_F(NamedDataFiles, AListLineLongerThanAnyFileNameIsRefusedAtOnce) {
  const std::string longest(4095, 'a');
  const struct {
    const char* what;
    std::string list;
    int exit_code;
    std::string said;  // how standard error starts
    std::size_t rows;  // csv rows after the header
  } cases[] = {
      {"a line too long between two names", "TEST1\n" + longest + "a\nTEST2\n", 2,
       "dv927: standard input: line 2 is longer than any file name can be (4095 bytes); give "
       "one data file a line, ended by a line feed\n",
       1},
      {"the longest name a line can hold", "TEST1\n" + longest + "\r\nTEST2\n", 3,
       "dv927: C:\\WORK\\", 3},
      {"a line without an end", "TEST1\n" + longest + longest, 2,
       "dv927: standard input: line 2 is longer", 1},
      {"a NUL byte, as find -print0 writes", std::string("TEST1\0TEST2\0", 12), 2,
       "dv927: standard input: line 1 holds a NUL byte, which no file name can; give one data "
       "file a line, ended by a line feed\n",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    home_.Write("list", c.list);
    const ProgramResult run =
        Shell("exec \"$0\" --estimates --files-from - --format csv < \"$HOME/list\"");
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_EQ(run.err.rfind(c.said, 0), 0u) << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_EQ(Lines(run.out).size(), 1 + c.rows) << run.out;
  }

  // A list without a line end stops within a few kilobytes of memory.
  const ProgramResult zero = Shell(
      "ulimit -v 262144; exec \"$0\" --aggregate --xlabel=x --files-from /dev/zero");
  EXPECT_EQ(zero.exit_code, 2);
  EXPECT_EQ(zero.err, "dv927: /dev/zero: line 1 is longer than any file name can be (4095 "
                      "bytes); give one data file a line, ended by a line feed\n");
  EXPECT_EQ(zero.out, "");
}

TEST_F(NamedDataFiles, AListThatCannotBeReadIsRefusedNotTakenAsEnded) {
  fs::create_directories(work_ / "folder");
  const std::string said =
      ": cannot read the list of data files (Is a directory); give --files-from a file of "
      "names, one a line\n";
  const struct {
    std::string command;
    std::string said;
  } cases[] = {
      {"exec \"$0\" --estimates TEST1 --files-from folder --format csv", "dv927: folder" + said},
      {"exec \"$0\" --estimates --files-from - < folder", "dv927: standard input" + said},
      {"exec \"$0\" --aggregate TEST1 --xlabel=x --files-from folder", "dv927: folder" + said},
      {"exec \"$0\" --print TEST1 --output reports/ --files-from folder", "dv927: folder" + said},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const ProgramResult run = Shell(c.command);
    EXPECT_EQ(run.exit_code, 3);
    const auto lines = Lines(run.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back() + "\n", c.said) << run.err;
  }
}

}  // namespace
