/*
 * Gives a test real host folders and wires the simulated PC's devices to them. A TempFolder
 * creates its folder on construction and deletes it on destruction. TestPc keeps one as the root
 * of drive C:, so files written through it land where the DOS file system is pointed.
 */
#include "tests/support/test_pc.h"

#include <fstream>  // for ofstream, ifstream
#include <random>   // for random_device
#include <sstream>  // for ostringstream

namespace testing_support {

TempFolder::TempFolder() {
  std::random_device random;
  for (;;) {
    path_ = std::filesystem::temp_directory_path() /
            ("dorvak-test-" + std::to_string(random()) + std::to_string(random()));
    // create_directory returns false when the name is already taken, and the loop then draws a new
    // one; other errors throw.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempFolder::~TempFolder() {
  // Passing an error_code keeps a failed cleanup from throwing out of the destructor.
  std::error_code ignored;
  // Tests make folders read-only to play write-protected disks; give the
  // owner write access back so that everything can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  // The iterator visits only what lies below path_, so the folder itself needs its own call.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::Write(const std::string& relative, const std::string& bytes) const {
  const std::filesystem::path file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  return file;
}

std::string TempFolder::Read(const std::string& relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Members initialise in declaration order: drive_c_ must precede files_, and graphics_ must
// precede pc_, which dereferences it.
TestPc::TestPc()
    : files_({{'C', drive_c_.path().string()}}, 'C', "\\WORK"),
      graphics_(platform::MakeMemoryGraphics()),
      pc_{console_, keyboard_, speaker_, clock_, environment_, files_, *graphics_} {
  std::filesystem::create_directory(drive_c_.path() / "WORK");
}

std::string TestPc::ScreenDump() const {
  std::string dump;
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    std::string text = console_.RowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    dump += text;
    dump += '\n';
  }
  return dump;
}

}  // namespace testing_support
