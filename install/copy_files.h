// Copying the five distribution files into X:\DORVAK.
#pragma once

#include <array>        // for array
#include <cstddef>      // for size_t
#include <string_view>  // for string_view

#include "platform/pc.h"
#include "platform/program_end.h"

namespace dorvak {

using platform::Pc;

inline constexpr std::size_t kCopyBlockBytes = 16384;

struct DistributionFile {
  std::string_view source;       // after the source letter
  std::string_view destination;  // after the destination letter
};

// In the order they are copied.
inline constexpr std::array<DistributionFile, 5> kDistributionFiles = {{
    {":DV927.EXE", ":\\DORVAK\\DV927.EXE"},
    {":TEST1.DAT", ":\\DORVAK\\TEST1.DAT"},
    {":TEST2.DAT", ":\\DORVAK\\TEST2.DAT"},
    {":DORVAK.DOC", ":\\DORVAK\\DORVAK.DOC"},
    {":-READ.ME", ":\\DORVAK\\-READ.ME"},
}};

// One progress line per file; the last line is left open for
// FinishInstallation.
platform::MaybeEnd CopyDistributionFiles(Pc& pc, char source, char destination);

// Byte for byte in blocks of kCopyBlockBytes; the copy gets the source's
// read, write and run bits. A source that does not open for reading and writing is
// missing: the note, a key, and nothing created. A destination that is the
// source itself (two drives on one folder) is left as it is.
platform::MaybeEnd CopyOneFile(Pc& pc, std::string_view source, std::string_view destination);

}  // namespace dorvak
