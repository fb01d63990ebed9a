// Shared pieces of the report tests: a sink that keeps the lines, a keyboard
// that can act when a key is read, and the Ghostscript check.
#pragma once

#include <sys/wait.h>  // for WIFEXITED

#include <cstdint>     // for uint8_t
#include <cstdio>      // for popen, fgets
#include <deque>       // for deque
#include <filesystem>  // for path
#include <functional>  // for function
#include <optional>    // for optional
#include <string>      // for string
#include <utility>     // for pair
#include <vector>      // for vector

#include "model/graph_spec.h"
#include "platform/keyboard.h"
#include "report/line_sink.h"

namespace report_test {

// Keeps every line; from line `fail_from` (0-based) on it refuses them.
class RecordingSink : public dorvak::LineSink {
 public:
  platform::DosError WriteLine(std::string_view text) override {
    if (fail_from && lines.size() >= *fail_from) {
      ++refused;
      return platform::DosError::kDeviceWriteFault;
    }
    lines.emplace_back(text);
    return platform::DosError::kNone;
  }
  std::vector<std::string> lines;
  std::optional<std::size_t> fail_from;
  int refused = 0;
};

// Codes read one by one; an action may run as its code is read (a printer
// coming on line while the user presses R).
class ActingKeyboard : public platform::Keyboard {
 public:
  ActingKeyboard& Key(std::uint8_t code, std::function<void()> action = {}) {
    codes_.emplace_back(code, std::move(action));
    return *this;
  }
  ActingKeyboard& Extended(std::uint8_t scan_code) { return Key(0).Key(scan_code); }
  std::uint8_t ReadKey() override {
    if (codes_.empty()) throw platform::KeyScriptExhausted{};
    auto [code, action] = std::move(codes_.front());
    codes_.pop_front();
    if (action) action();
    return code;
  }
  bool KeyPressed() override { return !codes_.empty(); }
  std::size_t Remaining() const { return codes_.size(); }

 private:
  std::deque<std::pair<std::uint8_t, std::function<void()>>> codes_;
};

// A request of plain values, as the print reader leaves it (scaled, fitted
// by the caller).
inline dorvak::GraphSpec SampleSpec(int curve_count, double mp1, double mp2 = 1) {
  dorvak::GraphSpec spec;
  spec.Title = "Undiscovered oil";
  spec.Subtitle = "North Basin";
  spec.Xlabel = "Millions of barrels";
  spec.CurveCount = curve_count;
  spec.Curves[0] = {.F95 = 12, .F05 = 250, .MP = mp1, .Shift = 0};
  spec.Curves[1] = {.F95 = 20, .F05 = 400, .MP = mp2, .Shift = 2};
  return spec;
}

// Results with a distinct value in every field, so that a value in the
// wrong place shows: curve 1's conditional estimates are 101.., its
// unconditional ones 201..; curve 2's are 1000 higher.
inline dorvak::GraphResults SampleResults() {
  dorvak::GraphResults results;
  for (int c = 0; c < 2; ++c) {
    dorvak::CurveResult& r = results.Curve[c];
    const double base = 1000.0 * c;
    r.Mu = base + 1.5;
    r.Sigma = base + 0.5;
    r.CondMean = base + 101;
    r.CondSD = base + 102;
    r.CondMedian = base + 103;
    r.CondMode = base + 104;
    r.UncondMean = base + 201;
    r.UncondSD = base + 202;
    r.UncondMedian = base + 203;
    r.UncondMode = base + 204;
    for (int i = 0; i < dorvak::kFractiles; ++i) {
      r.CondF[i] = base + 111 + i;
      r.UncondF[i] = base + 211 + i;
    }
    for (int k = 0; k < dorvak::kCurvePoints; ++k) {
      r.CurveX[k] = (k + 1) * (c + 1.0);
      r.CurveProb[k] = 1.0 - (k + 1) / 71.0;
    }
  }
  return results;
}

// Splits a stream at CR LF; false when a line does not end in CR LF or a
// bare CR or LF stands inside one.
inline bool SplitCrLf(const std::string& stream, std::vector<std::string>& lines) {
  lines.clear();
  std::size_t start = 0;
  while (start < stream.size()) {
    const std::size_t end = stream.find("\r\n", start);
    if (end == std::string::npos) return false;
    lines.push_back(stream.substr(start, end - start));
    if (lines.back().find_first_of("\r\n") != std::string::npos) return false;
    start = end + 2;
  }
  return true;
}

struct GhostscriptRun {
  int exit_code = -1;
  int pages = 0;
  std::string output;  // what gs printed
};

// Renders the PostScript file at low resolution, one image per page, into a
// folder of its own: the check a real printer would make.
inline GhostscriptRun RunGhostscript(const std::filesystem::path& ps_file) {
  GhostscriptRun run;
  const std::filesystem::path pages = ps_file.string() + ".pages";
  std::filesystem::create_directories(pages);
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r20 -sOutputFile='" +
                              (pages / "p%d.png").string() + "' '" + ps_file.string() + "' 2>&1";
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    const int status = ::pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  for (const auto& entry : std::filesystem::directory_iterator(pages))
    if (entry.path().extension() == ".png") ++run.pages;
  std::filesystem::remove_all(pages);
  return run;
}

}  // namespace report_test
