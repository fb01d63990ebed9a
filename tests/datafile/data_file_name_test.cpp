/*
 * Checks two functions that work on text alone: one turns a typed name and a directory into a full
 * upper-case file name, the other recognises names reserved for devices. Both have length limits,
 * and the tables include names that sit right at them.
 */
#include "datafile/data_file_name.h"

#include <gtest/gtest.h>

#include <string>  // for string

namespace dorvak {
namespace {

TEST(NormaliseFileNameTest, BuildsTheCanonicalName) {
  struct Case {
    std::string typed, directory, expected;
  };
  // This directory is 53 characters long, so only 7 of the 60 remain: the backslash and "ABCDEF".
  // The rest of the name and the extension are cut.
  const std::string long_directory = "C:\\" + std::string(50, 'L');
  // Blanks are dropped, and the directory goes in front unless the name starts with a drive or a
  // backslash. ".DAT" is added when there is no extension, also after a bare final dot. Only the
  // letters a to z are raised; bytes such as \x82 stay.
  const Case cases[] = {
      {"my data", "C:\\WORK", "C:\\WORK\\MYDATA.DAT"},
      {"a:test", "C:\\WORK", "A:TEST.DAT"},
      {"\\x\\y.", "C:\\WORK", "\\X\\Y.DAT"},
      {"report.txt", "C:\\WORK", "C:\\WORK\\REPORT.TXT"},
      {"x", "C:\\", "C:\\X.DAT"},
      {"   ", "C:\\WORK", "C:\\WORK\\.DAT"},
      {"a.b.c", "C:\\WORK", "C:\\WORK\\A.B.C"},
      {"d:\\sub\\f", "C:\\WORK", "D:\\SUB\\F.DAT"},
      {"sub\\f", "C:\\work", "C:\\work\\SUB\\F.DAT"},  // the directory keeps its case
      {"\x82t\xe9-1", "C:\\WORK", "C:\\WORK\\\x82T\xe9-1.DAT"},
      {"abcdefgh", long_directory, long_directory + "\\ABCDEF"},
      {std::string(40, 'n'), "C:\\WORK", ("C:\\WORK\\" + std::string(40, 'N') + ".DAT").substr(0, 60)},
  };
  for (const Case& c : cases) EXPECT_EQ(NormaliseFileName(c.typed, c.directory), c.expected) << c.typed;
}

TEST(IsReservedDeviceNameTest, ComparesTheLastPartWithoutExtension) {
  struct Case {
    std::string name;
    bool reserved;
  };
  // A colon does not separate parts, so "A:CON" is an ordinary name. In the last two rows 3 + 33 +
  // 1 + 3 = 40 just fits, while one more D leaves only "PR" of the device name.
  const Case cases[] = {
      {"con", true},           {"Lpt1.dat", true},       {"C:\\ANY\\PRN.XYZ", true},
      {"C:\\WORK\\NUL.DAT", true}, {"\\a\\b\\com4", true}, {"AUX", true},
      {"COM1", true},          {"com2.dat", true},       {"COM3", true},
      {"LPT2", true},          {"lpt3", true},
      {"CON1", false},         {"A:CON", false},         {"C:\\WORK\\A:CON.DAT", false},
      {"COM5", false},         {"LPT", false},           {"C:\\CON\\X.DAT", false},
      {"", false},
      // Only the first 40 characters are looked at.
      {"C:\\" + std::string(33, 'D') + "\\PRN", true},
      {"C:\\" + std::string(34, 'D') + "\\PRN", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsReservedDeviceName(c.name), c.reserved) << c.name;
}

}  // namespace
}  // namespace dorvak
