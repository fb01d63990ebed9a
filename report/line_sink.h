// Where the report's lines go: the printer channel, or memory in tests.
#pragma once

#include <string>       // for string
#include <string_view>  // for string_view

#include "platform/dos_error.h"
#include "platform/dos/dos_files.h"

namespace dorvak {

class LineSink {
 public:
  virtual ~LineSink() = default;
  // Writes the text and its line end.
  virtual platform::DosError WriteLine(std::string_view text) = 0;
};

// The report channel: an open DOS file or device; every line ends in CR LF.
class DosFileSink : public LineSink {
 public:
  explicit DosFileSink(platform::DosFile& file) : file_(file) {}
  platform::DosError WriteLine(std::string_view text) override { return file_.WriteLine(text); }

 private:
  platform::DosFile& file_;
};

// The lines in memory, each with its CR LF: a report for a file, a PDF or
// standard output.
class StringSink : public LineSink {
 public:
  platform::DosError WriteLine(std::string_view text) override {
    bytes_.append(text);
    bytes_.append("\r\n");
    return platform::DosError::kNone;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Passes lines on until one fails and then writes nothing more, so a page
// stops at its first failed line and reports that line's error.
class PageWriter : public LineSink {
 public:
  explicit PageWriter(LineSink& sink) : sink_(sink) {}
  platform::DosError WriteLine(std::string_view text) override {
    if (error_ == platform::DosError::kNone) error_ = sink_.WriteLine(text);
    return error_;
  }
  platform::DosError Error() const { return error_; }

 private:
  LineSink& sink_;
  platform::DosError error_ = platform::DosError::kNone;
};

}  // namespace dorvak
