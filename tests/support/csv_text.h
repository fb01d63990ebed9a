// The fields of the csv that dv927 writes, for tests that read it back;
// only for text without quoted fields (a field holding a comma or a quote).
#pragma once

#include <gtest/gtest.h>

#include <string>  // for string
#include <vector>  // for vector

#include "tests/support/text_lines.h"

namespace testing_support {

inline std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (const char ch : line) {
    if (ch == ',')
      fields.emplace_back();
    else
      fields.back() += ch;
  }
  return fields;
}

// The field of a row (1, the line after the header, by default) in the
// column the header names.
inline std::string CsvColumn(const std::string& csv, const std::string& name,
                             std::size_t row = 1) {
  const auto lines = Lines(csv);
  const auto header = CsvFields(lines.at(0));
  const auto fields = CsvFields(lines.at(row));
  for (std::size_t i = 0; i < header.size(); ++i)
    if (header[i] == name) return fields.at(i);
  ADD_FAILURE() << "no column " << name;
  return {};
}

}  // namespace testing_support
