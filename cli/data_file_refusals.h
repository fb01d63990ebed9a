// What the batch forms say of a data file they cannot use: the screen's own
// words where the program has them, then where in the file the fault lies
// and what to do, all on one line after "dv927: NAME: ".
#pragma once

#include <string>  // for string

#include "datafile/spec_reader.h"

namespace dorvak::cli {

// The print-time reader's fault: a number that is not one, a count or a
// curve out of range, amounts that cannot be drawn.
std::string SpecFaultText(const SpecFault& fault);

// A file that cannot be opened or read (the DOS error code), found at
// host_path (empty when the name resolved to none): a folder and a special
// file are said as such.
std::string UnreadableText(int dos_error, const std::string& host_path);

// The file's first line is not the signature.
std::string NotADataFileText();

// The name is a device's.
std::string ReservedNameText();

}  // namespace dorvak::cli
