// What the fuzz targets share: the tests' in-memory PC, kept for the whole
// run, with a keyboard that answers every wait with RETURN; and the check
// that turns a broken promise into a finding.
#pragma once

#include <cstdint>  // for uint8_t
#include <cstdio>   // for fprintf
#include <cstdlib>  // for abort
#include <string>   // for string

#include "platform/keyboard.h"
#include "platform/pc.h"
#include "tests/support/test_pc.h"

// A failed check is a crash, which libFuzzer reports with the input.
#define FUZZ_CHECK(condition)                                                          \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (false)

namespace fuzz {

inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// RETURN for every key read: a load warning or a "RETURN to continue" goes
// on. A screen that keeps asking for keys would hang the program on its
// user, so past a bound that is a finding.
class ReturnKeys : public platform::Keyboard {
 public:
  std::uint8_t ReadKey() override {
    FUZZ_CHECK(++reads_ <= kMaxReads);
    return 13;
  }
  bool KeyPressed() override { return false; }
  void Reset() { reads_ = 0; }

 private:
  static constexpr int kMaxReads = 100;
  int reads_ = 0;
};

// Drive C: is a temporary folder, the current directory C:\WORK.
class FuzzPc {
 public:
  FuzzPc()
      : pc_{test_.console(),     keys_,         test_.speaker(), test_.clock(),
            test_.environment(), test_.files(), test_.pc().graphics} {}
  platform::Pc& pc() { return pc_; }
  testing_support::TestPc& test() { return test_; }
  // Each input starts with the key count and the beeps at zero.
  void NextInput() {
    keys_.Reset();
    test_.speaker().Reset();
  }

 private:
  testing_support::TestPc test_;
  ReturnKeys keys_;
  platform::Pc pc_;
};

}  // namespace fuzz
