/*
 * Turns faults in a data file, and failures to open or read one, into a single line that says what
 * is wrong and what to do about it. SpecFaultText is the entry for a fault: its runtime_error
 * decides between a refused value, a field that is not a number, and a read failure, which goes on
 * to UnreadableText. The helpers put the place in front, where the fault has one. Nothing is
 * printed here and no file name is added; the texts are only returned.
 */
#include "cli/data_file_refusals.h"

#include <filesystem>    // for status, is_directory, is_regular_file
#include <string_view>   // for string_view
#include <system_error>  // for error_code

#include "cli/number_text.h"
#include "platform/dos_error.h"
#include "platform/program_end.h"
#include "report/print_refusals.h"

namespace dorvak::cli {
namespace {

// The screen's message without the blanks that frame it there.
std::string Unframed(std::string_view text) {
  // For a text of blanks alone, substr would be given npos as its start and throw, so that case
  // returns early. Otherwise "  ab " has its first other character at 2 and its last at 3, which
  // keeps 3 - 2 + 1 = 2 characters.
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string Lines(const SpecFault& fault) {
  // A first_line of 0 means the fault has no line; a last_line not above first_line gives the
  // single-line form.
  if (fault.first_line == 0) return {};
  if (fault.last_line > fault.first_line)
    return "lines " + std::to_string(fault.first_line) + " to " +
           std::to_string(fault.last_line);
  return "line " + std::to_string(fault.first_line);
}

// "curve 2, line 10: " and the like; empty where the fault has no place.
std::string Place(const SpecFault& fault) {
  std::string place = fault.curve > 0 ? "curve " + std::to_string(fault.curve) : "";
  const std::string lines = Lines(fault);
  if (!place.empty() && !lines.empty()) place += ", ";
  place += lines;
  return place.empty() ? place : place + ": ";
}

// The warning the editor shows for such a line when it loads the file.
std::string IllegalField(SpecField field) {
  switch (field) {
    case SpecField::kMP:
      return "Illegal marginal probability";
    case SpecField::kShift:
      return "Illegal Shift parameter";
    case SpecField::kF95:
      return "Illegal F95 parameter";
    case SpecField::kF05:
      return "Illegal F05 parameter";
    // These two share the text after the switch.
    case SpecField::kCurveCount:
    case SpecField::kNone:
      break;
  }
  return "Illegal number of curves";
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Refusal(const SpecFault& fault) {
  const std::string screen = Unframed(PrintRefusal(fault.refusal));
  const CurveSpec& c = fault.values;
  switch (fault.refusal) {
    // The count is shown as fault.text, while the cases below show numbers from fault.values.
    case RequestFault::kCurveCount:
      return Place(fault) + screen + " (" + fault.text + "); write 1 or 2 there";
    case RequestFault::kMarginalProbability:
      return Place(fault) + screen + " (" + ShortestNumber(c.MP) +
             "); give a probability above 0 and at most 1";
    // All three amounts are shown, since the fault does not say which pair is out of order.
    case RequestFault::kNotMonotone:
      return Place(fault) + screen + " (Shift " + ShortestNumber(c.Shift) + ", F95 " +
             ShortestNumber(c.F95) + ", F05 " + ShortestNumber(c.F05) +
             "); the shift must be below F95, and F95 below F05";
    case RequestFault::kNoPositiveAmount:
    case RequestFault::kNoAxis:
      return Place(fault) + screen + "; give a curve an F05 above 0";
    case RequestFault::kScaleRange:
      return Place(fault) + screen + "; bring the amounts of the curves nearer in size";
    case RequestFault::kResultRange:
      return Place(fault) + screen + "; bring each curve's F05 nearer to its F95";
    case RequestFault::kNone:
      break;
  }
  return Place(fault) + screen;
}

}  // namespace

std::string SpecFaultText(const SpecFault& fault) {
  // Zero means no runtime error stopped the reading and the values themselves were refused, so
  // this test must come before the code is compared with others.
  if (fault.runtime_error == 0) return Refusal(fault);
  // Any other runtime error is not about a field's text. The empty path makes UnreadableText skip
  // its look at the host file.
  if (fault.runtime_error != platform::Code(platform::DosError::kInvalidNumericFormat))
    return UnreadableText(fault.runtime_error, "");
  const std::string what = IllegalField(fault.field);
  const std::string text = fault.text.empty() ? "" : " " + Quoted(fault.text);
  const std::string fix =
      fault.field == SpecField::kCurveCount ? "write 1 or 2 there" : "write a number there";
  return Place(fault) + what + text + ", not a number (" +
         platform::RuntimeErrorLine(fault.runtime_error) + "); " + fix;
}

// The advice is chosen by the DOS error code. host_path matters only when access is denied, and
// may be empty when no host path is known.
std::string UnreadableText(int dos_error, const std::string& host_path) {
  using platform::DosError;
  const std::string stop = platform::RuntimeErrorLine(dos_error);
  switch (static_cast<DosError>(dos_error)) {
    case DosError::kFileNotFound:
      return stop + "; check the name (a DOS name gets .DAT; a host path needs a /)";
    case DosError::kPathNotFound:
      return stop + "; check the folders of the name";
    // The same code is explained in three ways, so the host's own status is asked: a folder first,
    // then anything else that exists but is not a regular file. If the status cannot be had,
    // exists() is false and the advice on permissions is given.
    case DosError::kAccessDenied: {
      std::error_code error;
      const auto status = std::filesystem::status(host_path, error);
      if (!host_path.empty() && std::filesystem::is_directory(status))
        return "is a folder, not a data file; name a data file in it";
      if (!host_path.empty() && std::filesystem::exists(status) &&
          !std::filesystem::is_regular_file(status))
        return "is not a regular file (a pipe or a device); only regular files are data "
               "files";
      return stop + "; give yourself leave to read it (chmod u+r)";
    }
    case DosError::kInvalidDrive:
    case DosError::kDriveNotReady:
      return stop + "; map the drive letter to a folder in DORVAK_DRIVES (D=/path)";
    case DosError::kTooManyOpenFiles:
      return stop + "; raise the limit of open files (ulimit -n) and try again";
    default:
      break;
  }
  // Codes without a case of their own end here.
  return stop + "; check the disk, then try again";
}

std::string NotADataFileText() {
  return "This file exists, but is not a valid DORVAK data file; or its version number is not "
         "compatible with the present release of DORVAK. Its first line must be DORVAK92.7; "
         "find the correct data file name and try again";
}

// The text has no subject, so it reads as a sentence only after a file's name.
std::string ReservedNameText() {
  return "conflicts with a reserved DOS name (AUX, CON, NUL, PRN, COM1 to COM4, LPT1 to LPT3); "
         "give the data file another name";
}

}  // namespace dorvak::cli
