// An in-memory PC for tests: a virtual console, a scripted keyboard, a
// speaker that counts beeps, a clock that stands still, a fixed environment,
// a file system whose drives are temporary folders, and graphics in memory.
#pragma once

#include <filesystem>  // for path
#include <memory>      // for unique_ptr
#include <string>      // for string

#include "platform/console.h"
#include "platform/dos/dos_files.h"
#include "platform/host/environment.h"
#include "platform/pictures/graphics_device.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "platform/speaker.h"

namespace testing_support {

// A fresh temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes a file below the folder (binary, as given) and returns its path.
  std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

// Drive C: is a temporary folder and the current directory is C:\WORK
// (the folder WORK in it), unless the test maps other drives.
class TestPc {
 public:
  TestPc();

  platform::Pc& pc() { return pc_; }
  platform::Console& console() { return console_; }
  platform::ScriptedKeyboard& keys() { return keyboard_; }
  platform::RecordingSpeaker& speaker() { return speaker_; }
  platform::FixedClock& clock() { return clock_; }
  platform::MapEnvironment& environment() { return environment_; }
  platform::DosFileSystem& files() { return files_; }
  const TempFolder& drive_c() const { return drive_c_; }
  // The host folder of C:\WORK.
  std::filesystem::path work() const { return drive_c_.path() / "WORK"; }

  // Screen text of a row (code page 437 bytes), or of part of it.
  std::string Row(int row, int from = 1, int count = platform::kScreenColumns) const {
    return console_.RowText(row, from, count);
  }
  // Whole screen, rows joined with "\n", trailing blanks removed: for
  // failure messages.
  std::string ScreenDump() const;

 private:
  TempFolder drive_c_;
  platform::Console console_;
  platform::ScriptedKeyboard keyboard_;
  platform::RecordingSpeaker speaker_;
  platform::FixedClock clock_;
  platform::MapEnvironment environment_;
  platform::DosFileSystem files_;
  std::unique_ptr<platform::GraphicsDevice> graphics_;
  platform::Pc pc_;
};

}  // namespace testing_support
