/*
 * Draws one data file's graph into an image file without a terminal. BatchGraph has the file read
 * and fitted, refuses an image path that is the data file, and hands spec and results to
 * WriteGraphImage, which takes the format from the name, makes the bytes and writes them. A fault
 * is said on err and comes back as the exit code.
 */
#include "cli/batch_graph.h"

#include <filesystem>    // for equivalent
#include <string>        // for string
#include <system_error>  // for error_code
#include <variant>       // for get_if

#include "cli/data_file_argument.h"
#include "cli/error_line.h"
#include "cli/exit_codes.h"
#include "cli/output_folder.h"
#include "cli/prepared_report.h"
#include "cli/report_file.h"
#include "image/graph_image.h"

namespace dorvak::cli {

int BatchGraph(const CommandLine& line, platform::DosFileSystem& files,
               const BatchStreams& streams) {
  std::FILE* err = streams.err;
  // front needs a name to be there; the command line's checks for --graph see to that.
  const auto prepared = PrepareReport(
      files, DataFileOf(files, line.data_files.front(), streams.working_directory));
  if (const auto* fault = std::get_if<BatchFault>(&prepared))
    return Say(err, fault->exit_code, fault->message);
  const PreparedReport& report = std::get<PreparedReport>(prepared);

  const std::string& path = line.graph_image;
  std::error_code ignored;
  // The files are compared, not the spellings, so a link to the data file is caught too. An image
  // that does not exist yet gives false and the run goes on.
  if (std::filesystem::equivalent(report.host_path, path, ignored))
    return Say(err, kExitUsage, "dv927: --graph " + path + " is the data file itself; give the image another name");
  return WriteGraphImage(report.spec, report.results, path, line.scale, err);
}

int WriteGraphImage(const GraphSpec& spec, const GraphResults& results, const std::string& path,
                    int scale, std::FILE* err) {
  const auto format = image::GraphImageFormatOf(path);
  if (!format)  // the command line lets only the three through
    return Say(err, kExitUsage, "dv927: --graph " + path + ": not a .png, .svg or .pdf name");
  if (const auto fault = OutputFolderFault(path)) return Say(err, kExitOutputFailed, *fault);
  std::string why;
  const std::string bytes = image::GraphImageBytes(spec, results, *format, scale, &why);
  if (bytes.empty()) return Say(err, kExitOutputFailed, "dv927: " + path + ": " + why);
  // As a report is: beside the old image, put in its place only when whole.
  return WriteOutputFile(bytes, path, err);
}

}  // namespace dorvak::cli
