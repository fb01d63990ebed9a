/*
 * Runs CopyOneFile on a test PC whose drives are host folders, then compares the copied bytes, the
 * beeps and the screen. A parameterised test varies size and mode, and three plain tests cover a
 * missing source, a copy onto itself and a destination that cannot be created. A result of nullopt
 * means that no error stops the program, even after a missing source; a runtime error end does
 * stop it.
 */
#include <gtest/gtest.h>

#include <filesystem>  // for status, perms, exists
#include <string>      // for string

#include "install/copy_files.h"
#include "platform/console.h"
#include "tests/install/stroke_keyboard.h"
#include "tests/support/test_pc.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Adding i / 256 makes pages of 256 bytes differ, since i * 31 alone repeats after 256. Byte 0 is
// 0, but byte 16384, the first of the second block, is 64, so a block that is repeated or out of
// place shows up.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + i / 256) % 256);
  return bytes;
}

struct CopyCase {
  const char* name;
  std::size_t size;
  unsigned mode;
  unsigned copied_mode;
};

void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

class CopyOneFileSizes : public ::testing::TestWithParam<CopyCase> {};

// Sizes around the 16384-byte block: empty, one byte, one block exactly (a
// full read, then an empty one), one past it, and several blocks; the mode
// goes over without its set-user-id, set-group-id and sticky bits.
TEST_P(CopyOneFileSizes, CopiesByteForByteAndKeepsTheMode) {
  const CopyCase& c = GetParam();
  TestPc machine;
  const std::string bytes = Pattern(c.size);
  const fs::path source = machine.work() / "SOURCE.BIN";
  machine.drive_c().Write("WORK/SOURCE.BIN", bytes);
  fs::permissions(source, fs::perms(c.mode));
  // A copy that did not cut the old file to length would leave its tail behind the 0, 1 or 3 new
  // bytes.
  machine.drive_c().Write("COPY.BIN", "older and longer contents than some of the copies");

  EXPECT_EQ(dorvak::CopyOneFile(machine.pc(), "C:SOURCE.BIN", "C:\\COPY.BIN"), std::nullopt);
  EXPECT_EQ(machine.drive_c().Read("COPY.BIN"), bytes);
  EXPECT_EQ(fs::status(machine.drive_c().path() / "COPY.BIN").permissions() & fs::perms::all,
            fs::perms(c.copied_mode));
  EXPECT_EQ(machine.speaker().Beeps(), 0);
  // An untouched console supplies the expected revision, so a good copy must write nothing to the
  // screen.
  EXPECT_EQ(machine.console().Revision(), platform::Console().Revision());
}

INSTANTIATE_TEST_SUITE_P(Installer, CopyOneFileSizes,
                         ::testing::Values(CopyCase{"Empty", 0, 0644, 0644},
                                           CopyCase{"OneByte", 1, 0600, 0600},
                                           CopyCase{"OneBlock", 16384, 0644, 0644},
                                           CopyCase{"OneBlockAndOne", 16385, 0755, 0755},
                                           CopyCase{"Forty000", 40000, 0755, 0755},
                                           CopyCase{"SpecialBitsDropped", 3, 07755, 0755}),
                         [](const ::testing::TestParamInfo<CopyCase>& param_info) {
                           return param_info.param.name;
                         });

TEST(CopyOneFile, MissingSourceNotesItWaitsForAKeyAndCreatesNothing) {
  TestPc machine;
  StrokeKeyboard keys(machine.console());
  keys.Up();  // an extended key is one key here
  platform::Pc pc{machine.console(),     keys,           machine.speaker(), machine.clock(),
                  machine.environment(), machine.files(), machine.pc().graphics};
  // A colour other than the note's 15 shows below that the old one is put back.
  machine.console().SetTextColour(14);

  EXPECT_EQ(dorvak::CopyOneFile(pc, "C:ABSENT.BIN", "C:\\COPY.BIN"), std::nullopt);
  EXPECT_TRUE(keys.Finished());
  EXPECT_EQ(machine.speaker().Beeps(), 1);
  EXPECT_EQ(machine.console().RowText(1, 1, 33), "  ! File missing -- press any key");
  EXPECT_EQ(machine.console().At(1, 1).fg, 15);
  EXPECT_EQ(machine.console().Colours().fg, 14);
  EXPECT_FALSE(fs::exists(machine.drive_c().path() / "COPY.BIN"));
}

// Drive D: is C:'s folder WORK, so D:\SOURCE.BIN is C:SOURCE.BIN itself.
TEST(CopyOneFile, OntoItselfThroughAnotherDriveKeepsTheFile) {
  // The two names differ as text, so comparing them would not find the match; opening the
  // destination for writing first would empty the source.
  TestPc machine;
  const std::string bytes = Pattern(20000);
  machine.drive_c().Write("WORK/SOURCE.BIN", bytes);
  machine.files().MapDrive('D', machine.work().string());
  EXPECT_EQ(dorvak::CopyOneFile(machine.pc(), "C:SOURCE.BIN", "D:\\SOURCE.BIN"), std::nullopt);
  EXPECT_EQ(machine.drive_c().Read("WORK/SOURCE.BIN"), bytes);
}

TEST(CopyOneFile, DestinationThatCannotBeCreatedStopsWithItsError) {
  TestPc machine;
  machine.drive_c().Write("WORK/SOURCE.BIN", "abc");
  // NOFOLDER was not created, and DOS error 3 means path not found.
  EXPECT_EQ(dorvak::CopyOneFile(machine.pc(), "C:SOURCE.BIN", "C:\\NOFOLDER\\COPY.BIN"),
            platform::RuntimeErrorEnd(3));
}

}  // namespace
}  // namespace testing_support
