#include "report/print_report.h"

namespace dorvak {

// Placeholder until the print job is built.
platform::MaybeEnd PrintReport(platform::Pc&, const std::string&, const std::string&, GraphSpec&,
                               const GraphResults&) {
  return std::nullopt;
}

}  // namespace dorvak
