// Runs a fuzz target once over each seed it is given, without libFuzzer:
// the ordinary build and `make test` keep every target compiling and its
// seeds passing. Arguments are files or folders (each regular file in it,
// in name order); "--lines FILE" feeds each line of FILE, its CR dropped,
// as an input of its own.

#include <algorithm>   // for sort
#include <cstddef>     // for size_t
#include <cstdint>     // for uint8_t
#include <cstdio>      // for fprintf
#include <filesystem>  // for directory_iterator, is_directory
#include <fstream>     // for ifstream
#include <iterator>    // for istreambuf_iterator
#include <string>      // for string, getline
#include <string_view> // for string_view
#include <vector>      // for vector

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Feed(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

bool FeedFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  Feed(std::string(std::istreambuf_iterator<char>(in), {}));
  return true;
}

bool FeedLines(const std::filesystem::path& path, int& inputs) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  for (std::string line; std::getline(in, line); ++inputs) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Feed(line);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int inputs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--lines" && i + 1 < argc) {
      if (!FeedLines(argv[++i], inputs)) {
        std::fprintf(stderr, "seed_driver: cannot read %s\n", argv[i]);
        return 2;
      }
      continue;
    }
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(argv[i])) {
      for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
    } else {
      files.emplace_back(argv[i]);
    }
    for (const auto& file : files) {
      if (!FeedFile(file)) {
        std::fprintf(stderr, "seed_driver: cannot read %s\n", file.c_str());
        return 2;
      }
      ++inputs;
    }
  }
  if (inputs == 0) {
    std::fprintf(stderr, "seed_driver: no seeds\n");
    return 2;
  }
  std::printf("%d seeds passed\n", inputs);
  return 0;
}
